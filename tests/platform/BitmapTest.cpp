/*
 * Tests for Bitmap. Self-assignment, copying, drawing, resizing and clearing are checked, with
 * each change counted through OnChange. Masking one colour to transparency is checked, including a
 * system colour that is resolved first. A failed load must leave the image unchanged.
 */
#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

using namespace orvane::platform;

TEST(Bitmap, AffectationsEtNotifications)
{
    Bitmap b(4, 3);
    int changements = 0;
    b.OnChange = [&changements] { ++changements; };
    b.SetPixel(1, 1, clRed);

    // Assigning a bitmap to itself keeps its pixels and still notifies.
    b.Assign(&b);
    b = b;
    EXPECT_EQ(b.Width(), 4);
    EXPECT_EQ(b.Pixel(1, 1), clRed);
    // The count is 3: SetPixel, Assign(&b) and b = b notify once each.
    EXPECT_EQ(changements, 3);

    Bitmap copie(b);
    // A copy does not carry the source's OnChange callback.
    EXPECT_FALSE(copie.OnChange);
    EXPECT_EQ(copie.Pixel(1, 1), clRed);

    b.Dessiner([](Canvas& c) {
        c.Brush.Color = clBlue;
        c.FillRect(TRect{0, 0, 2, 2});
    });
    EXPECT_EQ(changements, 4);
    EXPECT_EQ(b.Pixel(1, 1), clBlue);
    EXPECT_EQ(copie.Pixel(1, 1), clRed) << "a copy does not share later drawing";

    // Resizing keeps the pixels that overlap the old area and paints the new area white. Reading
    // outside the bitmap gives black.
    b.SetSize(6, 2);
    EXPECT_EQ(b.Pixel(0, 0), clBlue);
    EXPECT_EQ(b.Pixel(5, 1), clWhite);
    EXPECT_EQ(b.Pixel(9, 9), clBlack);

    b.Assign(nullptr);
    EXPECT_TRUE(b.Empty());
    // The count goes from 4 to 6, because SetSize and Assign(nullptr) notify once each.
    EXPECT_EQ(changements, 6);
    EXPECT_TRUE(Bitmap(0, 5).Empty());
}

TEST(Bitmap, MasqueDeLaCouleurTransparente)
{
    Bitmap b(2, 1);
    b.SetPixel(0, 0, 0xC3C3C3);
    b.SetPixel(1, 0, clGreen);
    const QImage masquee = b.Masquee(0xC3C3C3);
    EXPECT_EQ(qAlpha(masquee.pixel(0, 0)), 0);
    EXPECT_EQ(masquee.pixel(1, 0), qRgb(0, 0x80, 0));
    // A system colour is resolved before the comparison.
    b.SetPixel(0, 0, clSilver);
    // clSilver resolves to the same value as clBtnFace, so that pixel is masked out.
    EXPECT_EQ(qAlpha(b.Masquee(clBtnFace).pixel(0, 0)), 0);
    EXPECT_TRUE(Bitmap().Masquee(clRed).isNull());
}

TEST(Bitmap, UnFichierIllisibleLaisseLImageIntacte)
{
    Bitmap b(3, 3);
    EXPECT_FALSE(b.LoadFromFile(QStringLiteral("/nonexistent/feu.bmp")));
    EXPECT_EQ(b.Width(), 3);
}
