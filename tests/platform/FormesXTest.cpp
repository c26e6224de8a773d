// The guard that keeps a form in its normal state (GarderEtatNormal), on a
// real X server (Xvfb) under a real window manager (openbox): what the window
// system does with a hidden form's native window cannot be seen headless.
// Each case runs a small program on the display (FormeGardeeX), since the
// suites' own application is headless.
//
// Skipped when Xvfb, openbox or xdotool is not installed (scripts/install-deps
// installs them).

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <vector>

namespace {

class FormesX : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* Outil : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(Outil)).isEmpty())
                GTEST_SKIP() << Outil << " is not installed (scripts/install-deps installs it)";
        // Xvfb picks a free display itself and writes its number on fd 1.
        QProcess* X = Lancer(QStringLiteral("Xvfb"),
                             {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("1024x768x24")});
        QByteArray Numero;
        QDeadlineTimer Limite(20000);
        while (!Numero.contains('\n') && !Limite.hasExpired() && X->state() != QProcess::NotRunning) {
            X->waitForReadyRead(200);
            Numero += X->readAllStandardOutput();
        }
        ASSERT_TRUE(Numero.contains('\n')) << "Xvfb gave no display";
        Env = QProcessEnvironment::systemEnvironment();
        Env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(Numero.trimmed()));
        Env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        Lancer(QStringLiteral("openbox"), {});
        // Up once it answers the window manager's questions.
        Limite.setRemainingTime(15000);
        while (Executer(QStringLiteral("xdotool"), {QStringLiteral("get_num_desktops")}).toInt() < 1) {
            ASSERT_FALSE(Limite.hasExpired()) << "openbox did not start";
            QThread::msleep(100);
        }
    }

    void TearDown() override
    {
        // The display goes last.
        for (auto It = Processus.rbegin(); It != Processus.rend(); ++It) {
            (*It)->terminate();
            if (!(*It)->waitForFinished(5000)) {
                (*It)->kill();
                (*It)->waitForFinished(5000);
            }
        }
    }

    // A process that ends with the test, even one that aborts before its
    // TearDown.
    QProcess* Lancer(const QString& Chemin, const QStringList& Arguments)
    {
        auto P = std::make_unique<QProcess>();
        P->setProgram(Chemin);
        P->setArguments(Arguments);
        if (!Env.isEmpty())
            P->setProcessEnvironment(Env);
        const pid_t Test = ::getpid();
        P->setChildProcessModifier([Test] {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != Test)
                ::_exit(127);
        });
        P->start();
        Processus.push_back(std::move(P));
        return Processus.back().get();
    }

    // Runs a program on the display to its end: its output, trimmed; its
    // standard error in Erreurs.
    QString Executer(const QString& Chemin, const QStringList& Arguments, QString* Erreurs = nullptr)
    {
        QProcess* P = Lancer(Chemin, Arguments);
        P->waitForFinished(60000);
        if (Erreurs != nullptr)
            *Erreurs = QString::fromUtf8(P->readAllStandardError());
        return QString::fromUtf8(P->readAllStandardOutput()).trimmed();
    }

    QProcessEnvironment Env;
    std::vector<std::unique_ptr<QProcess>> Processus;
};

// Minimised, maximised or made full screen by the window manager, and hidden
// by the program before the guard puts it back (the program hides a form that
// loses the activation, news that may come in the same batch): the form stays
// off the screen, and shows next time in its normal state, in its place and
// size. Qt maps a window that leaves the minimised state, shown or not; the
// window manager gives a maximised window its size back as it lets it go.
TEST_F(FormesX, UneFormeCacheeHorsDeSonEtatNormalResteCacheeEtRevientNormale)
{
    for (const char* Etat : {"minimiser", "agrandir", "plein-ecran"}) {
        SCOPED_TRACE(Etat);
        QString Erreurs;
        const QStringList Lignes = Executer(QStringLiteral(ORVANE_TEST_PROGRAMS "/FormeGardeeX"),
                                            {QString::fromLatin1(Etat)}, &Erreurs)
                                       .split(QLatin1Char('\n'));
        ASSERT_EQ(Lignes.size(), 3) << Lignes.join(QLatin1Char('|')).toStdString() << "\n" << Erreurs.toStdString();
        EXPECT_EQ(Lignes[0].toStdString(), "cachee 0") << "the hidden form came on the screen";
        // Qt::WindowNoState, QWindow::Windowed.
        EXPECT_EQ(Lignes[1].toStdString(), "etat 0 2");
        const QStringList Place = Lignes[2].split(QLatin1Char(' '));
        ASSERT_EQ(Place.size(), 5) << Lignes[2].toStdString();
        EXPECT_EQ((Place[3] + ' ' + Place[4]).toStdString(), (Place[1] + ' ' + Place[2]).toStdString())
            << "not in its place and size";
    }
}

} // namespace
