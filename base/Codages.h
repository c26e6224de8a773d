#pragma once

#include <array>
#include <cstdint>

namespace orvane {

// A password as the control file stores it: a constant 4-byte header, then the
// text's 12 bytes scrambled. Equal texts may give different forms (the bytes
// after a text's end are scrambled too): compare deciphered texts, not forms.
using TypeSecretCode = std::array<std::uint8_t, 16>;
static_assert(sizeof(TypeSecretCode) == 16 && alignof(TypeSecretCode) == 1);

// The clear text of a password: at most 12 characters, zero-terminated; only
// the first 12 bytes are enciphered.
using TypeTexteSecret = std::array<char, 13>;

void CoderSecret(TypeTexteSecret Texte, TypeSecretCode& Code);

// Any 16 bytes decipher to some text; the header is not checked.
void DecoderSecret(TypeSecretCode Code, TypeTexteSecret& Texte);

} // namespace orvane
