/*
 * Tests the memory helpers: allocation that is zero-filled, freeing that nulls the caller's
 * pointer, resizing that keeps the common bytes and zero-fills any growth, and Maximum.
 */
#include "base/Memoire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace orvane {
namespace {

TEST(Memoire, AllocationIsZeroFilledAndNoneForZeroBytes)
{
    auto* zone = static_cast<std::uint8_t*>(AllouerMemoire(64));
    ASSERT_NE(zone, nullptr);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(zone[i], 0) << i;
    void* libre = zone;
    LibererMemoire(libre, 64);
    EXPECT_EQ(libre, nullptr);

    // Zero bytes allocates nothing; freeing a null pointer with size 0 leaves it null.
    EXPECT_EQ(AllouerMemoire(0), nullptr);
    void* rien = nullptr;
    LibererMemoire(rien, 0);
    EXPECT_EQ(rien, nullptr);
}

TEST(Memoire, ResizeKeepsTheCommonBytesAndZeroFillsTheRest)
{
    auto* zone = static_cast<std::uint8_t*>(AllouerMemoire(8));
    std::memcpy(zone, "ABCDEFGH", 8);

    RedimensionnerMemoire(zone, 8, 4);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(std::memcmp(zone, "ABCD", 4), 0);

    RedimensionnerMemoire(zone, 4, 8);
    EXPECT_EQ(std::memcmp(zone, "ABCD\0\0\0\0", 8), 0);

    std::uint8_t* avant = zone;
    // Resizing to the same size returns the same block.
    EXPECT_EQ(RedimensionnerMemoire(zone, 8, 8), avant);

    // Resizing to zero frees the block and nulls the pointer; resizing from zero allocates a fresh
    // zeroed block.
    RedimensionnerMemoire(zone, 8, 0);
    EXPECT_EQ(zone, nullptr);

    RedimensionnerMemoire(zone, 0, 3);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(std::memcmp(zone, "\0\0\0", 3), 0);
    LibererMemoire(zone, 3);
    EXPECT_EQ(zone, nullptr);
}

TEST(Memoire, Maximum)
{
    EXPECT_EQ(Maximum(-5, 3), 3);
    EXPECT_EQ(Maximum(4, 4), 4);
    EXPECT_EQ(Maximum(7, -2), 7);
}

} // namespace
} // namespace orvane
