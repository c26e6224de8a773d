#include "server/EcrServr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

TEST(TexteMode, EachStateHasItsText)
{
    struct Cas {
        int Etat;
        const char* Attendu;
    };
    const Cas Table[] = {
        {0, "Modification"}, {1, "Consultation"}, {2, "Connection"},
        {3, "Connection"},   {4, ""},             {5, ""},
        {255, ""},
    };
    for (const auto& C : Table)
        EXPECT_EQ(TexteMode(static_cast<std::uint8_t>(C.Etat)), QString::fromUtf8(C.Attendu))
            << "state " << C.Etat;
}

constexpr double Heure = 1.0 / 24;
constexpr double Minute = Heure / 60;
constexpr double Seconde = Minute / 60;
constexpr double Ms = Seconde / 1000;

TEST(TexteTempsConnecte, ElapsedTimes)
{
    // A stamp late in a day, so that the differences cross midnight as real
    // connections do; the fractional part of a date-time is not exact.
    const double Admission = 45000.0 + 23 * Heure + 17 * Minute;
    struct Cas {
        const char* Nom;
        double Ecart;
        const char* Attendu;
    };
    const Cas Table[] = {
        {"just admitted", 0, "00:00:00"},
        {"five minutes", 5 * Minute, "00:05:00"},
        {"time of day", 1 * Heure + 5 * Minute + 9 * Seconde, "01:05:09"},
        {"just under a day", 23 * Heure + 59 * Minute + 59 * Seconde, "23:59:59"},
        {"26 hours", 26 * Heure, "1 jour 02:00:00"},
        {"50 hours", 50 * Heure, "2 jours 02:00:00"},
        {"exactly two days", 48 * Heure, "2 jours 00:00:00"},
        {"ten days", 10.0 + 3 * Seconde, "10 jours 00:00:03"},
        {"milliseconds are not seconds", 999 * Ms, "00:00:00"},
        // Rounded once: a difference a hair short of a day is a whole day,
        // never "24:00:00" and never "23:59:59" beside a day count of 0.
        {"a hair short of a day", 1.0 - 1e-10, "1 jour 00:00:00"},
        {"a hair short of a minute", Minute - 1e-11, "00:01:00"},
        {"clock put back", -5 * Minute, "00:00:00"},
    };
    for (const auto& C : Table)
        EXPECT_EQ(TexteTempsConnecte(Admission + C.Ecart, Admission), QString::fromUtf8(C.Attendu))
            << C.Nom;
}

TEST(TexteTempsConnecte, StampsThatAreNotTimes)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Infini = std::numeric_limits<double>::infinity();
    EXPECT_EQ(TexteTempsConnecte(45000.0, NaN), QString());
    EXPECT_EQ(TexteTempsConnecte(45000.0, -Infini), QString());
    EXPECT_EQ(TexteTempsConnecte(45000.0, Infini), QString());
    // A record admitted with no stamp at all (0) is shown, not hidden: the
    // operator sees a connection that is obviously wrong.
    EXPECT_EQ(TexteTempsConnecte(45000.5, 0.0), QString("45000 jours 12:00:00"));
    // Absurd stamps far in the past stay finite and readable.
    EXPECT_FALSE(TexteTempsConnecte(45000.0, -1e300).isEmpty());
}

} // namespace
} // namespace orvane
