/*
 * Tests the sorted set of unsigned 32-bit values. It is kept as an array Elements with Nombre used
 * slots and Capacite allocated slots. Inclusion and exclusion keep the items ascending and
 * distinct. A search reports a 1-based position whether or not the value is present, and capacity
 * grows and shrinks in steps of five. Each fixture set is initialised in SetUp and freed in
 * TearDown; sets made inside a test are freed by that test.
 */
#include "base/Longset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace orvane {
namespace {

std::vector<std::uint32_t> Contenu(const TypeLongset& ensemble)
{
    // Copies only the used slots.
    return {ensemble.Elements, ensemble.Elements + ensemble.Nombre};
}

class Longset : public testing::Test {
protected:
    void SetUp() override { InitialiserLongset(ensemble); }
    void TearDown() override { LibererLongset(ensemble); }

    void Inclure(std::initializer_list<std::uint32_t> valeurs)
    {
        for (std::uint32_t v : valeurs)
            InclureDansLongset(v, ensemble);
    }

    TypeLongset ensemble;
};

TEST_F(Longset, KeepsItemsSortedWithoutDuplicates)
{
    Inclure({7, 3, 5});
    EXPECT_EQ(Contenu(ensemble), (std::vector<std::uint32_t>{3, 5, 7}));
    // Including a value already present returns false and leaves the count at 3.
    EXPECT_FALSE(InclureDansLongset(5, ensemble));
    EXPECT_EQ(ensemble.Nombre, 3u);

    struct Cas {
        std::uint32_t valeur;
        std::uint32_t position;
        bool present;
    };
    // The position is where the value is or would go: 4 falls between 3 and 5 at position 2, 9
    // goes after the last item at position 4, and 0 goes first at position 1.
    for (const Cas& c : {Cas{4, 2, false}, Cas{9, 4, false}, Cas{3, 1, true}, Cas{7, 3, true}, Cas{0, 1, false}}) {
        EXPECT_EQ(PositionDansLongset(c.valeur, ensemble), c.position) << c.valeur;
        std::uint32_t position = 0;
        EXPECT_EQ(ChercherDansLongset(c.valeur, ensemble, position), c.present) << c.valeur;
        EXPECT_EQ(position, c.position) << c.valeur;
    }

    EXPECT_TRUE(ExclureDeLongset(5, ensemble));
    EXPECT_FALSE(ExclureDeLongset(5, ensemble));
    EXPECT_EQ(Contenu(ensemble), (std::vector<std::uint32_t>{3, 7}));
}

TEST_F(Longset, ItemsCompareUnsigned)
{
    // Compared unsigned, 0x80000000 and 0xFFFFFFFF sort after 1, whereas a signed comparison would
    // put them first.
    Inclure({0xFFFFFFFFu, 1, 0x80000000u});
    EXPECT_EQ(Contenu(ensemble), (std::vector<std::uint32_t>{1, 0x80000000u, 0xFFFFFFFFu}));
}

TEST_F(Longset, CapacityMovesInStepsOfFive)
{
    EXPECT_EQ(ensemble.Capacite, 5u);
    Inclure({1, 2, 3, 4, 5});
    EXPECT_EQ(ensemble.Capacite, 5u);
    // The sixth item grows the capacity from 5 to 10.
    Inclure({6});
    EXPECT_EQ(ensemble.Capacite, 10u);

    // The argument is a position, not a value: position 6 removes 6, and with five items left the
    // capacity drops back to 5.
    SupprimerDeLongset(6, ensemble);
    EXPECT_EQ(ensemble.Capacite, 5u);
    EXPECT_EQ(Contenu(ensemble), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    SupprimerDeLongset(1, ensemble);
    EXPECT_EQ(Contenu(ensemble), (std::vector<std::uint32_t>{2, 3, 4, 5}));
    EXPECT_EQ(ensemble.Elements[4], 0u) << "the freed slot is cleared";

    // Removing position 1 repeatedly empties the set.
    while (ensemble.Nombre > 0)
        SupprimerDeLongset(1, ensemble);
    // Emptying by removal frees the array altogether, unlike ViderLongset.
    EXPECT_EQ(ensemble.Capacite, 0u);
    EXPECT_EQ(ensemble.Elements, nullptr);

    std::uint32_t position = 0;
    EXPECT_FALSE(ChercherDansLongset(8, ensemble, position));
    // In an empty set, every value would go at position 1.
    EXPECT_EQ(position, 1u);

    // Including into a set with no array allocates five slots.
    EXPECT_TRUE(InclureDansLongset(8, ensemble));
    EXPECT_EQ(ensemble.Capacite, 5u);
    EXPECT_EQ(Contenu(ensemble), (std::vector<std::uint32_t>{8}));
}

TEST_F(Longset, EmptyingGivesAFreshSetOfCapacityFive)
{
    Inclure({1, 2, 3, 4, 5, 6, 7});
    ViderLongset(ensemble);
    EXPECT_EQ(ensemble.Nombre, 0u);
    EXPECT_EQ(ensemble.Capacite, 5u);
    ASSERT_NE(ensemble.Elements, nullptr);
}

TEST_F(Longset, CopyAndUnion)
{
    Inclure({2, 4});
    TypeLongset source;
    InitialiserLongset(source);
    for (std::uint32_t v : {1, 2, 5})
        InclureDansLongset(v, source);

    // The union adds to the destination and leaves the source unchanged; four items still fit in
    // capacity 5.
    UnionLongset(source, ensemble);
    EXPECT_EQ(Contenu(ensemble), (std::vector<std::uint32_t>{1, 2, 4, 5}));
    EXPECT_EQ(ensemble.Capacite, 5u);
    EXPECT_EQ(Contenu(source), (std::vector<std::uint32_t>{1, 2, 5}));

    TypeLongset sansTableau;
    // A destination set up without InitialiserLongset receives a copy of the source in an array of
    // its own, with the same capacity.
    UnionLongset(source, sansTableau);
    EXPECT_EQ(Contenu(sansTableau), Contenu(source));
    EXPECT_EQ(sansTableau.Capacite, source.Capacite);
    EXPECT_NE(sansTableau.Elements, source.Elements);

    // A union larger than the capacity grows it by steps of five.
    TypeLongset grand;
    InitialiserLongset(grand);
    for (std::uint32_t v = 10; v < 17; ++v)
        InclureDansLongset(v, grand);
    // 4 plus 7 distinct items gives 11, and the capacity grows in steps of five from 5 to 15. Slot
    // 11, just past the items, is zero.
    UnionLongset(grand, ensemble);
    EXPECT_EQ(ensemble.Nombre, 11u);
    EXPECT_EQ(ensemble.Capacite, 15u);
    EXPECT_EQ(ensemble.Elements[11], 0u);
    EXPECT_EQ(Contenu(ensemble).back(), 16u);

    TypeLongset copie;
    CopierLongset(ensemble, copie);
    EXPECT_EQ(Contenu(copie), Contenu(ensemble));
    EXPECT_EQ(copie.Capacite, ensemble.Capacite);

    // Two empty sets, the destination with its array: still an empty set.
    TypeLongset vide;
    InitialiserLongset(vide);
    TypeLongset autreVide;
    InitialiserLongset(autreVide);
    UnionLongset(vide, autreVide);
    EXPECT_EQ(autreVide.Nombre, 0u);
    EXPECT_EQ(autreVide.Capacite, 5u);
    ASSERT_NE(autreVide.Elements, nullptr);
    // An empty source leaves a set as it was.
    UnionLongset(vide, ensemble);
    EXPECT_EQ(ensemble.Nombre, 11u);
    EXPECT_EQ(ensemble.Capacite, 15u);

    LibererLongset(autreVide);
    LibererLongset(vide);
    LibererLongset(copie);
    LibererLongset(grand);
    LibererLongset(sansTableau);
    LibererLongset(source);
}

} // namespace
} // namespace orvane
