/*
 * Polls the condition between event-loop passes, sleeping 2 ms each turn, and asks it once more
 * after the three-second deadline.
 */
#include "support/Attente.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace orvane::test {

bool Attendre(const std::function<bool()>& condition)
{
    QElapsedTimer chrono;
    chrono.start();
    while (chrono.elapsed() < 3000) {
        QCoreApplication::processEvents();
        if (condition())
            return true;
        QThread::msleep(2);
    }
    return condition();
}

} // namespace orvane::test
