#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane {

// Zero-filled memory zones for the base library's containers and the indexed
// table. The caller knows each zone's size and passes it back on resize and
// free. A failed allocation throws std::bad_alloc, as any allocation would.

// A new zone of Taille bytes, all zero; nullptr for 0.
void* AllouerMemoire(std::size_t Taille);

// Gives Zone a new size: a fresh zero-filled zone receives the first
// min(AncienneTaille, NouvelleTaille) bytes of the old one, which is freed.
// Equal sizes change nothing; a new size of 0 leaves Zone nullptr.
void* RedimensionnerMemoire(void*& Zone, std::size_t AncienneTaille, std::size_t NouvelleTaille);

// Frees a zone (nothing for nullptr) and sets Zone to nullptr.
void LibererMemoire(void*& Zone, std::size_t Taille);

// Typed forms, so that a `T*` variable can be passed as the zone.
template <class T>
T* RedimensionnerMemoire(T*& Zone, std::size_t AncienneTaille, std::size_t NouvelleTaille)
{
    void* zone = Zone;
    RedimensionnerMemoire(zone, AncienneTaille, NouvelleTaille);
    Zone = static_cast<T*>(zone);
    return Zone;
}

template <class T>
void LibererMemoire(T*& Zone, std::size_t Taille)
{
    void* zone = Zone;
    LibererMemoire(zone, Taille);
    Zone = nullptr;
}

// The greater of A and B.
constexpr std::int32_t Maximum(std::int32_t A, std::int32_t B)
{
    return B > A ? B : A;
}

} // namespace orvane
