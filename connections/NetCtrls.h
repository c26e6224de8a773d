#pragma once

// The shared control file "Orvane.Aut" and the server's side of the
// connection protocol.
//
// The control file is the only channel between the server and the product's
// workstation programs. Every access to it, by anyone, is a transaction:
// open it read-write and exclusively (that open is the lock), read it whole,
// work on the in-memory tables, write it back whole from byte 0, close it.
// Its layout: a 112-byte header, NbUtilisateurs user records of 54 bytes,
// NbConnexions connection records of 68 bytes, then possibly bytes left over
// from an earlier, longer content, which nobody reads. The file is never
// deleted, and truncated only to give back its old size to a write-back
// that was stopped. Beside it, "Orvane.Aut-journal" exists only while a
// write-back that moves records is under way, or after one was stopped;
// whoever opens the file under its lock plays that journal back first.
//
// A workstation writes a request (state 2 or 3) for its own machine ident;
// the server's pass, every 8000 ms, answers it (0, 1 or 4), and every 225th
// pass removes the admitted records whose alive flag was not set again.

#include <QByteArray>
#include <QString>

#include <chrono>

#include "base/Codages.h"
#include "base/Flux.h"
#include "base/Version.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <string_view>

namespace orvane {

static_assert(std::endian::native == std::endian::little,
              "the control file's records are read and written as little-endian memory images");
static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559,
              "date-times are IEEE 754 doubles in the control file");

// Days since 30 December 1899 00:00, the time of day as the fraction.
using TypeDateHeure = double;

using TypeStatut = std::uint8_t;
inline constexpr TypeStatut StatutModification = 0;
inline constexpr TypeStatut StatutConsultationPrioritaire = 1;
inline constexpr TypeStatut StatutConsultation = 2;

using TypeEtat = std::uint8_t;
inline constexpr TypeEtat EtatModification = 0;
inline constexpr TypeEtat EtatConsultation = 1;
inline constexpr TypeEtat EtatDemandeModification = 2;
inline constexpr TypeEtat EtatDemandeConsultation = 3;
inline constexpr TypeEtat EtatRefuse = 4;

constexpr bool EstAdmis(TypeEtat Etat)
{
    return Etat == EtatModification || Etat == EtatConsultation;
}
constexpr bool EstDemande(TypeEtat Etat)
{
    return Etat == EtatDemandeModification || Etat == EtatDemandeConsultation;
}

// Records come from other programs: the length byte is outside input.
// Everything that compares, folds or shows the text goes through Octets(),
// which never trusts the length beyond the capacity; the raw bytes, the
// length byte included, are kept as they are for the write-back.
#pragma pack(push, 1)
template <std::size_t Capacite>
struct ChaineCourte {
    std::uint8_t Longueur;
    char Caracteres[Capacite];

    static constexpr std::size_t capacite() { return Capacite; }
    std::size_t Taille() const { return std::min<std::size_t>(Longueur, Capacite); }
    std::string_view Octets() const { return {Caracteres, Taille()}; }
    bool Vide() const { return Taille() == 0; }

    // Keeps only as many bytes as fit; the bytes behind the text are left
    // as they were.
    void Affecter(std::string_view Texte)
    {
        const std::size_t N = std::min(Texte.size(), Capacite);
        std::memcpy(Caracteres, Texte.data(), N);
        Longueur = static_cast<std::uint8_t>(N);
    }
};
#pragma pack(pop)

// Text of records is in the Windows ANSI code page.
QString TexteDepuisAnsi(std::string_view Octets);
QByteArray AnsiDepuisTexte(const QString& Texte);

template <std::size_t N>
QString TexteDe(const ChaineCourte<N>& Chaine)
{
    return TexteDepuisAnsi(Chaine.Octets());
}

#pragma pack(push, 1)

struct TypeEntete {
    std::uint16_t VersionFichier;
    std::uint16_t SousVersionFichier;
    std::uint16_t NbUtilisateurs;
    std::uint16_t NbConnexions;
    std::uint16_t RevisionFichier;
    std::uint8_t Reserve[102];
};

struct TypeUtilisateur {
    ChaineCourte<32> Nom;
    ChaineCourte<3> Code;
    TypeStatut Statut;
    TypeSecretCode MotDePasse;
};

struct TypeConnexion {
    ChaineCourte<3> Code;
    ChaineCourte<32> Nom;
    std::uint8_t Inutilise1[3];
    TypeDateHeure Ident;
    TypeEtat Etat;
    std::uint8_t Inutilise2[3];
    TypeDateHeure HeureConnexion;
    std::int32_t Reserve;
    std::int32_t Actif;
};

#pragma pack(pop)

static_assert(sizeof(TypeEntete) == 112);
static_assert(offsetof(TypeEntete, NbUtilisateurs) == 4);
static_assert(offsetof(TypeEntete, NbConnexions) == 6);
static_assert(offsetof(TypeEntete, RevisionFichier) == 8);
static_assert(offsetof(TypeEntete, Reserve) == 10);

static_assert(sizeof(TypeUtilisateur) == 54);
static_assert(offsetof(TypeUtilisateur, Code) == 33);
static_assert(offsetof(TypeUtilisateur, Statut) == 37);
static_assert(offsetof(TypeUtilisateur, MotDePasse) == 38);

static_assert(sizeof(TypeConnexion) == 68);
static_assert(offsetof(TypeConnexion, Nom) == 4);
static_assert(offsetof(TypeConnexion, Inutilise1) == 37);
static_assert(offsetof(TypeConnexion, Ident) == 40);
static_assert(offsetof(TypeConnexion, Etat) == 48);
static_assert(offsetof(TypeConnexion, HeureConnexion) == 52);
static_assert(offsetof(TypeConnexion, Reserve) == 60);
static_assert(offsetof(TypeConnexion, Actif) == 64);

static_assert(std::is_trivially_copyable_v<TypeEntete>);
static_assert(std::is_trivially_copyable_v<TypeUtilisateur>);
static_assert(std::is_trivially_copyable_v<TypeConnexion>);

class TZokTimer;

inline constexpr std::int64_t TailleEntete = sizeof(TypeEntete);
inline constexpr std::int64_t TailleUtilisateur = sizeof(TypeUtilisateur);
inline constexpr std::int64_t TailleConnexion = sizeof(TypeConnexion);
// The header counts records in 16 bits.
inline constexpr std::uint32_t MaxEnregistrements = 65535;

// ---------------------------------------------------------------------------
// The control file.

// Full path of the control file, set once by the start-up.
extern QString NomFichierReseau;
// Holds a stream only while the file is open (inside a transaction).
extern TypeFlux FluxReseau;
// The header as last read, prepared and written.
extern TypeEntete Entete;

using TypeProcedure = void (*)();
// Called before every write-back; holds PreparerEntete from the start.
extern TypeProcedure SurEcrireEntete;

// How long an open waits while another program holds the file.
extern std::chrono::milliseconds AttenteFichierReseau;

// Opens the existing file read-write and exclusively, waiting while another
// program holds it when Attendre is true (for a bounded time). False when
// there is no file, or it stayed held, or it cannot be opened.
bool OuvrirFichierReseau(bool Attendre);

enum class TypeCreation {
    Creee,     // the file now exists with its initial image; nothing is left open
    Existante, // a file is already there: it was not touched
    Echec,     // the file could not be created; ErreurReseau says why
};

// Creates an absent file with its whole initial image (Entete, then the
// tables, as EcrireFichierReseau writes them) in one step: the image is
// written and flushed under a temporary name in the same directory and then
// linked to the file's name, so no program ever sees it empty or half
// written, and a file that appeared meanwhile is never overwritten. Where
// the file system has no hard links the file is created under its own name
// and held locked from before its first byte, so a workstation that finds
// it waits until it is whole; a creation that fails removes what it made.
// A journal left beside the absent file is removed with the creation: one
// that cannot be removed fails it, and no file is left.
TypeCreation CreerFichierReseau();

// Removes what creations that died midway left beside the control file:
// the regular files named after it with ".creation.<pid>.<n>" whose process
// no longer runs and that nobody holds (a creation holds its file to the
// end, whichever machine of the share it runs on). Never follows a link;
// this process's own are left alone.
void NettoyerCreationsAbandonnees();

// The hard link that gives the new file its name; tests put a failing one
// in its place to stand for a file system without hard links.
using TypeLien = int (*)(const char* Existant, const char* Nouveau);
extern TypeLien LienFichier;

void FermerFichierReseau();

// Reads the open file into Entete and both tables, once the journal of a
// write-back that was stopped, if any, has put the old content back. What
// the file holds is judged from its size on disk, never from how much a
// read brought back. False, with Entete and the tables left as they were,
// when such a journal cannot be played back or removed, when the file is
// shorter than its header, when the header announces users of which not one
// whole record is there, or when a read brings back less than the file
// holds (a network share can cut a read short); otherwise the whole records
// present are loaded and a missing tail is ignored. A journal cut short, or
// not a file of ours, is removed, told on standard error, and the file read
// as it stands.
bool LireFichierReseau();

// Writes Entete and both tables over the open file from byte 0 and flushes
// them; a longer old content keeps its tail. When every record that the
// header on disk counts is whole there and keeps its key at its place (the
// pass's answers, a record added at the end), the write is made in place,
// the header last: stopped between two of its writes, it leaves the old
// header over whole records, old or new. Otherwise (users added or removed,
// a record removed before others, a file shorter than its counts) the
// old content and its size are first saved in the journal, which is
// removed once the new content is on disk: stopped
// anywhere, the next opening finds the old file or the new one. A
// write-back that fails after its journal was made puts the old file back
// before it answers. False when any of it failed.
bool EcrireFichierReseau();

// The format words 2, 2, 3 and the counts of the tables; the reserved bytes
// are left alone.
void PreparerEntete();

// ---------------------------------------------------------------------------
// Transactions. The file is open exactly while NiveauAccesReseau > 0, and the
// server's timer is suspended meanwhile.

extern std::int32_t NiveauAccesReseau;
// The main window's timer, while it exists; suspended during transactions.
extern TZokTimer* TimerReseau;
extern ChaineCourte<3> CodeSauve;
extern TypeDateHeure IdentSauve;

// Why the last start-up, the last opening of a transaction or the last
// write-back failed.
enum class TypeEchecReseau {
    Aucun,
    Installation, // no machine ident
    Absent,       // there is no control file
    Occupe,       // another program held it for longer than an open waits
    PasUnFichier, // its name is no regular file: a symbolic link, a directory, a FIFO, a device
    Creation,     // it could not be created
    Ecriture,     // it cannot be written: neither opened for writing nor written back
    Lecture,      // it cannot be read
    TropCourt,    // too short for a header (only the start-up writes such a file anew)
    Endommage,    // its header announces users of which not one whole record is there
    // The journal beside it (see CheminJournal) is the cause:
    JournalLecture,     // the journal left by a stopped write-back cannot be looked up or read
    JournalEcriture,    // the journal that a write-back needs cannot be made
    JournalSuppression, // a journal cannot be removed: played back, at the commit, or beside a file made anew
};
extern TypeEchecReseau EchecReseau;
// The system's error number (errno) behind EchecReseau; 0 when it gave none.
extern int ErreurReseau;

// What an opening of the control file that ended as Resultat, with the
// system's Erreur, comes to: a file that cannot be opened for writing
// (read-only file system, permission) is told apart from one that cannot be
// opened at all.
TypeEchecReseau EchecOuverture(platform::FichierVerrouille::Resultat Resultat, int Erreur);

// Why, in the operator's words: for a name that is no regular file, what it
// is instead (read from the name itself, never through a link); otherwise
// the system's text for Erreur; empty when nothing more is known or the
// kind says it all (held, damaged, too short).
QString CauseEchecReseau(TypeEchecReseau Echec, int Erreur, const QString& Chemin);

// One sentence that names the control file at Chemin, or its journal for
// the journal's kinds, and says what is wrong with it, followed by Cause
// when there is one; empty for Aucun and for Installation, which are not
// the file's doing.
QString TexteEchecFichier(TypeEchecReseau Echec, const QString& Chemin, const QString& Cause);

// Whether the journal beside the control file, not the file, is the cause.
bool EstEchecJournal(TypeEchecReseau Echec);

// The path of the journal beside the control file at Chemin.
QString CheminJournal(const QString& Chemin);

// The sentence above for the last failure (EchecReseau, ErreurReseau) of
// the control file NomFichierReseau.
QString TexteEchecReseau();

// Begins a transaction; at level 0 opens and reloads the file. Returns whether
// the file is open: false when it is missing, stayed held, or could not be
// read, and then nothing changed (the level is not raised, the tables are
// untouched, the timer is running again). Pair every call with
// FinAccesReseau, whatever it returned.
bool DebutAccesReseau(bool Attendre);

// Ends a transaction; the end of the outermost one writes back when Ecrire
// is true and closes. Returns false only when a write-back failed.
bool FinAccesReseau(bool Ecrire);

// One transaction for the life of the object: begun when it is made, ended
// by Terminer or, at the latest, without writing when it goes, so that no
// way out of a caller leaves the file locked.
class TransactionReseau {
public:
    explicit TransactionReseau(bool Attendre = true);
    ~TransactionReseau();
    TransactionReseau(const TransactionReseau&) = delete;
    TransactionReseau& operator=(const TransactionReseau&) = delete;

    // What DebutAccesReseau answered.
    bool Ouverte() const { return FOuverte; }
    // FinAccesReseau(Ecrire), once; later calls do nothing and answer true.
    bool Terminer(bool Ecrire);

private:
    friend bool DemarrerServeur();
    // The server's start-up also takes a file too short for a header.
    struct Demarrage {};
    explicit TransactionReseau(Demarrage);

    bool FOuverte;
    bool FTerminee = false;
};

// Keep the current user and the current connection by their keys across a
// reload.
void SauverCles();
void RestaurerCles();

// ---------------------------------------------------------------------------
// The server's pass.

inline constexpr std::int32_t PassagesEntreBalayages = 225;

// The answer of the pass to a record in state Etat, from the status of the
// user who asks, none when the code names no user: a request for
// Modification is admitted only for a user whose status allows it, a request
// for Consultation always; a record that is no request keeps its state.
TypeEtat Admission(TypeEtat Etat, std::optional<TypeStatut> StatutUtilisateur);

// 0 after the start-up; the pass that finds it at 225 sweeps.
extern std::int32_t CompteurPassages;

// One pass: answers every request and, every 225th pass, removes the admitted
// records that were not confirmed alive since the previous sweep. Does
// nothing inside a transaction, nor when the file cannot be opened (the
// counter is then left as it was too). Returns false when the pass could not
// run or its write-back failed.
bool TraiterConnexions();

// ---------------------------------------------------------------------------
// The workstation's side.

// Pause between two polls for the server's answer.
extern int DelaiAttenteConnexionMs;
inline constexpr int NombreAttentesConnexion = 10;

// Requests Mode (2 or 3) for the user who is the user table's current record,
// under this machine's Ident, then polls for the answer. True when admitted
// (Mode then holds 0 or 1); false when refused (Mode 4), when no answer came,
// or when the request could not be made: no control file, or that user is no
// longer in the file.
bool DemanderConnexion(TypeEtat& Mode, TypeDateHeure Ident);

// Removes this workstation's record.
void Deconnecter(TypeDateHeure Ident);

// Exit routine: disconnects a connected workstation.
void DeconnexionEnSortie();

// ---------------------------------------------------------------------------
// Start-up and the machine ident.

// This machine's ident, the key of its connection record.
extern TypeDateHeure IdentPoste;
// Fills the server's identity; installed by the program body.
extern TypeRemplirVersion SurVersionServeur;
// The identity the about box shows; filled through SurVersionServeur by the
// start-up.
extern TypeVersion VersionAffichee;

using TypeHorloge = TypeDateHeure (*)();
// The clock of admission times and of a new ident; replaceable by tests.
extern TypeHorloge HorlogeReseau;
TypeDateHeure MaintenantLocal();

// The whole start-up, once: mode, user table with the administrator (whose
// default password is MotDePasse), machine ident, the control file's path
// (Repertoire, made when missing, then NomFichier), then the server's or the
// workstation's start. False when the layer cannot run: no ident, or the
// control file could not be created, locked, read or written; EchecReseau
// then says why. The server's start writes a control file too short to hold
// a header (what an interrupted creation leaves) as a new one.
bool LancerReseau(bool ServeurActif, const QString& Repertoire, const QString& NomFichier,
                  const QString& MotDePasse);
bool InitialiserReseau(const QString& Repertoire, const QString& NomFichier);
bool DemarrerServeur();
bool DemarrerPoste();

// Reads the ident from the registry's "Registration" values "Ident1" (day
// number) and "Ident2" (milliseconds); values that are absent, not decimal
// or out of range count as absent, and an absent ident is made from the
// clock and stored. True when the ident is not 0.
bool LireIdentPoste();

// Time stamps: day 1 is 1 January of year 1 (30 December 1899 is day
// 693594), days run to 31 December 9999; milliseconds within the day.
inline constexpr std::int64_t JourOrigine = 693594;
inline constexpr std::int64_t PremierJour = 1;
inline constexpr std::int64_t DernierJour = 3652059;
inline constexpr std::int64_t MillisecondesParJour = 86400000;

bool DateHeureDepuisHorodatage(std::int64_t Jour, std::int64_t Millisecondes, TypeDateHeure& X);
bool HorodatageDepuisDateHeure(TypeDateHeure X, std::int64_t& Jour, std::int64_t& Millisecondes);

// "day:milliseconds"; "?" for a value that is no date-time of the calendar.
QString IdentEnTexte(TypeDateHeure X);

// Back to the state of a program that has just started (tests).
void ReinitialiserReseau();

} // namespace orvane
