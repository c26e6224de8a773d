/*
 * Runs the helper processes of a test and brings up a private X display with a window manager.
 * Lancer ties each child to the test process through the kernel's parent-death signal and keeps it
 * in a list that Terminer empties in reverse order. DemarrerXvfb reads the display number Xvfb
 * reports. EnvAffichage builds an environment aimed at that display, and DemarrerOpenbox starts
 * the manager and then polls xdotool until it answers.
 */
#include "support/ProcessusDeTest.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace orvane::test {

QProcess* ProcessusDeTest::Lancer(const QString& Chemin, const QStringList& Arguments, const QProcessEnvironment& Env,
                                  QProcess::ProcessChannelMode Canaux, std::function<void()> Enfant)
{
    auto P = std::make_unique<QProcess>();
    P->setProgram(Chemin);
    P->setArguments(Arguments);
    P->setProcessEnvironment(Env);
    P->setProcessChannelMode(Canaux);
    // A test that died before the child asked for the signal has already
    // orphaned it.
    const pid_t Test = ::getpid();
    // The modifier runs in the child after fork and before exec.
    P->setChildProcessModifier([Test, Enfant] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A child whose parent already died was reparented, so getppid no longer matches and it
        // exits.
        if (::getppid() != Test)
            ::_exit(127);
        if (Enfant)
            Enfant();
    });
    // start does not wait; callers learn of a failure through waitForStarted.
    P->start();
    FProcessus.push_back(std::move(P));
    // The object stays owned here and the pointer is valid until Terminer.
    return FProcessus.back().get();
}

void ProcessusDeTest::Terminer(bool Sorties)
{
    for (auto It = FProcessus.rbegin(); It != FProcessus.rend(); ++It) {
        QProcess* P = It->get();
        if (P->state() != QProcess::NotRunning) {
            P->terminate();
            // SIGTERM first, then SIGKILL after 5 seconds, each wait bounded at 5 seconds.
            if (!P->waitForFinished(5000)) {
                P->kill();
                P->waitForFinished(5000);
            }
        }
        if (Sorties) {
            // With merged channels standard error goes into standard output, so this is empty.
            const QByteArray Sortie = P->readAllStandardError();
            if (!Sortie.isEmpty())
                std::fprintf(stderr, "--- %s:\n%s\n", qPrintable(P->program()), Sortie.constData());
        }
    }
    // Deletes every QProcess, so pointers from Lancer dangle afterwards.
    FProcessus.clear();
}

bool OutilsXPresents(QString& Manquant)
{
    // Stops at the first missing tool, so Manquant names only that one.
    for (const char* Outil : {"Xvfb", "openbox", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(Outil)).isEmpty()) {
            Manquant = QString::fromLatin1(Outil);
            return false;
        }
    }
    return true;
}

QString DemarrerXvfb(ProcessusDeTest& Processus)
{
    // Xvfb picks a free display itself and writes its number on fd 1.
    QProcess* X = Processus.Lancer(QStringLiteral("Xvfb"),
                                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                    QStringLiteral("1024x768x24")},
                                   QProcessEnvironment::systemEnvironment());
    if (!X->waitForStarted(10000)) {
        ADD_FAILURE() << "Xvfb cannot be started: it comes with scripts/install-deps";
        return {};
    }
    QByteArray Numero;
    QDeadlineTimer Limite(20000);
    // Reads until a full line arrives, 20 seconds pass or Xvfb stops.
    while (!Numero.contains('\n') && !Limite.hasExpired() && X->state() == QProcess::Running) {
        X->waitForReadyRead(200);
        Numero += X->readAllStandardOutput();
    }
    if (!Numero.contains('\n')) {
        ADD_FAILURE() << "Xvfb gave no display";
        return {};
    }
    // Output "1\n" becomes ":1".
    return QStringLiteral(":") + QString::fromLatin1(Numero.trimmed());
}

QProcessEnvironment EnvAffichage(const QString& Affichage)
{
    QProcessEnvironment E = QProcessEnvironment::systemEnvironment();
    E.insert(QStringLiteral("DISPLAY"), Affichage);
    // Without WAYLAND_DISPLAY, programs that would pick Wayland use X through DISPLAY.
    E.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return E;
}

bool DemarrerOpenbox(ProcessusDeTest& Processus, const QString& Affichage)
{
    // Its menus in English whatever the machine's language, so that the
    // keys that work them are known.
    QProcessEnvironment Env = EnvAffichage(Affichage);
    Env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    QProcess* Gestionnaire = Processus.Lancer(QStringLiteral("openbox"), {}, Env);
    if (!Gestionnaire->waitForStarted(10000)) {
        ADD_FAILURE() << "openbox cannot be started: it comes with scripts/install-deps";
        return false;
    }
    // Up once it answers the window manager's questions.
    QDeadlineTimer Limite(15000);
    for (;;) {
        QProcess Question;
        Question.setProcessEnvironment(EnvAffichage(Affichage));
        Question.start(QStringLiteral("xdotool"), {QStringLiteral("get_num_desktops")});
        Question.waitForFinished(10000);
        // Empty or non-numeric output gives 0, so a manager not yet up is polled again.
        if (QString::fromUtf8(Question.readAllStandardOutput()).trimmed().toInt() >= 1)
            return true;
        if (Limite.hasExpired()) {
            ADD_FAILURE() << "openbox did not start";
            return false;
        }
        // Spaces the polls 100 ms apart until the 15-second deadline.
        QThread::msleep(100);
    }
}

} // namespace orvane::test
