// The real program, end to end: the built executable copied into a scratch
// directory (its directory is where it keeps the control file), run on a
// real X server (Xvfb) beside real workstation processes.

#include "CopieDuProgramme.h"

#include "connections/NetCtrls.h"
#include "server/Programme.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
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
    QProcess* LancerServeur(std::function<void()> Enfant = {})
    {
        QProcessEnvironment E = EnvServeur();
        E.remove(QStringLiteral("DISPLAY"));
        E.remove(QStringLiteral("WAYLAND_DISPLAY"));
        E.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return Lancer(Programme, {}, E, QProcess::SeparateChannels, std::move(Enfant));
    }

    // Runs the server to its end, which must come within Ms; its standard
    // error.
    QString ExecuterJusquALaFin(int Ms, std::function<void()> Enfant = {})
    {
        QProcess* Serveur = LancerServeur(std::move(Enfant));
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

// Waits until the standard error of P, read so far into Lu, holds Texte.
bool AttendreErreur(QProcess* P, QString& Lu, const QString& Texte, int Ms)
{
    QDeadlineTimer Limite(Ms);
    while (!Lu.contains(Texte)) {
        if (Limite.hasExpired() || P->state() == QProcess::NotRunning)
            return false;
        P->waitForReadyRead(200);
        Lu += QString::fromUtf8(P->readAllStandardError());
    }
    return true;
}

// Anyone who can write the program's directory could name another file
// "Orvane.Aut": a link is never followed, and nothing but a regular file is
// taken, at once, with the reason on standard error.
TEST_F(ServeurSansEcran, AControlFileThatIsNoRegularFileIsRefusedAtOnceAndLeftAlone)
{
    const QString Cible = Dossier.filePath(QStringLiteral("cible.dat"));
    const QByteArray Octets(300, 'x');
    struct Cas {
        const char* Nom;
        std::function<void()> Preparer;
        const char* Nature;
    };
    const Cas Tous[] = {
        {"a link to a file the server could write",
         [&] {
             QFile F(Cible);
             ASSERT_TRUE(F.open(QIODevice::WriteOnly) && F.write(Octets) == Octets.size());
             F.close();
             ASSERT_TRUE(QFile::link(Cible, ControlFile));
         },
         "c'est un lien symbolique"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(ControlFile).constData(), 0600), 0); },
         "c'est un tube nommé (FIFO)"},
        {"a directory", [&] { ASSERT_TRUE(QDir().mkdir(ControlFile)); }, "c'est un répertoire"},
    };
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Nom);
        QFile::remove(ControlFile);
        QDir(ControlFile).removeRecursively();
        C.Preparer();
        QElapsedTimer Chrono;
        Chrono.start();
        const QString Erreur = ExecuterJusquALaFin(15000);
        EXPECT_LT(Chrono.elapsed(), 8000) << "refused at once, never a wait";
        const QString Attendu = QStringLiteral("ServeurOrvane: Orvane n'est pas installé correctement !\n") +
                                QStringLiteral("Le fichier de contrôle « ") + ControlFile +
                                QStringLiteral(" » n'est pas un fichier ordinaire : ") + QString::fromUtf8(C.Nature);
        EXPECT_TRUE(Erreur.contains(Attendu)) << Erreur.toStdString();
    }
    QFile F(Cible);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    EXPECT_EQ(F.readAll(), Octets) << "the link's target untouched";
}

// A link put in place of the file while the server runs: the next pass
// refuses it, says so once, and says so again when a pass succeeds.
TEST_F(ServeurSansEcran, ALinkSwappedInWhileItRunsIsRefusedAndToldOnStandardError)
{
    QProcess* Serveur = LancerServeur();
    ASSERT_TRUE(Serveur->waitForStarted(10000));
    ASSERT_TRUE(Attendre([&] { return LireControle().size() == 166; }, 20000));
    const QByteArray Fichier = LireControle();

    const QString Cible = Dossier.filePath(QStringLiteral("cible.dat"));
    const QString Provisoire = Dossier.filePath(QStringLiteral("provisoire"));
    {
        QFile F(Cible);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly) && F.write(Fichier) == Fichier.size());
    }
    // Swapped in one step: a pass must never find the name missing.
    ASSERT_TRUE(QFile::link(Cible, Provisoire));
    ASSERT_EQ(::rename(QFile::encodeName(Provisoire).constData(), QFile::encodeName(ControlFile).constData()), 0);

    QString Erreur;
    const QString Refus = QStringLiteral("ServeurOrvane: Les demandes de connexion ne sont plus traitées. ") +
                          QStringLiteral("Le fichier de contrôle « ") + ControlFile +
                          QStringLiteral(" » n'est pas un fichier ordinaire : c'est un lien symbolique.\n");
    ASSERT_TRUE(AttendreErreur(Serveur, Erreur, Refus, PasseMs + 10000)) << Erreur.toStdString();

    {
        QFile F(Provisoire);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly) && F.write(Fichier) == Fichier.size());
    }
    ASSERT_EQ(::rename(QFile::encodeName(Provisoire).constData(), QFile::encodeName(ControlFile).constData()), 0);
    const QString Reprise = QStringLiteral("ServeurOrvane: Les demandes de connexion sont de nouveau traitées.\n");
    ASSERT_TRUE(AttendreErreur(Serveur, Erreur, Reprise, PasseMs + 10000)) << Erreur.toStdString();
    EXPECT_EQ(Erreur.count(QStringLiteral("Les demandes de connexion")), 2)
        << "one line each, nothing for each pass: " << Erreur.toStdString();

    QFile F(Cible);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    EXPECT_EQ(F.readAll(), Fichier) << "nothing written through the link";
    EXPECT_EQ(Serveur->state(), QProcess::Running);
}

// Under a file-size limit the file cannot grow: the write fails and is
// reported like any other failure, instead of the signal killing the server
// midway; the file stays as it was.
TEST_F(ServeurSansEcran, AFileThatCannotGrowIsReportedInsteadOfKillingTheServer)
{
    // No user: the start-up adds the administrator, which pushes the
    // connections back by a user's size.
    TypeEntete Entete{2, 2, 0, 15, 3, {}};
    QByteArray Octets(reinterpret_cast<const char*>(&Entete), sizeof Entete);
    for (int i = 0; i < 15; ++i) {
        TypeConnexion C{};
        C.Code.Affecter("QRV");
        C.Ident = 100.0 + i;
        C.Etat = EtatConsultation;
        Octets.append(reinterpret_cast<const char*>(&C), sizeof C);
    }
    EcrireControle(Octets);
    // The ident already stored: the start-up writes nothing else.
    {
        QFile Ruche(Dossier.filePath(QStringLiteral("serveur-machine.ini")));
        ASSERT_TRUE(Ruche.open(QIODevice::WriteOnly));
        Ruche.write("[Software]\nKestrova\\Orvane\\2.0\\Registration\\Ident1=739000\n"
                    "Kestrova\\Orvane\\2.0\\Registration\\Ident2=1000\n");
    }
    const auto Limite = static_cast<rlim_t>(Octets.size());
    QProcess* Serveur = LancerServeur([Limite] {
        const rlimit Taille{Limite, Limite};
        ::setrlimit(RLIMIT_FSIZE, &Taille);
    });
    ASSERT_TRUE(Serveur->waitForFinished(20000));
    EXPECT_EQ(Serveur->exitStatus(), QProcess::NormalExit) << "killed by signal " << Serveur->exitCode();
    EXPECT_EQ(Serveur->exitCode(), SortieEchecReseau);
    const QString Erreur = QString::fromUtf8(Serveur->readAllStandardError());
    // The journal that moving the connections needs holds the file and
    // more: it is what the limit refuses, and what the operator is told of.
    const QString Attendu = QStringLiteral("ServeurOrvane: Orvane n'est pas installé correctement !\n") +
                            QStringLiteral("Le journal « ") + ControlFile +
                            QStringLiteral("-journal » du fichier de contrôle ne peut pas être écrit : ") +
                            QString::fromLocal8Bit(std::strerror(EFBIG)) + QLatin1Char('.');
    EXPECT_TRUE(Erreur.contains(Attendu)) << Erreur.toStdString();
    EXPECT_EQ(LireControle(), Octets);
}

// Started by hand on a machine without a display, the server runs headless
// of itself instead of aborting.
TEST_F(ServeurSansEcran, WithoutADisplayTheServerRunsHeadlessOfItself)
{
    QProcessEnvironment E;
    const QProcessEnvironment Systeme = EnvServeur();
    for (const char* Garde : {"XDG_RUNTIME_DIR", "ORVANE_REGISTRY_MACHINE", "ORVANE_REGISTRY_USER",
                              "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const QString Nom = QString::fromLatin1(Garde);
        if (Systeme.contains(Nom))
            E.insert(Nom, Systeme.value(Nom));
    }
    QProcess* Serveur = Lancer(Programme, {}, E);
    ASSERT_TRUE(Serveur->waitForStarted(10000));
    ASSERT_TRUE(Attendre([&] { return LireControle().size() == 166 || Serveur->waitForFinished(50); }, 20000));
    EXPECT_FALSE(Serveur->waitForFinished(1000))
        << "ended with " << Serveur->exitCode() << ": " << Serveur->readAllStandardError().constData();
    EXPECT_EQ(LireControle().size(), 166);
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
