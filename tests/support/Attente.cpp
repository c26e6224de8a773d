#include "support/Attente.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace orvane::test {

bool Attendre(const std::function<bool()>& condition, int delaiMs)
{
    QElapsedTimer chrono;
    chrono.start();
    while (chrono.elapsed() < delaiMs) {
        QCoreApplication::processEvents();
        if (condition())
            return true;
        QThread::msleep(2);
    }
    return condition();
}

} // namespace orvane::test
