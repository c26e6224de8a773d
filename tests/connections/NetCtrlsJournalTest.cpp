// Write-backs stopped or failing at every call that changes something on
// disk: whatever the kind of write-back, the next opening under the lock
// finds the old content or the new one, never records that nobody wrote.

#include "AideReseau.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/TableInd.h"
#include "components/VCLDialogue.h"
#include "platform/FichierVerrouille.h"

namespace orvane::test {
namespace {

using platform::FichierVerrouille;

std::vector<TypeUtilisateur> Quatre()
{
    return {Utilisateur("QRV", "Administrateur", 0, "secret"), Utilisateur("MOD", "Modifie", 0),
            Utilisateur("CON", "Consulte", 2), Utilisateur("PRI", "Prioritaire", 1)};
}

std::vector<TypeConnexion> Postes()
{
    return {Connexion("MOD", 1.0, EtatModification, 0, 5.0), Connexion("CON", 2.0, EtatDemandeConsultation),
            Connexion("PRI", 3.0, EtatRefuse), Connexion("CON", 4.0, EtatConsultation, 1, 5.0)};
}

QByteArray Octets(std::vector<TypeUtilisateur> U, std::vector<TypeConnexion> C, QByteArray Queue = {})
{
    ImageFichier Image;
    Image.Utilisateurs = std::move(U);
    Image.Connexions = std::move(C);
    Image.Queue = std::move(Queue);
    return Image.Octets();
}

// What the administration does between its opening and its "Fermer".
bool Administrer(std::initializer_list<std::string_view> Supprimes, std::initializer_list<std::string_view> Ajoutes)
{
    TransactionReseau Transaction;
    if (!Transaction.Ouverte())
        return false;
    for (const std::string_view Code : Supprimes) {
        UtilisateurCourant().Code.Affecter(Code);
        ChercherCle(TableUtilisateurs, 1);
        if (StatutTable != StatutTrouve)
            return false;
        SupprimerRecord(TableUtilisateurs);
    }
    for (const std::string_view Code : Ajoutes) {
        UtilisateurCourant() = Utilisateur(Code, "Nouveau", StatutConsultation, "pw");
        AjouterRecord(TableUtilisateurs);
        if (StatutTable != StatutTrouve)
            return false;
    }
    return Transaction.Terminer(true);
}

// A workstation's request: its older record goes, the new one comes last.
bool Demander(TypeDateHeure Ident)
{
    ModeServeur = false;
    TransactionReseau Transaction;
    ConnexionCourante().Ident = Ident;
    ChercherCle(TableConnexions, 1);
    if (StatutTable == StatutTrouve)
        SupprimerRecord(TableConnexions);
    ConnexionCourante() = Connexion("CON", Ident, EtatDemandeConsultation);
    AjouterRecord(TableConnexions);
    return StatutTable == StatutTrouve && Transaction.Terminer(true);
}

bool Passe(std::int32_t Compteur)
{
    CompteurPassages = Compteur;
    return TraiterConnexions();
}

struct Sorte {
    const char* Nom;
    QByteArray Avant;
    bool Journal; // whether it moves records the old header counts
    bool (*Ecrire)();
};

std::vector<Sorte> Sortes()
{
    const QByteArray Doublon = Octets({Utilisateur("QRV", "Administrateur", 0), Utilisateur("MOD", "Modifie", 0),
                                       Utilisateur("mod", "Doublon", 2), Utilisateur("CON", "Consulte", 2)},
                                      Postes());
    std::vector<TypeConnexion> IdentDouble = Postes();
    IdentDouble[1].Ident = 1.0;
    // Counts that announce one record more than the file holds whole: the
    // last one is cut after its first bytes.
    std::vector<TypeUtilisateur> UnDePlus = Quatre();
    UnDePlus.push_back(Utilisateur("OLD", "Coupe", 1, "ancien"));
    const QByteArray UtilisateurCoupe = Octets(UnDePlus, {}).chopped(TailleUtilisateur - 20);
    std::vector<TypeConnexion> PosteDePlus = Postes();
    PosteDePlus.push_back(Connexion("MOD", 8.0, EtatModification, 1, 5.0));
    const QByteArray ConnexionCoupee = Octets(Quatre(), PosteDePlus).chopped(TailleConnexion - 30);
    return {
        // Growing into a stale tail: the journal must save bytes nobody read.
        {"users added", Octets(Quatre(), Postes(), QByteArray(20, 'q')), true,
         [] { return Administrer({}, {"NEW"}); }},
        {"users deleted", Octets(Quatre(), Postes(), QByteArray(90, 'q')), true,
         [] { return Administrer({"MOD"}, {}); }},
        {"users deleted and added", Octets(Quatre(), Postes()), true,
         [] { return Administrer({"MOD", "CON"}, {"NEW", "NEX", "NEY"}); }},
        // The counts stay, and a record of another key takes the place of
        // the one that goes.
        {"a user replaced, no connection", Octets(Quatre(), {}), true, [] { return Administrer({"MOD"}, {"NEW"}); }},
        // With no connection behind them, new users only follow the old ones.
        {"user added, no connection", Octets(Quatre(), {}, QByteArray(20, 'q')), false,
         [] { return Administrer({}, {"NEW"}); }},
        {"request appended behind a duplicated ident", Octets(Quatre(), IdentDouble), true,
         [] { return Demander(9.0); }},
        {"start-up adding the administrator", Octets({}, Postes()), true, DemarrerServeur},
        {"start-up dropping a duplicated user", Doublon, true, DemarrerServeur},
        {"start-up dropping a duplicated ident", Octets(Quatre(), IdentDouble), true, DemarrerServeur},
        {"start-up over a file too short for a header", QByteArray(60, 'c'), true, DemarrerServeur},
        {"sweep removing a record", Octets(Quatre(), Postes()), true, [] { return Passe(PassagesEntreBalayages); }},
        {"disconnection of the first record", Octets(Quatre(), Postes()), true,
         [] {
             ModeServeur = false;
             TransactionReseau Transaction;
             ConnexionCourante().Ident = 1.0;
             ChercherCle(TableConnexions, 1);
             if (StatutTable != StatutTrouve)
                 return false;
             SupprimerRecord(TableConnexions);
             return Transaction.Terminer(true);
         }},
        {"ordinary pass", Octets(Quatre(), Postes()), false, [] { return Passe(1); }},
        {"sweep removing nothing", Octets(Quatre(), {Connexion("CON", 4.0, EtatConsultation, 1, 5.0)}), false,
         [] { return Passe(PassagesEntreBalayages); }},
        // Written whole over the place of a record that the header counts
        // and that is cut short.
        {"user added over a counted user cut short", UtilisateurCoupe, true,
         [] { return Administrer({}, {"NEW"}); }},
        {"request appended over a counted connection cut short", ConnexionCoupee, true,
         [] { return Demander(9.0); }},
        // The new request takes the place of the workstation's older record.
        {"request replacing the workstation's older record", Octets(Quatre(), Postes()), false,
         [] { return Demander(2.0); }},
        {"request appended", Octets(Quatre(), Postes()), false,
         [] {
             TransactionReseau Transaction;
             ConnexionCourante() = Connexion("CON", 9.0, EtatDemandeConsultation);
             AjouterRecord(TableConnexions);
             return Transaction.Terminer(true);
         }},
    };
}

// The header and the records it counts.
QByteArray Compte(const QByteArray& Fichier)
{
    if (Fichier.size() < TailleEntete)
        return Fichier;
    const TypeEntete E = EnteteDe(Fichier);
    return Fichier.left(TailleEntete + TailleUtilisateur * E.NbUtilisateurs + TailleConnexion * E.NbConnexions);
}

// The journal's sum as its writer makes it: a forged journal must pass it
// to be judged on the sizes it gives.
std::uint64_t SommeJournal(const QByteArray& Octets)
{
    constexpr std::uint64_t Multiplicateur = 0x9E3779B97F4A7C15ull;
    const auto* Debut = reinterpret_cast<const std::uint8_t*>(Octets.constData());
    const auto Taille = static_cast<std::size_t>(Octets.size());
    std::uint64_t S = 0xCBF29CE484222325ull ^ Taille;
    std::size_t i = 0;
    for (; i + 8 <= Taille; i += 8) {
        std::uint64_t Mot;
        std::memcpy(&Mot, Debut + i, 8);
        S = (S ^ Mot) * Multiplicateur;
        S ^= S >> 29;
    }
    for (; i < Taille; ++i) {
        S = (S ^ Debut[i]) * Multiplicateur;
        S ^= S >> 29;
    }
    return S;
}

// A journal of the saved bytes Sauves that gives the old file TailleAncienne
// bytes, with the right signature, format, length and sum.
QByteArray JournalForge(const QByteArray& Sauves, std::uint64_t TailleAncienne)
{
    QByteArray Journal(40, '\0');
    std::memcpy(Journal.data(), "ORVJOURN", 8);
    const std::uint32_t Format = 1;
    std::memcpy(Journal.data() + 16, &Format, sizeof Format);
    std::memcpy(Journal.data() + 24, &TailleAncienne, sizeof TailleAncienne);
    const auto Longueur = static_cast<std::uint64_t>(Sauves.size());
    std::memcpy(Journal.data() + 32, &Longueur, sizeof Longueur);
    Journal += Sauves;
    const std::uint64_t Somme = SommeJournal(Journal.mid(16));
    std::memcpy(Journal.data() + 8, &Somme, sizeof Somme);
    return Journal;
}

// What went to standard error while Travail ran, line by line.
QStringList LignesErreurStandard(const std::function<void()>& Travail)
{
    testing::internal::CaptureStderr();
    Travail();
    const QString Sortie = QString::fromStdString(testing::internal::GetCapturedStderr());
    return Sortie.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// How a child process that was stopped ends.
constexpr int Arrete = 77;

// Every call that changes the disk, counted; what happens at the N-th is
// the test's to say.
struct Compteur {
    int Appels = 0;
    int Numero = 0;
    bool Actif = false;
    // Called with whether the N-th call is a write; returns the bytes to
    // let through (write), or -1 to fail it with Erreur.
    std::function<ssize_t(bool Ecriture, size_t Nombre)> AuNumero;
    int Erreur = 0;
    bool EchecsSuivants = false; // the calls after the N-th fail too
    bool ArreterApres = false;   // the process ends once the write is done
};
Compteur& Compte()
{
    static Compteur C;
    return C;
}

// -1 with errno set: the call fails; otherwise how many bytes of a write go
// through (everything, for other calls).
ssize_t Decider(bool Ecriture, size_t Nombre)
{
    Compteur& C = Compte();
    if (!C.Actif)
        return static_cast<ssize_t>(Nombre);
    ++C.Appels;
    if (C.Appels == C.Numero)
        return C.AuNumero(Ecriture, Nombre);
    if (C.Appels > C.Numero && C.EchecsSuivants) {
        errno = C.Erreur;
        return -1;
    }
    return static_cast<ssize_t>(Nombre);
}

platform::AppelsSysteme AppelsComptes()
{
    return {{},
            [](int d, const void* b, size_t n) -> ssize_t {
                const ssize_t Permis = Decider(true, n);
                if (Permis < 0)
                    return -1;
                const ssize_t Ecrits = ::write(d, b, static_cast<size_t>(Permis));
                if (Compte().ArreterApres)
                    ::_exit(Arrete);
                return Ecrits;
            },
            [](int d) { return Decider(false, 0) < 0 ? -1 : ::fsync(d); },
            [](int d, off_t t) { return Decider(false, 0) < 0 ? -1 : ::ftruncate(d, t); },
            [](const char* Nom) { return Decider(false, 0) < 0 ? -1 : ::unlink(Nom); }};
}

// Runs Travail in a child process that stops before its N-th call that
// changes the disk, or half way through it when AuMilieu and it is a write;
// gives Arrete, or 0 or 1 for what Travail answered when it ran to its end.
int Arreter(bool (*Travail)(), int N, bool AuMilieu)
{
    const pid_t Enfant = ::fork();
    if (Enfant == 0) {
        Compteur& C = Compte();
        C = {};
        C.Numero = N;
        C.Actif = true;
        static bool Milieu;
        Milieu = AuMilieu;
        C.AuNumero = [](bool, size_t Octets) -> ssize_t {
            if (!Milieu)
                ::_exit(Arrete);
            Compte().ArreterApres = true;
            return static_cast<ssize_t>(Octets / 2);
        };
        platform::RemplacerAppelsSysteme(AppelsComptes());
        ::_exit(Travail() ? 0 : 1);
    }
    int Etat = 0;
    if (Enfant < 0 || ::waitpid(Enfant, &Etat, 0) != Enfant || !WIFEXITED(Etat))
        return -1;
    return WEXITSTATUS(Etat);
}

class JournalTest : public ReseauTest {
protected:
    // Hundreds of write-backs flush to disk: in memory where the system has
    // a memory file system, since a stopped process leaves the same bytes
    // on any.
    void SetUp() override
    {
        ReseauTest::SetUp();
        if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
            EnMemoire.emplace(QStringLiteral("/dev/shm/orvane-journal-XXXXXX"));
            ASSERT_TRUE(EnMemoire->isValid());
            Chemin = EnMemoire->filePath("Orvane.Aut");
        }
    }

    QString Journal() const { return Chemin + "-journal"; }

    // The server as a program that has just started on the file.
    void Serveur()
    {
        ReinitialiserReseau();
        HorlogeReseau = [] { return HeureTest; };
        ServeurSurFichier();
    }

    // The write-back run to its end on Avant: the file it leaves, and its
    // calls that change the disk, two letters each: W write, S flush, T
    // truncate, U remove; then f the control file, j the journal, d the
    // directory.
    QByteArray Reference(const Sorte& S, std::string& Appels)
    {
        static QString Fichier;
        static QString Repertoire;
        static std::string* Trace;
        Ecrire(S.Avant);
        Fichier = QFileInfo(Chemin).canonicalFilePath();
        Repertoire = QFileInfo(Fichier).path();
        Trace = &Appels;
        Appels.clear();
        static auto Noter = [](char Appel, const QString& Cible) {
            Trace->push_back(Appel);
            Trace->push_back(Cible == Fichier ? 'f' : Cible == Fichier + "-journal" ? 'j' : Cible == Repertoire ? 'd' : '?');
        };
        AppelsTemporaires Observe({{},
                                   [](int d, const void* b, size_t n) -> ssize_t {
                                       Noter('W', CheminDuDescripteur(d));
                                       return ::write(d, b, n);
                                   },
                                   [](int d) {
                                       Noter('S', CheminDuDescripteur(d));
                                       return ::fsync(d);
                                   },
                                   [](int d, off_t t) {
                                       Noter('T', CheminDuDescripteur(d));
                                       return ::ftruncate(d, t);
                                   },
                                   [](const char* Nom) {
                                       Noter('U', QFileInfo(QFile::decodeName(Nom)).absoluteFilePath());
                                       return ::unlink(Nom);
                                   }});
        Serveur();
        EXPECT_TRUE(S.Ecrire()) << "the write-back without a fault";
        return Lire();
    }

    // Opens and reads the file under its lock, as any opener does, and
    // gives what it then holds.
    QByteArray RouvrirEtLire()
    {
        Serveur();
        EXPECT_TRUE(OuvrirFichierReseau(true));
        const bool Lu = LireFichierReseau();
        FermerFichierReseau();
        const QByteArray Fichier = Lire();
        EXPECT_EQ(Lu, Fichier.size() >= TailleEntete);
        EXPECT_FALSE(QFileInfo::exists(Journal())) << "the journal outlived the opening";
        EXPECT_EQ(QFileInfo(Chemin).dir().entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{"Orvane.Aut"});
        return Fichier;
    }

    // Old or new: the whole file for a write-back with a journal; the
    // counted part, per record, for one written in place.
    static void Verifier(const Sorte& S, const QByteArray& Nouveau, const QByteArray& Fichier)
    {
        if (S.Journal) {
            EXPECT_TRUE(Fichier == S.Avant || Fichier == Nouveau)
                << "neither the old file nor the new one: " << Fichier.size() << " bytes";
        } else {
            EXPECT_TRUE(Compte(Fichier) == Compte(S.Avant) || Compte(Fichier) == Compte(Nouveau));
        }
    }

    // A whole journal, as a write-back that adds a user leaves it when the
    // control file refuses every write: the file itself untouched.
    QByteArray JournalEntier(const QByteArray& Avant)
    {
        static QString Fichier;
        Ecrire(Avant);
        Fichier = QFileInfo(Chemin).canonicalFilePath();
        {
            AppelsTemporaires Refus({{},
                                     [](int d, const void* b, size_t n) -> ssize_t {
                                         if (CheminDuDescripteur(d) == Fichier) {
                                             errno = EIO;
                                             return -1;
                                         }
                                         return ::write(d, b, n);
                                     },
                                     {}});
            Serveur();
            EXPECT_FALSE(Administrer({}, {"NEW"}));
        }
        EXPECT_EQ(Lire(), Avant);
        return LireFichier(Journal());
    }

    std::optional<QTemporaryDir> EnMemoire;
};

// The process stops at (or half way through) its N-th call that changes the
// disk, for N = 1, 2, ... until the write-back runs to its end before N.
TEST_F(JournalTest, AWriteBackStoppedAtAnyCallLeavesTheOldFileOrTheNewOne)
{
    for (const Sorte& S : Sortes()) {
        SCOPED_TRACE(S.Nom);
        std::string Appels;
        const QByteArray Nouveau = Reference(S, Appels);
        // The journal whole and flushed with its name before the file is
        // touched; the file flushed before the journal goes; its removal
        // flushed too. Records that stay in place need none.
        EXPECT_TRUE(std::regex_match(Appels, std::regex(S.Journal ? "(Wj)+SjSd(Wf|Sf)*SfUjSd" : "(Wf|Sf)*Sf")))
            << Appels;

        // Stopped before its N-th call, or half way through it when it is
        // a write (a write cut in the middle of a record is what only a
        // journal can undo: a write-back in place is kept for the ones whose
        // records stay where they are). Past the last call, it runs to its end.
        const int Nombre = static_cast<int>(Appels.size() / 2);
        for (const bool AuMilieu : {false, true}) {
            for (int N = 1; N <= Nombre + 1; ++N) {
                const bool Ecriture = N <= Nombre && Appels[2 * (N - 1)] == 'W';
                if (AuMilieu && (!Ecriture || !S.Journal))
                    continue;
                SCOPED_TRACE(testing::Message() << "stopped " << (AuMilieu ? "during" : "at") << " call " << N);
                Ecrire(S.Avant);
                Serveur();
                const int Etat = Arreter(S.Ecrire, N, AuMilieu);
                if (N > Nombre) {
                    EXPECT_EQ(Etat, 0) << "the write-back that was not stopped";
                    EXPECT_EQ(Lire(), Nouveau);
                    continue;
                }
                ASSERT_EQ(Etat, Arrete) << "not stopped where the write-back without a fault had a call";
                Verifier(S, Nouveau, RouvrirEtLire());
            }
        }
    }
}

// The playback itself may be stopped: the journal stays until the old
// content is back on disk, and the next opening plays it back again.
TEST_F(JournalTest, APlaybackStoppedAtAnyCallIsPlayedBackAgain)
{
    const Sorte S = Sortes().front();
    std::string Appels;
    Reference(S, Appels);
    // The write-back stopped once its file is cut in the middle of its
    // records, and once it is whole but the journal not yet removed.
    const int Coupe = static_cast<int>(Appels.find("Wf") / 2) + 1;
    const int Entier = static_cast<int>(Appels.find("Uj") / 2) + 1;
    static auto Ouvrir = [] {
        if (!OuvrirFichierReseau(true))
            return false;
        LireFichierReseau();
        FermerFichierReseau();
        return true;
    };
    for (const auto& [Nom, N, AuMilieu] : {std::tuple{"cut", Coupe, true}, std::tuple{"whole", Entier, false}}) {
        SCOPED_TRACE(Nom);
        for (int M = 1;; ++M) {
            SCOPED_TRACE(testing::Message() << "playback stopped at call " << M);
            Ecrire(S.Avant);
            Serveur();
            ASSERT_EQ(Arreter(S.Ecrire, N, AuMilieu), Arrete);
            ASSERT_TRUE(QFileInfo::exists(Journal()));
            const int Etat = Arreter(Ouvrir, M, false);
            if (Etat != Arrete) {
                EXPECT_EQ(Etat, 0);
                EXPECT_EQ(Lire(), S.Avant);
                EXPECT_GT(M, 4) << "the playback writes, truncates, flushes and removes";
                break;
            }
            EXPECT_TRUE(QFileInfo::exists(Journal()) || Lire() == S.Avant) << "gone before the old content was back";
            EXPECT_EQ(RouvrirEtLire(), S.Avant);
        }
    }
}

// The N-th call that changes the disk fails, once or from there on, or
// a write goes half way and the disk is full from there on.
TEST_F(JournalTest, AWriteBackThatFailsAtAnyCallLeavesTheOldFileOrTheNewOne)
{
    enum class Panne { Une, Suivantes, Coupee };
    struct Cas {
        const char* Nom;
        Panne Quoi;
        int Erreur;
    };
    const Cas Pannes[] = {
        {"EIO once", Panne::Une, EIO},
        {"ENOSPC once", Panne::Une, ENOSPC},
        {"EIO from there on", Panne::Suivantes, EIO},
        {"write cut short, then ENOSPC", Panne::Coupee, ENOSPC},
    };
    AppelsTemporaires Appels(AppelsComptes());
    for (const Sorte& S : Sortes()) {
        SCOPED_TRACE(S.Nom);
        Compte() = {};
        std::string Appels;
        const QByteArray Nouveau = Reference(S, Appels);
        for (const Cas& P : Pannes) {
            SCOPED_TRACE(P.Nom);
            if (P.Quoi == Panne::Coupee && !S.Journal)
                continue;
            int N = 1;
            for (;; ++N) {
                SCOPED_TRACE(N);
                Ecrire(S.Avant);
                Serveur();
                Compteur& C = Compte();
                C = {};
                C.Numero = N;
                C.Erreur = P.Erreur;
                C.EchecsSuivants = P.Quoi != Panne::Une;
                static bool Couper;
                Couper = P.Quoi == Panne::Coupee;
                C.AuNumero = [](bool Ecriture, size_t Nombre) -> ssize_t {
                    if (Couper && Ecriture && Nombre >= 2)
                        return static_cast<ssize_t>(Nombre / 2);
                    errno = Compte().Erreur;
                    return -1;
                };
                C.Actif = true;
                const bool Ecrit = S.Ecrire();
                const bool Atteint = C.Appels >= N;

                if (!Atteint) {
                    C.Actif = false;
                    EXPECT_TRUE(Ecrit);
                    EXPECT_EQ(Lire(), Nouveau);
                    break;
                }
                if (Ecrit) {
                    EXPECT_EQ(Lire(), Nouveau) << "reported written";
                }
                if (P.Quoi == Panne::Une) {
                    // The failure is reported and the old file is back at once.
                    C.Actif = false;
                    if (S.Journal && !Ecrit) {
                        EXPECT_EQ(Lire(), S.Avant);
                        EXPECT_FALSE(QFileInfo::exists(Journal()));
                        // The operator is told the write's cause, not what
                        // putting the old file back met on its way, and
                        // which file it was: the control file or its journal.
                        const char Appel = Appels[2 * (N - 1)];
                        const char Cible = Appels[2 * (N - 1) + 1];
                        EXPECT_EQ(EchecReseau, Cible == 'f'   ? TypeEchecReseau::Ecriture
                                               : Appel == 'U' ? TypeEchecReseau::JournalSuppression
                                                              : TypeEchecReseau::JournalEcriture)
                            << Appel << Cible;
                        EXPECT_EQ(ErreurReseau, P.Erreur) << std::strerror(ErreurReseau);
                    }
                } else {
                    // While the disk still fails, an opening either fails or
                    // finds the old content: nobody reads a torn file.
                    const QByteArray Avant = Lire();
                    Serveur();
                    if (OuvrirFichierReseau(true)) {
                        const bool Lu = LireFichierReseau();
                        FermerFichierReseau();
                        if (Lu && S.Journal) {
                            EXPECT_TRUE(Compte(Lire()) == Compte(S.Avant) || (Ecrit && Lire() == Nouveau));
                        }
                    }
                    EXPECT_TRUE(Lire() == Avant || Lire() == S.Avant) << "changed by a failing opening";
                    C.Actif = false;
                }
                const QByteArray Fichier = RouvrirEtLire();
                Verifier(S, Nouveau, Fichier);
                if (S.Journal) {
                    EXPECT_EQ(Fichier, Ecrit ? Nouveau : S.Avant) << "a failure leaves the old file";
                }
            }
            EXPECT_GT(N, S.Journal ? 6 : 2) << "too few calls to fail";
        }
    }
}

// The operator is told why the write-back failed, not what the calls that
// clean up after it met: a directory that cannot be flushed (EINVAL, which
// some file systems answer) while the old file is put back, or a journal
// that cannot be removed; nor which file it was, the control file or its
// journal.
TEST_F(JournalTest, AFailedWriteBackIsToldByTheWritesOwnCause)
{
    static QString Fichier;
    static QString JournalCanonique;
    static bool FichierEchoue;
    static bool JournalEchoue;
    static bool SuppressionEchoue;
    struct Cas {
        const char* Nom;
        bool EchecFichier;     // the first write in place fails
        bool EchecJournal;     // the journal's writes fail
        bool EchecSuppression; // the journal's removal fails
        TypeEchecReseau Echec;
    };
    const Cas Tous[] = {
        {"the write in place fails, the directory cannot be flushed", true, false, false,
         TypeEchecReseau::Ecriture},
        {"the journal cannot be written nor removed", false, true, true, TypeEchecReseau::JournalEcriture},
        {"the write in place fails, the journal cannot be removed", true, false, true, TypeEchecReseau::Ecriture},
    };
    AppelsTemporaires Pannes(
        {{},
         [](int d, const void* b, size_t n) -> ssize_t {
             const QString Cible = CheminDuDescripteur(d);
             if ((Cible == Fichier && FichierEchoue) || (Cible == JournalCanonique && JournalEchoue)) {
                 FichierEchoue = false;
                 errno = ENOSPC;
                 return -1;
             }
             return ::write(d, b, n);
         },
         [](int d) {
             struct stat Etat {};
             if (::fstat(d, &Etat) == 0 && S_ISDIR(Etat.st_mode)) {
                 errno = EINVAL;
                 return -1;
             }
             return ::fsync(d);
         },
         {},
         [](const char* Nom) {
             if (SuppressionEchoue && QFileInfo(QFile::decodeName(Nom)).absoluteFilePath() == JournalCanonique) {
                 errno = EIO;
                 return -1;
             }
             return ::unlink(Nom);
         }});
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Nom);
        QFile::remove(Journal());
        const QByteArray Avant = Octets(Quatre(), Postes(), QByteArray(20, 'q'));
        Ecrire(Avant);
        Fichier = QFileInfo(Chemin).canonicalFilePath();
        JournalCanonique = Fichier + "-journal";
        Serveur();
        FichierEchoue = C.EchecFichier;
        JournalEchoue = C.EchecJournal;
        SuppressionEchoue = C.EchecSuppression;
        EXPECT_FALSE(Administrer({}, {"NEW"}));
        FichierEchoue = false;
        JournalEchoue = false;
        SuppressionEchoue = false;
        EXPECT_EQ(EchecReseau, C.Echec);
        EXPECT_EQ(ErreurReseau, ENOSPC) << std::strerror(ErreurReseau);
        EXPECT_EQ(Lire(), Avant);
    }
}

// Whoever opens the file under its lock finds a journal and plays it back
// first: the server's start-up, its pass, a workstation.
TEST_F(JournalTest, EveryOpenerPlaysTheJournalBackFirst)
{
    struct Cas {
        const char* Nom;
        bool (*Ouvrir)(const QString& Repertoire);
    };
    const Cas Tous[] = {
        {"server's start-up", [](const QString& Repertoire) { return LancerReseau(true, Repertoire, "Orvane.Aut", "mulag"); }},
        {"server's pass", [](const QString&) { return Passe(1); }},
        {"workstation",
         [](const QString& Repertoire) {
             QProcess Poste;
             QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
             Env.insert("QT_QPA_PLATFORM", "offscreen");
             Env.insert("ORVANE_REGISTRY_MACHINE", Repertoire + "/poste-machine.ini");
             Env.insert("ORVANE_REGISTRY_USER", Repertoire + "/poste-user.ini");
             Poste.setProcessEnvironment(Env);
             Poste.start(QStringLiteral(ORVANE_TEST_PROGRAMS "/PosteReseau"),
                         {"--dir", Repertoire, "--tenir", "0"});
             const bool Fini = Poste.waitForFinished(20000);
             QFile::remove(Repertoire + "/poste-machine.ini");
             QFile::remove(Repertoire + "/poste-user.ini");
             return Fini && Poste.exitStatus() == QProcess::NormalExit && Poste.exitCode() == 0;
         }},
    };
    // Nothing in it that a pass or a start-up would change.
    std::vector<TypeConnexion> Admis = Postes();
    Admis[1].Etat = EtatConsultation;
    const QByteArray Avant = Octets(Quatre(), Admis);
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Nom);
        const QByteArray Journal = JournalEntier(Avant);
        ASSERT_FALSE(Journal.isEmpty());
        // The file as a write-back stopped after its header leaves it.
        Ecrire(Octets(Quatre(), {}) + QByteArray(500, 'x'));
        Serveur();
        EXPECT_TRUE(C.Ouvrir(QFileInfo(Chemin).path()));
        EXPECT_EQ(Lire(), Avant);
        EXPECT_FALSE(QFileInfo::exists(this->Journal()));
    }
}

// A journal cut short was being written when the process stopped, before
// the file was touched; one that is not ours is no business of ours. Both
// go, and the file stays as it is; standard error tells which journal was
// set aside and why, once while it stays there.
TEST_F(JournalTest, AJournalCutShortOrNotOursGoesAndTheFileStays)
{
    struct Cas {
        const char* Nom;
        void (*Poser)(const QString& Nom, const QByteArray& Entier);
        const char* Raison; // told on standard error; none when it is played back
        bool Reste;         // the name cannot be removed
    };
    static auto EcrireJournal = [](const QString& Nom, const QByteArray& Octets) {
        ASSERT_TRUE(EcrireFichier(Nom, Octets));
    };
    const Cas Tous[] = {
        {"whole", [](const QString& N, const QByteArray& J) { EcrireJournal(N, J); }, nullptr, false},
        {"empty", [](const QString& N, const QByteArray&) { EcrireJournal(N, {}); }, "trop court", false},
        {"its header cut short", [](const QString& N, const QByteArray& J) { EcrireJournal(N, J.left(30)); },
         "trop court", false},
        {"its saved bytes cut short",
         [](const QString& N, const QByteArray& J) { EcrireJournal(N, J.left(J.size() - 1)); }, "longueur", false},
        {"longer than it says", [](const QString& N, const QByteArray& J) { EcrireJournal(N, J + 'x'); }, "longueur",
         false},
        {"a saved byte changed",
         [](const QString& N, const QByteArray& J) {
             QByteArray Change = J;
             Change[Change.size() - 5] = static_cast<char>(Change[Change.size() - 5] ^ 0x10);
             EcrireJournal(N, Change);
         },
         "somme", false},
        {"the old size changed",
         [](const QString& N, const QByteArray& J) {
             QByteArray Change = J;
             Change[24] = static_cast<char>(Change[24] + 1);
             EcrireJournal(N, Change);
         },
         "somme", false},
        {"another signature",
         [](const QString& N, const QByteArray& J) {
             QByteArray Change = J;
             Change[0] = 'X';
             EcrireJournal(N, Change);
         },
         "signature", false},
        {"a link to a whole journal",
         [](const QString& N, const QByteArray& J) {
             EcrireJournal(N + ".cible", J);
             ASSERT_EQ(::symlink(QFile::encodeName(N + ".cible").constData(), QFile::encodeName(N).constData()), 0);
         },
         "fichier ordinaire", false},
        {"a pipe",
         [](const QString& N, const QByteArray&) { ASSERT_EQ(::mkfifo(QFile::encodeName(N).constData(), 0600), 0); },
         "fichier ordinaire", false},
        {"a directory", [](const QString& N, const QByteArray&) { ASSERT_TRUE(QDir().mkdir(N)); },
         "fichier ordinaire", true},
    };
    const QByteArray Avant = Octets(Quatre(), Postes());
    const QByteArray Present = Octets(Quatre(), {Connexion("CON", 7.0, EtatConsultation, 1, 5.0)});
    const QString Debut = NomApplication + ": Le journal « " + QDir::toNativeSeparators(Journal()) + " »";
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Nom);
        const QByteArray Entier = JournalEntier(Avant);
        QFile::remove(Journal());
        Ecrire(Present);
        C.Poser(Journal(), Entier);
        Serveur();
        bool Ouvert = false;
        const QStringList Lignes = LignesErreurStandard([&] {
            Ouvert = DebutAccesReseau(true);
            FinAccesReseau(false);
        });
        ASSERT_TRUE(Ouvert);
        EXPECT_EQ(Lire(), C.Raison ? Present : Avant);
        EXPECT_EQ(QFileInfo(Journal()).exists() || QFileInfo(Journal()).isSymLink(), C.Reste);
        if (!C.Raison) {
            EXPECT_TRUE(Lignes.isEmpty()) << Lignes.join('\n').toStdString();
        } else {
            EXPECT_EQ(Lignes.size(), 1) << Lignes.join('\n').toStdString();
            EXPECT_TRUE(Lignes.value(0).startsWith(Debut) && Lignes.value(0).contains(QString::fromUtf8(C.Raison)))
                << Lignes.value(0).toStdString();
        }
        if (C.Reste) {
            // The write-backs that need a journal are refused, nothing else;
            // the openings meanwhile do not tell the same thing again.
            const QStringList Encore = LignesErreurStandard([&] {
                Serveur();
                EXPECT_TRUE(Passe(1));
                EXPECT_FALSE(Administrer({}, {"NEW"}));
            });
            EXPECT_TRUE(Encore.isEmpty()) << Encore.join('\n').toStdString();
            EXPECT_EQ(Lire(), Present);
            QDir().rmdir(Journal());
        } else if (C.Raison) {
            // One that went is not met again: another left in its place
            // before any opening found none is told too, in the same words.
            C.Poser(Journal(), Entier);
            const QStringList Encore = LignesErreurStandard([&] {
                Ouvert = DebutAccesReseau(true);
                FinAccesReseau(false);
            });
            EXPECT_TRUE(Ouvert);
            EXPECT_EQ(Encore.join('\n').toStdString(), Lignes.join('\n').toStdString());
        }
        if (QFile::exists(Journal() + ".cible")) {
            EXPECT_EQ(LireFichier(Journal() + ".cible"), Entier) << "a link is not followed";
            QFile::remove(Journal() + ".cible");
        }
    }
}

// A write-back saves the old file whole, or its first bytes up to the
// largest content when it is longer still: a journal of ours gives the old
// file the size it saved, or more than the largest content. One that gives
// another is not ours: obeyed, it would make the file as large as it says,
// or refuse every opening once no file can be that large. Nor does a journal
// of ours ever make the file longer: a file shortened since it was made
// keeps its size, the saved bytes put back.
TEST_F(JournalTest, AJournalWhoseOldSizeNoWriteBackLeavesIsSetAside)
{
    const QByteArray Avant = Octets(Quatre(), Postes());
    const QByteArray Long = Octets(Quatre(), {}) + QByteArray(Avant.size(), 'z');
    const QByteArray Court = Octets(Quatre(), {});
    const auto A = static_cast<std::uint64_t>(Avant.size());
    const auto L = static_cast<std::uint64_t>(Long.size());
    // A file longer than the largest content, of which the journal saves
    // that much only.
    const std::int64_t Maximum =
        TailleEntete + std::int64_t{MaxEnregistrements} * (TailleUtilisateur + TailleConnexion);
    const QByteArray Grand = Avant + QByteArray(Maximum + 1000 - Avant.size(), 'g');
    const QByteArray Debut = Grand.left(Maximum);
    const auto G = static_cast<std::uint64_t>(Grand.size());
    const auto M = static_cast<std::uint64_t>(Maximum);
    const QByteArray GrandPresent = Court + QByteArray(Grand.size() - Court.size(), 'y');
    struct Cas {
        const char* Nom;
        QByteArray Present;
        QByteArray Sauves;
        std::uint64_t TailleAncienne;
        QByteArray Apres; // the file once opened; Present when the journal is set aside
    };
    const Cas Tous[] = {
        {"1 TiB", Long, Avant, std::uint64_t{1} << 40, Long},
        {"2^63 - 1", Long, Avant, std::uint64_t{std::numeric_limits<std::int64_t>::max()}, Long},
        {"one below the saved length", Long, Avant, A - 1, Long},
        {"one past the saved length", Long, Avant, A + 1, Long},
        // No write-back of a file that short saves less than the whole.
        {"the file's present size", Long, Avant, L, Long},
        {"one past the file's present size", Long, Avant, L + 1, Long},
        {"one past the saved length, over a shorter file", Court, Avant, A + 1, Court},
        {"the saved length", Long, Avant, A, Avant},
        {"the saved length, over a shorter file", Court, Avant, A, Avant},
        {"a file shorter than a header", Court, QByteArray(60, 'c'), 60, QByteArray(60, 'c')},
        {"an empty file", Court, {}, 0, {}},
        {"the largest content saved, the file as long as it was", GrandPresent, Debut, G,
         Debut + GrandPresent.mid(Maximum)},
        {"the largest content saved, the file shortened since", Court, Debut, G, Debut},
        {"the largest content saved, 1 TiB", Court, Debut, std::uint64_t{1} << 40, Debut},
        {"the largest content saved, 2^63 - 1", Court, Debut,
         std::uint64_t{std::numeric_limits<std::int64_t>::max()}, Debut},
        {"the largest content saved, 2^64 - 1", Court, Debut, std::numeric_limits<std::uint64_t>::max(), Court},
        {"the largest content saved, an old size below it", Court, Debut, M - 1, Court},
    };
    ASSERT_EQ(JournalForge(Avant, A), JournalEntier(Avant)) << "not forged as the writer makes them";
    ASSERT_TRUE(QFile::remove(Journal()));
    ASSERT_EQ(JournalForge(Debut, G), JournalEntier(Grand)) << "not forged as the writer makes them";
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Nom);
        Ecrire(C.Present);
        ASSERT_TRUE(EcrireFichier(Journal(), JournalForge(C.Sauves, C.TailleAncienne)));
        Serveur();
        bool Ouvert = false;
        const QStringList Lignes = LignesErreurStandard([&] {
            Ouvert = DebutAccesReseau(true);
            FinAccesReseau(false);
        });
        // A file put back shorter than a header is then refused, as any is.
        EXPECT_TRUE(Ouvert || C.Apres.size() < TailleEntete) << TexteEchecReseau().toStdString();
        EXPECT_FALSE(QFileInfo::exists(Journal()));
        QFile::remove(Journal());
        // Never read whole what the journal may have made huge.
        const qint64 Taille = QFileInfo(Chemin).size();
        if (Taille != C.Apres.size()) {
            ADD_FAILURE() << "the file has " << Taille << " bytes instead of " << C.Apres.size();
            continue;
        }
        EXPECT_TRUE(Lire() == C.Apres) << "the file's content is not the one expected";
        if (C.Apres == C.Present) {
            EXPECT_EQ(Lignes.size(), 1) << Lignes.join('\n').toStdString();
            EXPECT_TRUE(Lignes.value(0).contains(QDir::toNativeSeparators(Journal())) &&
                        Lignes.value(0).contains(QString::number(C.TailleAncienne)))
                << Lignes.value(0).toStdString();
        } else {
            EXPECT_TRUE(Lignes.isEmpty()) << Lignes.join('\n').toStdString();
        }
    }
}

// A journal beside a file that somebody removed belongs to a content that
// is gone: the file made anew does not get it back. A start that cannot
// remove it fails and leaves no file, so that the next one tries again.
TEST_F(JournalTest, AJournalLeftBesideARemovedFileIsNotPlayedOverTheNewOne)
{
    static bool Panne;
    AppelsTemporaires Suppressions({{},
                                    {},
                                    {},
                                    {},
                                    [](const char* Nom) {
                                        if (Panne && std::string_view(Nom).ends_with("-journal")) {
                                            errno = EIO;
                                            return -1;
                                        }
                                        return ::unlink(Nom);
                                    }});
    struct Cas {
        const char* Nom;
        bool AvecLiens;
        bool Panne; // the journal's removal fails at the first start
    };
    const Cas Tous[] = {
        {"with hard links", true, false},
        {"without hard links", false, false},
        {"with hard links, the journal's removal failing", true, true},
        {"without hard links, the journal's removal failing", false, true},
    };
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Nom);
        const QByteArray Laisse = JournalEntier(Octets(Quatre(), Postes()));
        ASSERT_FALSE(Laisse.isEmpty());
        ASSERT_TRUE(QFile::remove(Chemin));
        const auto Demarrer = [this, &C] {
            ReinitialiserReseau();
            HorlogeReseau = [] { return HeureTest; };
            if (!C.AvecLiens)
                LienFichier = [](const char*, const char*) {
                    errno = EPERM;
                    return -1;
                };
            return LancerReseau(true, QFileInfo(Chemin).path(), "Orvane.Aut", "mulag");
        };
        if (C.Panne) {
            Panne = true;
            EXPECT_FALSE(Demarrer());
            Panne = false;
            EXPECT_EQ(EchecReseau, TypeEchecReseau::JournalSuppression);
            EXPECT_EQ(ErreurReseau, EIO) << std::strerror(ErreurReseau);
            EXPECT_EQ(QFileInfo(Chemin).dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                         QDir::NoDotAndDotDot),
                      QStringList{"Orvane.Aut-journal"});
            EXPECT_EQ(LireFichier(Journal()), Laisse);
        }
        ASSERT_TRUE(Demarrer());
        const QByteArray Neuf = Lire();
        EXPECT_EQ(Neuf.size(), TailleEntete + TailleUtilisateur);
        EXPECT_FALSE(QFileInfo::exists(Journal()));
        ASSERT_TRUE(DebutAccesReseau(true));
        FinAccesReseau(true);
        EXPECT_EQ(Lire(), Neuf);
    }
}

// A refusal whose cause is the journal names the journal; the control
// file's own failures keep their sentence, a lookup of its name that fails
// for another reason than its absence among them.
TEST_F(JournalTest, ARefusalThatComesFromTheJournalNamesIt)
{
    enum class Panne { Aucune, OuvrirJournal, EtatJournal, SupprimerJournal, EcrireJournal, EtatFichier, OuvrirFichier };
    static Panne Active;
    Active = Panne::Aucune;
    // The cause of a lookup of the control file that fails.
    static int ErreurEtatFichier;
    static auto DuJournal = [](std::string_view Nom) { return Nom.ends_with("/Orvane.Aut-journal"); };
    AppelsTemporaires Pannes({{},
                              [](int d, const void* b, size_t n) -> ssize_t {
                                  if (Active == Panne::EcrireJournal &&
                                      DuJournal(CheminDuDescripteur(d).toStdString())) {
                                      errno = ENOSPC;
                                      return -1;
                                  }
                                  return ::write(d, b, n);
                              },
                              {},
                              {},
                              [](const char* Nom) {
                                  if (Active == Panne::SupprimerJournal && DuJournal(Nom)) {
                                      errno = EIO;
                                      return -1;
                                  }
                                  return ::unlink(Nom);
                              },
                              // As root, nothing is refused for its permissions.
                              [](const char* Nom, int Drapeaux, mode_t Mode) {
                                  if ((Active == Panne::OuvrirJournal && DuJournal(Nom)) ||
                                      (Active == Panne::OuvrirFichier && std::string_view(Nom).ends_with("/Orvane.Aut"))) {
                                      errno = EACCES;
                                      return -1;
                                  }
                                  return ::open(Nom, Drapeaux, Mode);
                              },
                              [](const char* Nom, struct stat* Etat) {
                                  if (Active == Panne::EtatJournal && DuJournal(Nom)) {
                                      errno = EIO;
                                      return -1;
                                  }
                                  if (Active == Panne::EtatFichier && std::string_view(Nom).ends_with("/Orvane.Aut")) {
                                      errno = ErreurEtatFichier;
                                      return -1;
                                  }
                                  return ::lstat(Nom, Etat);
                              }});
    using Faire = bool (*)(const QString& Repertoire);
    const Faire Ouvrir = [](const QString&) {
        const bool Ouvert = DebutAccesReseau(true);
        FinAccesReseau(false);
        return Ouvert;
    };
    const Faire Ajouter = [](const QString&) { return Administrer({}, {"NEW"}); };
    const Faire Demarrer = [](const QString& Repertoire) {
        return LancerReseau(true, Repertoire, "Orvane.Aut", "mulag");
    };
    const Faire DemarrerPoste = [](const QString& Repertoire) {
        return LancerReseau(false, Repertoire, "Orvane.Aut", "mulag");
    };
    enum class Laisse { Rien, Journal, Repertoire };
    struct Cas {
        std::string Nom;
        Laisse Avant; // beside the file, in the journal's place
        Panne Quoi;
        Faire Action;
        TypeEchecReseau Echec;
        int Erreur;
        QString Texte; // with the system's text for Erreur, and a full stop
    };
    const auto Systeme = [](int Erreur) { return QString::fromLocal8Bit(std::strerror(Erreur)); };
    const QString J = "Le journal « " + QDir::toNativeSeparators(Journal()) + " » du fichier de contrôle ";
    const QString F = "Le fichier de contrôle « " + QDir::toNativeSeparators(Chemin) + " » ";
    std::vector<Cas> Tous = {
        {"a directory as journal, a user added", Laisse::Repertoire, Panne::Aucune, Ajouter,
         TypeEchecReseau::JournalEcriture, EEXIST, J + "ne peut pas être écrit : "},
        {"a journal that cannot be written, a user added", Laisse::Rien, Panne::EcrireJournal, Ajouter,
         TypeEchecReseau::JournalEcriture, ENOSPC, J + "ne peut pas être écrit : "},
        {"a journal that the commit cannot remove, a user added", Laisse::Rien, Panne::SupprimerJournal, Ajouter,
         TypeEchecReseau::JournalSuppression, EIO, J + "ne peut pas être supprimé : "},
        {"an unreadable journal", Laisse::Journal, Panne::OuvrirJournal, Ouvrir, TypeEchecReseau::JournalLecture,
         EACCES, J + "ne peut pas être lu : "},
        {"a journal that cannot be looked up", Laisse::Journal, Panne::EtatJournal, Ouvrir,
         TypeEchecReseau::JournalLecture, EIO, J + "ne peut pas être lu : "},
        {"a journal played back that cannot be removed", Laisse::Journal, Panne::SupprimerJournal, Ouvrir,
         TypeEchecReseau::JournalSuppression, EIO, J + "ne peut pas être supprimé : "},
    };
    // A lookup refused (a directory on the way without search permission)
    // is no more a write than an I/O error is; the file's own opening
    // refused is.
    const std::pair<const char*, Faire> Actions[] = {
        {"an opening", Ouvrir}, {"the server's start-up", Demarrer}, {"a workstation's start-up", DemarrerPoste}};
    for (const auto& [Quand, Action] : Actions) {
        for (const int Erreur : {EIO, EACCES, EPERM}) {
            const std::string Nom =
                std::string("the control file cannot be looked up (") + strerrorname_np(Erreur) + "), " + Quand;
            Tous.push_back({Nom, Laisse::Rien, Panne::EtatFichier, Action, TypeEchecReseau::Lecture, Erreur,
                            F + "ne peut pas être lu : "});
        }
        Tous.push_back({std::string("the control file cannot be opened (EACCES), ") + Quand, Laisse::Rien,
                        Panne::OuvrirFichier, Action, TypeEchecReseau::Ecriture, EACCES,
                        F + "ne peut pas être écrit : "});
    }
    const QByteArray Avant = Octets(Quatre(), Postes());
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Nom);
        ErreurEtatFichier = C.Erreur;
        Ecrire(Avant);
        if (C.Avant == Laisse::Journal) {
            ASSERT_FALSE(JournalEntier(Avant).isEmpty());
        } else if (C.Avant == Laisse::Repertoire) {
            ASSERT_TRUE(QDir().mkdir(Journal()));
        }
        Serveur();
        Active = C.Quoi;
        EXPECT_FALSE(C.Action(QFileInfo(Chemin).path()));
        Active = Panne::Aucune;
        EXPECT_EQ(EchecReseau, C.Echec);
        EXPECT_EQ(ErreurReseau, C.Erreur) << std::strerror(ErreurReseau);
        EXPECT_EQ(TexteEchecReseau().toStdString(), (C.Texte + Systeme(C.Erreur) + ".").toStdString());
        QDir().rmdir(Journal());
        EXPECT_EQ(RouvrirEtLire(), Avant);
    }
}

// Where the system cannot flush a directory, the removal that commits a
// write-back may be lost in a power cut after later write-backs reached the
// disk, and the journal comes back. Played back then, it must give the old
// file whole, not its first bytes over what the later ones wrote behind.
TEST_F(JournalTest, AJournalThatComesBackAfterLaterWriteBacksGivesTheWholeOldFile)
{
    static QByteArray Retenu;
    const QByteArray Avant = Octets(Quatre(), Postes());
    Ecrire(Avant);
    Serveur();
    {
        AppelsTemporaires Retenir({{},
                                   {},
                                   {},
                                   {},
                                   [](const char* Nom) {
                                       if (std::string_view(Nom).ends_with("-journal"))
                                           Retenu = LireFichier(QFile::decodeName(Nom));
                                       return ::unlink(Nom);
                                   }});
        ASSERT_TRUE(Administrer({"MOD"}, {}));
    }
    ASSERT_FALSE(Retenu.isEmpty());
    // A request written in place over the end of the old content.
    ASSERT_TRUE(Demander(9.0));
    ASSERT_GT(Lire().size(), Avant.size());

    ASSERT_TRUE(EcrireFichier(Journal(), Retenu));
    const QByteArray Fichier = RouvrirEtLire();
    ASSERT_EQ(Fichier.size(), Avant.size());
    EXPECT_TRUE(Fichier == Avant) << "the last connection counted holds ident " << ConnexionDe(Fichier, 3).Ident
                                  << " instead of " << ConnexionDe(Avant, 3).Ident;
}

// A write-back that follows another on the same opening saves what that one
// left on disk, the stale tail behind it included, not what the opening
// read: stopped at any call, it leaves the first one's file or its own.
TEST_F(JournalTest, ASecondWriteBackOnOneOpeningStoppedAtAnyCallLeavesTheFirstOnesFileOrItsOwn)
{
    struct Cas {
        const char* Nom;
        QByteArray Avant;
        bool (*Premier)(); // written back in place or through a journal, never stopped
        bool (*Second)();  // moves records: through a journal, stopped at every call
    };
    static const auto Demande = [] {
        ConnexionCourante() = Connexion("CON", 9.0, EtatDemandeConsultation);
        AjouterRecord(TableConnexions);
        return StatutTable == StatutTrouve;
    };
    static const auto Suppression = [] {
        UtilisateurCourant().Code.Affecter("MOD");
        ChercherCle(TableUtilisateurs, 1);
        if (StatutTable != StatutTrouve)
            return false;
        SupprimerRecord(TableUtilisateurs);
        return true;
    };
    static const auto Ajout = [] {
        UtilisateurCourant() = Utilisateur("NEW", "Nouveau", StatutConsultation, "pw");
        AjouterRecord(TableUtilisateurs);
        return StatutTable == StatutTrouve;
    };
    const Cas Tous[] = {
        {"a request appended past the end, then a user deleted", Octets(Quatre(), Postes(), QByteArray(20, 'q')),
         Demande, Suppression},
        {"a request appended into a longer stale tail, then a user deleted",
         Octets(Quatre(), Postes(), QByteArray(90, 'q')), Demande, Suppression},
        {"a user deleted, then one added", Octets(Quatre(), Postes(), QByteArray(20, 'q')), Suppression, Ajout},
    };
    static const Cas* Courant;
    static const auto Premier = [] {
        TransactionReseau Transaction;
        return Transaction.Ouverte() && Courant->Premier() && EcrireFichierReseau();
    };
    static const auto LesDeux = [] {
        TransactionReseau Transaction;
        Compte().Actif = false;
        const bool Ecrit = Transaction.Ouverte() && Courant->Premier() && EcrireFichierReseau();
        Compte().Actif = true;
        return Ecrit && Courant->Second() && Transaction.Terminer(true);
    };
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Nom);
        Courant = &C;
        Ecrire(C.Avant);
        Serveur();
        ASSERT_TRUE(Premier());
        const QByteArray Intermediaire = Lire();
        Ecrire(C.Avant);
        Serveur();
        ASSERT_TRUE(LesDeux());
        const QByteArray Nouveau = Lire();
        ASSERT_NE(Intermediaire, Nouveau);
        for (const bool AuMilieu : {false, true}) {
            int N = 1;
            for (;; ++N) {
                SCOPED_TRACE(testing::Message() << "stopped " << (AuMilieu ? "during" : "at") << " call " << N);
                Ecrire(C.Avant);
                Serveur();
                const int Etat = Arreter(LesDeux, N, AuMilieu);
                if (Etat != Arrete) {
                    EXPECT_EQ(Etat, 0);
                    EXPECT_EQ(Lire(), Nouveau);
                    break;
                }
                const QByteArray Fichier = RouvrirEtLire();
                EXPECT_TRUE(Fichier == Intermediaire || Fichier == Nouveau)
                    << "neither the first write-back's file nor the second's: " << Fichier.size() << " bytes, "
                    << EnteteDe(Fichier).NbUtilisateurs << " users, " << EnteteDe(Fichier).NbConnexions
                    << " connections";
            }
            EXPECT_GT(N, 6) << "too few calls to stop at";
        }
    }
}

// The journal holds what the file holds, and every opener of the file must
// be able to read it back: it gets the file's permissions, whatever the
// umask of the program, server or workstation, that made it.
TEST_F(JournalTest, TheJournalHasTheFilesPermissions)
{
    struct Cas {
        mode_t Fichier;
        mode_t Masque;
    };
    static mode_t Vu;
    for (const Cas& C : {Cas{0666, 077}, Cas{0600, 022}, Cas{0640, 0}}) {
        SCOPED_TRACE(testing::Message() << std::oct << "file " << C.Fichier << ", umask " << C.Masque);
        Ecrire(Octets(Quatre(), Postes()));
        ASSERT_EQ(::chmod(QFile::encodeName(Chemin).constData(), C.Fichier), 0);
        Serveur();
        Vu = 0;
        const mode_t Avant = ::umask(C.Masque);
        {
            AppelsTemporaires Observer({{},
                                        {},
                                        {},
                                        {},
                                        [](const char* Nom) {
                                            struct stat Etat {};
                                            if (std::string_view(Nom).ends_with("-journal") &&
                                                ::lstat(Nom, &Etat) == 0)
                                                Vu = Etat.st_mode & 07777;
                                            return ::unlink(Nom);
                                        }});
            EXPECT_TRUE(Administrer({"MOD"}, {}));
        }
        ::umask(Avant);
        EXPECT_EQ(Vu, C.Fichier) << std::oct << Vu;
    }
}

// A journal's name taken meanwhile, whatever by, is never written through.
TEST_F(JournalTest, TheJournalIsNeverWrittenOverANameThatIsThere)
{
    const QByteArray Avant = Octets(Quatre(), Postes());
    Ecrire(Avant);
    const QString Cible = QFileInfo(Chemin).path() + "/cible";
    ASSERT_TRUE(EcrireFichier(Cible, "cible"));
    Serveur();
    ASSERT_TRUE(DebutAccesReseau(true));
    ASSERT_EQ(::symlink(QFile::encodeName(Cible).constData(), QFile::encodeName(Journal()).constData()), 0);
    UtilisateurCourant() = Utilisateur("NEW", "Nouveau", StatutConsultation);
    AjouterRecord(TableUtilisateurs);
    EXPECT_FALSE(FinAccesReseau(true));
    EXPECT_EQ(LireFichier(Cible), "cible");
    EXPECT_EQ(Lire(), Avant);
    QFile::remove(Cible);
    QFile::remove(Journal());
}

} // namespace
} // namespace orvane::test
