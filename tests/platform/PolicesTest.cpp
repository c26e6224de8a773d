/*
 * Checks the conversions between font points and pixels: MulDiv rounds a scaled quotient half away
 * from zero, and TFont keeps its height as negative pixels and derives its size in points from the
 * global pixels per inch.
 */
#include <gtest/gtest.h>

#include "platform/Polices.h"

#include <QFontInfo>

using namespace orvane::platform;

TEST(Polices, MulDivArrondiALaMoitieLoinDeZero)
{
    struct Cas {
        int a, b, c, r;
    };
    // 10*96/72 is 13.33, so 13; 3*1/2 is 1.5, so 2, and -3*1/2 gives -2; a zero divisor gives -1.
    const Cas cas[] = {{10, 96, 72, 13}, {9, 96, 72, 12}, {12, 96, 72, 16}, {24, 96, 72, 32}, {32, 72, 96, 24},
                       {32, 72, 120, 19}, {3, 1, 2, 2},   {-3, 1, 2, -2},  {3, -1, 2, -2},  {5, 5, 0, -1}};
    for (const Cas& c : cas)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.r) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Polices, TaillesEnPointsEtHauteursEnPixels)
{
    TFont defaut;
    EXPECT_EQ(defaut.Name(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(defaut.Size(), 8);
    // 8 points at 96 pixels per inch are 8*96/72 = 10.67, so 11 pixels, stored negative.
    EXPECT_EQ(defaut.Height(), -11);
    EXPECT_EQ(defaut.Color(), clWindowText);

    TFont arial(QStringLiteral("Arial"), 10, fsBold, clWhite);
    EXPECT_EQ(arial.Height(), -13);
    const QFont qt = arial.VersQFont();
    EXPECT_EQ(qt.pixelSize(), 13);
    EXPECT_TRUE(qt.bold());
    EXPECT_EQ(QFontInfo(qt).family(), QStringLiteral("Liberation Sans"));

    TFont test;
    // 32*72/96 is 24 points; at 120 pixels per inch 32*72/120 is 19.2, so 19.
    test.SetHeight(-32);
    EXPECT_EQ(test.Size(), 24);
    DefinirPixelsParPouce(120);
    EXPECT_EQ(test.Size(), 19);
    // The pixels per inch are global, so 96 is put back for the tests that follow.
    DefinirPixelsParPouce(96);

    const TFont retour = TFont::DepuisQFont(qt, clRed);
    EXPECT_EQ(retour.Height(), -13);
    EXPECT_TRUE(retour.Has(fsBold));
    EXPECT_EQ(retour.Color(), clRed);
}
