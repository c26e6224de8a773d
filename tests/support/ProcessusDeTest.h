#pragma once

// The processes a test starts beside it (a display, a window manager, the
// program, workstations), which end with the test, and the X display that
// the end-to-end suites drive like a user.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace orvane::test {

class ProcessusDeTest {
public:
    ProcessusDeTest() = default;
    ProcessusDeTest(const ProcessusDeTest&) = delete;
    ProcessusDeTest& operator=(const ProcessusDeTest&) = delete;
    ~ProcessusDeTest() { Terminer(false); }

    // Starts a program that ends with the test, even with a test that aborts
    // before its TearDown (a sanitizer's report, a crash). Enfant runs in the
    // child before the program starts (a limit to set): only calls that are
    // safe after fork.
    QProcess* Lancer(const QString& Chemin, const QStringList& Arguments, const QProcessEnvironment& Env,
                     QProcess::ProcessChannelMode Canaux = QProcess::SeparateChannels,
                     std::function<void()> Enfant = {});

    // Ends them all, last started first, so that the display goes last:
    // asked to end first, so that Xvfb removes its lock file and its socket,
    // killed if they linger. With Sorties, what each wrote on standard error
    // is printed, for a test that failed.
    void Terminer(bool Sorties);

private:
    std::vector<std::unique_ptr<QProcess>> FProcessus;
};

// Whether Xvfb, openbox and xdotool are all installed; the first one missing
// in Manquant otherwise.
bool OutilsXPresents(QString& Manquant);

// A display of its own among Processus (Xvfb, 1024 x 768 x 24): its name,
// ":N"; empty, with the test failed, when none could be had.
QString DemarrerXvfb(ProcessusDeTest& Processus);

// What a program needs to run on the display Affichage, and nowhere else.
QProcessEnvironment EnvAffichage(const QString& Affichage);

// openbox on the display Affichage, among Processus; true once it answers
// the window manager's questions, false with the test failed.
bool DemarrerOpenbox(ProcessusDeTest& Processus, const QString& Affichage);

} // namespace orvane::test
