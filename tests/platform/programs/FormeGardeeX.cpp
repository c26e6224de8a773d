// A form kept in its normal state (GarderEtatNormal) on the X display named by
// DISPLAY, under its window manager, for the tests of the guard on a real
// window system: FormeGardeeX <minimiser|agrandir|plein-ecran>
//
// Shows the form beside a main window, asks the window manager for the state
// as the title bar's buttons would, and hides the form as the news comes,
// before the guard puts the state back, as the program hides a form that
// loses the activation in the same batch of news. Once the guard is done and
// the window manager has handled every request made until then, it shows the
// form again and prints:
//   cachee <1 when the hidden form's window came on the screen, else 0>
//   etat <the form's window state> <its window's visibility>
//   place <x,y wxh before> <x,y wxh after>
// Exit code 0; 2 when a step never comes.

#include "platform/Formes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <functional>

using namespace orvane::platform;

namespace {

constexpr Qt::WindowStates EtatsHorsNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

bool Attendre(const char* Quoi, const std::function<bool()>& Condition)
{
    QElapsedTimer Chrono;
    Chrono.start();
    while (!Condition()) {
        if (Chrono.elapsed() > 15000) {
            std::fprintf(stderr, "never came: %s\n", Quoi);
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

QByteArray Texte(const QRect& R)
{
    return QByteArray::number(R.x()) + ',' + QByteArray::number(R.y()) + ' ' + QByteArray::number(R.width()) + 'x'
           + QByteArray::number(R.height());
}

// Hides the form as the window manager's news of the state comes, and notes
// whether its window comes back on the screen once the hiding has taken it
// off.
class Temoin : public QObject {
public:
    explicit Temoin(QWidget* Forme) : FForme(Forme) {}
    bool Cachee = false;

    bool eventFilter(QObject* Objet, QEvent* Evenement) override
    {
        if (Objet == FForme && Evenement->type() == QEvent::WindowStateChange && Evenement->spontaneous()
            && (FForme->windowState() & EtatsHorsNormal) && FForme->isVisible())
            FForme->hide();
        if (Objet == FForme->windowHandle() && Evenement->type() == QEvent::Expose && !FForme->isVisible()) {
            if (!FForme->windowHandle()->isExposed())
                FRetiree = true;
            else if (FRetiree)
                Cachee = true;
        }
        return false;
    }

private:
    QWidget* FForme;
    bool FRetiree = false;
};

} // namespace

int main(int argc, char** argv)
{
    Qt::WindowStates Etat;
    if (argc == 2 && std::strcmp(argv[1], "minimiser") == 0)
        Etat = Qt::WindowMinimized;
    else if (argc == 2 && std::strcmp(argv[1], "agrandir") == 0)
        Etat = Qt::WindowMaximized;
    else if (argc == 2 && std::strcmp(argv[1], "plein-ecran") == 0)
        Etat = Qt::WindowFullScreen;
    else {
        std::fprintf(stderr, "usage: FormeGardeeX <minimiser|agrandir|plein-ecran>\n");
        return 2;
    }
    // Read through a pipe, line by line.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication Application(argc, argv);

    QWidget Principale;
    Principale.setWindowTitle(QStringLiteral("Principale"));
    Principale.setGeometry(40, 60, 400, 300);
    Principale.show();
    auto* Forme = new QWidget(&Principale);
    BordureMenuSysteme(Forme, Qt::Window);
    Forme->setWindowTitle(QStringLiteral("Forme"));
    Forme->setGeometry(500, 200, 160, 200);
    Forme->show();
    Forme->activateWindow();
    if (!Attendre("the form shown and active",
                  [&] { return Forme->windowHandle()->isExposed() && Forme->isActiveWindow(); }))
        return 2;
    const QRect Avant = Forme->geometry();

    Temoin T(Forme);
    Forme->installEventFilter(&T);
    Forme->windowHandle()->installEventFilter(&T);
    // Minimised as by the title bar's button: the window manager is asked
    // alone, for Qt marks a window it minimises itself to be mapped iconic.
    if (Etat == Qt::WindowMinimized)
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowminimize"), QString::number(Forme->winId())});
    else
        Forme->windowHandle()->setWindowStates(Etat);
    if (!Attendre("the form hidden and back in its normal state",
                  [&] { return !Forme->isVisible() && Forme->windowState() == Qt::WindowNoState; }))
        return 2;

    // The window manager handles the requests in turn: once a window mapped
    // after the guard's work is on the screen, so is any the guard mapped.
    QWidget Repere;
    Repere.setGeometry(40, 500, 60, 40);
    Repere.show();
    if (!Attendre("a window shown after the form was hidden", [&] { return Repere.windowHandle()->isExposed(); }))
        return 2;
    QCoreApplication::processEvents();
    std::printf("cachee %d\n", T.Cachee || Forme->windowHandle()->isExposed() ? 1 : 0);

    Forme->show();
    Forme->activateWindow();
    if (!Attendre("the form shown again", [&] { return Forme->windowHandle()->isExposed(); }))
        return 2;
    std::printf("etat %d %d\n", int(Forme->windowState()), int(Forme->windowHandle()->visibility()));
    std::printf("place %s %s\n", Texte(Avant).constData(), Texte(Forme->geometry()).constData());
    return 0;
}
