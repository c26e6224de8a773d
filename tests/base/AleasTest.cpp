#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "base/Aleas.h"
#include "base/Mots.h"

namespace {

using orvane::AvancerAleas;
using orvane::InitialiserAleas;
using orvane::TirerAleas;

TEST(MotsTest, WordsAndBytes)
{
    static_assert(orvane::FaireMot(0x12, 0x34) == 0x1234);
    static_assert(orvane::OctetHaut(0xABCD) == 0xAB);
    static_assert(orvane::OctetBas(0xABCD) == 0xCD);
    static_assert(orvane::FaireMot(0xFF, 0xFF) == 0xFFFF);
}

TEST(AleasTest, OneStepWorkedValues)
{
    struct Cas {
        std::uint16_t x, y, compteur;   // before
        std::uint16_t nx, ny, ncompteur; // after; ny is also the result
    };
    const Cas cas[] = {
        // s = 0x1234 + 0x5678 + 1 = 0x68AD, bytes exchanged
        {0x1234, 0x5678, 0x0001, 0x5678, 0xAD68, 0x0002},
        // s = 0xFFFF + 0x0002 + 0xFFFF = 0x20000 wraps to 0x0000, and the counter wraps too
        {0xFFFF, 0x0002, 0xFFFF, 0x0002, 0x0000, 0x0000},
        // s = 0x10100 wraps to 0x0100
        {0x8000, 0x8000, 0x0100, 0x8000, 0x0001, 0x0101},
        {0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0001},
    };
    for (const Cas& c : cas) {
        std::uint16_t x = c.x, y = c.y, compteur = c.compteur;
        EXPECT_EQ(AvancerAleas(x, y, compteur), c.ny);
        EXPECT_EQ(x, c.nx);
        EXPECT_EQ(y, c.ny);
        EXPECT_EQ(compteur, c.ncompteur);
    }
}

std::vector<std::uint16_t> Tirages(std::string_view graine, int nombre)
{
    InitialiserAleas(graine);
    std::vector<std::uint16_t> tirages;
    for (int i = 0; i < nombre; ++i)
        tirages.push_back(TirerAleas());
    return tirages;
}

TEST(AleasTest, DrawsDependOnlyOnTheSeed)
{
    const auto premiers = Tirages("abc", 400);
    Tirages("autre graine", 1000);
    EXPECT_EQ(Tirages("abc", 400), premiers);
    EXPECT_NE(Tirages("abd", 400), premiers);
    EXPECT_NE(Tirages("", 400), premiers);
    // Every byte of the seed counts, even past a high-bit character.
    EXPECT_NE(Tirages("\xE9" "a", 400), Tirages("\xE9" "b", 400));
    // Letter case too: the cipher keeps it.
    EXPECT_NE(Tirages("ABC", 400), premiers);
}

// Pinned: the enciphered passwords of every control file depend on these
// draws. If this fails, the generator changed and stored files cannot be read.
TEST(AleasTest, UnseededDrawsAreFixedForGood)
{
    const auto tirages = Tirages("", 6);
    const std::vector<std::uint16_t> attendus = {0x5F26, 0x3191, 0xC393, 0x05B6, 0x4F03, 0x5802};
    EXPECT_EQ(tirages, attendus) << std::hex << tirages[0] << ' ' << tirages[1] << ' ' << tirages[2] << ' '
                                 << tirages[3] << ' ' << tirages[4] << ' ' << tirages[5];
}

} // namespace
