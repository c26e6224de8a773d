#include "base/ListeCha.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace orvane {
namespace {

class ListeChainee : public testing::Test {
protected:
    void SetUp() override { liste = CreerListe(); }
    void TearDown() override { LibererListe(liste); }

    TypeMaillon* Nouveau(char nom)
    {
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
    EXPECT_EQ(MaillonALaPosition(0, liste), liste->Premier);
    EXPECT_EQ(MaillonALaPosition(1, liste), liste->Premier);
    EXPECT_EQ(MaillonALaPosition(4, liste), nullptr);

    TypeListeChainee* autre = CreerListe();
    TypeMaillon* etranger = Nouveau('Z');
    InsererMaillon(etranger, 1, autre);
    EXPECT_EQ(PositionMaillon(etranger, liste), 0);
    EXPECT_FALSE(MaillonDansListe(etranger, liste));
    DetacherMaillon(etranger, liste);
    EXPECT_EQ(Ordre(), "ABC");
    EXPECT_EQ(autre->Premier, etranger);
    LibererListe(autre);
    EXPECT_EQ(autre, nullptr);

    EXPECT_EQ(ExtraireMaillon(4, liste), nullptr);
    EXPECT_EQ(Ordre(), "ABC");

    TypeMaillon* b = ExtraireMaillon(2, liste);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(*static_cast<std::string*>(b->Donnee), "B");
    EXPECT_EQ(b->Suivant, nullptr);
    EXPECT_EQ(b->Precedent, nullptr);
    EXPECT_EQ(Ordre(), "AC");

    DetacherMaillon(c, liste);
    EXPECT_EQ(Ordre(), "A");
    EXPECT_EQ(liste->Dernier, liste->Premier);
    LibererMaillon(c, nullptr);

    LibererMaillon(liste->Premier, liste);
    EXPECT_EQ(liste->Premier, nullptr);
    EXPECT_EQ(liste->Dernier, nullptr);
    EXPECT_EQ(NombreMaillons(liste), 0);
    LibererMaillon(b, liste);
    LibererMaillon(nullptr, liste);
}

TEST_F(ListeChainee, FreeingTheListLeavesTheDataAndClearsTheVariable)
{
    RemplirAB();
    InsererMaillon(Nouveau('C'), 3, liste);
    LibererListe(liste);
    EXPECT_EQ(liste, nullptr);
    EXPECT_EQ(noms.size(), 3u);
    EXPECT_EQ(noms[2], "C");
    LibererListe(liste);
}

} // namespace
} // namespace orvane
