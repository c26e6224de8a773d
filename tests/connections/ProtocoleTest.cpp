// The server's pass against real workstations: separate processes that run
// the workstation's side of the protocol on the same control file, with
// real open-file-description locks between them.

#include "AideReseau.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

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

    static bool AttendreLigne(QProcess& P, const QByteArray& Ligne, int DelaiMs)
    {
        QElapsedTimer Chrono;
        Chrono.start();
        QByteArray Lu;
        while (Chrono.elapsed() < DelaiMs) {
            P.waitForReadyRead(50);
            Lu += P.readAllStandardOutput();
            if (Lu.contains(Ligne))
                return true;
            if (P.state() == QProcess::NotRunning)
                return false;
        }
        return false;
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
        Lancer({"--code", C.Code, "--mode", C.Mode, "--delai", "300", "--garder", "400", "--ident",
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

    QProcess& Detenteur = Lancer({"--tenir", "1500"}, 1);
    ASSERT_TRUE(AttendreLigne(Detenteur, "verrou", 10000));
    QElapsedTimer Chrono;
    Chrono.start();
    EXPECT_TRUE(TraiterConnexions());
    EXPECT_GE(Chrono.elapsed(), 1000);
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
    EXPECT_LT(Chrono.elapsed(), 2000);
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
