#pragma once

// What the parts of the control-file module share among themselves and
// show nobody else: the file image, the state of the file on disk as this
// transaction knows it, the journal, the lookups by key, and the opening of
// a transaction that the start-up needs in a form of its own.

#include <cstdint>
#include <span>
#include <vector>

#include <QByteArray>

#include "connections/NetCtrls.h"
#include "platform/FichierVerrouille.h"

namespace orvane::reseau {

// The file's size and the counts its header holds on disk, as this
// transaction read or last wrote them; nobody else changes them while we
// hold the lock, so the write-back needs not ask the system again.
struct EtatDisque {
    std::int64_t Taille = 0;
    std::uint16_t NbUtilisateurs = 0;
    std::uint16_t NbConnexions = 0;
};
extern EtatDisque SurDisque;

// The file's first bytes as this transaction read them: the header and the
// whole records it counts; nothing when the file is too short for a header,
// nor once the transaction has written the file.
std::span<const std::uint8_t> OctetsSurDisque();

bool EstTransactionOuverte();

// The whole content the next write-back lays down: Entete, prepared through
// SurEcrireEntete, then the two tables. The buffer is the module's own and
// lives until the next call.
const std::vector<std::uint8_t>& ImageFichierReseau();

// Writes the image from the file's present position, then flushes it.
bool EcrireImage(platform::FichierVerrouille& Fichier, const std::vector<std::uint8_t>& Image);

// So that a new name survives a crash; a directory that cannot be flushed
// costs nothing but that.
void SynchroniserRepertoire(const QByteArray& Repertoire);

enum class TypePresence {
    Present,  // the name is taken, by a file or anything else
    Absent,   // nothing by that name (ENOENT), or a directory of its path is not one (ENOTDIR)
    Inconnue, // the lookup failed otherwise (a directory of its path that we may not search, an I/O
              // error, a share that went away); errno says why
};
TypePresence PresenceFichierReseau();

// Opens the file; a name that cannot be looked up is refused with the
// lookup's cause in ErreurFlux, as an opening that failed, and
// RechercheRefusee set: the directory could not be read, whatever the cause,
// where a refused opening may be a file that cannot be written.
platform::FichierVerrouille::Resultat OuvrirFichier(bool Attendre, bool& RechercheRefusee);

// ---------------------------------------------------------------------------
// The journal: the content that a write-back that moves records replaces,
// kept beside the control file (its name followed by "-journal") until the
// write-back is whole on disk. Only the holder of the control file's lock
// makes, reads or removes it; the lock is all that protects it.

QString NomJournal();

// What the journal had to do with the last failure of the functions
// below, or of the creation of the file: JournalLecture, JournalEcriture or
// JournalSuppression when the journal itself could not be looked up, read,
// made or removed (errno says why); left alone when the journal was not
// the cause. Whoever reports a failure sets it to Aucun first.
extern TypeEchecReseau EchecJournal;

// The kind a failure is told as: the journal's own when the journal was its
// cause, Sinon otherwise.
TypeEchecReseau EchecFichierOuJournal(TypeEchecReseau Sinon);

// Saves the old file's bytes from 0 up to its size (up to the largest
// content a write-back lays down, behind which nothing is ever counted) and
// its size, in a new journal flushed to disk with its name. False when that
// could not be done; the control file has not been touched.
bool EcrireJournal(platform::FichierVerrouille& Fichier);

// Removes the journal of the write-back just made whole on disk: the moment
// the new content counts.
bool ValiderJournal();

enum class TypeReprise {
    Aucune,  // no journal of ours, or one cut short: the file is as it stands
    Rejouee, // the file holds again the content the journal saved
    Echec,   // a journal is there and could not be played back or removed
};
// Plays back and removes the journal left beside the open file, if any.
TypeReprise RejouerJournal(platform::FichierVerrouille& Fichier);

enum class TypeLecture {
    Lu,
    TropCourt, // shorter than a header: no record in it
    Endommage, // users announced, not one of them whole
    Echec,     // the file could not be read as far as it goes
    Reprise,   // a journal left behind could not be played back over it
};
TypeLecture LireFichier();

// DebutAccesReseau; with NeufSiTropCourt (the server's start-up) a file too
// short to hold a header is taken as it stands, open and locked, and the
// tables are left for the write-back to lay over it.
bool Debuter(bool Attendre, bool NeufSiTropCourt);

// Put the key into the table's buffer and look it up; true when that very
// key is there.
bool ChercherUtilisateur(const ChaineCourte<3>& Code);
bool ChercherConnexion(TypeDateHeure Ident);

} // namespace orvane::reseau
