/*
 * Tests the body of the server program, which ServirCommeSeuleCopie runs inside this process. A
 * scratch directory stands in for the executable's directory. The fixture resets the network and
 * registry state before and after each run, so the globals a run sets do not reach the next test.
 * Executer waits for the run's first window, lets the test inspect the globals, the control file
 * Orvane.Aut, the message box and standard error, then closes it. Some tests check no run: the
 * program's directory name, the platform choice made by PreparerProcessus and the wording given by
 * MessageEchecReseau.
 */
#include "server/Programme.h"

#include "base/Codages.h"
#include "base/OBJRegistre.h"
#include "base/Registre.h"
#include "components/FicSaisi.h"
#include "components/VCLDialogue.h"
#include "connections/Initnet.h"
#include "connections/NetCtrls.h"
#include "connections/Netuser.h"
#include "server/EcrServr.h"
#include "server/Identites.h"
#include "server/SrvSelec.h"
#include "platform/Application.h"
#include "platform/FichierVerrouille.h"
#include "support/Fichiers.h"
#include "support/Modale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <memory>

namespace orvane {
namespace {

TEST(RepertoireDeLExecutable, DirectoryWithoutItsClosingSeparator)
{
    struct Cas {
        const char* Chemin;
        const char* Repertoire;
    };
    // The closing separator is dropped, so an executable at the root yields an empty string, not
    // "/".
    const Cas Table[] = {
        {"/opt/orvane/ServeurOrvane", "/opt/orvane"},
        {"/srv/partage/Orvane 2/ServeurOrvane", "/srv/partage/Orvane 2"},
        {"/ServeurOrvane", ""},
        {"/a/b/c/ServeurOrvane.bin", "/a/b/c"},
    };
    for (const Cas& C : Table)
        EXPECT_EQ(RepertoireDeLExecutable(QString::fromUtf8(C.Chemin)), QString::fromUtf8(C.Repertoire))
            << C.Chemin;
}

// The run of the one copy, in this process, in a scratch directory that
// stands for the program's directory.
class CorpsDuProgramme : public testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before any run can happen in a directory that does not
        // exist.
        ASSERT_TRUE(Dossier.isValid());
        Executable = Dossier.filePath(QStringLiteral("ServeurOrvane"));
        ReinitialiserReseau();
        ReinitialiserRegistre();
        // NomApplication is set to "test" so that the later expectation of "ServeurOrvane" proves
        // the run sets it itself.
        NomApplication = QStringLiteral("test");
    }
    void TearDown() override
    {
        ReinitialiserReseau();
        ReinitialiserRegistre();
    }

    // Runs the body; Pendant runs once its first window is up (the main
    // window or a message box) and must end the run, under a watchdog.
    int Executer(const std::function<void()>& Pendant)
    {
        // Fait records that the step really ran. A run that ended before any window appeared would
        // leave it false.
        bool Fait = false;
        // The run's first window is either the main window or a modal box, as on a failed start.
        test::Scenario S({{"the first window of the run", [] { return EcranAccueil || test::ModaleOuverte(); },
                           [&] {
                               Fait = true;
                               Pendant();
                           }}},
                         test::AttenteMaximaleMs, [] {
                             if (EcranAccueil) {
                                 LibererConnexions();
                                 EcranAccueil->close();
                             }
                         });
        // This call blocks until the run ends and returns its exit code. Pendant runs inside it.
        const int Code = ServirCommeSeuleCopie(Executable);
        EXPECT_TRUE(Fait);
        return Code;
    }

    QTemporaryDir Dossier;
    QString Executable;
};

TEST_F(CorpsDuProgramme, RunsTheMainWindowUntilItCloses)
{
    const int Code = Executer([&] {
        EXPECT_EQ(NomApplication, QString("ServeurOrvane"));
        EXPECT_EQ(CleProduit, QString("Software\\Kestrova\\Orvane\\2.0\\"));
        EXPECT_EQ(RepertoireServeur, Dossier.path());
        EXPECT_EQ(NomFichierReseau, Dossier.filePath(QStringLiteral("Orvane.Aut")));
        EXPECT_TRUE(QFile::exists(Dossier.filePath(QStringLiteral("Orvane.Aut"))));
        EXPECT_TRUE(ModeServeur);
        EXPECT_EQ(VersionAffichee.Nom, QString("Serveur Orvane"));
        ASSERT_NE(EcranAccueil, nullptr);
        EXPECT_TRUE(EcranAccueil->isVisible());
        EXPECT_EQ(EcranAccueil->windowTitle(), QString("Serveur Orvane Version 2.2.5"));
        EXPECT_EQ(TimerReseau, EcranAccueil->LeTimer);
        ASSERT_NE(FicheSaisies, nullptr);
        EXPECT_TRUE(FicheSaisies->isHidden());
        // The pick list is made with the main window and waits hidden.
        ASSERT_NE(SrvFicheSelection, nullptr);
        EXPECT_TRUE(SrvFicheSelection->isHidden());
        EcranAccueil->close();
    });
    // After a normal close the run must have cleared every global it set: the main window, the
    // entry form, the pick list and the timer.
    EXPECT_EQ(Code, SortieNormale);
    EXPECT_EQ(EcranAccueil, nullptr);
    EXPECT_EQ(FicheSaisies, nullptr);
    EXPECT_EQ(SrvFicheSelection, nullptr);
    EXPECT_EQ(TimerReseau, nullptr);
}

TEST_F(CorpsDuProgramme, HandsTheDefaultPasswordSettingToTheStartUp)
{
    // The setting lives under the product's key, which the body builds.
    InitRegistre(VersionProduit);
    ObjetRegistre->EcrireValeurMachine(CleProduit, QStringLiteral("MotDePasseDefaut"), QStringLiteral("secret1"));
    ASSERT_FALSE(ObjetRegistre->Erreur);

    Executer([] { EcranAccueil->close(); });

    QFile F(Dossier.filePath(QStringLiteral("Orvane.Aut")));
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    const QByteArray Octets = F.readAll();
    // The record copied from offset 112 is decoded with DecoderSecret. Its text must equal the
    // registry value, which shows the setting reached the control file.
    ASSERT_GE(Octets.size(), 112 + 54);
    TypeUtilisateur Administrateur;
    std::memcpy(&Administrateur, Octets.constData() + 112, sizeof Administrateur);
    // Texte is zero-filled, so the decoded text is terminated for EXPECT_STREQ.
    TypeTexteSecret Texte{};
    DecoderSecret(Administrateur.MotDePasse, Texte);
    EXPECT_STREQ(Texte.data(), "secret1");
}

TEST_F(CorpsDuProgramme, NetworkThatCannotStartIsToldAndEndsTheRunWithAFailure)
{
    // A directory where the control file should be: it cannot be opened.
    ASSERT_TRUE(QDir(Dossier.path()).mkdir(QStringLiteral("Orvane.Aut")));
    const QString Message = QStringLiteral("Orvane n'est pas installé correctement !\nLe fichier de contrôle « ") +
                            Dossier.filePath(QStringLiteral("Orvane.Aut")) +
                            QStringLiteral(" » n'est pas un fichier ordinaire : c'est un répertoire.");
    bool EcranCree = false;
    // Standard error is captured, because the failure message must appear both in the box and on
    // stderr, prefixed with the application name.
    testing::internal::CaptureStderr();
    const int Code = Executer([&] {
        // EcranCree is read while the box is open. It shows that no main window was made before
        // the failure.
        EcranCree = EcranAccueil != nullptr;
        auto* Boite = qobject_cast<TZokMessageForm*>(QApplication::activeModalWidget());
        ASSERT_NE(Boite, nullptr);
        EXPECT_EQ(Boite->Message->Caption().toStdString(), Message.toStdString());
        EXPECT_EQ(Boite->NomApp->Caption(), QString("ServeurOrvane"));
        EXPECT_EQ(Boite->NomType->Caption(), QString("Alerte"));
        EXPECT_EQ(Boite->windowTitle(), QString());
        EXPECT_NE(Boite->Bouton(bmOK), nullptr);
        EXPECT_EQ(Boite->Bouton(bmAnnuler), nullptr);
        // Clicking OK ends the run, which then returns SortieEchecReseau.
        Boite->Bouton(bmOK)->Click();
    });
    const std::string Sortie = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Sortie, ("ServeurOrvane: " + Message + "\n").toStdString()) << "kept for whoever started it";
    EXPECT_EQ(Code, SortieEchecReseau);
    EXPECT_FALSE(EcranCree);
    EXPECT_EQ(EcranAccueil, nullptr);
    EXPECT_EQ(FicheSaisies, nullptr);
}

// Every failure of the control file says which file and why; where the
// failure is not one the operator acts on first, after the sentence of a
// program not installed correctly.
// The headless platform only where no display can be reached: an empty
// DISPLAY names no display (the X client fails on it as on an absent one),
// a Wayland display alone is a display, and a platform asked for is kept.
TEST(PreparerProcessus, ChoosesTheHeadlessPlatformOnlyWhenThereIsNoDisplay)
{
    // The indexes of Noms match those of each case's Valeurs.
    const char* const Noms[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    struct Cas {
        const char* Nom;
        const char* Valeurs[3]; // nullptr: unset
        const char* Plateforme; // nullptr: left unset
    };
    const Cas Tous[] = {
        {"nothing set", {nullptr, nullptr, nullptr}, "offscreen"},
        {"empty DISPLAY", {"", nullptr, nullptr}, "offscreen"},
        {"empty DISPLAY and WAYLAND_DISPLAY, empty platform", {"", "", ""}, "offscreen"},
        {"an X display", {":0", nullptr, nullptr}, nullptr},
        {"a Wayland display alone", {nullptr, "wayland-0", nullptr}, nullptr},
        {"a platform asked for", {nullptr, nullptr, "xcb"}, "xcb"},
    };
    // Poses keeps unset apart from set but empty, since qgetenv returns an empty array for both.
    // This lets the environment be restored exactly as found.
    QByteArray Avant[3];
    bool Poses[3];
    for (int i = 0; i < 3; ++i) {
        Poses[i] = qEnvironmentVariableIsSet(Noms[i]);
        Avant[i] = qgetenv(Noms[i]);
    }
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Nom);
        // A null value unsets the variable, so each case starts only from the settings it lists.
        for (int i = 0; i < 3; ++i) {
            if (C.Valeurs[i])
                qputenv(Noms[i], C.Valeurs[i]);
            else
                qunsetenv(Noms[i]);
        }
        PreparerProcessus();
        if (C.Plateforme) {
            EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(C.Plateforme));
        } else {
            EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (Poses[i])
            qputenv(Noms[i], Avant[i]);
        else
            qunsetenv(Noms[i]);
    }
}

TEST(MessageEchecReseau, EachFailureOfTheFileIsSaidWithItsCause)
{
    const QString F = QStringLiteral("/srv/Orvane.Aut");
    const QString Installation = QStringLiteral("Orvane n'est pas installé correctement !");
    const QString Fichier = QStringLiteral("Le fichier de contrôle « /srv/Orvane.Aut » ");
    struct Cas {
        TypeEchecReseau Echec;
        QString Cause;
        QString Attendu;
    };
    // The causes of Creation, Ecriture, Lecture and PasUnFichier follow the installation sentence
    // and a newline. Installation alone has no file sentence. Occupe and Endommage have only the
    // file sentence.
    const Cas Table[] = {
        {TypeEchecReseau::Installation, {}, Installation},
        {TypeEchecReseau::Creation, "Read-only file system",
         Installation + "\n" + Fichier + "ne peut pas être créé : Read-only file system."},
        {TypeEchecReseau::Ecriture, "Permission denied",
         Installation + "\n" + Fichier + "ne peut pas être écrit : Permission denied."},
        {TypeEchecReseau::Lecture, "Input/output error",
         Installation + "\n" + Fichier + "ne peut pas être lu : Input/output error."},
        {TypeEchecReseau::PasUnFichier, "c'est un tube nommé (FIFO)",
         Installation + "\n" + Fichier + "n'est pas un fichier ordinaire : c'est un tube nommé (FIFO)."},
        {TypeEchecReseau::Occupe, {}, Fichier + "est occupé par un autre programme."},
        {TypeEchecReseau::Endommage, {},
         Fichier + "est endommagé : son en-tête annonce plus d'enregistrements qu'il n'en contient."},
    };
    for (const Cas& C : Table)
        EXPECT_EQ(MessageEchecReseau(C.Echec, F, C.Cause).toStdString(), C.Attendu.toStdString());
}

// The two causes the operator can act on are told apart from the rest, with
// the control file's path (every other cause keeps the message of a program
// not installed correctly, as above).
TEST_F(CorpsDuProgramme, AStartThatFailsSaysWhyWithTheControlFilesPath)
{
    const QString Fichier = Dossier.filePath(QStringLiteral("Orvane.Aut"));
    // Endommage is this header followed by 53 filler bytes, which a run reports as damaged.
    TypeEntete Annonce{2, 2, 3, 0, 3, {}};
    const QByteArray Endommage =
        QByteArray(reinterpret_cast<const char*>(&Annonce), sizeof Annonce) + QByteArray(53, 'u');
    // The lock is declared outside the table so that it outlives Preparer and is held during the
    // run. Each new case releases it at the top of the loop.
    std::unique_ptr<platform::FichierVerrouille> Detenteur;
    struct Cas {
        const char* Nom;
        std::function<void()> Preparer;
        QString Message;
    };
    const Cas Tous[] = {
        {"damaged", [&] { ASSERT_TRUE(test::EcrireFichier(Fichier, Endommage)); },
         QStringLiteral("Le fichier de contrôle « ") + Fichier +
             QStringLiteral(" » est endommagé : son en-tête annonce plus d'enregistrements qu'il n'en contient.")},
        {"held by another program",
         [&] {
             ASSERT_TRUE(test::EcrireFichier(Fichier, Endommage));
             Detenteur = platform::FichierVerrouille::Ouvrir(Fichier, platform::FichierVerrouille::Acces::LectureEcriture,
                                                             platform::FichierVerrouille::Partage::Exclusif)
                             .fichier;
             ASSERT_NE(Detenteur, nullptr);
             // AttenteFichierReseau is shortened to 200 ms for the locked case before the run
             // starts.
             AttenteFichierReseau = std::chrono::milliseconds(200);
         },
         QStringLiteral("Le fichier de contrôle « ") + Fichier +
             QStringLiteral(" » est occupé par un autre programme.")},
    };
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Nom);
        // Each case starts with reset network state, no lock and no control file, so no case sees
        // another case's file.
        ReinitialiserReseau();
        Detenteur.reset();
        QFile::remove(Fichier);
        C.Preparer();
        QString Montre;
        const int Code = Executer([&] {
            auto* Boite = qobject_cast<TZokMessageForm*>(QApplication::activeModalWidget());
            ASSERT_NE(Boite, nullptr);
            Montre = Boite->Message->Caption();
            Boite->Bouton(bmOK)->Click();
        });
        EXPECT_EQ(Code, SortieEchecReseau);
        EXPECT_EQ(Montre.toStdString(), C.Message.toStdString());
    }
}

// With nobody to answer it, the message of a failed start goes to standard
// error and the run ends at once, without a box waiting for ever.
TEST_F(CorpsDuProgramme, WithNobodyToAnswerAFailedStartPrintsItsMessageAndEndsAtOnce)
{
    // The header is written with no bytes after it, and the run is expected to report the file as
    // damaged.
    TypeEntete Annonce{2, 2, 3, 0, 3, {}};
    ASSERT_TRUE(test::EcrireFichier(Dossier.filePath(QStringLiteral("Orvane.Aut")),
                                    QByteArray(reinterpret_cast<const char*>(&Annonce), sizeof Annonce)));
    // An empty function replaces the operator check, and the previous one is restored after the
    // run. Garde makes sure the run ended within 5000 ms instead of waiting on a box.
    const platform::FonctionOperateurPresent Suites = platform::RemplacerOperateurPresent({});
    const test::Garde Garde("a failed start with nobody to answer it", 5000);
    testing::internal::CaptureStderr();
    const int Code = ServirCommeSeuleCopie(Executable);
    const std::string Sortie = testing::internal::GetCapturedStderr();
    platform::RemplacerOperateurPresent(Suites);
    EXPECT_FALSE(Garde.Expiree());
    EXPECT_EQ(Code, SortieEchecReseau);
    const std::string Ligne = ("ServeurOrvane: Le fichier de contrôle « " +
                               Dossier.filePath(QStringLiteral("Orvane.Aut")) + " » est endommagé : ")
                                  .toStdString();
    // A find result of 0 means the output begins with this line. The cause that follows is not
    // pinned down.
    EXPECT_EQ(Sortie.find(Ligne), 0u) << Sortie;
    EXPECT_EQ(EcranAccueil, nullptr);
}

} // namespace
} // namespace orvane
