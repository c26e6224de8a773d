// The guard that keeps a form in its normal state (GarderEtatNormal), on a
// real X server (Xvfb) under a real window manager (openbox): what the window
// system does with a hidden form's native window cannot be seen headless.
// Each case runs a small program on the display (FormeGardeeX), since the
// suites' own application is headless.
//
// Skipped when Xvfb, openbox or xdotool is not installed (scripts/install-deps
// installs them).

#include "support/ProcessusDeTest.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace {

namespace test = orvane::test;

class FormesX : public testing::Test {
protected:
    void SetUp() override
    {
        if (QString Manquant; !test::OutilsXPresents(Manquant))
            GTEST_SKIP() << Manquant.toStdString() << " is not installed (scripts/install-deps installs it)";
        Affichage = test::DemarrerXvfb(Processus);
        ASSERT_FALSE(Affichage.isEmpty());
        ASSERT_TRUE(test::DemarrerOpenbox(Processus, Affichage));
    }

    void TearDown() override { Processus.Terminer(HasFailure()); }

    // Runs a program on the display to its end: its output, trimmed; its
    // standard error in Erreurs. A program that does not end, or ends with
    // another status than 0, fails the test, answer given or not.
    QString Executer(const QString& Chemin, const QStringList& Arguments, QString* Erreurs = nullptr)
    {
        QProcessEnvironment Env = test::EnvAffichage(Affichage);
        Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess* P = Processus.Lancer(Chemin, Arguments, Env);
        const bool Fini = P->waitForFinished(60000);
        const QString Sortie = QString::fromUtf8(P->readAllStandardOutput()).trimmed();
        const QString Erreur = QString::fromUtf8(P->readAllStandardError());
        if (Erreurs != nullptr)
            *Erreurs = Erreur;
        if (P->error() == QProcess::FailedToStart)
            ADD_FAILURE() << Chemin.toStdString() << " cannot be started";
        else if (!Fini)
            ADD_FAILURE() << Chemin.toStdString() << " still runs after 60 s\n" << Erreur.toStdString();
        else if (P->exitStatus() != QProcess::NormalExit)
            ADD_FAILURE() << Chemin.toStdString() << " crashed\n" << Erreur.toStdString();
        else if (P->exitCode() != 0)
            ADD_FAILURE() << Chemin.toStdString() << " ended with status " << P->exitCode() << "\n"
                          << Erreur.toStdString();
        return Sortie;
    }

    test::ProcessusDeTest Processus;
    QString Affichage;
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
