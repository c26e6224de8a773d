/*
 * Orders fixed-width record fields for the indexed table. Each comparator either walks the field
 * one value at a time with ComparerSuite, stopping at the first pair that differs, or walks text
 * characters in its own loop. Multi-byte values are read byte by byte as little-endian, so neither
 * host byte order nor alignment matters. The second half maps a comparator back to a kind through
 * FormeDe, which matches function addresses, then writes byte images whose memcmp order matches
 * that comparator. OrdreCoherent uses the same walk to check the only values on which no order can
 * hold.
 */
#include "base/Comparai.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace orvane {

namespace {

using Octet = unsigned char;

const Octet* Octets(const void* p)
{
    return static_cast<const Octet*>(p);
}

// Uses only operator<, so an unordered pair of doubles (one a NaN) fails both tests and gives 0.
template <class T>
std::int32_t Signe(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Walks A and B one value of Largeur bytes at a time; the first pair that
// differs decides. A trailing part shorter than one value is not read.
template <std::int32_t Largeur, class Comparer>
std::int32_t ComparerSuite(const void* A, const void* B, std::int32_t Len, Comparer comparer)
{
    const Octet* a = Octets(A);
    const Octet* b = Octets(B);
    // Written as i + Largeur <= Len, so a zero or negative Len runs no step and gives 0. With Len
    // 10 and Largeur 4, offsets 0 and 4 are compared and bytes 8-9 are never read.
    for (std::int32_t i = 0; i + Largeur <= Len; i += Largeur) {
        const std::int32_t r = comparer(a + i, b + i);
        if (r != 0)
            return r;
    }
    return 0;
}

std::uint16_t LireMot(const Octet* p)
{
    // p[0] is the low byte, so bytes 0x34 0x12 give 0x1234 whatever the host's byte order.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t LireCardinal(const Octet* p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

std::uint64_t LireCardinal64(const Octet* p)
{
    // The lower four bytes come first; an 8-byte date is read this way before bit_cast turns it
    // into a double.
    return std::uint64_t{LireCardinal(p)} | (std::uint64_t{LireCardinal(p + 4)} << 32);
}

std::int32_t ComparerOctet(const Octet* a, const Octet* b)
{
    return Signe(*a, *b);
}

std::int32_t ComparerMot(const Octet* a, const Octet* b)
{
    return Signe(LireMot(a), LireMot(b));
}

std::int32_t ComparerCardinal(const Octet* a, const Octet* b)
{
    return Signe(LireCardinal(a), LireCardinal(b));
}

std::int32_t ComparerEntier(const Octet* a, const Octet* b)
{
    // Same bits as ComparerCardinal, read as two's complement: 0xFFFFFFFF is -1 and sorts before
    // 0, where the unsigned reading puts it last.
    return Signe(static_cast<std::int32_t>(LireCardinal(a)), static_cast<std::int32_t>(LireCardinal(b)));
}

std::int32_t ComparerBooleen(const Octet* a, const Octet* b)
{
    if (*a == *b)
        return 0;
    return *a == 0 ? -1 : 1;
}

std::int32_t ComparerDate(const Octet* a, const Octet* b)
{
    const std::uint64_t bitsA = LireCardinal64(a);
    const std::uint64_t bitsB = LireCardinal64(b);
    const double da = std::bit_cast<double>(bitsA);
    const double db = std::bit_cast<double>(bitsB);
    return Signe(da, db); // unordered (NaN) gives 0
}

// An x87 extended real brought to a form that orders by plain comparison:
// sign, then the exponent and significand of a normalised magnitude.
struct Reel {
    // Set only at exponent 0x7FFF without a lone integer bit; the other fields then stay 0, and
    // ComparerReel calls the pair equal.
    bool nan = false;
    std::int32_t signe = 0; // -1, 0 (zero) or +1
    // The biased exponent lowered by the shift that normalises the significand; an infinity takes
    // the int64 maximum, above every finite value.
    std::int64_t exposant = 0;
    std::uint64_t mantisse = 0;
};

Reel LireReel(const Octet* p)
{
    // A default Reel has signe 0, which the zero-significand case below returns whatever the sign
    // bit, so +0 and -0 compare equal.
    Reel reel;
    const std::uint64_t mantisse = LireCardinal64(p);
    const std::uint16_t signeExposant = LireMot(p + 8);
    const std::int32_t exposant = signeExposant & 0x7FFF;
    const bool negatif = (signeExposant & 0x8000) != 0;
    constexpr std::uint64_t bitEntier = std::uint64_t{1} << 63;
    if (exposant == 0x7FFF) {
        // Only an explicit integer bit with a zero fraction is an infinity;
        // everything else there is a NaN or a pseudo-value the FPU rejects.
        if (mantisse != bitEntier) {
            reel.nan = true;
            return reel;
        }
        reel.signe = negatif ? -1 : 1;
        reel.exposant = std::numeric_limits<std::int64_t>::max();
        reel.mantisse = mantisse;
        return reel;
    }
    if (mantisse == 0)
        return reel;
    // Moving the leading one to bit 63 and taking the shift off the exponent puts normals and
    // denormals on one scale. A denormal with mantisse 1<<62 gets decalage 1 and exposant 1 - 1 =
    // 0, below the smallest normal's 1.
    const int decalage = std::countl_zero(mantisse);
    reel.signe = negatif ? -1 : 1;
    // Exponent 0 counts as 1, because a denormal has the scale of the smallest normal exponent.
    reel.exposant = std::int64_t{exposant == 0 ? 1 : exposant} - decalage;
    reel.mantisse = mantisse << decalage;
    return reel;
}

std::int32_t ComparerReel(const Octet* a, const Octet* b)
{
    const Reel ra = LireReel(a);
    const Reel rb = LireReel(b);
    if (ra.nan || rb.nan)
        return 0;
    // The signs -1, 0 and +1 put negatives before zero before positives, so zero against a
    // non-zero value is settled here.
    if (ra.signe != rb.signe)
        return Signe(ra.signe, rb.signe);
    if (ra.signe == 0)
        return 0;
    // With one sign, a larger exponent means a larger magnitude; on equal exponents the normalised
    // significands compare as unsigned integers. For negatives the magnitude order is then
    // reversed.
    std::int32_t r = ra.exposant != rb.exposant ? Signe(ra.exposant, rb.exposant) : Signe(ra.mantisse, rb.mantisse);
    return ra.signe < 0 ? -r : r;
}

Octet MinusculeAscii(Octet c)
{
    // Only A-Z are folded; bytes above 0x7F pass unchanged, so accented capitals and small letters
    // stay different.
    return (c >= 'A' && c <= 'Z') ? static_cast<Octet>(c + ('a' - 'A')) : c;
}

Octet MajusculeAscii(Octet c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<Octet>(c - ('a' - 'A')) : c;
}

// Upper-casing of Windows-1252 as the platform's ANSI routines do it.
Octet MajusculeAnsi(Octet c)
{
    // Small ASCII letters, and the range 0xE0-0xFE without 0xF7, sit 0x20 above their capitals.
    // The switch covers the four letters whose capital lies elsewhere.
    if (c >= 'a' && c <= 'z')
        return static_cast<Octet>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<Octet>(c - 0x20);
    switch (c) {
    case 0x9A: return 0x8A; // s caron
    case 0x9C: return 0x8C; // oe
    case 0x9E: return 0x8E; // z caron
    case 0xFF: return 0x9F; // y diaeresis
    default: return c;
    }
}

template <class Transformer>
std::int32_t ComparerTextesZero(const void* A, const void* B, std::int32_t Len, Transformer transformer)
{
    const Octet* a = Octets(A);
    const Octet* b = Octets(B);
    // Both bytes are transformed before the test, so a difference only in case is no difference
    // for ComparaisonAlphabetique. Equal bytes reaching 0 end both texts at once; Len equal bytes
    // without a zero also give 0.
    for (std::int32_t i = 0; i < Len; ++i) {
        const Octet ca = transformer(a[i]);
        const Octet cb = transformer(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
    return 0;
}

} // namespace

std::int32_t ComparaisonCaracteres(const void* A, const void* B, std::int32_t Len)
{
    return ComparerSuite<1>(A, B, Len, ComparerOctet);
}

std::int32_t ComparaisonCaracteresInverses(const void* A, const void* B, std::int32_t Len)
{
    // Negating reverses the order, and 0 stays 0, so equal fields remain equal.
    return -ComparaisonCaracteres(A, B, Len);
}

std::int32_t ComparaisonString(const void* A, const void* B, std::int32_t Len)
{
    // The length byte comes from records written by other programs: it is
    // never trusted beyond the field it sits in.
    const Octet* a = Octets(A);
    const Octet* b = Octets(B);
    std::int32_t longueurA = a[0];
    std::int32_t longueurB = b[0];
    if (Len > 0) {
        // Len 5 holds a length byte and four characters, so a length byte of 9 counts as 4. With
        // Len 0 or less the length byte is used as it stands.
        longueurA = std::min(longueurA, Len - 1);
        longueurB = std::min(longueurB, Len - 1);
    }
    const std::int32_t commune = std::min(longueurA, longueurB);
    // Equal raw bytes skip the folding; a pair that differs only in ASCII case folds to one small
    // letter and the loop goes on.
    for (std::int32_t i = 1; i <= commune; ++i) {
        if (a[i] == b[i])
            continue;
        const Octet ca = MinusculeAscii(a[i]);
        const Octet cb = MinusculeAscii(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // All common characters match, so the shorter text sorts first: a text sorts before any text
    // it begins.
    return Signe(longueurA, longueurB);
}

std::int32_t ComparaisonNString(const void* A, const void* B, std::int32_t Len)
{
    // Len counts characters: at most the length byte and Len characters are
    // read, and never beyond either text's length.
    const Octet* a = Octets(A);
    const Octet* b = Octets(B);
    // Clamping to Len bounds every read to the length byte and Len characters; a position past a
    // text's length reads as 0.
    const std::int32_t longueurA = std::min<std::int32_t>(a[0], Len);
    const std::int32_t longueurB = std::min<std::int32_t>(b[0], Len);
    for (std::int32_t i = 0; i < Len; ++i) {
        const Octet ca = i < longueurA ? a[i + 1] : 0;
        const Octet cb = i < longueurB ? b[i + 1] : 0;
        if (ca != cb) {
            const Octet ua = MajusculeAscii(ca);
            const Octet ub = MajusculeAscii(cb);
            if (ua != ub)
                return ua < ub ? -1 : 1;
        }
        // Both characters are 0 here, since only 0 folds to 0: both texts have ended and compare
        // equal.
        if (cb == 0)
            return 0;
    }
    return 0;
}

std::int32_t ComparaisonChaines(const void* A, const void* B, std::int32_t Len)
{
    return ComparerTextesZero(A, B, Len, [](Octet c) { return c; });
}

std::int32_t ComparaisonAlphabetique(const void* A, const void* B, std::int32_t Len)
{
    return ComparerTextesZero(A, B, Len, MajusculeAnsi);
}

std::int32_t ComparaisonBooleens(const void* A, const void* B, std::int32_t Len)
{
    return ComparerSuite<1>(A, B, Len, ComparerBooleen);
}

std::int32_t ComparaisonBooleensInverses(const void* A, const void* B, std::int32_t Len)
{
    return -ComparaisonBooleens(A, B, Len);
}

std::int32_t ComparaisonCardinaux(const void* A, const void* B, std::int32_t Len)
{
    return ComparerSuite<4>(A, B, Len, ComparerCardinal);
}

std::int32_t ComparaisonMots(const void* A, const void* B, std::int32_t Len)
{
    return ComparerSuite<2>(A, B, Len, ComparerMot);
}

std::int32_t ComparaisonCardinauxInverses(const void* A, const void* B, std::int32_t Len)
{
    return -ComparaisonCardinaux(A, B, Len);
}

std::int32_t ComparaisonEntiers(const void* A, const void* B, std::int32_t Len)
{
    return ComparerSuite<4>(A, B, Len, ComparerEntier);
}

std::int32_t ComparaisonReels(const void* A, const void* B, std::int32_t Len)
{
    return ComparerSuite<10>(A, B, Len, ComparerReel);
}

std::int32_t ComparaisonEntiersLongs(const void* A, const void* B, std::int32_t Len)
{
    // Orders exactly as ComparaisonEntiers, and FormeDe gives both the same image kind.
    return ComparerSuite<4>(A, B, Len, ComparerEntier);
}

std::int32_t ComparaisonEntiersLongsInverses(const void* A, const void* B, std::int32_t Len)
{
    return -ComparaisonEntiersLongs(A, B, Len);
}

std::int32_t ComparaisonDates(const void* A, const void* B, std::int32_t Len)
{
    return ComparerSuite<8>(A, B, Len, ComparerDate);
}

std::int32_t ComparaisonDatesInverses(const void* A, const void* B, std::int32_t Len)
{
    return -ComparaisonDates(A, B, Len);
}

namespace {

// Aucune marks a comparator without an image: ComparaisonNString, ComparaisonChaines,
// ComparaisonAlphabetique, ComparaisonReels and any routine FormeDe does not name.
enum class GenreImage { Aucune, Octets, Chaine, Booleens, Mots, Cardinaux, Entiers, Dates };

struct FormeImage {
    GenreImage genre = GenreImage::Aucune;
    bool inverse = false;
};

// Matches function addresses, so a wrapper that calls one of these routines still gets Aucune.
FormeImage FormeDe(TypeComparaison c)
{
    if (c == &ComparaisonCaracteres)
        return {GenreImage::Octets, false};
    if (c == &ComparaisonCaracteresInverses)
        return {GenreImage::Octets, true};
    if (c == &ComparaisonString)
        return {GenreImage::Chaine, false};
    if (c == &ComparaisonBooleens)
        return {GenreImage::Booleens, false};
    if (c == &ComparaisonBooleensInverses)
        return {GenreImage::Booleens, true};
    if (c == &ComparaisonMots)
        return {GenreImage::Mots, false};
    if (c == &ComparaisonCardinaux)
        return {GenreImage::Cardinaux, false};
    if (c == &ComparaisonCardinauxInverses)
        return {GenreImage::Cardinaux, true};
    if (c == &ComparaisonEntiers || c == &ComparaisonEntiersLongs)
        return {GenreImage::Entiers, false};
    if (c == &ComparaisonEntiersLongsInverses)
        return {GenreImage::Entiers, true};
    if (c == &ComparaisonDates)
        return {GenreImage::Dates, false};
    if (c == &ComparaisonDatesInverses)
        return {GenreImage::Dates, true};
    return {};
}

// Whole values of Largeur bytes in Len, as ComparerSuite walks them.
std::int32_t Valeurs(std::int32_t Len, std::int32_t largeur)
{
    // Len 10 with largeur 4 gives 2 values and an 8-byte image, the same two values ComparerSuite
    // reads; a Len of zero or less gives none.
    return Len > 0 ? Len / largeur : 0;
}

void EcrireGrandBoutiste(std::uint64_t valeur, std::int32_t largeur, Octet* image)
{
    // Writes the most significant byte first, so memcmp orders images as unsigned values: 0x1234
    // in 2 bytes becomes 0x12 0x34.
    for (std::int32_t i = largeur - 1; i >= 0; --i) {
        image[i] = static_cast<Octet>(valeur);
        valeur >>= 8;
    }
}

} // namespace

std::int32_t LongueurImageTriable(TypeComparaison Comparaison, std::int32_t Len)
{
    switch (FormeDe(Comparaison).genre) {
    case GenreImage::Aucune: return -1;
    case GenreImage::Octets:
    // One image byte per field byte; a negative Len gives a 0-byte image.
    case GenreImage::Booleens: return std::max(Len, 0);
    // Without a declared capacity the length byte alone bounds the text.
    case GenreImage::Chaine: return Len > 0 ? Len : -1;
    case GenreImage::Mots: return Valeurs(Len, 2) * 2;
    case GenreImage::Cardinaux:
    case GenreImage::Entiers: return Valeurs(Len, 4) * 4;
    case GenreImage::Dates: return Valeurs(Len, 8) * 8;
    }
    return -1;
}

bool EcrireImagesTriables(TypeComparaison Comparaison, std::int32_t Len, const void* A, std::size_t Pas,
                          std::uint32_t Nombre, std::uint8_t* Images, std::size_t PasImages)
{
    const FormeImage forme = FormeDe(Comparaison);
    // Rejects Aucune, and ComparaisonString with Len 0 or less, before any byte is read or
    // written.
    const std::int32_t largeur = LongueurImageTriable(Comparaison, Len);
    if (largeur < 0)
        return false;
    // One pass per kind, so that the comparator is told apart once.
    auto pourChaque = [&](auto ecrire) {
        const Octet* a = Octets(A);
        Octet* image = Images;
        for (std::uint32_t n = 0; n < Nombre; ++n, a += Pas, image += PasImages) {
            if (!ecrire(a, image))
                return false;
            // Complementing every byte reverses the memcmp order, which gives the descending order
            // of the Inverses twins: 0x01 becomes 0xFE and 0x02 becomes 0xFD.
            if (forme.inverse) {
                for (std::int32_t i = 0; i < largeur; ++i)
                    image[i] = static_cast<Octet>(~image[i]);
            }
        }
        return true;
    };
    switch (forme.genre) {
    case GenreImage::Aucune: return false;
    case GenreImage::Octets:
        return pourChaque([&](const Octet* a, Octet* image) {
            std::memcpy(image, a, static_cast<std::size_t>(largeur));
            return true;
        });
    case GenreImage::Booleens:
        // Two different true values compare as greater each than the other:
        // only 0 and 1 have an order that bytes can give.
        return pourChaque([&](const Octet* a, Octet* image) {
            for (std::int32_t i = 0; i < largeur; ++i) {
                if (a[i] > 1)
                    return false;
                image[i] = a[i];
            }
            return true;
        });
    case GenreImage::Chaine:
        // Folded characters padded with zeros, then the clamped length: a
        // text that begins another either meets a character the other lacks
        // (greater than the padding) or ties to the end, where the length
        // decides, as in ComparaisonString.
        return pourChaque([&](const Octet* a, Octet* image) {
            // Len is at least 1 here, since LongueurImageTriable refused anything less. With Len 4
            // and the text "AB", the image is 'a' 'b' 0 and then the length 2.
            const std::int32_t longueur = std::min<std::int32_t>(a[0], Len - 1);
            for (std::int32_t i = 1; i < Len; ++i)
                image[i - 1] = i <= longueur ? MinusculeAscii(a[i]) : 0;
            image[Len - 1] = static_cast<Octet>(longueur);
            return true;
        });
    case GenreImage::Mots:
        return pourChaque([&](const Octet* a, Octet* image) {
            for (std::int32_t i = 0; i < largeur; i += 2)
                EcrireGrandBoutiste(LireMot(a + i), 2, image + i);
            return true;
        });
    case GenreImage::Cardinaux:
        return pourChaque([&](const Octet* a, Octet* image) {
            for (std::int32_t i = 0; i < largeur; i += 4)
                EcrireGrandBoutiste(LireCardinal(a + i), 4, image + i);
            return true;
        });
    case GenreImage::Entiers:
        return pourChaque([&](const Octet* a, Octet* image) {
            for (std::int32_t i = 0; i < largeur; i += 4)
                EcrireGrandBoutiste(LireCardinal(a + i) ^ 0x80000000u, 4, image + i);
            return true;
        });
    case GenreImage::Dates:
        return pourChaque([&](const Octet* a, Octet* image) {
            for (std::int32_t i = 0; i < largeur; i += 8) {
                const std::uint64_t bits = LireCardinal64(a + i);
                const double valeur = std::bit_cast<double>(bits);
                // valeur != valeur holds only for a NaN, which equals every date and so has no
                // image.
                if (valeur != valeur)
                    return false;
                constexpr std::uint64_t bitSigne = std::uint64_t{1} << 63;
                // Both zeros compare equal; negative values order by their
                // magnitude reversed.
                std::uint64_t cle = bitSigne;
                if (valeur != 0.0)
                    cle = (bits & bitSigne) != 0 ? ~bits : bits | bitSigne;
                EcrireGrandBoutiste(cle, 8, image + i);
            }
            return true;
        });
    }
    return false;
}

bool OrdreCoherent(TypeComparaison Comparaison, std::int32_t Len, const void* A, std::size_t Pas,
                   std::uint32_t Nombre)
{
    // A routine missing from TableComparaisons is refused, even one that orders consistently,
    // because nothing is known of its order.
    const bool connue =
        std::any_of(TableComparaisons.begin(), TableComparaisons.end(),
                    [Comparaison](const TypeNomComparaison& n) { return n.Comparaison == Comparaison; });
    if (!connue)
        return false;
    // Only three kinds of value break an order; every other routine orders
    // whatever bytes it is given.
    auto aucun = [&](std::int32_t largeur, auto incoherent) {
        const Octet* a = Octets(A);
        for (std::uint32_t n = 0; n < Nombre; ++n, a += Pas) {
            // The same walk as ComparerSuite: only the whole values within Len that a comparator
            // reads are checked.
            for (std::int32_t i = 0; i + largeur <= Len; i += largeur) {
                if (incoherent(a + i))
                    return false;
            }
        }
        return true;
    };
    if (Comparaison == &ComparaisonBooleens || Comparaison == &ComparaisonBooleensInverses)
        return aucun(1, [](const Octet* a) { return *a > 1; });
    if (Comparaison == &ComparaisonDates || Comparaison == &ComparaisonDatesInverses)
        return aucun(8, [](const Octet* a) {
            const double valeur = std::bit_cast<double>(LireCardinal64(a));
            return valeur != valeur;
        });
    if (Comparaison == &ComparaisonReels)
        return aucun(10, [](const Octet* a) { return LireReel(a).nan; });
    // The text and integer routines order any bytes consistently, so they need no check.
    return true;
}

} // namespace orvane
