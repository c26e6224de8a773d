/*
 * Tests the utilities: the title taken from an executable path, trimming on each side, path
 * existence, the translation fallback, and single-instance start. The instance tests run copies of
 * the CopieInstance helper, each with its own XDG_RUNTIME_DIR and the offscreen platform. They
 * read the lines each copy prints to see whether it became the first copy or found one already
 * running. TearDown kills any copy still running.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "base/Outils.h"

namespace {

using orvane::CheminExiste;
using orvane::SupprimerBlancsDroite;
using orvane::SupprimerBlancsGauche;
using orvane::TitreDepuisExecutable;

TEST(OutilsTest, ApplicationTitle)
{
    struct Cas {
        QString executable, titre;
    };
    // The part of the file name before its first point is kept, with its first letter as it is and
    // the rest lower-cased: MonServeur.Prog.exe gives Monserveur. Points in directory names do not
    // count. A name starting with a point, or an empty path, gives no title.
    const Cas cas[] = {
        {QStringLiteral("/opt/orvane/ServeurOrvane"), QStringLiteral("Serveurorvane")},
        {QStringLiteral("/x/MonServeur.Prog.exe"), QStringLiteral("Monserveur")},
        {QStringLiteral("monServeur"), QStringLiteral("monserveur")},
        {QStringLiteral("/x.y/Z"), QStringLiteral("Z")},
        {QStringLiteral("/x/ÉCOLE.bin"), QStringLiteral("École")},
        {QStringLiteral("/x/.cache"), QString()},
        {QString(), QString()},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(TitreDepuisExecutable(c.executable), c.titre) << c.executable.toStdString();
}

TEST(OutilsTest, TrimsTakeBlanksAndTabsOnly)
{
    struct Cas {
        QString texte, gauche, droite;
    };
    // Only spaces and tabs are removed; carriage return, line feed, no-break space, vertical tab
    // and form feed all stay.
    const Cas cas[] = {
        {QStringLiteral("\t  mot \t"), QStringLiteral("mot \t"), QStringLiteral("\t  mot")},
        {QStringLiteral(" \t \t"), QString(), QString()},
        {QString(), QString(), QString()},
        {QStringLiteral("mot"), QStringLiteral("mot"), QStringLiteral("mot")},
        {QStringLiteral(" a b "), QStringLiteral("a b "), QStringLiteral(" a b")},
        {QStringLiteral("\r\n\u00A0x\u00A0\n\r"), QStringLiteral("\r\n\u00A0x\u00A0\n\r"),
         QStringLiteral("\r\n\u00A0x\u00A0\n\r")},
        {QStringLiteral("\v\fx"), QStringLiteral("\v\fx"), QStringLiteral("\v\fx")},
    };
    for (const Cas& c : cas) {
        QString gauche = c.texte;
        SupprimerBlancsGauche(gauche);
        EXPECT_EQ(gauche, c.gauche) << c.texte.toStdString();
        QString droite = c.texte;
        SupprimerBlancsDroite(droite);
        EXPECT_EQ(droite, c.droite) << c.texte.toStdString();
    }
}

TEST(OutilsTest, PathExists)
{
    QTemporaryDir dossier;
    const QString d = dossier.path();
    ASSERT_TRUE(QDir(d).mkdir(QStringLiteral("Sous")));
    ASSERT_TRUE(QDir(d).mkdir(QStringLiteral(".cache")));
    {
        QFile fichier(d + QStringLiteral("/fichier.txt"));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    }
    struct Cas {
        QString chemin;
        bool existe;
    };
    // Lookups are case-sensitive, and an entry named with a leading point such as .cache counts as
    // absent, while . and .. resolve. An empty path and the slash-ended path are expected to count
    // as existing.
    const Cas cas[] = {
        {QString(), true},
        {QStringLiteral("/nulle/part/"), true},
        {d + QStringLiteral("/Sous"), true},
        {d + QStringLiteral("/fichier.txt"), true},
        {d + QStringLiteral("/sous"), false},
        {d + QStringLiteral("/SOUS"), false},
        {d + QStringLiteral("/absent"), false},
        {d + QStringLiteral("/.cache"), false},
        {d + QStringLiteral("/absent/Sous"), false},
        {d + QStringLiteral("/fichier.txt/x"), false},
        {d + QStringLiteral("/Sous/.."), true},
        {d + QStringLiteral("/."), true},
        {QStringLiteral("/"), true},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(CheminExiste(c.chemin), c.existe) << c.chemin.toStdString();

    // A name alone is looked up in the current directory.
    const QString courant = QDir::currentPath();
    // Changes the current directory of the whole test process, so it is put back afterwards.
    ASSERT_TRUE(QDir::setCurrent(d));
    EXPECT_TRUE(CheminExiste(QStringLiteral("Sous")));
    EXPECT_FALSE(CheminExiste(QStringLiteral("absent")));
    QDir::setCurrent(courant);
}

TEST(OutilsTest, TranslationGivesTheDefaultText)
{
    QString resultat = QStringLiteral("avant");
    // The result is the default text, replacing what the string held before.
    orvane::Traduction(QStringLiteral("NetUserServeurSansReponse"), QStringLiteral("Le serveur ne répond pas."),
                       resultat);
    EXPECT_EQ(resultat, QStringLiteral("Le serveur ne répond pas."));
}

// Copies of the test program CopieInstance, started in a runtime directory of
// their own so that parallel test runs cannot meet.
class InstanceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime_.isValid());
        // The runtime directory is made readable, writable and searchable by its owner only.
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environnement_ = QProcessEnvironment::systemEnvironment();
        // Offscreen lets the copies start their interface without a display.
        environnement_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        environnement_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    QProcess* Lancer(const QStringList& arguments,
                                     const QString& programme = QStringLiteral(ORVANE_TEST_PROGRAMS "/CopieInstance"))
    {
        auto processus = std::make_unique<QProcess>();
        processus->setProcessEnvironment(environnement_);
        processus->setProgram(programme);
        processus->setArguments(arguments);
        // Standard error goes straight to the test's output, so Ligne reads only what the copy
        // prints on standard output.
        processus->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processus->start();
        EXPECT_TRUE(processus->waitForStarted(10000));
        // The processes are kept so TearDown can kill them; the returned pointer stays valid until
        // then.
        processus_.push_back(std::move(processus));
        return processus_.back().get();
    }

    // The next line the program prints.
    static QByteArray Ligne(QProcess& processus)
    {
        // Same waiting as Detenteur::Reponse, but with 15-second slices.
        while (!processus.canReadLine() && processus.waitForReadyRead(15000)) {
        }
        return processus.readLine().trimmed();
    }

    // A copy of the program under another file name, hence maybe another title.
    QString Copie(const QString& nom)
    {
        const QString chemin = binaires_.filePath(nom);
        // The copy runs under another file name, so its title follows that name.
        EXPECT_TRUE(QFile::copy(QStringLiteral(ORVANE_TEST_PROGRAMS "/CopieInstance"), chemin));
        return chemin;
    }

    void TearDown() override
    {
        for (auto& processus : processus_) {
            if (processus->state() != QProcess::NotRunning) {
                processus->kill();
                processus->waitForFinished();
            }
        }
        processus_.clear();
    }

    QTemporaryDir runtime_;
    QTemporaryDir binaires_;
    QProcessEnvironment environnement_;
    std::vector<std::unique_ptr<QProcess>> processus_;
};

TEST_F(InstanceTest, ASecondCopyBringsTheFirstForwardAndEnds)
{
    struct Cas {
        const char* nom;
        QStringList arguments;
        QByteArray action;
    };
    // A first copy started minimised reports being restored; one already shown reports being
    // brought forward.
    const Cas cas[] = {
        {"first copy minimised", {QStringLiteral("minimise")}, "restauree normale"},
        {"first copy shown", {}, "premier plan"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        auto premier = Lancer(c.arguments);
        ASSERT_EQ(Ligne(*premier), QByteArray("premier"));

        // A second copy started with no arguments must exit normally with code 0, after printing
        // deja lance.
        auto second = Lancer({});
        ASSERT_TRUE(second->waitForFinished(15000));
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0);
        EXPECT_EQ(Ligne(*second), QByteArray("deja lance"));

        EXPECT_EQ(Ligne(*premier), c.action);
        EXPECT_TRUE(premier->waitForFinished(15000));
    }
}

TEST_F(InstanceTest, AMarkerLeftByACrashedCopyDoesNotStopTheNextStart)
{
    auto mort = Lancer({QStringLiteral("attendre-mort")});
    ASSERT_EQ(Ligne(*mort), QByteArray("premier"));
    ASSERT_GT(mort->processId(), 0);
    ::kill(static_cast<pid_t>(mort->processId()), SIGKILL);
    ASSERT_TRUE(mort->waitForFinished(15000));

    // The next copy still becomes the first, despite the marker left behind.
    auto suivant = Lancer({});
    ASSERT_EQ(Ligne(*suivant), QByteArray("premier"));
    // ... and it answers later copies over the socket the dead one left.
    auto second = Lancer({});
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(Ligne(*second), QByteArray("deja lance"));
    EXPECT_EQ(Ligne(*suivant), QByteArray("premier plan"));
}

// The title is the file name with all but its first letter lower-cased.
TEST_F(InstanceTest, CopiesAreTheSameProgramWhenTheirTitlesMatch)
{
    // A point in the running copy's file name must not make its marker look
    // stale to the next copy.
    auto premier = Lancer({QStringLiteral("attendre-mort")}, Copie(QStringLiteral("CopieInstance.prog")));
    // The file name CopieInstance.prog gives the title Copieinstance.
    ASSERT_EQ(Ligne(*premier), QByteArray("premier"));

    // COPIEINSTANCE.bin also gives Copieinstance, so it counts as the same program and ends.
    auto memeTitre = Lancer({}, Copie(QStringLiteral("COPIEINSTANCE.bin")));
    ASSERT_TRUE(memeTitre->waitForFinished(15000));
    EXPECT_EQ(Ligne(*memeTitre), QByteArray("deja lance"));

    // copieInstance gives copieinstance, whose first letter differs, so it counts as another
    // program and becomes first.
    auto autreTitre = Lancer({QStringLiteral("attendre-mort")}, Copie(QStringLiteral("copieInstance")));
    EXPECT_EQ(Ligne(*autreTitre), QByteArray("premier"));
}

} // namespace
