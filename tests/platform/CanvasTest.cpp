/*
 * Tests for Canvas drawing on a QImage filled with Fond. Results are checked with marques, which
 * lists the pixels that differ from Fond, and etendue, which gives their bounding box. The cases
 * follow GDI-like conventions: LineTo leaves out its end point, rectangles exclude Right and
 * Bottom, and dotted, wide, XOR and Not pens are covered. Further cases cover coordinates at the
 * ends of the int range, empty rectangles, the focus rectangle, background mode, DrawText
 * measurement and placement, a canvas with no surface, clipping, transparent bitmaps, and a
 * borrowed painter.
 */
#include <gtest/gtest.h>

#include "platform/Canvas.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <limits>
#include <vector>

using namespace orvane::platform;

namespace {

// The alpha of FF matches what pixel() returns for Format_RGB32, so an untouched pixel compares
// equal to Fond.
constexpr QRgb Fond = 0xFF336699;

QImage surface(int largeur = 40, int hauteur = 30)
{
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    image.fill(Fond);
    return image;
}

// The pixels that differ from the background, as points.
std::vector<QPoint> marques(const QImage& image)
{
    // Points are collected row by row, left to right within a row; expected lists are sorted in
    // the same order before they are compared.
    std::vector<QPoint> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != Fond)
                points.emplace_back(x, y);
    return points;
}

QRect etendue(const QImage& image)
{
    QRect r;
    // A default QRect is null and |= with a null rect yields the other rect. An untouched image
    // therefore gives QRect(), which is what the cases that expect nothing compare against.
    for (const QPoint& p : marques(image))
        r |= QRect(p, QSize(1, 1));
    return r;
}

} // namespace

TEST(Canvas, LineToLaisseDeCoteLePointDArrivee)
{
    struct Cas {
        QPoint depuis, vers;
        std::vector<QPoint> attendus;
    };
    // Each case lists the pixels from the start point up to the end point, with the end itself
    // left out; for example, (2,3) to (6,3) marks x = 2 to 5. A zero-length line draws nothing.
    const Cas cas[] = {
        {{2, 3}, {6, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {{6, 3}, {2, 3}, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}},
        {{4, 1}, {4, 4}, {{4, 1}, {4, 2}, {4, 3}}},
        {{4, 4}, {4, 1}, {{4, 4}, {4, 3}, {4, 2}}},
        {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
        {{5, 5}, {5, 5}, {}},
    };
    for (const Cas& c : cas) {
        QImage image = surface(10, 10);
        {
            Canvas canvas(&image);
            canvas.Pen.Color = clRed;
            canvas.MoveTo(c.depuis.x(), c.depuis.y());
            canvas.LineTo(c.vers.x(), c.vers.y());
            // The pen still moves to the end point, although that point is not drawn.
            EXPECT_EQ(canvas.PenPos(), (TPoint{c.vers.x(), c.vers.y()}));
        }
        std::vector<QPoint> attendus = c.attendus;
        std::sort(attendus.begin(), attendus.end(),
                  [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
        EXPECT_EQ(marques(image), attendus) << c.depuis.x() << "," << c.depuis.y() << " -> " << c.vers.x() << ","
                                            << c.vers.y();
        // clRed must land as pure red, qRgb(255,0,0).
        for (const QPoint& p : c.attendus)
            EXPECT_EQ(image.pixel(p), qRgb(255, 0, 0));
    }
}

TEST(Canvas, StylosPointillesLargesEtOuExclusif)
{
    QImage image = surface(12, 12);
    {
        Canvas canvas(&image);
        canvas.Pen.Style = TPenStyle::psDot;
        canvas.Pen.Color = clWhite;
        canvas.MoveTo(0, 0);
        canvas.LineTo(8, 0);
        // A wide pen: a band centred on the line, the end column left out.
        canvas.Pen = TPen{clBlack, 3};
        canvas.MoveTo(2, 6);
        canvas.LineTo(6, 6);
    }
    // The dotted white line from x = 0 to 8 marks only the even columns 0, 2, 4 and 6, so its
    // extent is QRect(0,0,7,1).
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(image.pixel(x, 0) == qRgb(255, 255, 255), x % 2 == 0 && x < 8) << x;
    EXPECT_EQ(etendue(image), QRect(0, 0, 7, 1) | QRect(2, 5, 4, 3));

    // Drawn twice, an XOR line and a pmNot line leave the surface as it was.
    for (TPenMode mode : {TPenMode::pmXor, TPenMode::pmNot}) {
        QImage dessin = surface(12, 12);
        Canvas canvas(&dessin);
        canvas.Pen = TPen{clWhite, 1, TPenStyle::psDot, mode};
        canvas.MoveTo(1, 2);
        canvas.LineTo(1, 11);
        // The first dot inverts the background: XOR with white gives ~Fond, and pmNot gives the
        // same. Pixel (1,3) falls in a gap of the dot pattern and is left unchanged.
        EXPECT_EQ(canvas.Pixel(1, 2), DepuisQRgb(~Fond & 0xFFFFFF));
        EXPECT_EQ(canvas.Pixel(1, 3), DepuisQRgb(Fond));
        canvas.MoveTo(1, 2);
        canvas.LineTo(1, 11);
        // The second pass inverts the same dots again, which restores Fond.
        EXPECT_TRUE(marques(dessin).empty());
    }
}

// Lines and rectangles whose coordinates or pen width reach the ends of the
// int range: what lies on the surface is drawn, and nothing overflows on the
// way (the sanitizer build stops at an overflow).
TEST(Canvas, LignesEtRectanglesAuxBornesDesEntiers)
{
    constexpr int Min = std::numeric_limits<int>::min();
    constexpr int Max = std::numeric_limits<int>::max();
    struct Ligne {
        const char* nom;
        TPen stylo;
        QPoint depuis, vers;
        QRect attendu; // every pixel of the surface drawn, none else
    };
    const TPen fin{clRed, 1};
    // A pen of width Max reaches about half the int range on each side of the line.
    const TPen large{clRed, Max};
    // A line ending at column 0 leaves that column out, giving QRect(1,5,11,1). A widest-pen line
    // centred at Max-1 or at Min cannot reach rows 0 to 9, so it draws nothing. Centred at -1, its
    // band covers every row.
    const Ligne lignes[] = {
        {"across the whole range", fin, {Min, 3}, {Max, 3}, QRect(0, 3, 12, 1)},
        {"backwards across the whole range", fin, {Max, 4}, {Min, 4}, QRect(0, 4, 12, 1)},
        {"down the whole range", fin, {2, Min}, {2, Max}, QRect(2, 0, 1, 10)},
        {"up the whole range", fin, {2, Max}, {2, Min}, QRect(2, 0, 1, 10)},
        {"ending on the first column", fin, {Max, 5}, {0, 5}, QRect(1, 5, 11, 1)},
        {"the widest pen, across", large, {0, 5}, {6, 5}, QRect(0, 0, 6, 10)},
        {"the widest pen, down", large, {4, 9}, {4, 2}, QRect(0, 2, 12, 7)},
        {"the widest pen, far below", large, {0, Max - 1}, {6, Max - 1}, QRect()},
        {"the widest pen, far above", large, {0, Min}, {6, Min}, QRect()},
        {"the widest pen, just above", large, {0, -1}, {6, -1}, QRect(0, 0, 6, 10)},
        {"the widest pen, far right", large, {Max, 0}, {Max, 8}, QRect()},
    };
    for (const Ligne& l : lignes) {
        QImage image = surface(12, 10);
        {
            Canvas canvas(&image);
            canvas.Pen = l.stylo;
            canvas.MoveTo(l.depuis.x(), l.depuis.y());
            canvas.LineTo(l.vers.x(), l.vers.y());
        }
        EXPECT_EQ(etendue(image), l.attendu) << l.nom;
        // The pixel count must equal the box's area, so the drawn pixels fill the box with no
        // holes.
        EXPECT_EQ(marques(image).size(), static_cast<std::size_t>(l.attendu.width() * l.attendu.height())) << l.nom;
    }

    struct Rectangle {
        const char* nom;
        TRect r;
        QRect rempli;
        QRect encadre;
    };
    // A frame over the whole range puts all four edges off the surface, so nothing is drawn. For
    // (3,4,Max,Max), only the left and top edges land on the surface, and their extent is
    // QRect(3,4,9,6). For (Min,Min,3,4), the right edge is at x = 2 and the bottom at y = 3, which
    // gives QRect(0,0,3,4).
    const Rectangle rectangles[] = {
        {"the whole range", {Min, Min, Max, Max}, QRect(0, 0, 12, 10), QRect()},
        {"from the middle to the far corner", {3, 4, Max, Max}, QRect(3, 4, 9, 6), QRect(3, 4, 9, 6)},
        {"from the far corner to the middle", {Min, Min, 3, 4}, QRect(0, 0, 3, 4), QRect(0, 0, 3, 4)},
    };
    for (const Rectangle& c : rectangles) {
        QImage image = surface(12, 10);
        {
            Canvas canvas(&image);
            canvas.Brush.Color = clRed;
            canvas.FillRect(c.r);
        }
        EXPECT_EQ(etendue(image), c.rempli) << c.nom;
        QImage cadre = surface(12, 10);
        {
            Canvas canvas(&cadre);
            canvas.Brush.Color = clRed;
            canvas.FrameRect(c.r);
            // Pixels at the extreme coordinates fall off the surface; the expected extents show
            // they add nothing.
            canvas.SetPixel(Max, Max, clRed);
            canvas.SetPixel(Min, Min, clRed);
        }
        EXPECT_EQ(etendue(cadre), c.encadre) << c.nom;
    }
}

TEST(Canvas, RectanglesVidesOuRenversesNeDessinentRien)
{
    // These are a zero-width rectangle, a zero-height one, one with left and right swapped, and
    // one with top and bottom swapped.
    const TRect rectangles[] = {{5, 5, 5, 10}, {5, 5, 10, 5}, {10, 5, 5, 10}, {5, 10, 10, 5}};
    for (const TRect& r : rectangles) {
        QImage image = surface();
        Canvas canvas(&image);
        canvas.Brush.Color = clRed;
        canvas.FillRect(r);
        canvas.FrameRect(r);
        canvas.Rectangle(r);
        canvas.DrawFocusRect(r);
        TRect texte = r;
        canvas.DrawText(QStringLiteral("Texte"), texte, DT_LEFT);
        EXPECT_TRUE(marques(image).empty()) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
}

TEST(Canvas, RemplissageCadreEtRectangle)
{
    QImage image = surface();
    {
        Canvas canvas(&image);
        canvas.Brush.Color = clBtnFace;
        canvas.FillRect(TRect{2, 3, 6, 5});
    }
    EXPECT_EQ(etendue(image), QRect(2, 3, 4, 2));
    // clBtnFace resolves to 0xC0C0C0 when the rectangle is filled.
    EXPECT_EQ(image.pixel(2, 3), qRgb(0xC0, 0xC0, 0xC0));

    image = surface();
    {
        Canvas canvas(&image);
        canvas.Brush.Color = clYellow;
        canvas.Pen.Color = clBlack;
        // The rectangle covers x = 1 to 5 and y = 1 to 4. Its outline uses the black pen and its
        // interior the yellow brush.
        canvas.Rectangle(TRect{1, 1, 6, 5});
    }
    EXPECT_EQ(etendue(image), QRect(1, 1, 5, 4));
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(5, 4), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(3, 2), qRgb(255, 255, 0));
}

TEST(Canvas, LeRectangleDeFocusInverseUnPixelSurDeuxEtSeDefaitRedessine)
{
    QImage image = surface(20, 20);
    Canvas canvas(&image);
    const TRect r{2, 2, 12, 8};
    canvas.DrawFocusRect(r);
    // The inverted colour keeps alpha FF, matching pixel() on this format.
    const QRgb inverse = ~Fond | 0xFF000000;
    int inverses = 0;
    for (const QPoint& p : marques(image)) {
        EXPECT_EQ(image.pixel(p), inverse);
        // Only pixels where x + y is even are inverted, which gives a checkerboard along the
        // border.
        EXPECT_EQ((p.x() + p.y()) % 2, 0);
        EXPECT_TRUE(p.x() == 2 || p.x() == 11 || p.y() == 2 || p.y() == 7) << p.x() << "," << p.y();
        ++inverses;
    }
    // On the border x = 2 to 11, y = 2 to 7, the count is 5 on the top row, 5 on the bottom, 2 on
    // the left side and 2 on the right, for 14.
    EXPECT_EQ(inverses, 14);
    // Drawing the rectangle again inverts the same pixels back, so the surface returns to Fond.
    canvas.DrawFocusRect(r);
    EXPECT_TRUE(marques(image).empty());
}

TEST(Canvas, ModeDuFondSuitLaBrosseSaufSiOnLeChange)
{
    Canvas canvas;
    EXPECT_EQ(canvas.BkMode(), TBkMode::Opaque);
    canvas.Brush.Style = TBrushStyle::bsClear;
    // SetBkMode returns the mode that was in effect. With a clear brush that is Transparent,
    // although no mode had been set.
    EXPECT_EQ(canvas.SetBkMode(TBkMode::Opaque), TBkMode::Transparent);
    EXPECT_EQ(canvas.BkMode(), TBkMode::Opaque);
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = clRed;
    EXPECT_EQ(canvas.SetBkMode(TBkMode::Transparent), TBkMode::Opaque);

    // Opaque text fills its cell in the brush colour; transparent text does not.
    for (bool opaque : {true, false}) {
        QImage image = surface(60, 30);
        Canvas dessin(&image);
        dessin.Font = TFont(QStringLiteral("Arial"), 10);
        dessin.Brush.Color = clLime;
        dessin.Brush.Style = opaque ? TBrushStyle::bsSolid : TBrushStyle::bsClear;
        dessin.TextOut(2, 2, QStringLiteral("i"));
        // Pixel (2,2) is the top-left of the text cell. It is filled with the lime brush only when
        // the brush is opaque.
        EXPECT_EQ(image.pixel(2, 2) == qRgb(0, 255, 0), opaque);
        // TextOut advances the pen position by the width of the text.
        EXPECT_EQ(dessin.PenPos(), (TPoint{2 + dessin.TextWidth(QStringLiteral("i")), 2}));
    }
}

TEST(Canvas, DrawTextMesureCommeWin32)
{
    Canvas canvas;
    canvas.Font = TFont(QStringLiteral("Arial"), 10, fsBold);
    const int hauteur = canvas.TextHeight(QStringLiteral("Wg"));
    ASSERT_GT(hauteur, 10);

    TRect r{5, 7, 500, 7};
    // DT_CALCRECT draws nothing and returns the height. It keeps Left and Top and sets Right and
    // Bottom from the measured text.
    EXPECT_EQ(canvas.DrawText(QStringLiteral("Annuler"), r, DT_CALCRECT), hauteur);
    EXPECT_EQ(r, (TRect{5, 7, 5 + canvas.TextWidth(QStringLiteral("Annuler")), 7 + hauteur}));

    // The accelerator's "&" takes no room; "&&" shows one "&"; DT_NOPREFIX
    // keeps the text as it is.
    struct Cas {
        QString texte;
        unsigned format;
        QString montre;
    };
    // A lone trailing "&" shows nothing, so "Fin&" measures as "Fin".
    const Cas prefixes[] = {
        {QStringLiteral("&Oui"), 0, QStringLiteral("Oui")},
        {QStringLiteral("A&&B"), 0, QStringLiteral("A&B")},
        {QStringLiteral("Fin&"), 0, QStringLiteral("Fin")},
        {QStringLiteral("&Oui"), DT_NOPREFIX, QStringLiteral("&Oui")},
    };
    for (const Cas& c : prefixes) {
        TRect m{0, 0, 300, 0};
        canvas.DrawText(c.texte, m, DT_CALCRECT | DT_SINGLELINE | c.format);
        EXPECT_EQ(m.Width(), canvas.TextWidth(c.montre)) << c.texte.toStdString();
    }

    // Lines break at line feeds (CR LF counted once) unless single line, and
    // at spaces with DT_WORDBREAK; a word wider than the room keeps its line.
    TRect lignes{0, 0, 300, 0};
    // Three lines make the height 3 × hauteur, and the width is that of the widest line.
    canvas.DrawText(QStringLiteral("un\r\ndeux\ntrois"), lignes, DT_CALCRECT);
    EXPECT_EQ(lignes.Height(), 3 * hauteur);
    EXPECT_EQ(lignes.Width(), std::max({canvas.TextWidth(QStringLiteral("un")), canvas.TextWidth(QStringLiteral("deux")),
                                        canvas.TextWidth(QStringLiteral("trois"))}));
    TRect une{0, 0, 300, 0};
    canvas.DrawText(QStringLiteral("un\ndeux"), une, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(une.Height(), hauteur);
    EXPECT_EQ(une.Width(), canvas.TextWidth(QStringLiteral("undeux")));

    const int deuxMots = canvas.TextWidth(QStringLiteral("mm mm"));
    // At full width, "mm mm" fits on the first line and "mm" goes to a second line. One pixel
    // narrower, each word takes a line of its own, giving 3 lines as wide as "mm".
    for (int marge : {0, -1}) {
        TRect coupe{0, 0, deuxMots + marge, 0};
        canvas.DrawText(QStringLiteral("mm mm  mm"), coupe, DT_CALCRECT | DT_WORDBREAK);
        EXPECT_EQ(coupe.Height(), (marge == 0 ? 2 : 3) * hauteur) << marge;
        EXPECT_EQ(coupe.Width(), marge == 0 ? deuxMots : canvas.TextWidth(QStringLiteral("mm")));
    }
    const int largeurMot = canvas.TextWidth(QStringLiteral("utilisateurs"));
    TRect etroit{0, 0, 3, 0};
    // At a width of 3, the word cannot break, so the rectangle grows to the word's width.
    canvas.DrawText(QStringLiteral("utilisateurs"), etroit, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(etroit, (TRect{0, 0, largeurMot, hauteur}));

    TRect vide{4, 4, 50, 4};
    // Empty text returns 0 and pulls Right back to Left and Bottom back to Top.
    EXPECT_EQ(canvas.DrawText(QString(), vide, DT_CALCRECT), 0);
    EXPECT_EQ(vide, (TRect{4, 4, 4, 4}));

    TRect libre{0, 0, 120, 0};
    // MesurerTexte measures from a font alone. It must give the same rectangle as DrawText with
    // DT_CALCRECT added.
    EXPECT_EQ(MesurerTexte(canvas.Font, QStringLiteral("des utilisateurs sont connectés"), libre, DT_WORDBREAK),
              [&] {
                  TRect r2 = libre;
                  canvas.DrawText(QStringLiteral("des utilisateurs sont connectés"), r2, DT_CALCRECT | DT_WORDBREAK);
                  return r2;
              }());
}

TEST(Canvas, DrawTextPlaceEtDecoupe)
{
    const QString texte = QStringLiteral("MMMM");
    struct Cas {
        unsigned format;
        bool horsDuCadre;
    };
    // A frame narrower than the text: clipped unless DT_NOCLIP.
    for (const Cas c : {Cas{DT_LEFT, false}, Cas{DT_LEFT | DT_NOCLIP, true}}) {
        QImage image = surface(80, 40);
        Canvas canvas(&image);
        canvas.Font = TFont(QStringLiteral("Arial"), 10);
        canvas.Font.SetColor(clWhite);
        canvas.Brush.Style = TBrushStyle::bsClear;
        // The frame spans x = 10 to 20, which is narrower than "MMMM". Any mark at x ≥ 20 lies
        // outside the frame, and only DT_NOCLIP allows one there.
        TRect r{10, 10, 20, 30};
        canvas.DrawText(texte, r, c.format);
        const QRect trace = etendue(image);
        EXPECT_FALSE(trace.isEmpty());
        EXPECT_EQ(trace.right() >= 20, c.horsDuCadre);
        EXPECT_GE(trace.left(), 10);
    }

    // Centred, right-aligned and vertically centred text.
    Canvas mesure;
    mesure.Font = TFont(QStringLiteral("Arial"), 10);
    const int largeur = mesure.TextWidth(texte);
    const int hauteur = mesure.TextHeight(texte);
    struct Place {
        unsigned format;
        int gauche; // the text's cell left edge
        int haut;
    };
    const TRect cadre{0, 0, 70, 36};
    // Each case gives the expected top-left of the text cell. For example, centred text starts at
    // (70 − largeur) / 2. Without DT_SINGLELINE, DT_VCENTER leaves the text at the top.
    const Place places[] = {
        {DT_LEFT | DT_SINGLELINE, 0, 0},
        {DT_CENTER | DT_SINGLELINE, (70 - largeur) / 2, 0},
        {DT_RIGHT | DT_SINGLELINE, 70 - largeur, 0},
        {DT_VCENTER | DT_SINGLELINE, 0, (36 - hauteur) / 2},
        {DT_BOTTOM | DT_SINGLELINE, 0, 36 - hauteur},
        {DT_VCENTER, 0, 0}, // vertical centring needs a single line
    };
    for (const Place& p : places) {
        QImage image = surface(80, 40);
        Canvas canvas(&image);
        canvas.Font = mesure.Font;
        canvas.Brush.Color = clLime; // opaque: the text's cell is filled
        TRect r = cadre;
        canvas.DrawText(texte, r, p.format);
        EXPECT_EQ(image.pixel(p.gauche, p.haut), qRgb(0, 255, 0)) << p.format;
        // The opaque fill marks the whole text cell, so the extent is exactly that cell.
        EXPECT_EQ(etendue(image), QRect(p.gauche, p.haut, largeur, hauteur)) << p.format;
    }
}

TEST(Canvas, UnCanevasSansSurfaceMesureSansDessiner)
{
    Canvas canvas;
    // With no surface, measuring still works, the drawing calls leave nothing to check, and
    // ClipRect is empty.
    EXPECT_FALSE(canvas.PeutDessiner());
    canvas.Font = TFont(QStringLiteral("Arial"), 12, fsBold);
    EXPECT_GT(canvas.TextWidth(QStringLiteral("Oui")), 0);
    canvas.FillRect(TRect{0, 0, 10, 10});
    canvas.LineTo(10, 10);
    canvas.DrawFocusRect(TRect{0, 0, 10, 10});
    EXPECT_EQ(canvas.ClipRect(), TRect{});
}

TEST(Canvas, DecoupageEtDessinDImages)
{
    QImage image = surface(20, 20);
    {
        Canvas canvas(&image);
        // The default clip is the whole surface, with Right and Bottom exclusive.
        EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 20, 20}));
        canvas.SetClipRect(TRect{0, 0, 5, 5});
        EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 5, 5}));
        canvas.Brush.Color = clRed;
        canvas.FillRect(TRect{0, 0, 20, 20});
        // The clip is removed so that the bitmap drawn at (10,10) is not cut away.
        canvas.RemoveClip();

        Bitmap motif(3, 2);
        motif.Dessiner([](Canvas& c) {
            c.Brush.Color = clBlue;
            c.FillRect(TRect{0, 0, 3, 2});
            c.SetPixel(0, 0, clOlive);
        });
        // The olive corner is the transparent colour, so (10,10) keeps Fond while the blue pixels
        // are drawn.
        motif.SetTransparentColor(clOlive);
        motif.SetTransparent(true);
        canvas.Draw(10, 10, motif);
    }
    EXPECT_EQ(etendue(image), QRect(0, 0, 5, 5) | QRect(10, 10, 3, 2));
    EXPECT_EQ(image.pixel(10, 10), Fond);
    EXPECT_EQ(image.pixel(11, 10), qRgb(0, 0, 255));

    // A canvas over a painter already open leaves that painter as it found it.
    QImage autre = surface(10, 10);
    QPainter peintre(&autre);
    peintre.setPen(Qt::green);
    {
        // The canvas draws through the painter that is already open; after the canvas goes away,
        // the painter's green pen must be back.
        Canvas emprunte(&peintre);
        emprunte.Pen.Color = clRed;
        emprunte.MoveTo(0, 0);
        emprunte.LineTo(5, 0);
    }
    EXPECT_EQ(peintre.pen().color(), QColor(Qt::green));
}
