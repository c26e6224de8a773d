// Transactions on the control file: the file is open exactly while
// NiveauAccesReseau > 0, and the server's timer is suspended meanwhile.

#include "connections/NetCtrls.h"
#include "connections/NetCtrlsInterne.h"

#include <cerrno>

#include "base/TableInd.h"
#include "components/VCLTimer.h"
#include "connections/Netuser.h"

namespace orvane {

// Nesting depth: only the first Debuter opens and reads the file, and only the matching last
// FinAccesReseau writes and closes it.
std::int32_t NiveauAccesReseau = 0;
TZokTimer* TimerReseau = nullptr;
// The keys of the current user and connection, saved before the tables are rebuilt or written and
// looked up again afterwards, so the current records survive a transaction.
ChaineCourte<3> CodeSauve{};
TypeDateHeure IdentSauve = 0;
TypeEchecReseau EchecReseau = TypeEchecReseau::Aucun;

namespace reseau {

namespace {

constexpr std::int32_t IndexCodeUtilisateur = 1;
constexpr std::int32_t IndexIdentConnexion = 1;

} // namespace

// The code is written into the current-record buffer as the search key of index 1; true only when
// StatutTable reports found.
bool ChercherUtilisateur(const ChaineCourte<3>& Code)
{
    UtilisateurCourant().Code = Code;
    ChercherCle(TableUtilisateurs, IndexCodeUtilisateur);
    return StatutTable == StatutTrouve;
}

bool ChercherConnexion(TypeDateHeure Ident)
{
    ConnexionCourante().Ident = Ident;
    ChercherCle(TableConnexions, IndexIdentConnexion);
    return StatutTable == StatutTrouve;
}

// NeufSiTropCourt is passed only by the Demarrage constructor: a file read as too short is then
// accepted as a new one instead of failing.
bool Debuter(bool Attendre, bool NeufSiTropCourt)
{
    if (NiveauAccesReseau == 0) {
        if (TimerReseau)
            TimerReseau->SuspendreTimer();
        bool RechercheRefusee = false;
        const platform::FichierVerrouille::Resultat Ouverture = OuvrirFichier(Attendre, RechercheRefusee);
        TypeLecture Lecture = TypeLecture::Echec;
        // Erreur starts as ENOENT for an absent file and as the stream error otherwise; after an
        // open, the errno left by the read replaces it.
        int Erreur = Ouverture == platform::FichierVerrouille::Resultat::Absent ? ENOENT : ErreurFlux;
        if (Ouverture == platform::FichierVerrouille::Resultat::Ouvert) {
            SauverCles();
            EchecJournal = TypeEchecReseau::Aucun;
            errno = 0;
            Lecture = LireFichier();
            Erreur = errno;
            // The saved keys are looked up again only after a full read; after a failed one the
            // tables are not searched.
            if (Lecture == TypeLecture::Lu)
                RestaurerCles();
        }
        const bool Neuf = NeufSiTropCourt && Lecture == TypeLecture::TropCourt;
        if (Lecture != TypeLecture::Lu && !Neuf) {
            // A name that cannot be looked up is a directory that cannot be
            // read: for anyone but root, EACCES there is a directory on the
            // way without search permission, not a file that cannot be
            // written.
            EchecReseau = RechercheRefusee ? TypeEchecReseau::Lecture : EchecOuverture(Ouverture, Erreur);
            if (Ouverture == platform::FichierVerrouille::Resultat::Ouvert) {
                switch (Lecture) {
                case TypeLecture::Endommage: EchecReseau = TypeEchecReseau::Endommage; break;
                case TypeLecture::TropCourt: EchecReseau = TypeEchecReseau::TropCourt; break;
                // Putting the old bytes back is a write, unless the journal
                // itself failed.
                case TypeLecture::Reprise:
                    EchecReseau = EchecFichierOuJournal(TypeEchecReseau::Ecriture);
                    break;
                default: EchecReseau = TypeEchecReseau::Lecture; break;
                }
                // Damaged or too-short content is reported with no errno.
                if (EchecReseau == TypeEchecReseau::Endommage || EchecReseau == TypeEchecReseau::TropCourt)
                    Erreur = 0;
            }
            ErreurReseau = Erreur;
            // A failed start closes the file, resumes the timer and leaves the level untouched, so
            // it needs no matching FinAccesReseau.
            if (EstTransactionOuverte())
                FermerFichierReseau();
            if (TimerReseau)
                TimerReseau->ReprendreTimer();
            return false;
        }
        if (Neuf)
            SurDisque = {SurDisque.Taille, 0, 0};
        EchecReseau = TypeEchecReseau::Aucun;
        ErreurReseau = 0;
    }
    ++NiveauAccesReseau;
    return true;
}

} // namespace reseau

using namespace reseau;

bool DebutAccesReseau(bool Attendre)
{
    return Debuter(Attendre, false);
}

bool FinAccesReseau(bool Ecrire)
{
    bool Reussi = true;
    // Only the outermost end writes and closes; at inner levels Ecrire has no effect and the level
    // just drops by one.
    if (NiveauAccesReseau == 1) {
        if (Ecrire) {
            SauverCles();
            EchecJournal = TypeEchecReseau::Aucun;
            errno = 0;
            Reussi = EcrireFichierReseau();
            if (!Reussi) {
                ErreurReseau = errno;
                EchecReseau = EchecFichierOuJournal(TypeEchecReseau::Ecriture);
            }
            RestaurerCles();
        }
        FermerFichierReseau();
        if (TimerReseau)
            TimerReseau->ReprendreTimer();
    }
    // The level never goes below zero, so ending a transaction that never opened changes nothing.
    if (NiveauAccesReseau > 0)
        --NiveauAccesReseau;
    return Reussi;
}

TransactionReseau::TransactionReseau(bool Attendre)
    : FOuverte(DebutAccesReseau(Attendre))
{
}

TransactionReseau::TransactionReseau(Demarrage)
    : FOuverte(Debuter(true, true))
{
}

TransactionReseau::~TransactionReseau()
{
    Terminer(false);
}

bool TransactionReseau::Terminer(bool Ecrire)
{
    // Terminer runs once: the destructor's Terminer(false) after an explicit Terminer returns true
    // without lowering the level a second time.
    if (FTerminee)
        return true;
    FTerminee = true;
    return FinAccesReseau(Ecrire);
}

void SauverCles()
{
    if (TableUtilisateurs) {
        CodeSauve = {};
        CodeSauve.Affecter(UtilisateurCourant().Code.Octets());
    }
    if (TableConnexions)
        IdentSauve = ConnexionCourante().Ident;
}

void RestaurerCles()
{
    if (TableUtilisateurs)
        ChercherUtilisateur(CodeSauve);
    if (TableConnexions)
        ChercherConnexion(IdentSauve);
}

} // namespace orvane
