#pragma once

#include <cstdint>
#include <span>

namespace orvane {

// XORs the 16-bit little-endian words of Tampon from byte 4 up to Longueur
// (even) with draws of the generator seeded by Tampon's first four bytes, cut
// at the first zero byte. Bytes 0-3 stay. Applying it twice gives the block
// back. Never touches a byte beyond Tampon.
void Brouiller(std::span<std::uint8_t> Tampon, std::uint16_t Longueur);

// Destination := the first Nombre bytes of Source scrambled, without their four
// key bytes, at Destination's start; the rest of Destination is zero.
void BrouillerBloc(std::span<const std::uint8_t> Source, std::span<std::uint8_t> Destination, int Nombre);

} // namespace orvane
