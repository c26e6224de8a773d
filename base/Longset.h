#pragma once

#include <cstdint>

namespace orvane {

// A sorted set of unsigned 32-bit numbers in one array: the free record
// numbers of an indexed table, the selected rows of a row list.
// Positions are 1-based; Nombre + 1 lies past the end. The array grows by 5
// slots when full and shrinks by 5 when a removal leaves 5 spare, so a set
// emptied by removals holds no array at all.
struct TypeLongset {
    std::uint32_t Capacite = 0;      // slots allocated
    std::uint32_t Nombre = 0;        // items held
    std::uint32_t* Elements = nullptr; // Capacite slots, the first Nombre ascending
};

// An empty set with a fresh array of 5 slots. Whatever the set held is
// overwritten, not freed: call it on a new set only (else ViderLongset).
void InitialiserLongset(TypeLongset& Ensemble);

// Frees the array; the set is left empty with no array.
void LibererLongset(TypeLongset& Ensemble);

// LibererLongset then InitialiserLongset.
void ViderLongset(TypeLongset& Ensemble);

// Position of Valeur when present, else of the first greater item, else
// Nombre + 1.
std::uint32_t PositionDansLongset(std::uint32_t Valeur, const TypeLongset& Ensemble);

// True when Valeur is in the set; Position receives its position or the
// position it would be inserted at (1 for an empty set).
bool ChercherDansLongset(std::uint32_t Valeur, const TypeLongset& Ensemble, std::uint32_t& Position);

// Inserts Valeur in order; false, with nothing changed, when present.
bool InclureDansLongset(std::uint32_t Valeur, TypeLongset& Ensemble);

// Removes the item at Position, which lies in 1 .. Nombre.
void SupprimerDeLongset(std::uint32_t Position, TypeLongset& Ensemble);

// Removes Valeur; false when it was absent.
bool ExclureDeLongset(std::uint32_t Valeur, TypeLongset& Ensemble);

// Destination becomes a copy of Source with its own array (same Capacite and
// Nombre). Destination must hold no array: its previous one is not freed.
void CopierLongset(const TypeLongset& Source, TypeLongset& Destination);

// Destination := Destination united with Source.
void UnionLongset(const TypeLongset& Source, TypeLongset& Destination);

} // namespace orvane
