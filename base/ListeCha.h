#pragma once

#include <cstdint>

namespace orvane {

// A doubly linked list addressed by 1-based positions. The list owns its
// nodes, never their data. Lists stay short (one node per column of a row
// list), so positions are found by walking from the head.

struct TypeMaillon {
    void* Donnee = nullptr;           // the caller's data; never freed by the list
    TypeMaillon* Suivant = nullptr;   // nullptr at the end
    TypeMaillon* Precedent = nullptr; // nullptr at the head
};

struct TypeListeChainee {
    TypeMaillon* Premier = nullptr;
    TypeMaillon* Dernier = nullptr;
};

// A new empty list.
TypeListeChainee* CreerListe();

// Frees every node (not their data), then the list; Liste becomes nullptr.
void LibererListe(TypeListeChainee*& Liste);

// A new node outside any list, with no data.
TypeMaillon* CreerMaillon();

// Detaches the node from Liste when it is there, then frees it (not its data).
void LibererMaillon(TypeMaillon* Maillon, TypeListeChainee* Liste);

// True when the node is reached by walking Liste from its head.
bool MaillonDansListe(const TypeMaillon* Maillon, const TypeListeChainee* Liste);

// Unlinks the node when it is in Liste and clears its links; otherwise nothing.
void DetacherMaillon(TypeMaillon* Maillon, TypeListeChainee* Liste);

// Links a node that is outside any list so that it takes Position (1 or more);
// past the end it is appended, into an empty list it is the only node.
void InsererMaillon(TypeMaillon* Maillon, std::int32_t Position, TypeListeChainee* Liste);

// Detaches and returns the node at Position; nullptr when there is none.
// Position 0 names the first node, as 1 does.
TypeMaillon* ExtraireMaillon(std::int32_t Position, TypeListeChainee* Liste);

// The node's position in Liste, 0 when it is not there.
std::int32_t PositionMaillon(const TypeMaillon* Maillon, const TypeListeChainee* Liste);

// The node at Position (0 names the first, as 1 does); nullptr when none.
TypeMaillon* MaillonALaPosition(std::int32_t Position, const TypeListeChainee* Liste);

// The number of nodes.
std::int32_t NombreMaillons(const TypeListeChainee* Liste);

} // namespace orvane
