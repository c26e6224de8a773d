#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvane {

// Key comparators of the indexed table. A and B address the same field in two
// records; Len is the field's declared length in bytes. The result is -1 when
// A sorts first, 0 when equal, +1 when A sorts after B; the `Inverses` twins
// give the opposite sign so that an index keyed on them runs descending.
// No routine reads outside Len bytes, with two exceptions for short strings:
// ComparaisonString reads a short string of any capacity when Len is 0, and
// ComparaisonNString reads the length byte and at most Len characters.
using TypeComparaison = std::int32_t (*)(const void* A, const void* B, std::int32_t Len);

// Len bytes as unsigned values.
std::int32_t ComparaisonCaracteres(const void* A, const void* B, std::int32_t Len);
std::int32_t ComparaisonCaracteresInverses(const void* A, const void* B, std::int32_t Len);

// Two short strings (length byte then characters), ASCII capitals folded to
// small letters; a text that begins the other sorts first. When Len > 0 the
// field holds Len bytes, so a length byte above Len - 1 counts as Len - 1.
std::int32_t ComparaisonString(const void* A, const void* B, std::int32_t Len);

// Two short strings, each ending at its length or at a zero character,
// compared on at most Len characters with ASCII letters of either case alike.
std::int32_t ComparaisonNString(const void* A, const void* B, std::int32_t Len);

// Zero-terminated texts of at most Len bytes, as unsigned bytes.
std::int32_t ComparaisonChaines(const void* A, const void* B, std::int32_t Len);

// As ComparaisonChaines, after upper-casing in the Windows-1252 character set
// (letters with accents included).
std::int32_t ComparaisonAlphabetique(const void* A, const void* B, std::int32_t Len);

// Len bytes as booleans: false (0) before true (any other value).
std::int32_t ComparaisonBooleens(const void* A, const void* B, std::int32_t Len);
std::int32_t ComparaisonBooleensInverses(const void* A, const void* B, std::int32_t Len);

// Runs of little-endian integers: unsigned 32-bit, unsigned 16-bit, signed 32-bit.
std::int32_t ComparaisonCardinaux(const void* A, const void* B, std::int32_t Len);
std::int32_t ComparaisonMots(const void* A, const void* B, std::int32_t Len);
std::int32_t ComparaisonCardinauxInverses(const void* A, const void* B, std::int32_t Len);
std::int32_t ComparaisonEntiers(const void* A, const void* B, std::int32_t Len);

// Runs of 10-byte x87 extended reals; a NaN compares equal to anything.
std::int32_t ComparaisonReels(const void* A, const void* B, std::int32_t Len);

std::int32_t ComparaisonEntiersLongs(const void* A, const void* B, std::int32_t Len);
std::int32_t ComparaisonEntiersLongsInverses(const void* A, const void* B, std::int32_t Len);

// Runs of date-times (8-byte IEEE doubles); a NaN compares equal to anything.
std::int32_t ComparaisonDates(const void* A, const void* B, std::int32_t Len);
std::int32_t ComparaisonDatesInverses(const void* A, const void* B, std::int32_t Len);

// Sort images: a fixed number of bytes per field, written so that memcmp of
// two images has the sign the comparator gives on the two fields, and equal
// images mean equal fields. They let a bulk sort compare plain bytes. Not every
// comparator has one: LongueurImageTriable gives the image's width for the
// comparator and Len, or -1 when it has none (ComparaisonString with Len 0,
// the zero-terminated texts, the extended reals).
std::int32_t LongueurImageTriable(TypeComparaison Comparaison, std::int32_t Len);

// Writes the images of Nombre fields, the first at A and the others Pas bytes
// apart, to Images, one every PasImages bytes (LongueurImageTriable bytes
// each). False when a field has none: a date that is not a number compares
// equal to everything, and two different true booleans each after the other,
// which no image can express; the images written are then meaningless.
bool EcrireImagesTriables(TypeComparaison Comparaison, std::int32_t Len, const void* A, std::size_t Pas,
                          std::uint32_t Nombre, std::uint8_t* Images, std::size_t PasImages);

// Whether Comparaison gives the Nombre fields (the first at A, the others Pas
// bytes apart) one consistent order, so that sorting them gives what adding
// them to a sorted index one by one gives. Each of the seventeen routines
// does, except on a date or an extended real that is not a number (equal to
// everything) and on a boolean byte other than 0 and 1 (two different true
// values each sort after the other). False for any other routine: nothing is
// known of its order.
bool OrdreCoherent(TypeComparaison Comparaison, std::int32_t Len, const void* A, std::size_t Pas,
                   std::uint32_t Nombre);

// The seventeen routines by name, in their fixed order.
struct TypeNomComparaison {
    std::string_view Nom;
    TypeComparaison Comparaison;
};

inline constexpr std::array<TypeNomComparaison, 17> TableComparaisons{{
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
}};

} // namespace orvane
