/*
 * Checks that CoderSecret turns a zero-ended text of up to 12 characters, held in 13 bytes, into a
 * 16-byte code that DecoderSecret turns back, that two pinned codes stay fixed, and that every
 * code opens with the same four bytes. Further cases check that results do not depend on the
 * shared draw generator's earlier state, that bytes behind the text's zero change the code but not
 * the decoded text, and that any 16 bytes decode to some text. The last cases check that Brouiller
 * undoes itself and keeps the first four bytes, and that BrouillerBloc writes the scrambled bytes
 * after those four and zero-fills the rest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "base/Aleas.h"
#include "base/Codages.h"
#include "base/Cryptage.h"

namespace {

using orvane::CoderSecret;
using orvane::DecoderSecret;
using orvane::TypeSecretCode;
using orvane::TypeTexteSecret;

// strncpy copies at most 12 characters; the zero-initialised array keeps byte 12, and every byte
// after a shorter text, at zero, so the result is always terminated.
TypeTexteSecret Texte(const char* clair)
{
    TypeTexteSecret texte{};
    std::strncpy(texte.data(), clair, 12);
    return texte;
}

// Zero-initialised, so any code byte that CoderSecret leaves unwritten reads as zero in the
// comparisons.
TypeSecretCode Coder(const TypeTexteSecret& texte)
{
    TypeSecretCode code{};
    CoderSecret(texte, code);
    return code;
}

TypeTexteSecret Decoder(const TypeSecretCode& code)
{
    TypeTexteSecret texte;
    // Filled with '?' first, so a byte that DecoderSecret leaves unwritten cannot pass the length
    // and zero-tail checks as a zero.
    texte.fill('?');
    DecoderSecret(code, texte);
    return texte;
}

// The four bytes that every code is expected to start with, whatever the text.
constexpr std::array<std::uint8_t, 4> Entete{0x6D, 0x2E, 0xA6, 0x47};

TEST(CodagesTest, EveryTextComesBackForEveryLengthAndByte)
{
    // Each text byte is (octet - 1 + 37 * i) % 255 + 1, which is always within 1..255, so no zero
    // falls inside the text; octet 1 gives 1, 38, 75, ... The zero at index longueur, kept from
    // texte{}, ends it.
    for (int longueur = 0; longueur <= 12; ++longueur) {
        for (int octet = 1; octet <= 255; ++octet) {
            TypeTexteSecret texte{};
            for (int i = 0; i < longueur; ++i)
                texte[i] = static_cast<char>((octet - 1 + 37 * i) % 255 + 1);
            // Bytes behind the end of the text carry no meaning.
            for (int i = longueur + 1; i < 13; ++i)
                texte[i] = static_cast<char>(octet);
            const TypeTexteSecret lu = Decoder(Coder(texte));
            // The decoded text must end exactly where the original did, hold the same bytes, and
            // be zero up to its last byte.
            ASSERT_EQ(std::strlen(lu.data()), static_cast<std::size_t>(longueur)) << longueur << ' ' << octet;
            ASSERT_EQ(std::memcmp(lu.data(), texte.data(), longueur), 0) << longueur << ' ' << octet;
            ASSERT_TRUE(std::all_of(lu.begin() + longueur, lu.end(), [](char c) { return c == 0; }));
        }
    }
}

// Pinned: stored files hold these bytes. If this fails, the cipher changed and
// no control file written before can be read.
TEST(CodagesTest, FormsAreFixedForGood)
{
    struct Cas {
        const char* clair;
        TypeSecretCode code;
    };
    const Cas cas[] = {
        {"secret", {0x6D, 0x2E, 0xA6, 0x47, 0xE7, 0x47, 0xB1, 0x1F, 0x04, 0x00, 0x18, 0xB8, 0x3B, 0x26, 0x03, 0xCE}},
        {"ABCDEFGHIJKL",
         {0x6D, 0x2E, 0xA6, 0x47, 0xD5, 0x60, 0x91, 0x29, 0x24, 0x32, 0x5F, 0xF0, 0x72, 0x6C, 0x48, 0x82}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.clair);
        // Both directions are checked: the text must still code to the stored bytes, and the
        // stored bytes must decode to the text.
        EXPECT_EQ(Coder(Texte(c.clair)), c.code);
        EXPECT_STREQ(Decoder(c.code).data(), c.clair);
    }
}

TEST(CodagesTest, TheHeaderIsConstantAndHasNoZeroByte)
{
    for (const char* clair : {"", "a", "mulag", "MULAG", "ABCDEFGHIJKL"}) {
        const TypeSecretCode code = Coder(Texte(clair));
        EXPECT_TRUE(std::equal(Entete.begin(), Entete.end(), code.begin())) << clair;
    }
    // All four bytes seed the text's scrambling.
    EXPECT_TRUE(std::none_of(Entete.begin(), Entete.end(), [](std::uint8_t o) { return o == 0; }));
}

TEST(CodagesTest, ResultsDoNotDependOnEarlierCalls)
{
    const TypeTexteSecret texte = Texte("Mot2Passe");
    const TypeSecretCode premier = Coder(texte);

    // Reseeding and 5000 draws disturb the shared generator; the same code must still come out, so
    // coding cannot depend on the state that earlier calls left.
    orvane::InitialiserAleas("autre chose");
    for (int i = 0; i < 5000; ++i)
        orvane::TirerAleas();
    Coder(Texte("zzz"));
    EXPECT_EQ(Coder(texte), premier);

    orvane::InitialiserAleas("encore");
    orvane::TirerAleas();
    EXPECT_STREQ(Decoder(premier).data(), "Mot2Passe");
}

TEST(CodagesTest, FormsOfTheSameTextDifferOnlyByTheBytesBehindIt)
{
    TypeTexteSecret a = Texte("abc");
    TypeTexteSecret b = Texte("abc");
    EXPECT_EQ(Coder(a), Coder(b));
    // Index 8 lies behind the zero at index 3: it changes the code, yet both codes decode to
    // "abc".
    b[8] = 'x';
    EXPECT_NE(Coder(a), Coder(b));
    EXPECT_EQ(Decoder(Coder(a)), Decoder(Coder(b)));
    // Letter case is the callers' business.
    EXPECT_NE(Coder(Texte("ABC")), Coder(a));
    EXPECT_STREQ(Decoder(Coder(Texte("ABC"))).data(), "ABC");
}

TEST(CodagesTest, AnySixteenBytesDecipherToSomeText)
{
    // A zero header seeds nothing: the text bytes are the unseeded draws
    // 0x5F26, 0x3191, ... low byte first.
    TypeSecretCode zeros{};
    EXPECT_STREQ(Decoder(zeros).data(), "\x26\x5F\x91\x31\x93\xC3\xB6\x05\x03\x4F\x02\x58");

    TypeSecretCode quelconque;
    for (std::size_t i = 0; i < quelconque.size(); ++i)
        quelconque[i] = static_cast<std::uint8_t>(i * 29 + 7);
    const TypeTexteSecret texte = Decoder(quelconque);
    EXPECT_LE(std::strlen(texte.data()), 12u);
    EXPECT_EQ(texte[12], 0);
}

TEST(CryptageTest, ScramblingTwiceGivesTheBlockBack)
{
    std::array<std::uint8_t, 20> bloc;
    for (std::size_t i = 0; i < bloc.size(); ++i)
        bloc[i] = static_cast<std::uint8_t>(i + 1);
    const auto original = bloc;

    orvane::Brouiller(bloc, 16);
    EXPECT_TRUE(std::equal(bloc.begin(), bloc.begin() + 4, original.begin())) << "the key bytes stay";
    EXPECT_FALSE(std::equal(bloc.begin() + 4, bloc.begin() + 16, original.begin() + 4));
    EXPECT_TRUE(std::equal(bloc.begin() + 16, bloc.end(), original.begin() + 16)) << "nothing past Longueur";
    // A second pass with the same length must restore every byte of the block.
    orvane::Brouiller(bloc, 16);
    EXPECT_EQ(bloc, original);
}

TEST(CryptageTest, NothingBeyondTheBlockIsTouched)
{
    std::array<std::uint8_t, 12> memoire;
    memoire.fill(0xAA);
    // An odd length, and a length past the block: only whole words inside it.
    orvane::Brouiller(std::span(memoire).first(7), 7);
    // The odd byte 6 is left as it was.
    EXPECT_EQ(memoire[6], 0xAA);
    // The span holds 8 bytes, so even a length of 200 touches nothing past byte 7.
    orvane::Brouiller(std::span(memoire).first(8), 200);
    EXPECT_TRUE(std::all_of(memoire.begin() + 8, memoire.end(), [](std::uint8_t o) { return o == 0xAA; }));
}

TEST(CryptageTest, BlockScramblingDropsTheKeyBytes)
{
    std::array<std::uint8_t, 8> source{'k', 'e', 'y', 0, 1, 2, 3, 4};
    std::array<std::uint8_t, 16> destination;
    destination.fill(0xEE);
    orvane::BrouillerBloc(source, destination, 8);

    std::array<std::uint8_t, 8> attendu = source;
    // The expected bytes come from scrambling a copy in place: BrouillerBloc must put bytes 4..7
    // of that copy at the start of the destination and zeros in its other 12 bytes.
    orvane::Brouiller(attendu, 8);
    EXPECT_TRUE(std::equal(destination.begin(), destination.begin() + 4, attendu.begin() + 4));
    EXPECT_TRUE(std::all_of(destination.begin() + 4, destination.end(), [](std::uint8_t o) { return o == 0; }));
}

} // namespace
