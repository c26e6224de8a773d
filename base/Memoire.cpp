/*
 * Allocates zones with calloc so every byte starts at zero, and resizes by allocating, copying and
 * freeing rather than growing in place, so bytes past the old size are zero as well;
 * LibererMemoire ignores the size it is given.
 */
#include "base/Memoire.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace orvane {

void* AllouerMemoire(std::size_t Taille)
{
    if (Taille == 0)
        return nullptr;
    void* zone = std::calloc(1, Taille);
    if (zone == nullptr)
        throw std::bad_alloc();
    return zone;
}

void* RedimensionnerMemoire(void*& Zone, std::size_t AncienneTaille, std::size_t NouvelleTaille)
{
    if (AncienneTaille == NouvelleTaille)
        return Zone;
    void* nouvelle = AllouerMemoire(NouvelleTaille);
    if (Zone != nullptr && nouvelle != nullptr)
        std::memcpy(nouvelle, Zone, std::min(AncienneTaille, NouvelleTaille));
    std::free(Zone);
    Zone = nouvelle;
    return Zone;
}

void LibererMemoire(void*& Zone, std::size_t /*Taille*/)
{
    std::free(Zone);
    Zone = nullptr;
}

} // namespace orvane
