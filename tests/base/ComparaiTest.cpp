/*
 * Tests the comparators of Comparai.h, each taking two fields and a length and answering -1, 0 or
 * 1, on bytes, booleans, integers, dates held as doubles, 10-byte extended reals, short strings
 * with a length byte, and zero-ended texts. Verifier runs each case both ways and expects the
 * negated result when the fields are swapped, unless the case says otherwise. Further tests pin
 * the order of TableComparaisons and check OrdreCoherent, which tells whether a run of fields has
 * a consistent order under one of the known comparators. The last part checks that the sort images
 * written by EcrireImagesTriables compare under memcmp exactly as the comparator compares their
 * fields.
 */
#include "base/Comparai.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {
namespace {

using Octets = std::vector<std::uint8_t>;

Octets Texte(std::string_view texte)
{
    // Raw bytes with no terminator; a zero must be written into the text itself.
    return {texte.begin(), texte.end()};
}

// A short string: length byte, then the characters; the field is exactly
// as long as given, so a read past it is caught by the address sanitizer.
Octets Court(std::string_view texte, std::size_t taille = 0, int longueur = -1)
{
    // The field is at least one length byte plus the text; taille only makes it longer, so
    // Court("abc", 4, 200) is 4 bytes: 200, then 'a', 'b', 'c'.
    Octets champ(std::max(taille, texte.size() + 1), 0);
    // A longueur of 0 or more sets a length byte that differs from the text, which lets cases test
    // length bytes past the field's capacity.
    champ[0] = static_cast<std::uint8_t>(longueur >= 0 ? longueur : static_cast<int>(texte.size()));
    std::memcpy(champ.data() + 1, texte.data(), std::min(texte.size(), champ.size() - 1));
    return champ;
}

template <class T>
void Ajouter(Octets& octets, T valeur)
{
    // The value's bytes go in memory order, so on a little-endian machine the low byte comes
    // first, which the "little-endian, not byte order" case relies on.
    std::uint8_t brut[sizeof(T)];
    std::memcpy(brut, &valeur, sizeof(T));
    octets.insert(octets.end(), brut, brut + sizeof(T));
}

template <class... T>
Octets Valeurs(T... valeurs)
{
    Octets octets;
    (Ajouter(octets, valeurs), ...);
    return octets;
}

// A 10-byte extended real: 64-bit significand, then sign and 15-bit exponent.
struct Etendu {
    std::uint64_t mantisse;
    // Bit 15 is the sign, and the low 15 bits are the exponent biased by 16383, as DepuisDouble
    // builds it.
    std::uint16_t signeExposant;
};

Octets Reels(std::initializer_list<Etendu> valeurs)
{
    Octets octets;
    for (const Etendu& e : valeurs) {
        // Field by field, so each value takes exactly 10 bytes with no padding between values, as
        // the comparator reads them.
        Ajouter(octets, e.mantisse);
        Ajouter(octets, e.signeExposant);
    }
    return octets;
}

Etendu DepuisDouble(double d)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
    const std::uint16_t signe = (bits >> 63) != 0 ? 0x8000 : 0;
    const std::uint64_t exposant = (bits >> 52) & 0x7FF;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    // A zero keeps its sign: -0.0 gives {0, 0x8000}.
    if (exposant == 0 && fraction == 0)
        return {0, signe};
    // The explicit integer bit goes in bit 63 and the 52-bit fraction fills the bits below it; the
    // exponent moves from bias 1023 to bias 16383, so 1.0 becomes {1 << 63, 16383} and 2.0 has
    // exponent 16384.
    return {(std::uint64_t{1} << 63) | (fraction << 11), static_cast<std::uint16_t>(signe | (exposant - 1023 + 16383))};
}

// The explicit integer bit: with it clear under a nonzero exponent the value is unnormal, so
// {BitEntier >> 1, 16384} is 0.5 * 2 = 1.0.
constexpr std::uint64_t BitEntier = std::uint64_t{1} << 63;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// One millisecond in days, 86 400 000 to a day; doubles near 46000 are 2^-37, about 7.3e-12 apart,
// so a step of about 1.16e-8 is kept exactly enough to tell apart.
constexpr double UneMilliseconde = 1.0 / 86400000.0;

struct Cas {
    const char* nom;
    TypeComparaison routine;
    Octets a;
    Octets b;
    std::int32_t longueur;
    // -1, 0 or 1 for a before b, equal, or after.
    std::int32_t attendu;
    bool antisymetrique = true; // swapping A and B negates the result
};

void Verifier(const std::vector<Cas>& cas)
{
    for (const Cas& c : cas) {
        // Verifier expects the result exactly, so a comparator answering -5 where -1 is expected
        // fails.
        EXPECT_EQ(c.routine(c.a.data(), c.b.data(), c.longueur), c.attendu) << c.nom;
        if (c.antisymetrique) {
            // With the fields swapped, the result must be negated; cases without an order both
            // ways set antisymetrique to false.
            EXPECT_EQ(c.routine(c.b.data(), c.a.data(), c.longueur), -c.attendu) << c.nom << " (swapped)";
        }
    }
}

// Byte runs are decided by the first differing byte, read unsigned, and a length of 0 compares
// nothing. Booleans put false before true; two different true values give 1 both ways (-1 for the
// reversed twin), so those cases skip the swap check.
TEST(Comparaison, Bytes)
{
    Verifier({
        {"A before B", ComparaisonCaracteres, {0x41}, {0x42}, 1, -1},
        {"reversed twin", ComparaisonCaracteresInverses, {0x41}, {0x42}, 1, 1},
        {"length 0", ComparaisonCaracteres, {0x41}, {0x42}, 0, 0},
        {"unsigned bytes", ComparaisonCaracteres, {0xFF}, {0x01}, 1, 1},
        {"first difference decides", ComparaisonCaracteres, {1, 9, 0}, {1, 2, 7}, 3, 1},
        {"equal runs", ComparaisonCaracteres, {1, 2, 3}, {1, 2, 3}, 3, 0},
        {"true after false", ComparaisonBooleens, {0}, {1}, 1, -1},
        // Two different true values each sort after the other.
        {"two true values", ComparaisonBooleens, {1}, {2}, 1, 1, false},
        {"two true values, swapped", ComparaisonBooleens, {2}, {1}, 1, 1, false},
        {"two true values, reversed twin", ComparaisonBooleensInverses, {1}, {2}, 1, -1, false},
        {"false after true, reversed twin", ComparaisonBooleensInverses, {0}, {1}, 1, 1},
    });
}

// 0xFFFFFFFF is above 1 as an unsigned value but is -1 as a signed one. A length of 8 holds two
// values, the first unequal one deciding, and in the last case a length of 6 compares only the
// first whole 4-byte value, leaving bytes 4 and 5 unread.
TEST(Comparaison, Integers)
{
    Verifier({
        {"unsigned 32-bit", ComparaisonCardinaux, Valeurs(0xFFFFFFFFu), Valeurs(1u), 4, 1},
        {"unsigned 32-bit, reversed", ComparaisonCardinauxInverses, Valeurs(0xFFFFFFFFu), Valeurs(1u), 4, -1},
        {"signed 32-bit", ComparaisonEntiers, Valeurs(0xFFFFFFFFu), Valeurs(1u), 4, -1},
        {"signed 32-bit, long", ComparaisonEntiersLongs, Valeurs(-1), Valeurs(1), 4, -1},
        {"signed 32-bit, long reversed", ComparaisonEntiersLongsInverses, Valeurs(-1), Valeurs(1), 4, 1},
        {"little-endian, not byte order", ComparaisonCardinaux, Valeurs(0x00000100u), Valeurs(0x000000FFu), 4, 1},
        {"second value decides", ComparaisonEntiers, Valeurs(5, -7), Valeurs(5, 3), 8, -1},
        {"unsigned 16-bit", ComparaisonMots, Valeurs(std::uint16_t{0x8000}), Valeurs(std::uint16_t{1}), 2, 1},
        {"16-bit run", ComparaisonMots, Valeurs(std::uint16_t{4}, std::uint16_t{1}),
         Valeurs(std::uint16_t{4}, std::uint16_t{2}), 4, -1},
        {"a trailing part is not read", ComparaisonCardinaux, {1, 0, 0, 0, 9, 9}, {1, 0, 0, 0, 0, 0}, 6, 0},
    });
}

// A date NaN or a pair of extended-real NaNs counts as equal, so the next value decides: (NaN, 3)
// against (1, 2) gives 1. For reals, a denormal lies between zero and the smallest normal, an
// unnormal ties with its normal form, and infinity lies above the largest finite value.
TEST(Comparaison, DatesAndReals)
{
    const double maintenant = 46000.5;
    Verifier({
        {"one millisecond earlier", ComparaisonDates, Valeurs(maintenant - UneMilliseconde), Valeurs(maintenant), 8, -1},
        {"reversed twin", ComparaisonDatesInverses, Valeurs(maintenant - UneMilliseconde), Valeurs(maintenant), 8, 1},
        {"negative dates", ComparaisonDates, Valeurs(-2.0), Valeurs(-1.0), 8, -1},
        {"negative before positive", ComparaisonDates, Valeurs(-1.0), Valeurs(0.5), 8, -1},
        {"zeros of both signs", ComparaisonDates, Valeurs(-0.0), Valeurs(0.0), 8, 0},
        {"second pair decides", ComparaisonDates, Valeurs(1.0, 3.0), Valeurs(1.0, 2.0), 16, 1},
        {"a NaN counts as equal", ComparaisonDates, Valeurs(NaN, 3.0), Valeurs(1.0, 2.0), 16, 1},
        {"reals", ComparaisonReels, Reels({DepuisDouble(1.0)}), Reels({DepuisDouble(2.0)}), 10, -1},
        {"negative reals", ComparaisonReels, Reels({DepuisDouble(-2.0)}), Reels({DepuisDouble(-1.0)}), 10, -1},
        {"sign first", ComparaisonReels, Reels({DepuisDouble(-1.0)}), Reels({DepuisDouble(0.25)}), 10, -1},
        {"fractions", ComparaisonReels, Reels({DepuisDouble(0.3)}), Reels({DepuisDouble(0.25)}), 10, 1},
        {"zeros of both signs", ComparaisonReels, Reels({DepuisDouble(-0.0)}), Reels({DepuisDouble(0.0)}), 10, 0},
        {"denormal above zero", ComparaisonReels, Reels({{1, 0}}), Reels({{0, 0}}), 10, 1},
        {"denormal below the smallest normal", ComparaisonReels, Reels({{BitEntier - 1, 0}}), Reels({{BitEntier, 1}}),
         10, -1},
        {"an unnormal equals its normal form", ComparaisonReels, Reels({{BitEntier >> 1, 16384}}),
         Reels({DepuisDouble(1.0)}), 10, 0},
        {"infinity above the largest", ComparaisonReels, Reels({{BitEntier, 0x7FFF}}),
         Reels({{~std::uint64_t{0}, 0x7FFE}}), 10, 1},
        {"a NaN counts as equal", ComparaisonReels, Reels({{BitEntier | 1, 0x7FFF}, DepuisDouble(1.0)}),
         Reels({DepuisDouble(5.0), DepuisDouble(2.0)}), 20, -1},
    });
}

// ComparaisonString folds only ASCII capitals to small letters: '_' (0x5F) sorts before 'a'
// (0x61), though it would sort after 'A' (0x41). With Len 4 a field holds 3 characters, so length
// bytes of 200 or 4 both count as 3. ComparaisonNString compares at most Len characters, folding
// case and stopping at a zero or at the shorter text.
TEST(Comparaison, ShortStrings)
{
    Verifier({
        {"case ignored", ComparaisonString, Court("ABC"), Court("abc"), 0, 0},
        {"a prefix sorts first", ComparaisonString, Court("AB"), Court("ABC"), 0, -1},
        {"first difference decides", ComparaisonString, Court("B"), Court("AB"), 0, 1},
        {"empty first", ComparaisonString, Court(""), Court("A"), 4, -1},
        {"only ASCII letters fold", ComparaisonString, Court("\xC9"), Court("\xE9"), 0, -1},
        {"capitals fold to small letters", ComparaisonString, Court("_"), Court("a"), 0, -1},
        {"length byte above the field's capacity", ComparaisonString, Court("abc", 4, 200), Court("ABC", 4), 4, 0},
        {"length byte at capacity plus one", ComparaisonString, Court("abc", 4, 4), Court("abd", 4), 4, -1},
        {"N: length 3", ComparaisonNString, Court("ABCD"), Court("abcz"), 3, 0},
        {"N: length 4", ComparaisonNString, Court("ABCD"), Court("abcz"), 4, -1},
        {"N: length 0", ComparaisonNString, Court("A"), Court("B"), 0, 0},
        {"N: a zero ends the text", ComparaisonNString, Court(std::string_view("AB\0X", 4)), Court("ab"), 4, 0},
        {"N: a shorter text first", ComparaisonNString, Court("AB"), Court("ABC"), 4, -1},
        {"N: length byte above the characters read", ComparaisonNString, Court("abc", 4, 200), Court("ABC", 4), 3, 0},
    });
}

// ComparaisonChaines stops at Len bytes or at a zero shared by both, with bytes unsigned and case
// counting, so 'a' (0x61) is after 'B' (0x42); ComparaisonAlphabetique upper-cases first and folds
// the accented pairs listed, but keeps 0xF7 apart from 0xD7.
TEST(Comparaison, ZeroTerminatedTexts)
{
    Verifier({
        {"equal up to a shared zero", ComparaisonChaines, Texte(std::string_view("ab\0x", 4)),
         Texte(std::string_view("ab\0y", 4)), 4, 0},
        {"unsigned bytes", ComparaisonChaines, Texte("a\x80"), Texte("a\x7F"), 2, 1},
        {"a shorter text first", ComparaisonChaines, Texte(std::string_view("ab\0", 3)), Texte("abc"), 3, -1},
        {"no zero within the length", ComparaisonChaines, Texte("abcd"), Texte("abce"), 3, 0},
        {"case counts", ComparaisonChaines, Texte("a"), Texte("B"), 1, 1},
        {"upper-cased", ComparaisonAlphabetique, Texte("a"), Texte("B"), 1, -1},
        {"accented letters fold", ComparaisonAlphabetique, Texte("\xE9t\xE9"), Texte("\xC9T\xC9"), 3, 0},
        {"y with diaeresis folds", ComparaisonAlphabetique, Texte("\xFF"), Texte("\x9F"), 1, 0},
        {"oe folds", ComparaisonAlphabetique, Texte("\x9C"), Texte("\x8C"), 1, 0},
        {"the division sign is no letter", ComparaisonAlphabetique, Texte("\xF7"), Texte("\xD7"), 1, 1},
        {"upper-cased, equal up to a zero", ComparaisonAlphabetique, Texte(std::string_view("ab\0x", 4)),
         Texte(std::string_view("AB\0y", 4)), 4, 0},
    });
}

TEST(Comparaison, NameTableHoldsTheSeventeenInOrder)
{
    const TypeNomComparaison attendus[] = {
        {"ComparaisonCaracteres", &ComparaisonCaracteres},
        {"ComparaisonCaracteresInverses", &ComparaisonCaracteresInverses},
        {"ComparaisonString", &ComparaisonString},
        {"ComparaisonNString", &ComparaisonNString},
        {"ComparaisonChaines", &ComparaisonChaines},
        {"ComparaisonAlphabetique", &ComparaisonAlphabetique},
        {"ComparaisonBooleens", &ComparaisonBooleens},
        {"ComparaisonBooleensInverses", &ComparaisonBooleensInverses},
        {"ComparaisonCardinaux", &ComparaisonCardinaux},
        {"ComparaisonMots", &ComparaisonMots},
        {"ComparaisonCardinauxInverses", &ComparaisonCardinauxInverses},
        {"ComparaisonEntiers", &ComparaisonEntiers},
        {"ComparaisonReels", &ComparaisonReels},
        {"ComparaisonEntiersLongs", &ComparaisonEntiersLongs},
        {"ComparaisonEntiersLongsInverses", &ComparaisonEntiersLongsInverses},
        {"ComparaisonDates", &ComparaisonDates},
        {"ComparaisonDatesInverses", &ComparaisonDatesInverses},
    };
    // Both the count and each entry's position are checked, so adding, dropping or moving an entry
    // fails here.
    ASSERT_EQ(TableComparaisons.size(), std::size(attendus));
    for (std::size_t i = 0; i < std::size(attendus); ++i) {
        EXPECT_EQ(TableComparaisons[i].Nom, attendus[i].Nom) << "entry " << i;
        EXPECT_EQ(TableComparaisons[i].Comparaison, attendus[i].Comparaison) << attendus[i].Nom;
    }
}

// Compares as ComparaisonCaracteres does but has another address, so OrdreCoherent cannot
// recognise it as one of the known routines.
std::int32_t ComparaisonInconnue(const void* A, const void* B, std::int32_t Len)
{
    return ComparaisonCaracteres(A, B, Len);
}

// Only three kinds of value leave a comparator without an order, and nothing
// is known of a routine that is not one of the seventeen.
TEST(Comparaison, ConsistentOrderExceptOnValuesThatHaveNone)
{
    // Four dates 8 bytes apart: 1.0, -0.0, infinity and NaN; the arguments read as routine,
    // length, first field, step between fields and count.
    const Octets dates = Valeurs(1.0, -0.0, std::numeric_limits<double>::infinity(), NaN);
    EXPECT_TRUE(OrdreCoherent(&ComparaisonDates, 8, dates.data(), 8, 3));
    // A count of 4 takes in the NaN, which has no order.
    EXPECT_FALSE(OrdreCoherent(&ComparaisonDates, 8, dates.data(), 8, 4));
    // A length of 16 from offset 16 makes one field of infinity and NaN; its second date is NaN.
    EXPECT_FALSE(OrdreCoherent(&ComparaisonDatesInverses, 16, dates.data() + 16, 0, 1)) << "the second of a run";
    // A length of 15 holds only one whole date, the infinity, so the NaN behind it is never read.
    EXPECT_TRUE(OrdreCoherent(&ComparaisonDates, 15, dates.data() + 16, 0, 1)) << "a trailing part is not read";

    // With length 2 and step 2, the fields are (0, 1), (1, 0) and (0, 2).
    const Octets booleens{0, 1, 1, 0, 0, 2};
    EXPECT_TRUE(OrdreCoherent(&ComparaisonBooleens, 2, booleens.data(), 2, 2));
    EXPECT_FALSE(OrdreCoherent(&ComparaisonBooleensInverses, 2, booleens.data(), 2, 3)) << "a true byte of 2";
    // A length of 0 reads nothing, so the byte 2 at index 5 does not count.
    EXPECT_TRUE(OrdreCoherent(&ComparaisonBooleens, 0, booleens.data() + 5, 1, 1));

    // Infinity, 2.0 and a NaN, 10 bytes apart.
    const Octets reels = Reels({{BitEntier, 0x7FFF}, DepuisDouble(2.0), {BitEntier | 1, 0x7FFF}});
    // One 20-byte field reads the infinity and 2.0, and never the NaN behind them.
    EXPECT_TRUE(OrdreCoherent(&ComparaisonReels, 20, reels.data(), 0, 1)) << "an infinity is a number";
    EXPECT_FALSE(OrdreCoherent(&ComparaisonReels, 10, reels.data(), 10, 3));

    // Any bytes at all: the other fourteen order them.
    const Octets uns(12, 0xFF);
    for (const TypeNomComparaison& n : TableComparaisons) {
        const bool nombresOuBooleens = n.Nom.find("Dates") != std::string_view::npos
                                       || n.Nom.find("Booleens") != std::string_view::npos
                                       || n.Nom == "ComparaisonReels";
        // Twelve 0xFF bytes read as three overlapping 10-byte fields: a NaN as a date or an
        // extended real, and true bytes other than 1 as booleans, so only those five routines may
        // refuse and every other one must accept the fields.
        EXPECT_EQ(OrdreCoherent(n.Comparaison, 10, uns.data(), 1, 3), !nombresOuBooleens) << n.Nom;
    }
    EXPECT_FALSE(OrdreCoherent(&ComparaisonInconnue, 1, booleens.data(), 1, 1));
    // Neither an unknown routine nor a null one is known to give an order, so both answer false.
    EXPECT_FALSE(OrdreCoherent(nullptr, 1, booleens.data(), 1, 1));
}

// --- Sort images ------------------------------------------------------------------

std::int32_t SigneImages(TypeComparaison routine, const Octets& a, const Octets& b, std::int32_t longueur)
{
    // The width of one image for this routine and length; a width of 0, as for a length of 0 or
    // -3, skips the memcmp below and gives a tie.
    const std::int32_t largeur = LongueurImageTriable(routine, longueur);
    // One image past the other in one buffer, so that a write past its
    // width shows as a wrong result (and to the address sanitizer at the end).
    Octets images(2 * static_cast<std::size_t>(largeur) + 1, 0xAA);
    const std::uint8_t* champs[2] = {a.data(), b.data()};
    for (int i = 0; i < 2; ++i) {
        // One image for each field, with a count of 1, so the steps given as 0 are never used.
        EXPECT_TRUE(EcrireImagesTriables(routine, longueur, champs[i], 0, 1, images.data() + i * largeur, 0));
    }
    // The 0xAA guard byte after both images must be left as it was.
    EXPECT_EQ(images.back(), 0xAA) << "written past the images";
    const int r = largeur == 0 ? 0 : std::memcmp(images.data(), images.data() + largeur, largeur);
    // The memcmp result is cut to -1, 0 or 1 to match the comparator's scale.
    return (r > 0) - (r < 0);
}

// Every pair of a set of fields: the images order as the comparator does.
void VerifierImages(const char* nom, TypeComparaison routine, std::int32_t longueur, const std::vector<Octets>& champs)
{
    // Every ordered pair, each field against itself included, so ties must give equal images too.
    for (const Octets& a : champs) {
        for (const Octets& b : champs)
            ASSERT_EQ(SigneImages(routine, a, b, longueur), routine(a.data(), b.data(), longueur)) << nom;
    }
}

TEST(ImageTriable, OrdersAsTheComparator)
{
    std::vector<Octets> courtes;
    for (std::string_view texte : {"", "a", "A", "ab", "aB", "Ab", "abc", "ABD", "_", "`", "[", "{", "@"})
        courtes.push_back(Court(texte, 4));
    // Bytes above 127 do not fold; zero characters inside the length count.
    for (std::string_view texte : {std::string_view("\xC9"), std::string_view("\xE9"), std::string_view("a\xFF"),
                                   std::string_view("a\0", 2), std::string_view("\0", 1)})
        courtes.push_back(Court(texte, 4));
    // Length bytes beyond the field's capacity count as its capacity.
    for (int longueur : {4, 5, 200, 255}) {
        courtes.push_back(Court("abc", 4, longueur));
        courtes.push_back(Court("ABd", 4, longueur));
    }
    // The same fields at lengths 1 and 2 shrink the capacity, so more of them tie and their images
    // must tie as well.
    VerifierImages("short strings", ComparaisonString, 4, courtes);
    VerifierImages("short strings, one byte", ComparaisonString, 1, courtes);
    VerifierImages("short strings, two bytes", ComparaisonString, 2, courtes);

    std::vector<Octets> octets;
    // The first two bytes take unsigned extremes and the sign bit 0x80, the other six stay zero,
    // and the same fields are read as bytes, words, cardinals and signed integers.
    for (std::uint8_t a : {0, 1, 0x7F, 0x80, 0xFF}) {
        for (std::uint8_t b : {0, 2, 0x80})
            octets.push_back(Octets{a, b, 0, 0, 0, 0, 0, 0});
    }
    VerifierImages("bytes", ComparaisonCaracteres, 2, octets);
    VerifierImages("bytes, reversed", ComparaisonCaracteresInverses, 2, octets);
    VerifierImages("bytes, no length", ComparaisonCaracteres, 0, octets);
    VerifierImages("bytes, negative length", ComparaisonCaracteres, -3, octets);
    // A length of 3 holds one whole word; the third byte is not part of the comparison.
    VerifierImages("words, a trailing byte", ComparaisonMots, 3, octets);
    VerifierImages("cardinals", ComparaisonCardinaux, 8, octets);
    VerifierImages("cardinals, reversed", ComparaisonCardinauxInverses, 8, octets);
    VerifierImages("integers", ComparaisonEntiers, 8, octets);
    // A length of 7 holds one whole 4-byte value, as does the length of 4 below.
    VerifierImages("long integers", ComparaisonEntiersLongs, 7, octets);
    VerifierImages("long integers, reversed", ComparaisonEntiersLongsInverses, 4, octets);

    std::vector<Octets> booleens;
    // Only 0 and 1, the two boolean bytes that have an order.
    for (std::uint8_t a : {0, 1}) {
        for (std::uint8_t b : {0, 1})
            booleens.push_back(Octets{a, b});
    }
    VerifierImages("booleans", ComparaisonBooleens, 2, booleens);
    VerifierImages("booleans, reversed", ComparaisonBooleensInverses, 2, booleens);

    const double infini = std::numeric_limits<double>::infinity();
    const double plusPetit = std::numeric_limits<double>::denorm_min();
    std::vector<Octets> dates;
    // Zeros of both signs must give equal images; the infinities, the smallest denormals and 1e300
    // probe the ends of the range, each paired with a second date.
    for (double a : {0.0, -0.0, 1.0, -1.0, 45000.5, -45000.5, infini, -infini, plusPetit, -plusPetit, 1e300}) {
        for (double b : {0.0, -0.0, 2.0})
            dates.push_back(Valeurs(a, b));
    }
    VerifierImages("dates", ComparaisonDates, 16, dates);
    VerifierImages("dates, reversed", ComparaisonDatesInverses, 16, dates);
    // A length of 12 holds only the first date, so the second one must not change the images.
    VerifierImages("dates, a trailing part", ComparaisonDates, 12, dates);
}

TEST(ImageTriable, NoneWhereBytesCannotOrderAsTheComparator)
{
    // memcmp cannot reproduce these comparators' order at any length, so each has no image width.
    for (TypeComparaison routine : {&ComparaisonNString, &ComparaisonChaines, &ComparaisonAlphabetique,
                                    &ComparaisonReels})
        EXPECT_EQ(LongueurImageTriable(routine, 8), -1);
    // A length of 0 gives ComparaisonString no capacity to size the image with.
    EXPECT_EQ(LongueurImageTriable(&ComparaisonString, 0), -1) << "a short string of any capacity";
    EXPECT_EQ(LongueurImageTriable(nullptr, 4), -1);

    Octets images(32, 0);
    const Octets dates = Valeurs(1.0, NaN, 2.0);
    // The second of the three dates is a NaN, so no images can be written for the run.
    EXPECT_FALSE(EcrireImagesTriables(&ComparaisonDates, 8, dates.data(), 8, 3, images.data(), 8))
        << "a date that is not a number";
    // The one 16-byte field ends with that NaN.
    EXPECT_FALSE(EcrireImagesTriables(&ComparaisonDatesInverses, 16, dates.data(), 0, 1, images.data(), 0));
    const Octets vrais{1, 2};
    EXPECT_FALSE(EcrireImagesTriables(&ComparaisonBooleens, 1, vrais.data(), 1, 2, images.data(), 1))
        << "two true values, each after the other";
    // A count of 1 reads only the byte 1, which orders.
    EXPECT_TRUE(EcrireImagesTriables(&ComparaisonBooleens, 1, vrais.data(), 1, 1, images.data(), 1));
}

} // namespace
} // namespace orvane
