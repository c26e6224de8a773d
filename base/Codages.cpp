#include "base/Codages.h"

#include <algorithm>

#include "base/Cryptage.h"

namespace orvane {

namespace {

// Fixed for good, like the generator's constants: it makes the header of
// every enciphered password. No zero byte, so all four bytes seed.
constexpr std::array<std::uint8_t, 4> TexteEntete{'K', 'q', '7', 'v'};
static_assert(std::find(TexteEntete.begin(), TexteEntete.end(), 0) == TexteEntete.end());

constexpr std::size_t TailleTexte = 12;

} // namespace

void CoderSecret(TypeTexteSecret Texte, TypeSecretCode& Code)
{
    // The header: the fixed text scrambled by the unseeded generator (the
    // block's zero first byte makes the seed empty).
    std::array<std::uint8_t, 8> travail{};
    std::copy(TexteEntete.begin(), TexteEntete.end(), travail.begin() + 4);
    std::array<std::uint8_t, 16> tampon{};
    BrouillerBloc(travail, tampon, 8);

    Code.fill(0);
    std::copy_n(tampon.begin(), 4, Code.begin());
    std::copy_n(reinterpret_cast<const std::uint8_t*>(Texte.data()), TailleTexte, Code.begin() + 4);

    BrouillerBloc(Code, tampon, 16);
    std::copy_n(tampon.begin(), TailleTexte, Code.begin() + 4);
}

void DecoderSecret(TypeSecretCode Code, TypeTexteSecret& Texte)
{
    std::array<std::uint8_t, 16> tampon{};
    BrouillerBloc(Code, tampon, 16);
    Texte.fill(0);
    for (std::size_t i = 0; i < TailleTexte && tampon[i] != 0; ++i)
        Texte[i] = static_cast<char>(tampon[i]);
}

} // namespace orvane
