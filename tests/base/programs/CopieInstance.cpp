// A program that runs once per user, for the tests of the single-instance
// check: CopieInstance [minimise] [attendre-mort]
// The first copy shows a window (minimised when asked), prints "premier", and
// ends after it has served one request from a later copy, printing what it did
// ("restauree" or "premier plan"); with "attendre-mort" it serves nothing and
// waits to be killed. A later copy prints "deja lance" and ends.
#include <cstdio>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "base/Outils.h"
#include "platform/MarqueurInstance.h"

using orvane::platform::RetourFenetre;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();

    if (orvane::DejaLance()) {
        std::puts("deja lance");
        return 0;
    }

    QWidget fenetre;
    fenetre.resize(200, 100);
    if (arguments.contains(QStringLiteral("minimise")))
        fenetre.showMinimized();
    else
        fenetre.show();

    if (!arguments.contains(QStringLiteral("attendre-mort"))) {
        orvane::platform::SurDemandeServie = [&](RetourFenetre retour) {
            switch (retour) {
            case RetourFenetre::Restauree:
                std::printf("restauree %s\n", fenetre.isMinimized() ? "minimisee" : "normale");
                break;
            case RetourFenetre::PremierPlan: std::puts("premier plan"); break;
            case RetourFenetre::AucuneFenetre: std::puts("aucune fenetre"); break;
            }
            std::fflush(stdout);
            QApplication::quit();
        };
    }
    // Never outlive a test that failed to reach us.
    QTimer::singleShot(60000, &application, &QApplication::quit);

    std::puts("premier");
    std::fflush(stdout);
    return application.exec();
}
