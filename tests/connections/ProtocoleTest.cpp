// The server's pass against real workstations: separate processes that run
// the workstation's side of the protocol on the same control file, with
// real open-file-description locks between them.

#include "AideReseau.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <chrono>
#include <map>
#include <memory>
#include <set>

#include "base/TableInd.h"

namespace orvane::test {
namespace {

const QString Programme = QStringLiteral(ORVANE_TEST_PROGRAMS "/PosteReseau");

class ProtocoleTest : public ReseauTest {
protected:
    void SetUp() override
    {
        ReseauTest::SetUp();
        HorlogeReseau = MaintenantLocal;
        ASSERT_TRUE(LancerReseau(true, Dossier.path(), "Orvane.Aut", "mulag"));
        ASSERT_TRUE(DebutAccesReseau(true));
        for (const TypeUtilisateur& U : {Utilisateur("MOD", "Modifie", 0), Utilisateur("CON", "Consulte", 2),
                                         Utilisateur("PRI", "Prioritaire", 1)}) {
            UtilisateurCourant() = U;
            AjouterRecord(TableUtilisateurs);
            ASSERT_EQ(StatutTable, StatutTrouve);
        }
        ASSERT_TRUE(FinAccesReseau(true));
    }

    void TearDown() override
    {
        for (auto& P : Postes) {
            P->kill();
            P->waitForFinished(5000);
        }
        ReseauTest::TearDown();
    }

    QProcess& Lancer(const QStringList& Arguments, int Numero)
    {
        auto P = std::make_unique<QProcess>();
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert("QT_QPA_PLATFORM", "offscreen");
        Env.insert("ORVANE_REGISTRY_MACHINE", Dossier.filePath(QString("poste%1-machine.ini").arg(Numero)));
        Env.insert("ORVANE_REGISTRY_USER", Dossier.filePath(QString("poste%1-user.ini").arg(Numero)));
        P->setProcessEnvironment(Env);
        P->setProcessChannelMode(QProcess::SeparateChannels);
        P->start(Programme, QStringList{"--dir", Dossier.path()} + Arguments);
        EXPECT_TRUE(P->waitForStarted(10000)) << P->errorString().toStdString();
        Postes.push_back(std::move(P));
        return *Postes.back();
    }

    // Waits for a whole line that begins with Debut; Lu keeps what was read.
    static bool AttendreLigne(QProcess& P, const QByteArray& Debut, int DelaiMs, QByteArray& Lu)
    {
        QElapsedTimer Chrono;
        Chrono.start();
        for (;;) {
            // A process seen ended has had all its output collected.
            const bool Fini = P.state() == QProcess::NotRunning;
            Lu += P.readAllStandardOutput();
            const qsizetype i = Lu.indexOf(Debut);
            if (i >= 0 && Lu.indexOf('\n', i) >= 0)
                return true;
            if (Fini || Chrono.elapsed() >= DelaiMs)
                return false;
            P.waitForReadyRead(50);
        }
    }
    static bool AttendreLigne(QProcess& P, const QByteArray& Debut, int DelaiMs)
    {
        QByteArray Lu;
        return AttendreLigne(P, Debut, DelaiMs, Lu);
    }

    // Inside the lock: the header's counts never announce more than the file
    // holds, and no workstation has two records.
    void VerifierFichier()
    {
        if (!DebutAccesReseau(true)) {
            FinAccesReseau(false);
            return;
        }
        const std::int64_t Taille = FluxReseau.Flux->Taille();
        EXPECT_GE(Taille, TailleEntete + TailleUtilisateur * Entete.NbUtilisateurs +
                              TailleConnexion * std::int64_t{Entete.NbConnexions});
        EXPECT_EQ(NombreRecords(TableConnexions), Entete.NbConnexions) << "a record dropped at load";
        EXPECT_EQ(NombreRecords(TableUtilisateurs), 4u);
        FinAccesReseau(false);
    }

    std::vector<std::unique_ptr<QProcess>> Postes;
};

TEST_F(ProtocoleTest, EveryWorkstationGetsItsAnswer)
{
    struct Cas {
        const char* Code;
        const char* Mode;
        QByteArray Reponse;
        int Sortie;
    };
    const Cas Tous[] = {
        {"MOD", "M", "admis 0", 0},  {"CON", "M", "refuse 4", 1}, {"PRI", "M", "refuse 4", 1},
        {"CON", "C", "admis 1", 0},  {"MOD", "C", "admis 1", 0},  {"QRV", "M", "admis 0", 0},
        {"mod", "M", "admis 0", 0},  {"PRI", "C", "admis 1", 0},
    };
    // A workstation gives up after ten polls; under a loaded sanitizer run eight
    // of them and the server contend for the lock, so the polls are spaced
    // widely enough that giving up always means a lost answer, never a slow pass.
    int Numero = 0;
    for (const Cas& C : Tous) {
        ++Numero;
        Lancer({"--code", C.Code, "--mode", C.Mode, "--delai", "500", "--garder", "400", "--ident",
                QString("%1:%2").arg(730000 + Numero).arg(1000 * Numero)},
               Numero);
    }

    QElapsedTimer Chrono;
    Chrono.start();
    auto EnCours = [this] {
        return std::any_of(Postes.begin(), Postes.end(),
                           [](const auto& P) { return P->state() != QProcess::NotRunning; });
    };
    int Passes = 0;
    while (EnCours() && Chrono.elapsed() < 120000) {
        TraiterConnexions();
        ++Passes;
        VerifierFichier();
        QThread::msleep(15);
        QCoreApplication::processEvents();
    }
    ASSERT_FALSE(EnCours()) << "workstations still waiting after " << Passes << " passes";

    for (std::size_t i = 0; i < std::size(Tous); ++i) {
        QProcess& P = *Postes[i];
        SCOPED_TRACE(std::string(Tous[i].Code) + " asks " + Tous[i].Mode);
        EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(P.exitCode(), Tous[i].Sortie) << P.readAllStandardError().toStdString();
        EXPECT_EQ(P.readAllStandardOutput().trimmed(), Tous[i].Reponse);
    }

    // Each workstation removed its own record: nothing lost, nothing left.
    TraiterConnexions();
    VerifierFichier();
    EXPECT_EQ(EnteteDe(Lire()).NbConnexions, 0);
}

TEST_F(ProtocoleTest, APassWaitsForTheHolderThenProceeds)
{
    ASSERT_TRUE(DebutAccesReseau(true));
    ConnexionCourante() = Connexion("CON", 42.0, EtatDemandeConsultation);
    AjouterRecord(TableConnexions);
    ASSERT_TRUE(FinAccesReseau(true));

    // Ordered by the clock all processes share, not by how soon this process
    // reads the holder's lines: on a loaded machine that may be late.
    QProcess& Detenteur = Lancer({"--tenir", "2000"}, 1);
    QByteArray Sortie;
    ASSERT_TRUE(AttendreLigne(Detenteur, "verrou", 10000, Sortie));
    const auto Debut = std::chrono::steady_clock::now();
    EXPECT_TRUE(TraiterConnexions());
    const auto Fin = std::chrono::steady_clock::now();
    ASSERT_TRUE(AttendreLigne(Detenteur, "libre ", 10000, Sortie)) << Sortie.toStdString();
    const std::chrono::steady_clock::time_point Libre(std::chrono::nanoseconds(
        Sortie.mid(Sortie.indexOf("libre ") + 6).split('\n').front().toLongLong()));
    EXPECT_LT(Debut, Libre) << "the pass began while the file was held";
    EXPECT_GT(Fin, Libre) << "and ended only after it was let go";
    EXPECT_EQ(CompteurPassages, 1);
    EXPECT_EQ(ConnexionDe(Lire(), 0).Etat, EtatConsultation);
    EXPECT_TRUE(Detenteur.waitForFinished(10000));
}

TEST_F(ProtocoleTest, AHolderKilledWithTheLockDoesNotBlockTheServer)
{
    QProcess& Detenteur = Lancer({"--tenir", "60000"}, 1);
    ASSERT_TRUE(AttendreLigne(Detenteur, "verrou", 10000));
    Detenteur.kill();
    ASSERT_TRUE(Detenteur.waitForFinished(10000));
    QElapsedTimer Chrono;
    Chrono.start();
    EXPECT_TRUE(TraiterConnexions());
    EXPECT_LT(Chrono.elapsed(), AttenteFichierReseau.count() / 2) << "the wait is not spent on a dead holder";
    VerifierFichier();
}

TEST_F(ProtocoleTest, AnUnknownUserMakesNoRequest)
{
    QProcess& P = Lancer({"--code", "ZZZ", "--mode", "C", "--delai", "10"}, 1);
    ASSERT_TRUE(P.waitForFinished(20000));
    EXPECT_EQ(P.exitCode(), 4);
    EXPECT_EQ(EnteteDe(Lire()).NbConnexions, 0);
}

} // namespace
} // namespace orvane::test
