#include "base/Aleas.h"

#include <array>

#include "base/Mots.h"

namespace orvane {

namespace {

// Fixed for good: every enciphered password of every control file depends on
// these values, in the server and in the workstations alike.
constexpr std::uint16_t InitialX1 = 0x6B3D;
constexpr std::uint16_t InitialY1 = 0x1F82;
constexpr std::uint16_t InitialX2 = 0xC4E9;
constexpr std::uint16_t InitialY2 = 0x5A17;
constexpr std::uint16_t InitialN1 = 0x0D2B;
constexpr std::uint16_t InitialN2 = 0x0000;
constexpr std::uint16_t RetourN2 = 0x3A91;

constexpr std::size_t TailleTable = 146;

std::uint16_t X1 = InitialX1;
std::uint16_t Y1 = InitialY1;
std::uint16_t X2 = InitialX2;
std::uint16_t Y2 = InitialY2;
std::uint16_t N1 = InitialN1;
std::uint16_t N2 = InitialN2;
std::array<std::uint16_t, TailleTable> TableAleas{};

// The module starts seeded with an empty text.
const bool Amorce = (InitialiserAleas({}), true);

std::uint16_t Plus(std::uint16_t a, unsigned char c) { return static_cast<std::uint16_t>(a + c); }

} // namespace

std::uint16_t AvancerAleas(std::uint16_t& X, std::uint16_t& Y, std::uint16_t& Compteur)
{
    const auto s = static_cast<std::uint16_t>(X + Y + Compteur);
    ++Compteur;
    X = Y;
    Y = FaireMot(OctetBas(s), OctetHaut(s));
    return Y;
}

void InitialiserAleas(std::string_view Graine)
{
    X1 = InitialX1;
    Y1 = InitialY1;
    X2 = InitialX2;
    Y2 = InitialY2;
    N1 = InitialN1;
    N2 = InitialN2;
    for (const char caractere : Graine) {
        const auto c = static_cast<unsigned char>(caractere);
        // Each step moves both words of its pair, then the word on the left
        // is overwritten: the order of these lines is part of the cipher.
        const std::uint16_t a = AvancerAleas(X1, Y1, N1);
        X1 = Plus(a, c);
        const std::uint16_t b = AvancerAleas(X1, Y2, N1);
        X2 = Plus(b, c);
        const std::uint16_t d = AvancerAleas(X2, Y1, N1);
        Y1 = Plus(d, c);
        const std::uint16_t e = AvancerAleas(X2, Y2, N1);
        Y2 = Plus(e, c);
    }
    for (std::uint16_t& mot : TableAleas)
        mot = AvancerAleas(X1, Y1, N1);
}

std::uint16_t TirerAleas()
{
    if (N2 == RetourN2)
        N2 = 0;
    const std::size_t k = AvancerAleas(X2, Y2, N2) % TailleTable;
    const std::uint16_t resultat = TableAleas[k];
    TableAleas[k] = AvancerAleas(X1, Y1, N1);
    return resultat;
}

} // namespace orvane
