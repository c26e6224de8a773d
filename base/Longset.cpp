/*
 * Keeps a sorted set of 32-bit numbers in one zero-filled array whose capacity moves in steps of
 * PasCapacite. Every change by value goes through ChercherDansLongset, which binary-searches for
 * the value's position. InclureDansLongset and SupprimerDeLongset then shift the tail with memmove
 * and resize through Memoire, which copies the kept items into a fresh zone. UnionLongset merges
 * the two sorted arrays in one pass and writes the result back over Destination.
 */
#include "base/Longset.h"

#include <cassert>
#include <cstring>
#include <vector>

#include "base/Memoire.h"

namespace orvane {

namespace {

constexpr std::uint32_t PasCapacite = 5;

std::size_t Octets(std::uint32_t items)
{
    return std::size_t{items} * sizeof(std::uint32_t);
}

// The array is replaced, not extended in place: the kept items are copied, slots past them are
// zero, and a capacity of 0 leaves Elements null.
void Redimensionner(TypeLongset& ensemble, std::uint32_t capacite)
{
    RedimensionnerMemoire(ensemble.Elements, Octets(ensemble.Capacite), Octets(capacite));
    ensemble.Capacite = capacite;
}

} // namespace

void InitialiserLongset(TypeLongset& Ensemble)
{
    Ensemble.Capacite = PasCapacite;
    Ensemble.Nombre = 0;
    Ensemble.Elements = static_cast<std::uint32_t*>(AllouerMemoire(Octets(PasCapacite)));
}

void LibererLongset(TypeLongset& Ensemble)
{
    LibererMemoire(Ensemble.Elements, Octets(Ensemble.Capacite));
    Ensemble.Capacite = 0;
    Ensemble.Nombre = 0;
}

void ViderLongset(TypeLongset& Ensemble)
{
    LibererLongset(Ensemble);
    InitialiserLongset(Ensemble);
}

std::uint32_t PositionDansLongset(std::uint32_t Valeur, const TypeLongset& Ensemble)
{
    std::uint32_t bas = 0;
    std::uint32_t haut = Ensemble.Nombre + 1;
    // haut is always Nombre + 1 or a position whose item is at least Valeur, and bas is 0 or a
    // position whose item is at most Valeur. For {2, 5, 9} and 6: milieu 2 (item 5) sets bas to 2,
    // milieu 3 (item 9) sets haut to 3, and 3 is returned.
    while (bas + 1 < haut) {
        const std::uint32_t milieu = bas + (haut - bas) / 2;
        const std::uint32_t element = Ensemble.Elements[milieu - 1];
        // On an equal item both tests hold, so bas and haut meet at milieu and the loop stops
        // there.
        if (Valeur <= element)
            haut = milieu;
        if (element <= Valeur)
            bas = milieu;
    }
    return haut;
}

bool ChercherDansLongset(std::uint32_t Valeur, const TypeLongset& Ensemble, std::uint32_t& Position)
{
    if (Ensemble.Nombre == 0) {
        Position = 1;
        return false;
    }
    Position = PositionDansLongset(Valeur, Ensemble);
    return Position <= Ensemble.Nombre && Ensemble.Elements[Position - 1] == Valeur;
}

bool InclureDansLongset(std::uint32_t Valeur, TypeLongset& Ensemble)
{
    std::uint32_t position = 0;
    if (ChercherDansLongset(Valeur, Ensemble, position))
        return false;
    // A set freed by LibererLongset has Capacite and Nombre both 0, so it gets a new array of 5
    // slots here.
    if (Ensemble.Nombre == Ensemble.Capacite)
        Redimensionner(Ensemble, Ensemble.Capacite + PasCapacite);
    std::uint32_t* element = Ensemble.Elements + (position - 1);
    // Moves the items from position onward one slot to the right; inserting at Nombre + 1 moves 0
    // bytes.
    std::memmove(element + 1, element, Octets(Ensemble.Nombre - (position - 1)));
    *element = Valeur;
    ++Ensemble.Nombre;
    return true;
}

void SupprimerDeLongset(std::uint32_t Position, TypeLongset& Ensemble)
{
    assert(Position >= 1 && Position <= Ensemble.Nombre);
    std::uint32_t* element = Ensemble.Elements + (Position - 1);
    std::memmove(element, element + 1, Octets(Ensemble.Nombre - Position));
    // The freed slot is zeroed so that slots past Nombre stay 0, as they are in a fresh zone.
    Ensemble.Elements[Ensemble.Nombre - 1] = 0;
    --Ensemble.Nombre;
    // Shrinks only when exactly 5 slots become spare: Capacite 10 with Nombre falling to 5 gives
    // Capacite 5.
    if (Ensemble.Nombre + PasCapacite == Ensemble.Capacite)
        Redimensionner(Ensemble, Ensemble.Capacite - PasCapacite);
}

bool ExclureDeLongset(std::uint32_t Valeur, TypeLongset& Ensemble)
{
    std::uint32_t position = 0;
    if (!ChercherDansLongset(Valeur, Ensemble, position))
        return false;
    SupprimerDeLongset(position, Ensemble);
    return true;
}

void CopierLongset(const TypeLongset& Source, TypeLongset& Destination)
{
    assert(Destination.Elements == nullptr || Destination.Elements == Source.Elements);
    Destination.Capacite = Source.Capacite;
    Destination.Nombre = Source.Nombre;
    Destination.Elements = static_cast<std::uint32_t*>(AllouerMemoire(Octets(Source.Capacite)));
    if (Source.Nombre > 0)
        std::memcpy(Destination.Elements, Source.Elements, Octets(Source.Nombre));
}

void UnionLongset(const TypeLongset& Source, TypeLongset& Destination)
{
    if (Destination.Elements == nullptr) {
        CopierLongset(Source, Destination);
        return;
    }
    if (&Source == &Destination)
        return;
    // Merged through a copy rather than by inserting item after item, so that
    // uniting two large selections stays linear.
    std::vector<std::uint32_t> union_;
    union_.reserve(std::size_t{Destination.Nombre} + Source.Nombre);
    std::uint32_t i = 0;
    std::uint32_t j = 0;
    while (i < Destination.Nombre || j < Source.Nombre) {
        if (j == Source.Nombre || (i < Destination.Nombre && Destination.Elements[i] < Source.Elements[j])) {
            union_.push_back(Destination.Elements[i++]);
        } else if (i == Destination.Nombre || Source.Elements[j] < Destination.Elements[i]) {
            union_.push_back(Source.Elements[j++]);
        } else {
            union_.push_back(Destination.Elements[i++]);
            ++j;
        }
    }
    std::uint32_t capacite = Destination.Capacite;
    // The bound is the sum of both counts before duplicates are merged away, computed in 64 bits;
    // Capacite 5 with Nombre 4 and 3 source items grows to 10. The capacity never shrinks here.
    while (std::uint64_t{capacite} < std::uint64_t{Destination.Nombre} + Source.Nombre)
        capacite += PasCapacite;
    Redimensionner(Destination, capacite);
    // Two empty sets give an empty vector, whose data may be null: memcpy
    // must not be handed it, even for no bytes.
    if (!union_.empty())
        std::memcpy(Destination.Elements, union_.data(), Octets(static_cast<std::uint32_t>(union_.size())));
    Destination.Nombre = static_cast<std::uint32_t>(union_.size());
}

} // namespace orvane
