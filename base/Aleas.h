#pragma once

#include <cstdint>
#include <string_view>

namespace orvane {

// The text-seeded generator of the password cipher. Its state is one for the
// whole program, and the control file's bytes depend on every detail of it:
// nothing here may change once files exist.

// One step: X takes Y, Y takes X + Y + Compteur with its bytes exchanged,
// Compteur goes up by one; returns the new Y. All modulo 65536.
std::uint16_t AvancerAleas(std::uint16_t& X, std::uint16_t& Y, std::uint16_t& Compteur);

// Resets the state and mixes in Graine, each character taken as a byte.
void InitialiserAleas(std::string_view Graine);

std::uint16_t TirerAleas();

} // namespace orvane
