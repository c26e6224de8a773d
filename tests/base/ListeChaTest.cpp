/*
 * Tests the doubly linked list: insertion at a 1-based position, lookup, extraction, detaching,
 * and freeing of nodes and headers. The global operator new and delete are replaced here. While
 * surveillance is on, they record which blocks a call released. Nodes point to one-letter strings
 * kept in a deque. Ordre reads the names both forwards and backwards, so every check also covers
 * the Precedent links and Dernier.
 */
#include "base/ListeCha.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <new>
#include <string>

// The blocks freed while a test watches, so that it can tell which ones a
// call freed without relying on the address sanitizer. This test program
// alone allocates through these.
namespace {
// Only blocks freed while this is true are recorded, and only the first 16 of them; later ones are
// freed without a record.
bool surveillance = false;
void* liberes[16];
int nombreLiberes = 0;
} // namespace

void* operator new(std::size_t taille)
{
    // A zero-byte request still takes one byte, so new never returns null for size zero. A malloc
    // failure becomes bad_alloc.
    if (void* p = std::malloc(taille == 0 ? 1 : taille))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    if (surveillance && p != nullptr && nombreLiberes < 16)
        liberes[nombreLiberes++] = p;
    std::free(p);
}

// The sized form forwards to the plain one, so sized deallocations are recorded too.
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace orvane {
namespace {

class ListeChainee : public testing::Test {
protected:
    // Each test starts with a fresh list. TearDown frees it, including when a test has already
    // freed it and left the pointer null.
    void SetUp() override { liste = CreerListe(); }
    void TearDown() override { LibererListe(liste); }

    TypeMaillon* Nouveau(char nom)
    {
        // push_back on a deque keeps earlier elements where they are, so every node's Donnee stays
        // valid.
        noms.push_back(std::string(1, nom));
        TypeMaillon* maillon = CreerMaillon();
        maillon->Donnee = &noms.back();
        return maillon;
    }

    // The names read forwards, checked against a backward walk.
    std::string Ordre() const
    {
        std::string avant;
        for (const TypeMaillon* m = liste->Premier; m != nullptr; m = m->Suivant)
            avant += *static_cast<const std::string*>(m->Donnee);
        std::string arriere;
        for (const TypeMaillon* m = liste->Dernier; m != nullptr; m = m->Precedent)
            arriere.insert(0, *static_cast<const std::string*>(m->Donnee));
        EXPECT_EQ(avant, arriere);
        return avant;
    }

    void RemplirAB()
    {
        InsererMaillon(Nouveau('A'), 1, liste);
        InsererMaillon(Nouveau('B'), 2, liste);
    }

    TypeListeChainee* liste = nullptr;
    std::deque<std::string> noms; // nodes point into it: it never moves its items
};

TEST_F(ListeChainee, InsertTakesThePositionGiven)
{
    struct Cas {
        std::int32_t position;
        const char* attendu;
    };
    // A position past the end appends: position 9 on the two-node list AB gives ABX.
    for (const Cas& c : {Cas{1, "XAB"}, Cas{2, "AXB"}, Cas{3, "ABX"}, Cas{9, "ABX"}}) {
        LibererListe(liste);
        liste = CreerListe();
        RemplirAB();
        TypeMaillon* x = Nouveau('X');
        InsererMaillon(x, c.position, liste);
        EXPECT_EQ(Ordre(), c.attendu) << c.position;
        EXPECT_EQ(NombreMaillons(liste), 3);
    }
}

TEST_F(ListeChainee, InsertIntoAnEmptyListAtAnyPosition)
{
    TypeMaillon* x = Nouveau('X');
    // On an empty list any position gives position 1.
    InsererMaillon(x, 5, liste);
    EXPECT_EQ(Ordre(), "X");
    EXPECT_EQ(PositionMaillon(x, liste), 1);
}

TEST_F(ListeChainee, PositionsExtractionAndDetaching)
{
    RemplirAB();
    TypeMaillon* c = Nouveau('C');
    InsererMaillon(c, 3, liste);

    EXPECT_EQ(PositionMaillon(c, liste), 3);
    // Positions 0 and 1 both give the first node, while 4 on a three-node list gives null.
    EXPECT_EQ(MaillonALaPosition(0, liste), liste->Premier);
    EXPECT_EQ(MaillonALaPosition(1, liste), liste->Premier);
    EXPECT_EQ(MaillonALaPosition(4, liste), nullptr);

    TypeListeChainee* autre = CreerListe();
    TypeMaillon* etranger = Nouveau('Z');
    InsererMaillon(etranger, 1, autre);
    // A node of another list has position 0 here, and detaching it from this list changes neither
    // list.
    EXPECT_EQ(PositionMaillon(etranger, liste), 0);
    EXPECT_FALSE(MaillonDansListe(etranger, liste));
    DetacherMaillon(etranger, liste);
    EXPECT_EQ(Ordre(), "ABC");
    EXPECT_EQ(autre->Premier, etranger);
    LibererListe(autre);
    EXPECT_EQ(autre, nullptr);

    // Extracting past the end returns null and leaves the list untouched.
    EXPECT_EQ(ExtraireMaillon(4, liste), nullptr);
    EXPECT_EQ(Ordre(), "ABC");

    TypeMaillon* b = ExtraireMaillon(2, liste);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(*static_cast<std::string*>(b->Donnee), "B");
    // An extracted node has both links cleared.
    EXPECT_EQ(b->Suivant, nullptr);
    EXPECT_EQ(b->Precedent, nullptr);
    EXPECT_EQ(Ordre(), "AC");

    DetacherMaillon(c, liste);
    EXPECT_EQ(Ordre(), "A");
    EXPECT_EQ(liste->Dernier, liste->Premier);
    // A detached node is freed with a null list.
    LibererMaillon(c, nullptr);

    // Freeing the only node leaves both Premier and Dernier null.
    LibererMaillon(liste->Premier, liste);
    EXPECT_EQ(liste->Premier, nullptr);
    EXPECT_EQ(liste->Dernier, nullptr);
    EXPECT_EQ(NombreMaillons(liste), 0);
    // Freeing a node not in the list, and freeing null, must leave the list as it is.
    LibererMaillon(b, liste);
    LibererMaillon(nullptr, liste);
}

// The list owns its nodes and header, never the data they point to.
TEST_F(ListeChainee, FreeingTheListFreesItsNodesAndHeaderButNotTheData)
{
    std::string* donnees[3] = {new std::string("A"), new std::string("B"), new std::string("C")};
    // The expected blocks are the header plus the three nodes, never the data strings.
    void* attendus[4] = {liste};
    for (int i = 0; i < 3; ++i) {
        TypeMaillon* maillon = CreerMaillon();
        maillon->Donnee = donnees[i];
        InsererMaillon(maillon, i + 1, liste);
        attendus[i + 1] = maillon;
    }
    ASSERT_EQ(Ordre(), "ABC");

    nombreLiberes = 0;
    surveillance = true;
    // Only this call's frees are recorded. Both arrays are sorted, so their order does not matter,
    // and comparing the two ranges also checks the count of four.
    LibererListe(liste);
    surveillance = false;
    EXPECT_EQ(liste, nullptr);
    std::sort(liberes, liberes + nombreLiberes);
    std::sort(attendus, attendus + 4);
    EXPECT_TRUE(std::equal(liberes, liberes + nombreLiberes, attendus, attendus + 4))
        << nombreLiberes << " blocks freed";
    for (std::string* donnee : donnees)
        delete donnee;

    LibererListe(liste); // nothing for a list already freed
    EXPECT_EQ(liste, nullptr);
}

TEST_F(ListeChainee, FreeingANodeDetachesItFirst)
{
    RemplirAB();
    TypeMaillon* a = liste->Premier;
    nombreLiberes = 0;
    surveillance = true;
    LibererMaillon(a, liste);
    surveillance = false;
    // Exactly one block, the node itself, is freed; B remains, with no Precedent.
    ASSERT_EQ(nombreLiberes, 1);
    EXPECT_EQ(liberes[0], static_cast<void*>(a));
    EXPECT_EQ(Ordre(), "B");
    EXPECT_EQ(liste->Premier, liste->Dernier);
    EXPECT_EQ(liste->Premier->Precedent, nullptr);
}

} // namespace
} // namespace orvane
