#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "base/Comparai.h"
#include "base/Longset.h"

namespace orvane {

// Indexed tables of fixed-size records.
//
// A table is known by one pointer, its handle: the address of its
// current-record buffer. The caller reads the current record there after a
// move and writes a record there before an add, an update or a search; the
// control block lies just before the buffer, in the same allocation.
//
// Records are numbered from 1 and keep their number and slot from their add
// to their delete; the smallest free number is reused first. Index 0 lists
// the records in number order; key indexes 1 .. N, declared right after
// creation, list them sorted on their key fields, equal keys by number.
// Positions in an index are 1-based; NombreRecords + 1 lies past the end.
//
// Every operation leaves its outcome in StatutTable:
//    1  a record is loaded (after a move on an index: with the key the buffer
//       held before the move); also after an add, and after NombreRecords
//    2  a record is loaded whose key differs from the one the buffer held
//       (after ChercherCle: the record with the next greater key)
//    0  no record there (the buffer is zero-filled); or created, deleted,
//       updated
//   -1  table full            -2  duplicate key on add
//   -3  nothing to delete     -4  nothing to update
//   -5  duplicate key on update
//   -6  storage failure (file mode), or the table could not be created
//   -7  read failure (file mode)
// After -1 to -5 the table and its current record are as they were.
//
// One thread; a comparator must not call table operations.

inline constexpr std::int32_t StatutAucunRecord = 0;
inline constexpr std::int32_t StatutTrouve = 1;
inline constexpr std::int32_t StatutCleSuivante = 2;
inline constexpr std::int32_t StatutTablePleine = -1;
inline constexpr std::int32_t StatutDoublonAjout = -2;
inline constexpr std::int32_t StatutRienASupprimer = -3;
inline constexpr std::int32_t StatutRienAModifier = -4;
inline constexpr std::int32_t StatutDoublonModification = -5;
inline constexpr std::int32_t StatutErreurEcriture = -6;
inline constexpr std::int32_t StatutErreurLecture = -7;

extern std::int32_t StatutTable;

struct TypeChampCle {
    TypeComparaison Comparaison = nullptr;
    std::int32_t Decalage = 0; // from the start of the record
    std::int32_t Longueur = 0; // passed to Comparaison as Len
};

struct TypeIndex {
    std::uint32_t NbChamps = 0;
    TypeChampCle* Champs = nullptr;
    std::uint32_t DernierePosition = 0; // position last moved to or found; 0 = none
    std::uint32_t* Numeros = nullptr;   // Capacite entries; the first NbRecords in index order
    bool Unique = false;
};

struct TypeBloc {
    std::int32_t NbUtilises = 0;
    std::uint8_t* Zone = nullptr;  // memory mode: the block's records
    int Fichier = -1;              // file mode: the block's temporary file
    std::int32_t NumeroFichier = 0; // file mode: 0 .. 999, in the file's name
};

struct TypeEnteteTable {
    bool EnMemoire = true;
    char Nom[13] = {};              // at most 12 characters, zero-terminated
    std::uint64_t TailleBloc = 0;   // bytes per block
    std::int32_t MaxRecords = -1;   // -1 = no limit
    std::uint32_t NbRecords = 0;
    std::uint32_t NumeroCourant = 0; // 0 = none
    std::int32_t TailleRecord = 0;  // even
    std::uint32_t RecordsParBloc = 0;
    std::uint32_t NombreIndex = 0;  // key indexes, index 0 not counted
    std::uint32_t PositionCourante = 0;
    std::int32_t IndexCourant = -1; // index of the last move or position query; -1 = none
    std::uint8_t* Tampon = nullptr;
    std::uint8_t* RecordStocke = nullptr; // the current record's stored image; nullptr = none loaded
    std::uint8_t* RecordTravail = nullptr; // file mode: where searches read records
    TypeIndex* TableIndex = nullptr;      // NombreIndex + 1 descriptors
    TypeLongset Libres;                   // free numbers below the highest in use
    std::int32_t NbBlocs = 0;
    std::uint32_t Capacite = 0;           // NbBlocs x RecordsParBloc
    TypeBloc** Blocs = nullptr;
};

// Makes an empty table and puts its handle in Tampon. MaxRecords 0 or -1
// means no limit; the record size is rounded up to an even number; an empty
// Nom keeps the records in memory, otherwise they live in temporary files
// named after Nom (its first 12 characters). A record size below 1, a memory
// record over 16384 bytes, MaxRecords below -1, a negative NombreIndex, or a
// name holding '/', ".." or a zero character makes no table: Tampon receives
// nullptr and StatutTable -6.
void CreerTable(void*& Tampon, std::int32_t MaxRecords, std::int32_t TailleRecord, std::int32_t NombreIndex,
                std::string_view Nom);

// Frees the table (nothing for nullptr); the caller then forgets its handle.
void LibererTable(void* Tampon);

// Declares key index Index (1 .. N) with NombreChamps key fields. Every key
// index is declared, with all its fields, before the first add.
void DefinirIndex(void* Tampon, std::int32_t Index, std::int32_t NombreChamps, bool Unique);

// Declares key field NumeroChamp (1 .. NombreChamps) of Index: the field at
// AdresseChamp inside the table's buffer, compared by Comparaison with
// Longueur as its length. Fields compare in the order of their numbers.
void DefinirChampCle(void* Tampon, std::int32_t Index, std::int32_t NumeroChamp, const void* AdresseChamp,
                     std::int32_t Longueur, TypeComparaison Comparaison);

// Adds the record held in the buffer; it becomes the current record.
void AjouterRecord(void* Tampon);

// Adds Nombre records laid out Pas bytes apart from Records, with the outcome
// of calling AjouterRecord for each in turn (refused ones are dropped: they
// use no number), and returns how many were added. On an empty table in
// memory it appends and sorts the indexes once, so that rebuilding a large
// table costs n log n instead of n squared. Only keys that a sort orders as
// the adds do are sorted: when a key field holds a date or a real that is not
// a number, a boolean byte other than 0 and 1, has a comparator other than
// the seventeen named ones, or runs past the record, every record is added
// one by one instead, so the outcome is the same for any bytes. Afterwards
// the buffer holds the last record given and StatutTable is the outcome of
// that record.
std::uint32_t AjouterRecords(void* Tampon, const void* Records, std::uint32_t Nombre, std::uint32_t Pas);

// Deletes the current record, whatever the buffer holds; no record is current
// afterwards, but a walk goes on from the deleted record's position.
void SupprimerRecord(void* Tampon);

// Replaces the current record with the buffer's content; it keeps its number.
void ModifierRecord(void* Tampon);

// Loads record Numero (status 1), or none (status 0) when it holds no record.
void AllerAuRecord(void* Tampon, std::uint32_t Numero);

// Looks the buffer's key up in key index Index and moves to the first record
// whose key is not smaller: status 1 when equal, 2 when greater, 0 when there
// is none. Returns that position (NombreRecords + 1 when there is none).
std::uint32_t ChercherCle(void* Tampon, std::int32_t Index);

// Moves to Position in Index (0 .. N); outside 1 .. NombreRecords, to no record.
void AllerALaPosition(void* Tampon, std::int32_t Index, std::uint32_t Position);
void AllerAuPremier(void* Tampon, std::int32_t Index);
void AllerAuSuivant(void* Tampon, std::int32_t Index);

// Position of the current record in Index; 0 when no record is loaded.
std::uint32_t PositionDansIndex(void* Tampon, std::int32_t Index);

// The current record's number (0 = none).
std::uint32_t NumeroRecord(const void* Tampon);

// Records in the table, status 1; 0 for nullptr, status untouched.
std::uint32_t NombreRecords(const void* Tampon);

// The control block, for inspection.
const TypeEnteteTable* EnteteTable(const void* Tampon);

// Where file-mode tables put their temporary files: the system's temporary
// directory, unless set here first (tests).
std::filesystem::path RepertoireTemporaire();
void DefinirRepertoireTemporaire(const std::filesystem::path& Repertoire);

} // namespace orvane
