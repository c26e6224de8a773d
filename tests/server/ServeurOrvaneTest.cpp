// The real program, end to end: the built executable copied into a scratch
// directory (its directory is where it keeps the control file), run on a
// real X server (Xvfb) beside real workstation processes.

#include "CopieDuProgramme.h"

#include "connections/NetCtrls.h"
#include "server/Programme.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstring>
#include <vector>

namespace orvane {
namespace {

constexpr int PasseMs = 8000;

// The connection records of a control file's bytes; empty when the header
// cannot be read.
std::vector<TypeConnexion> ConnexionsDe(const QByteArray& Octets)
{
    std::vector<TypeConnexion> Connexions;
    TypeEntete Entete;
    if (Octets.size() < static_cast<qsizetype>(sizeof Entete))
        return Connexions;
    std::memcpy(&Entete, Octets.constData(), sizeof Entete);
    const qsizetype Debut = sizeof Entete + qsizetype{Entete.NbUtilisateurs} * sizeof(TypeUtilisateur);
    for (qsizetype i = 0; i < Entete.NbConnexions; ++i) {
        const qsizetype Position = Debut + i * qsizetype{sizeof(TypeConnexion)};
        if (Position + qsizetype{sizeof(TypeConnexion)} > Octets.size())
            break;
        TypeConnexion C;
        std::memcpy(&C, Octets.constData() + Position, sizeof C);
        Connexions.push_back(C);
    }
    return Connexions;
}

using test::CopieDuProgramme;

// The server on a real X server (Xvfb), where an operator could answer it.
class ServeurBoutEnBout : public CopieDuProgramme {
protected:
    void SetUp() override
    {
        CopieDuProgramme::SetUp();
        if (!HasFatalFailure())
            DemarrerXvfb();
    }

    QProcess* LancerServeur()
    {
        QProcessEnvironment E = EnvServeur();
        E.insert(QStringLiteral("DISPLAY"), Affichage);
        E.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return Lancer(Programme, {}, E);
    }

    // The windows shown on the display, one "id title" line each.
    QStringList Fenetres(const char* Action = "lister")
    {
        QProcess P;
        QProcessEnvironment E = QProcessEnvironment::systemEnvironment();
        E.insert(QStringLiteral("DISPLAY"), Affichage);
        P.setProcessEnvironment(E);
        P.start(QStringLiteral(ORVANE_TEST_PROGRAMS "/FenetresX"), {QString::fromLatin1(Action)});
        P.waitForFinished(10000);
        EXPECT_EQ(P.exitCode(), 0) << P.readAllStandardError().constData();
        return QString::fromUtf8(P.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Asks every window shown to close, once a second, until the program
    // has ended, as an operator clicks again: a close that the program
    // refuses shows a message box, which the next request dismisses.
    bool Fermer(QProcess* Programme, int Ms)
    {
        return Attendre(
            [&] {
                Fenetres("fermer");
                return Programme->waitForFinished(1000);
            },
            Ms);
    }

};

TEST_F(ServeurBoutEnBout, AnswersAWorkstationOnceAPassAndRunsOncePerDesktop)
{
    QProcess* Serveur = LancerServeur();
    ASSERT_TRUE(Serveur->waitForStarted(10000));

    // Up: the control file prepared, the main window shown with its identity.
    ASSERT_TRUE(Attendre([&] { return QFile::exists(ControlFile); }, 20000));
    ASSERT_TRUE(Attendre([&] { return Fenetres().join('\n').contains("Serveur Orvane Version 2.2.5"); }, 20000))
        << Fenetres().join('\n').toStdString();

    // A workstation asks Consultation for the administrator; the answer must
    // come from one of the next two passes (it polls every 2500 ms).
    QElapsedTimer Chrono;
    Chrono.start();
    QProcess* Poste = LancerPoste({QStringLiteral("--mode"), QStringLiteral("C"), QStringLiteral("--delai"),
                                   QStringLiteral("2500"), QStringLiteral("--garder"), QStringLiteral("6000")});
    const QString Reponse = AttendreLigne(Poste, QStringLiteral("admis"), 2 * PasseMs + 5000);
    ASSERT_EQ(Reponse, QString("admis 1")) << "answered after " << Chrono.elapsed() << " ms";
    EXPECT_LT(Chrono.elapsed(), 2 * PasseMs + 2500 + 1500);

    // The control file holds the admitted record while the workstation is
    // connected.
    {
        QFile F(ControlFile);
        ASSERT_TRUE(F.open(QIODevice::ReadOnly));
        const auto Connexions = ConnexionsDe(F.readAll());
        ASSERT_EQ(Connexions.size(), 1u);
        // Fields of packed records are copied out before they are compared.
        const TypeConnexion C = Connexions[0];
        const TypeEtat Etat = C.Etat;
        const std::int32_t Actif = C.Actif;
        const TypeDateHeure Admission = C.HeureConnexion;
        EXPECT_EQ(TexteDe(C.Code), QString("QRV"));
        EXPECT_EQ(Etat, EtatConsultation);
        EXPECT_EQ(Actif, 1);
        EXPECT_GT(Admission, 40000.0);
    }

    // A second copy on the same desktop ends at once, and quietly; the
    // first one goes on.
    QProcess* Seconde = LancerServeur();
    ASSERT_TRUE(Seconde->waitForFinished(15000));
    EXPECT_EQ(Seconde->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Seconde->exitCode(), 0);
    EXPECT_EQ(Serveur->state(), QProcess::Running);

    // The workstation disconnects; once a pass has seen it go, the window
    // lets itself be closed (before that, closing is refused with a message,
    // which the next close request dismisses).
    ASSERT_TRUE(Poste->waitForFinished(15000));
    EXPECT_EQ(Poste->exitCode(), 0);
    ASSERT_TRUE(Fermer(Serveur, 2 * PasseMs + 10000)) << "the server did not close once the workstation was gone";
    EXPECT_EQ(Serveur->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Serveur->exitCode(), 0);
}

TEST_F(ServeurBoutEnBout, ControlFileThatStaysLockedIsReportedAndFailsTheRun)
{
    const QByteArray Avant = TenirUnFichierSansEnregistrement();
    ASSERT_FALSE(HasFailure());

    QProcess* Serveur = LancerServeur();
    ASSERT_TRUE(Serveur->waitForStarted(10000));

    // The message box comes up (its caption is empty, no main window) and
    // the program waits for the operator.
    QStringList Montrees;
    ASSERT_TRUE(Attendre(
        [&] {
            Montrees = Fenetres();
            return !Montrees.isEmpty();
        },
        30000));
    EXPECT_FALSE(Montrees.join('\n').contains("Serveur Orvane")) << Montrees.join('\n').toStdString();
    EXPECT_EQ(Serveur->state(), QProcess::Running);

    ASSERT_TRUE(Fermer(Serveur, 20000));
    EXPECT_EQ(Serveur->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Serveur->exitCode(), SortieEchecReseau);

    // Nothing was written while the server waited or after it gave up.
    EXPECT_EQ(LireControle(), Avant);
}

// Run headless, as ./scripts/run does without a display: nobody can answer
// a box there.
class ServeurSansEcran : public CopieDuProgramme {
protected:
    QProcess* LancerServeur()
    {
        QProcessEnvironment E = EnvServeur();
        E.remove(QStringLiteral("DISPLAY"));
        E.remove(QStringLiteral("WAYLAND_DISPLAY"));
        E.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return Lancer(Programme, {}, E);
    }

    // Runs the server to its end, which must come within Ms; its standard
    // error.
    QString ExecuterJusquALaFin(int Ms)
    {
        QProcess* Serveur = LancerServeur();
        EXPECT_TRUE(Serveur->waitForFinished(Ms)) << "the server is still running";
        EXPECT_EQ(Serveur->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Serveur->exitCode(), SortieEchecReseau);
        return QString::fromUtf8(Serveur->readAllStandardError());
    }

    QString Fichier() const { return QStringLiteral("Le fichier de contrôle « ") + ControlFile + QStringLiteral(" »"); }
};

TEST_F(ServeurSansEcran, ADamagedControlFileIsToldOnStandardErrorAndEndsTheRunAtOnce)
{
    TypeEntete Entete{2, 2, 3, 0, 3, {}};
    const QByteArray Octets = QByteArray(reinterpret_cast<const char*>(&Entete), sizeof Entete) + QByteArray(53, 'u');
    EcrireControle(Octets);
    const QString Erreur = ExecuterJusquALaFin(10000);
    EXPECT_TRUE(Erreur.contains("ServeurOrvane: " + Fichier() +
                                " est endommagé : son en-tête annonce plus d'enregistrements qu'il n'en contient."))
        << Erreur.toStdString();
    EXPECT_EQ(LireControle(), Octets);
}

TEST_F(ServeurSansEcran, AControlFileHeldPastTheWaitIsToldOnStandardErrorAndEndsTheRun)
{
    const QByteArray Avant = TenirUnFichierSansEnregistrement();
    ASSERT_FALSE(HasFailure());

    // The open waits 10 s for the file, then the run ends.
    const QString Erreur = ExecuterJusquALaFin(25000);
    EXPECT_TRUE(Erreur.contains("ServeurOrvane: " + Fichier() + " est occupé par un autre programme."))
        << Erreur.toStdString();
    EXPECT_EQ(LireControle(), Avant);
}

TEST_F(ServeurSansEcran, AnEmptyControlFileIsWrittenAsANewOneAndTheServerRuns)
{
    // What a client's interrupted creation leaves.
    EcrireControle(QByteArray());
    QProcess* Serveur = LancerServeur();
    ASSERT_TRUE(Serveur->waitForStarted(10000));
    ASSERT_TRUE(Attendre([&] { return LireSousVerrou().size() == 166; }, 20000))
        << Serveur->readAllStandardError().constData();
    const QByteArray Octets = LireSousVerrou();
    const std::uint8_t EnTete[10] = {2, 0, 2, 0, 1, 0, 0, 0, 3, 0};
    EXPECT_EQ(Octets.left(10), QByteArray(reinterpret_cast<const char*>(EnTete), 10));
    EXPECT_EQ(Octets.mid(145, 4), QByteArray("\x03QRV", 4));
    EXPECT_FALSE(Serveur->waitForFinished(1000)) << "the server runs on";
}

} // namespace
} // namespace orvane
