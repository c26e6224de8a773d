/*
 * Packs two bytes into a 16-bit word, high byte first, and splits one back: FaireMot(0x12, 0x34)
 * gives 0x1234.
 */
#pragma once

#include <cstdint>

namespace orvane {

constexpr std::uint16_t FaireMot(std::uint8_t Haut, std::uint8_t Bas)
{
    return static_cast<std::uint16_t>(Haut << 8 | Bas);
}

constexpr std::uint8_t OctetHaut(std::uint16_t Mot) { return static_cast<std::uint8_t>(Mot >> 8); }

constexpr std::uint8_t OctetBas(std::uint16_t Mot) { return static_cast<std::uint8_t>(Mot & 0xFF); }

} // namespace orvane
