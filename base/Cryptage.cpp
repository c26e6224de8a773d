/*
 * Scrambles a block in place with the program-wide generator, seeded from the block's own first
 * bytes. BrouillerBloc wraps this for fixed buffers: it copies, scrambles, then shifts the four
 * key bytes off. Each call reseeds the generator, restarting any sequence of draws in progress.
 */
#include "base/Cryptage.h"

#include <algorithm>
#include <string_view>

#include "base/Aleas.h"
#include "base/Mots.h"

namespace orvane {

void Brouiller(std::span<std::uint8_t> Tampon, std::uint16_t Longueur)
{
    const std::size_t longueur = std::min<std::size_t>(Longueur, Tampon.size());

    std::size_t tailleGraine = 0;
    // The seed stops at the fourth byte, at a zero byte or at the block's end: bytes 'A' 0 'B' 'C'
    // seed with one character.
    while (tailleGraine < 4 && tailleGraine < longueur && Tampon[tailleGraine] != 0)
        ++tailleGraine;
    InitialiserAleas(std::string_view(reinterpret_cast<const char*>(Tampon.data()), tailleGraine));

    // Words only: an odd last byte would need the byte behind the block.
    for (std::size_t k = 4; k + 1 < longueur; k += 2) {
        const std::uint16_t tirage = TirerAleas();
        Tampon[k] ^= OctetBas(tirage);
        Tampon[k + 1] ^= OctetHaut(tirage);
    }
}

void BrouillerBloc(std::span<const std::uint8_t> Source, std::span<std::uint8_t> Destination, int Nombre)
{
    std::fill(Destination.begin(), Destination.end(), std::uint8_t{0});
    const std::size_t nombre =
        std::min({static_cast<std::size_t>(std::max(Nombre, 0)), Source.size(), Destination.size()});
    std::copy_n(Source.begin(), nombre, Destination.begin());
    Brouiller(Destination.first(nombre), static_cast<std::uint16_t>(std::min<std::size_t>(nombre, 0xFFFF)));
    if (nombre < 4) {
        std::fill(Destination.begin(), Destination.end(), std::uint8_t{0});
        return;
    }
    // Moves bytes 4 to nombre - 1 to the start and zeroes the last four: nombre 16 leaves twelve
    // scrambled bytes, then four zeros.
    std::copy(Destination.begin() + 4, Destination.begin() + static_cast<std::ptrdiff_t>(nombre),
              Destination.begin());
    std::fill(Destination.begin() + static_cast<std::ptrdiff_t>(nombre - 4),
              Destination.begin() + static_cast<std::ptrdiff_t>(nombre), std::uint8_t{0});
}

} // namespace orvane
