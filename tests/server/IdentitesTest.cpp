/*
 * Checks the identities that fill a TypeVersion. VersionProduit resets Complement to 0, while
 * VersionServeur leaves it as it finds it. NumerosVersion joins the three numbers with dots.
 */
#include "server/Identites.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(Identites, ProductIdentity)
{
    TypeVersion V;
    // 77 is set first so that the expectation of 0 below shows VersionProduit overwrites
    // Complement.
    V.Complement = 77;
    VersionProduit(V);
    EXPECT_EQ(V.Nom, QString("Orvane"));
    EXPECT_EQ(V.NumeroVersion, 2);
    EXPECT_EQ(V.SousVersion, 0);
    EXPECT_EQ(V.Revision, 125);
    EXPECT_EQ(V.Complement, 0);
}

TEST(Identites, ServerIdentityLeavesComplementAlone)
{
    TypeVersion V;
    V.Complement = 77;
    VersionServeur(V);
    EXPECT_EQ(V.Nom, QString("Serveur Orvane"));
    EXPECT_EQ(V.NumeroVersion, 2);
    EXPECT_EQ(V.SousVersion, 2);
    EXPECT_EQ(V.Revision, 5);
    EXPECT_EQ(V.Complement, 77);
    EXPECT_EQ(NumerosVersion(V), QString("2.2.5"));
}

TEST(Identites, NumbersWithoutLeadingZeros)
{
    // 0 prints as a single "0" and 304 keeps all its digits, so no number is padded or trimmed.
    TypeVersion V{QStringLiteral("X"), 12, 0, 304, 0};
    EXPECT_EQ(NumerosVersion(V), QString("12.0.304"));
}

} // namespace
} // namespace orvane
