/*
 * Keeps doubly linked lists of nodes addressed by 1-based position. Every lookup walks from
 * Premier: PositionMaillon and MaillonALaPosition do the walking, MaillonDansListe builds on
 * PositionMaillon, and DetacherMaillon, LibererMaillon and ExtraireMaillon all go through that
 * check, so a node that is not in the given list stays linked as it was. InsererMaillon expects a
 * node whose links are clear, as CreerMaillon and DetacherMaillon leave them.
 */
#include "base/ListeCha.h"

#include <cassert>

namespace orvane {

TypeListeChainee* CreerListe()
{
    return new TypeListeChainee{};
}

void LibererListe(TypeListeChainee*& Liste)
{
    if (Liste == nullptr)
        return;
    TypeMaillon* maillon = Liste->Premier;
    while (maillon != nullptr) {
        // The next node is read before this one is deleted, because it cannot be read from freed
        // memory afterwards.
        TypeMaillon* suivant = maillon->Suivant;
        delete maillon;
        maillon = suivant;
    }
    delete Liste;
    Liste = nullptr;
}

TypeMaillon* CreerMaillon()
{
    return new TypeMaillon{};
}

void LibererMaillon(TypeMaillon* Maillon, TypeListeChainee* Liste)
{
    if (Maillon == nullptr)
        return;
    DetacherMaillon(Maillon, Liste);
    delete Maillon;
}

bool MaillonDansListe(const TypeMaillon* Maillon, const TypeListeChainee* Liste)
{
    return PositionMaillon(Maillon, Liste) > 0;
}

void DetacherMaillon(TypeMaillon* Maillon, TypeListeChainee* Liste)
{
    // Membership is checked by walking the list, so unlinking costs a walk, and nullptr or a node
    // of another list is left untouched.
    if (!MaillonDansListe(Maillon, Liste))
        return;
    if (Maillon->Suivant != nullptr)
        Maillon->Suivant->Precedent = Maillon->Precedent;
    else
        Liste->Dernier = Maillon->Precedent;
    if (Maillon->Precedent != nullptr)
        Maillon->Precedent->Suivant = Maillon->Suivant;
    else
        Liste->Premier = Maillon->Suivant;
    Maillon->Suivant = nullptr;
    Maillon->Precedent = nullptr;
}

void InsererMaillon(TypeMaillon* Maillon, std::int32_t Position, TypeListeChainee* Liste)
{
    assert(Maillon != nullptr && Liste != nullptr);
    assert(Maillon->Suivant == nullptr && Maillon->Precedent == nullptr);
    // An empty list ignores Position: the node becomes both head and tail.
    if (Liste->Premier == nullptr) {
        Maillon->Suivant = nullptr;
        Maillon->Precedent = nullptr;
        Liste->Premier = Maillon;
        Liste->Dernier = Maillon;
        return;
    }
    TypeMaillon* place = MaillonALaPosition(Position, Liste);
    // No node at Position means the list is shorter, so the node is appended; with 2 nodes,
    // Position 5 makes it the third.
    if (place == nullptr) {
        Maillon->Precedent = Liste->Dernier;
        Liste->Dernier->Suivant = Maillon;
        Liste->Dernier = Maillon;
        return;
    }
    Maillon->Suivant = place;
    Maillon->Precedent = place->Precedent;
    if (place->Precedent != nullptr)
        place->Precedent->Suivant = Maillon;
    else
        Liste->Premier = Maillon;
    place->Precedent = Maillon;
}

TypeMaillon* ExtraireMaillon(std::int32_t Position, TypeListeChainee* Liste)
{
    // With no node at Position, DetacherMaillon gets nullptr, which PositionMaillon reports as
    // absent, so nothing changes and nullptr is returned.
    TypeMaillon* maillon = MaillonALaPosition(Position, Liste);
    DetacherMaillon(maillon, Liste);
    return maillon;
}

std::int32_t PositionMaillon(const TypeMaillon* Maillon, const TypeListeChainee* Liste)
{
    if (Maillon == nullptr || Liste == nullptr)
        return 0;
    std::int32_t position = 1;
    for (const TypeMaillon* m = Liste->Premier; m != nullptr; m = m->Suivant, ++position) {
        if (m == Maillon)
            return position;
    }
    return 0;
}

TypeMaillon* MaillonALaPosition(std::int32_t Position, const TypeListeChainee* Liste)
{
    if (Liste == nullptr)
        return nullptr;
    TypeMaillon* maillon = Liste->Premier;
    // Walks Position - 1 links: Position 3 moves twice from the head, while 0 or a negative
    // Position never enters the loop and gives the head.
    for (std::int32_t i = 1; maillon != nullptr && i < Position; ++i)
        maillon = maillon->Suivant;
    return maillon;
}

std::int32_t NombreMaillons(const TypeListeChainee* Liste)
{
    std::int32_t nombre = 0;
    if (Liste != nullptr) {
        for (const TypeMaillon* m = Liste->Premier; m != nullptr; m = m->Suivant)
            ++nombre;
    }
    return nombre;
}

} // namespace orvane
