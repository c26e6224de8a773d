/*
 * Exercises the speed button and its glyph support: the default values, the rules of the property
 * setters, the glyph and caption layout computed by TButtonGlyph::ComputeLayout, the state images
 * cut from a glyph bitmap, the lists shared through SharedGlyphCache, and painting, mouse, group
 * and keyboard behaviour. The helpers in the anonymous namespace build test glyphs, paint a button
 * onto an image over a known background, and send mouse and key events. Most checks compare single
 * pixels of a painted image against the expected TColor, or layout rectangles against worked
 * numbers. The tests that change system colours restore them before they end, so later tests see
 * the defaults.
 */
#include <gtest/gtest.h>

#include "components/VCLBtns.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>

#include <limits>
#include <memory>
#include <utility>

using namespace orvane;
using namespace orvane::platform;

namespace {

// Opaque background that rendu fills before painting. A pixel still equal to it shows that the
// button painted nothing there.
constexpr QRgb Fond = 0xFF204060;

// Converts a TColor to the QRgb that VersQColor gives, so that expected colours can be compared
// with pixels of a painted QImage.
QRgb rgb(TColor c)
{
    return VersQColor(c).rgb();
}

// A glyph of n images of w x h, image i filled with couleurs[i], with a
// frame of the transparent colour around each image.
Bitmap glyphe(int w, int h, std::initializer_list<TColor> couleurs, TColor transparente = clOlive)
{
    // The images sit side by side, so the bitmap is n times w wide. For example, two images of 10
    // x 12 give a 20 x 12 bitmap.
    Bitmap b(w * static_cast<int>(couleurs.size()), h);
    b.Dessiner([&](Canvas& c) {
        int i = 0;
        for (TColor couleur : couleurs) {
            // The whole cell is first filled with the transparent colour. The inner fill then
            // leaves a one-pixel frame of that colour around the image's own colour.
            c.Brush.Color = transparente;
            c.FillRect(Bounds(i * w, 0, w, h));
            c.Brush.Color = couleur;
            c.FillRect(Bounds(i * w + 1, 1, w - 2, h - 2));
            ++i;
        }
    });
    return b;
}

// Paints the button through Canvas onto an RGB32 image of the button's size, prefilled with the
// background. Pixels the button leaves unpainted therefore keep that background.
QImage rendu(TZokSpeedButton& b, QRgb fond = Fond)
{
    QImage image(b.size(), QImage::Format_RGB32);
    image.fill(fond);
    QPainter peintre(&image);
    Canvas canvas(&peintre);
    b.Paint(canvas);
    return image;
}

// Sends a synthetic mouse event at point p, in widget coordinates. The global position comes from
// mapToGlobal.
void souris(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton bouton = Qt::LeftButton)
{
    // After a release no button is held. For a press, move or double click, the given button
    // counts as held.
    const Qt::MouseButtons enfonces = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(bouton);
    // A move reports no triggering button but keeps the held buttons, which is how a drag while
    // pressed is seen.
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), type == QEvent::MouseMove ? Qt::NoButton : bouton,
                  enfonces, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Sends a key press through DistribuerToucheDialogue. The result tells whether some button of the
// form took the key.
bool touche(QWidget* forme, int code, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& texte = {})
{
    QKeyEvent e(QEvent::KeyPress, code, mods, texte);
    return DistribuerToucheDialogue(forme, &e);
}

// Glyph and caption measures of the worked examples: every caption measures
// largeur x hauteur on one line.
MesureLegende mesureFixe(int largeur, int hauteur)
{
    // Ignores the text, the room and the format, and always returns the same size. Layout results
    // are then pure arithmetic on the given numbers.
    return [=](const QString&, const TRect&, unsigned) { return TRect{0, 0, largeur, hauteur}; };
}

} // namespace

// A freshly built button. The margins of -1 are the default, and the button takes no keyboard
// focus.
TEST(BoutonRapide, ValeursParDefaut)
{
    TZokSpeedButton b;
    EXPECT_EQ(b.geometry(), QRect(0, 0, 23, 22));
    EXPECT_TRUE(b.Transparent());
    EXPECT_EQ(b.Spacing(), 4);
    EXPECT_EQ(b.GlyphHorizMargin(), -1);
    EXPECT_EQ(b.GlyphVertMargin(), -1);
    EXPECT_EQ(b.CaptionHorizMargin(), -1);
    EXPECT_EQ(b.CaptionVertMargin(), -1);
    EXPECT_EQ(b.GlyphAlign(), baCenter);
    EXPECT_EQ(b.CaptionAlign(), baCenter);
    EXPECT_EQ(b.CaptionAlignment(), taLeftJustify);
    EXPECT_EQ(b.Layout(), blGlyphLeft);
    EXPECT_EQ(b.BevelOuterWidth(), 1);
    EXPECT_EQ(b.BevelInnerWidth(), 0);
    EXPECT_EQ(b.BorderStyle(), bsSingle);
    EXPECT_EQ(b.NumGlyphs(), 1);
    EXPECT_EQ(b.GlyphTransparentColor(), clOlive);
    EXPECT_EQ(b.BevelOuterLightColor(), clBtnHighlight);
    EXPECT_EQ(b.BevelOuterShadowColor(), clBtnShadow);
    for (TSpeedButtonState s : {bsUp, bsDisabled, bsDown, bsExclusive})
        EXPECT_EQ(b.ColorBtn(s), clBtnFace);
    EXPECT_TRUE(b.WithFontDisabled());
    EXPECT_FALSE(b.Down() || b.AllowAllUp() || b.Flat() || b.Default() || b.Cancel() || b.WordWrap());
    EXPECT_EQ(b.ModalResult(), mrNone);
    EXPECT_EQ(b.State(), bsUp);
    EXPECT_FALSE(b.Pressing() || b.MouseInside());
    EXPECT_EQ(b.focusPolicy(), Qt::NoFocus);
}

TEST(BoutonRapide, ReglesDesProprietes)
{
    TZokSpeedButton b;
    b.SetGlyphHorizMargin(-2);
    b.SetCaptionVertMargin(-7);
    EXPECT_EQ(b.GlyphHorizMargin(), -1);
    EXPECT_EQ(b.CaptionVertMargin(), -1);
    b.SetGlyphHorizMargin(6);
    EXPECT_EQ(b.GlyphHorizMargin(), 6);

    b.SetNumGlyphs(9);
    EXPECT_EQ(b.NumGlyphs(), 4);
    b.SetNumGlyphs(0);
    EXPECT_EQ(b.NumGlyphs(), 4);

    // Down needs a group.
    b.SetDown(true);
    // Without a group index, SetDown(true) leaves the button up.
    EXPECT_FALSE(b.Down());

    // The bitmap's shape gives the image count: a whole multiple of the
    // height, more than four images counting as one; other shapes leave it.
    struct Forme {
        int largeur, hauteur, avant, apres;
    };
    // Each entry is width, height, count before, count after. 36/18 = 2 and 72/18 = 4. 90/18 = 5,
    // which is more than four, so the count becomes 1. 20 is not a multiple of 18, and 0 x 0 is
    // empty, so both keep 3.
    const Forme formes[] = {{36, 18, 1, 2}, {72, 18, 1, 4}, {90, 18, 3, 1}, {20, 18, 3, 3}, {0, 0, 3, 3}};
    for (const Forme& f : formes) {
        TZokSpeedButton c;
        c.SetNumGlyphs(f.avant);
        Bitmap bitmap(f.largeur, f.hauteur);
        c.SetGlyph(&bitmap);
        EXPECT_EQ(c.NumGlyphs(), f.apres) << f.largeur << "x" << f.hauteur;
    }

    // A new transparent colour assigns the glyph its own bitmap again, so the
    // count is derived again; an empty bitmap leaves it.
    TZokSpeedButton d;
    const Bitmap deux(36, 18);
    d.SetGlyph(&deux);
    d.SetNumGlyphs(3);
    // d's bitmap is 36 x 18, so re-deriving the count gives 2 and overrides the 3 set just before.
    d.SetGlyphTransparentColor(0xC3C3C3);
    EXPECT_EQ(d.NumGlyphs(), 2);
    EXPECT_EQ(d.GlyphTransparentColor(), 0xC3C3C3u);
    TZokSpeedButton e;
    e.SetNumGlyphs(3);
    e.SetGlyphTransparentColor(clRed);
    EXPECT_EQ(e.NumGlyphs(), 3);

    // Changing the bitmap in place keeps the count and drops the images.
    d.ButtonGlyph().StateImage(bsUp);
    ASSERT_NE(d.ButtonGlyph().StateIndex(bsUp), -1);
    d.SetNumGlyphs(3);
    const Bitmap remplacant = glyphe(12, 18, {clRed});
    d.Glyph().Assign(&remplacant);
    EXPECT_EQ(d.NumGlyphs(), 3);
    EXPECT_EQ(d.ButtonGlyph().StateIndex(bsUp), -1);
}

// Each case is laid out in a 75 x 25 client, with a 16 x 16 glyph and a 40 x 13 caption. Centred
// with spacing 4, the group is 16 + 4 + 40 = 60 wide, so the glyph x is (75 - 60 + 1) / 2 = 8 and
// the caption runs from 8 + 16 + 4 = 28 to 68. Vertically the glyph y is (25 - 16 + 1) / 2 = 5 and
// the caption top is (25 - 13 + 1) / 2 = 6. With a margin of -1 on the left, the glyph lands at -1
// and the caption at -1 + 20 = 19.
TEST(BoutonRapide, DispositionDesExemplesChiffres)
{
    struct Cas {
        const char* nom;
        TZokButtonAlign alignement;
        int marges;
        int spacing;
        TPoint glyphe;
        TRect legende;
    };
    const Cas cas[] = {
        {"centre", baCenter, -1, 4, {8, 5}, {28, 6, 68, 19}},
        {"gauche", baLeft, -1, 4, {-1, 5}, {19, 6, 59, 19}},
        {"gauche, marges 3", baLeft, 3, 4, {3, 5}, {23, 6, 63, 19}},
        {"droite", baRight, -1, 4, {16, 5}, {36, 6, 76, 19}},
        {"espacement automatique", baCenter, -1, -1, {6, 5}, {21, 6, 61, 19}},
    };
    for (const Cas& c : cas) {
        ParametresDisposition p;
        p.Client = TRect{0, 0, 75, 25};
        p.Caption = QStringLiteral("Valider");
        p.GlyphAlign = p.CaptionAlign = c.alignement;
        p.GlyphHorizMargin = p.GlyphVertMargin = p.CaptionHorizMargin = p.CaptionVertMargin = c.marges;
        p.Spacing = c.spacing;
        p.GlyphWidth = p.GlyphHeight = 16;
        // Right alignment puts the caption's right edge at 75 + 1 = 76, the client width minus the
        // margin of -1. The glyph then sits at 76 - 40 - 4 - 16 = 16.
        const Disposition d = TButtonGlyph::ComputeLayout(p, mesureFixe(40, 13));
        EXPECT_EQ(d.Glyph, c.glyphe) << c.nom;
        EXPECT_EQ(d.Caption, c.legende) << c.nom;
    }
}

// Client 82 x 23 with a 9 x 19 glyph at margin 6. The glyph lands at x 6 and y (23 - 19 + 1) / 2 =
// 2. The caption rectangle starts after the glyph and the spacing, at 6 + 9 + 4 = 19, and reaches
// 82 + 1 = 83, not the measured 22. Its top is (23 - 16 + 1) / 2 = 4.
TEST(BoutonRapide, DispositionDuBoutonDeLaBoiteDeMessage)
{
    ParametresDisposition p;
    p.Client = TRect{0, 0, 82, 23};
    p.Caption = QStringLiteral("&Oui");
    p.GlyphAlign = baLeft;
    p.GlyphHorizMargin = 6;
    p.CaptionAlign = baRight;
    p.CaptionAlignment = taCenter;
    p.GlyphWidth = 9;
    p.GlyphHeight = 19;
    struct Cas {
        int enfoncement;
        TPoint glyphe;
        TRect legende;
    };
    for (const Cas& c : {Cas{0, {6, 2}, {19, 4, 83, 20}}, Cas{1, {7, 3}, {19, 5, 83, 21}}}) {
        // A press offset of 1 moves both the glyph and the caption by one pixel right and down, as
        // the second case shows.
        p.PressOffset = c.enfoncement;
        const Disposition d = TButtonGlyph::ComputeLayout(p, mesureFixe(22, 16));
        EXPECT_EQ(d.Glyph, c.glyphe) << c.enfoncement;
        EXPECT_EQ(d.Caption, c.legende) << c.enfoncement;
    }

    // Without a glyph the caption spans the whole text area.
    p.PressOffset = 0;
    p.CaptionAlign = baCenter;
    p.GlyphWidth = p.GlyphHeight = 0;
    const Disposition sans = TButtonGlyph::ComputeLayout(p, mesureFixe(60, 16));
    // The caption area runs from the margin of -1 to 82 + 1, the full client widened by the
    // negative margins on both sides.
    EXPECT_EQ(sans.Caption.Left, -1);
    EXPECT_EQ(sans.Caption.Right, 83);
}

TEST(BoutonRapide, DispositionAuxLimites)
{
    ParametresDisposition p;
    p.Client = TRect{0, 0, 75, 25};
    p.GlyphWidth = p.GlyphHeight = 16;

    // A glyph alone is centred, the spacing counting as 0.
    Disposition d = TButtonGlyph::ComputeLayout(p, mesureFixe(40, 13));
    // No caption: the glyph x is (75 - 16 + 1) / 2 = 30, and the caption rectangle is empty.
    EXPECT_EQ(d.Glyph, (TPoint{(75 - 16 + 1) / 2, 5}));
    EXPECT_EQ(d.Caption.Width(), 0);
    EXPECT_EQ(d.Caption.Height(), 0);

    // A caption alone is centred, measured in a room of CW - 2 ch.
    p.GlyphWidth = p.GlyphHeight = 0;
    p.Caption = QStringLiteral("Texte");
    p.CaptionHorizMargin = 5;
    int largeurDemandee = 0;
    // Captures the room the layout asks the measure for, and checks that measuring is requested
    // with DT_CALCRECT and without DT_SINGLELINE.
    d = TButtonGlyph::ComputeLayout(p, [&](const QString&, const TRect& r, unsigned format) {
        largeurDemandee = r.Right;
        EXPECT_TRUE(format & DT_CALCRECT);
        EXPECT_FALSE(format & DT_SINGLELINE);
        return TRect{0, 0, 40, 13};
    });
    // The room is 75 - 2 * 5 = 65. The 40-wide caption is then centred at (75 - 40 + 1) / 2 = 18.
    EXPECT_EQ(largeurDemandee, 65);
    EXPECT_EQ(d.Caption, (TRect{18, 6, 58, 19}));

    // Both aligned right with the glyph on the left: the caption's right
    // edge lands on CW - ch.
    p.GlyphWidth = p.GlyphHeight = 16;
    p.GlyphAlign = p.CaptionAlign = baRight;
    d = TButtonGlyph::ComputeLayout(p, mesureFixe(20, 13));
    EXPECT_EQ(d.Caption.Right, 75 - 5);

    // Too long a caption is cut to its room; wrapped, it breaks at the room's
    // width and its height is cut to the room's height.
    p.GlyphAlign = p.CaptionAlign = baCenter;
    p.CaptionHorizMargin = -1;
    d = TButtonGlyph::ComputeLayout(p, mesureFixe(200, 13));
    // With margins of -1 the room is the client plus one pixel on each side, less the spacing and
    // the glyph: 77 - 20 = 56.
    const int room = 75 + 1 + 1 - 4 - 16;
    EXPECT_EQ(d.Caption.Width(), room);
    p.WordWrap = true;
    d = TButtonGlyph::ComputeLayout(p, [](const QString&, const TRect& r, unsigned format) {
        EXPECT_TRUE(format & DT_WORDBREAK);
        // Simulates wrapping: 200 pixels in a room of r.Right give ceil(200 / r.Right) lines of
        // 13. For the room of 56 that is 4 lines, 52 high, which the layout cuts to 25 + 2 = 27.
        return TRect{0, 0, std::min(200, r.Right), 13 * ((200 + r.Right - 1) / r.Right)};
    });
    EXPECT_EQ(d.Caption.Height(), 25 + 2);

    // Right to left: the glyph's left and right layouts swap.
    p.WordWrap = false;
    // DT_RIGHT in the bidi flags mirrors the centred case: the glyph that sat at x 8 now ends 8
    // pixels from the right, at 75 - 8 - 16 = 51.
    p.BiDiFlags = DT_RIGHT;
    d = TButtonGlyph::ComputeLayout(p, mesureFixe(40, 13));
    EXPECT_EQ(d.Glyph.X, 75 - 8 - 16);
    EXPECT_LT(d.Caption.Right, d.Glyph.X);
}

// The 18 x 19 source holds two 9-wide images on a C3C3C3 mask. The first image has a lime block.
// The second has white over grey.
TEST(BoutonRapide, ImagesDesEtats)
{
    // Two images: the enabled face, and a disabled face of white, grey and
    // the transparent colour.
    Bitmap source(18, 19);
    source.Dessiner([](Canvas& c) {
        c.Brush.Color = 0xC3C3C3;
        c.FillRect(TRect{0, 0, 18, 19});
        c.Brush.Color = clLime;
        c.FillRect(TRect{2, 2, 7, 17});
        c.Brush.Color = clWhite;
        c.FillRect(TRect{11, 2, 16, 9});
        c.Brush.Color = clGray;
        c.FillRect(TRect{11, 9, 16, 17});
    });
    TButtonGlyph g;
    g.SetMaskColor(0xC3C3C3);
    g.SetSourceBitmap(&source);
    g.SetImageCount(2);
    ASSERT_EQ(g.NumGlyphs(), 2);

    const int haut = g.StateImage(bsUp);
    ASSERT_GE(haut, 0);
    EXPECT_EQ(g.StateImage(bsDown), haut) << "with fewer than three images the pressed face is the raised one";
    const QImage& image = g.SharedList()->Image(haut);
    EXPECT_EQ(image.size(), QSize(9, 19));
    // The mask colour becomes fully transparent, and the lime block keeps its colour.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(image.pixel(3, 3), qRgb(0, 255, 0));

    // The disabled face uses the second image. Its white parts take this system colour, its grey
    // parts take clBtnShadow, and its mask stays transparent.
    DefinirCouleurSysteme(20, clYellow); // button highlight
    const int inactif = g.StateImage(bsDisabled);
    const QImage& gris = g.SharedList()->Image(inactif);
    EXPECT_EQ(gris.pixel(3, 3), rgb(clYellow));
    EXPECT_EQ(gris.pixel(3, 12), rgb(clBtnShadow));
    EXPECT_EQ(qAlpha(gris.pixel(0, 0)), 0) << "transparent where the bottom-left pixel's colour is";
    // Restores the system colours for the tests that follow.
    RetablirCouleursSysteme();

    // One image: the disabled face embosses the black parts.
    TButtonGlyph un;
    // An 8 x 8 black square framed in olive. The olive frame becomes transparent; the black area
    // spans pixels 1 to 6.
    Bitmap noir = glyphe(8, 8, {clBlack});
    un.SetSourceBitmap(&noir);
    const QImage emboss = [&] {
        const int i = un.StateImage(bsDisabled);
        return un.SharedList()->Image(i);
    }();
    EXPECT_EQ(emboss.pixel(1, 1), rgb(clBtnShadow));
    // (7, 7) lies on the frame, one pixel past the black square's corner, yet shows the highlight.
    // The embossed highlight copy is therefore drawn offset down and right from the shadow copy.
    EXPECT_EQ(emboss.pixel(7, 7), rgb(clBtnHighlight));
    EXPECT_EQ(qAlpha(emboss.pixel(0, 7)), 0);
}

TEST(BoutonRapide, UnGlypheSansPixelsNeConstruitRien)
{
    // Zero width, zero height, or narrower than its image count.
    struct Cas {
        int largeur, hauteur, images;
    };
    // The last case is 3 pixels shared among 4 images, which gives each image a width of 0.
    for (const Cas c : {Cas{0, 0, 1}, Cas{0, 12, 1}, Cas{12, 0, 1}, Cas{3, 10, 4}}) {
        TButtonGlyph g;
        Bitmap b(c.largeur, c.hauteur);
        g.SetSourceBitmap(&b);
        g.SetImageCount(c.images);
        for (TSpeedButtonState s : {bsUp, bsDisabled, bsDown, bsExclusive})
            EXPECT_EQ(g.StateImage(s), -1) << c.largeur << "x" << c.hauteur << "/" << c.images;
        EXPECT_EQ(g.LargeurImage(), 0);
        // No list is attached, so nothing is taken from the shared cache.
        EXPECT_EQ(g.SharedList(), nullptr);
    }
}

// Each button holds the cache while it lives. The first destructor already leaves SharedGlyphCache
// null, so the second must cope with a missing cache.
TEST(BoutonRapide, ListesPartageesEtCache)
{
    {
        // Freed before their first paint: the second destructor finds no cache.
        auto a = std::make_unique<TZokSpeedButton>();
        auto b = std::make_unique<TZokSpeedButton>();
        ASSERT_NE(SharedGlyphCache, nullptr);
        a.reset();
        EXPECT_EQ(SharedGlyphCache, nullptr);
        b.reset();
        EXPECT_EQ(SharedGlyphCache, nullptr);
    }

    const Bitmap rouge = glyphe(10, 10, {clRed});
    const Bitmap bleu = glyphe(10, 10, {clBlue});
    const Bitmap grand = glyphe(12, 12, {clBlue});
    TButtonGlyph a, b, c;
    a.SetSourceBitmap(&rouge);
    b.SetSourceBitmap(&bleu);
    c.SetSourceBitmap(&grand);
    // Lists are shared by image size. The two 10 x 10 glyphs go into one list at different
    // indexes, and the 12 x 12 glyph gets a second list.
    const int ia = a.StateImage(bsUp);
    const int ib = b.StateImage(bsUp);
    c.StateImage(bsUp);
    EXPECT_EQ(a.SharedList(), b.SharedList());
    EXPECT_NE(a.SharedList(), c.SharedList());
    EXPECT_NE(ia, ib);
    EXPECT_EQ(SharedGlyphCache->ListCount(), 2);
    TGlyphList* liste = a.SharedList();
    EXPECT_EQ(liste->ImageCount(), 2);

    // A freed slot is taken again rather than the list growing.
    a.ReleaseImages();
    EXPECT_EQ(liste->ImageCount(), 1);
    EXPECT_EQ(a.StateImage(bsExclusive), ia);
    EXPECT_EQ(liste->Count(), 2);

    a.ReleaseImages();
    b.ReleaseImages();
    // b's release empties the 10 x 10 list, which is then freed. Releasing c empties the cache.
    EXPECT_EQ(SharedGlyphCache->ListCount(), 1) << "a list without images is freed";
    c.ReleaseImages();
    EXPECT_TRUE(SharedGlyphCache->IsEmpty());
}

// On an 82 x 23 raised button the outer frame is white on the top and left and black on the bottom
// and right. The top row stops at x 80, because column 81 belongs to the right edge. A white/grey
// bevel ring comes next, and the face colour starts at (2, 2).
TEST(BoutonRapide, CadreRelevéEtEnfonce)
{
    TZokSpeedButton b;
    b.resize(82, 23);
    b.SetTransparent(false);
    b.SetColorBtnUp(clBlue);
    QImage image = rendu(b);
    struct Pixel {
        int x, y;
        TColor couleur;
    };
    const Pixel releve[] = {
        {0, 0, clWhite},          {80, 0, clWhite},       {0, 21, clWhite},  {81, 0, clBlack},
        {0, 22, clBlack},         {81, 22, clBlack},      {1, 1, clWhite},   {79, 1, clWhite},
        {1, 20, clWhite},         {80, 1, clGray},        {1, 21, clGray},   {80, 21, clGray},
        {2, 2, clBlue},           {79, 20, clBlue},
    };
    for (const Pixel& p : releve)
        EXPECT_EQ(image.pixel(p.x, p.y), rgb(p.couleur)) << "raised " << p.x << "," << p.y;

    // A transparent button paints no background.
    b.SetTransparent(true);
    image = rendu(b);
    // The centre keeps the background while the frame is still drawn.
    EXPECT_EQ(image.pixel(40, 11), Fond);
    EXPECT_EQ(image.pixel(0, 0), rgb(clWhite));

    // Down needs a group. A held button is in the exclusive state, so its face takes
    // ColorBtnExclusive, and the frame colours are swapped to look sunken.
    b.SetGroupIndex(1);
    b.SetDown(true);
    b.SetTransparent(false);
    b.SetColorBtnExclusive(clYellow);
    image = rendu(b);
    const Pixel enfonce[] = {
        {0, 0, clBlack},  {80, 0, clBlack},  {0, 21, clBlack}, {81, 0, clWhite}, {81, 22, clWhite},
        {1, 1, clGray},   {80, 1, clWhite},  {1, 21, clWhite}, {40, 11, clYellow},
    };
    for (const Pixel& p : enfonce)
        EXPECT_EQ(image.pixel(p.x, p.y), rgb(p.couleur)) << "sunken " << p.x << "," << p.y;
}

TEST(BoutonRapide, LeGlypheEnfonceSeDeplaceDeLaLargeurDesBiseaux)
{
    TZokSpeedButton b;
    b.resize(40, 30);
    const Bitmap vert = glyphe(10, 10, {clLime}, clOlive);
    b.SetGlyph(&vert);
    b.SetBevelOuterWidth(2);
    b.SetBevelInnerWidth(1);
    b.SetBevelInnerLightColor(clAqua);
    b.SetBevelInnerShadowColor(clFuchsia);
    auto coinDuVert = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(0, 255, 0))
                    return QPoint(x, y);
        return QPoint(-1, -1);
    };
    const QPoint repos = coinDuVert(rendu(b));
    // Pressed by the mouse.
    souris(&b, QEvent::MouseButtonPress, QPoint(5, 5));
    ASSERT_EQ(b.State(), bsDown);
    const QImage enfonce = rendu(b);
    // When pressed, the glyph moves by the total bevel width, 2 outer + 1 inner = 3 pixels in each
    // direction.
    EXPECT_EQ(coinDuVert(enfonce), repos + QPoint(3, 3));
    // Sunken: border black at the top left, then the outer bevel's shadow
    // (two rings), then the inner bevel's shadow colour.
    EXPECT_EQ(enfonce.pixel(0, 0), rgb(clBlack));
    EXPECT_EQ(enfonce.pixel(1, 1), rgb(clBtnShadow));
    EXPECT_EQ(enfonce.pixel(2, 2), rgb(clBtnShadow));
    EXPECT_EQ(enfonce.pixel(3, 3), rgb(clFuchsia));
    // The inner bevel's light colour appears at the bottom-right of the sunken frame, (36, 26) on
    // a 40 x 30 button.
    EXPECT_EQ(enfonce.pixel(36, 26), rgb(clAqua));
    souris(&b, QEvent::MouseButtonRelease, QPoint(5, 5));
}

// Rings stop once they have filled the button: a bevel of millions of
// pixels paints what the narrowest filling bevel paints, at once.
TEST(BoutonRapide, UnBiseauPlusLargeQueLeBoutonSePeintCommeSIlLeRemplissait)
{
    TZokSpeedButton b;
    b.resize(23, 22);
    b.SetTransparent(false);
    b.SetColorBtnUp(clBlue);
    b.SetColorBtnExclusive(clBlue);
    b.SetCaption(QStringLiteral("OK"));
    // Rings fill from both sides, so eleven rings on a 22-high button leave no face pixel. The
    // scan below checks that no pixel keeps the face colour.
    b.SetBevelOuterWidth(10); // with the border, eleven rings: half the height
    const QImage rempli = rendu(b);
    for (int y = 0; y < rempli.height(); ++y)
        for (int x = 0; x < rempli.width(); ++x)
            ASSERT_NE(rempli.pixel(x, y), rgb(clBlue)) << "the rings leave the face uncovered at " << x << "," << y;

    const auto peindre = [&b](int biseau) {
        b.SetBevelOuterWidth(biseau);
        QElapsedTimer chrono;
        chrono.start();
        const QImage image = rendu(b);
        return std::pair{image, chrono.elapsed()};
    };
    // Peindre also returns the paint time. A bevel of two million rings must take under 200 ms and
    // match the narrowest filling bevel exactly.
    const auto [large, duree] = peindre(2'000'000);
    ASSERT_LT(duree, 200) << "ms for a bevel of two million pixels";
    EXPECT_EQ(large, rempli);
    EXPECT_EQ(peindre(std::numeric_limits<int>::max()).first, rempli);

    // Pressed, the face moves by both bevels together: their sum does not fit
    // in an int, and the face is still wholly covered.
    b.SetBevelInnerWidth(std::numeric_limits<int>::max());
    b.SetBevelInnerLightColor(clBtnHighlight);
    b.SetBevelInnerShadowColor(clBtnShadow);
    b.SetGroupIndex(1);
    b.SetDown(true);
    ASSERT_EQ(b.State(), bsExclusive);
    const QImage enfonce = rendu(b);
    EXPECT_EQ(enfonce.pixel(0, 0), rgb(clBlack));
    for (int y = 0; y < enfonce.height(); ++y)
        for (int x = 0; x < enfonce.width(); ++x)
            ASSERT_NE(enfonce.pixel(x, y), rgb(clBlue)) << x << "," << y;
    b.SetBevelInnerWidth(std::numeric_limits<int>::min());
    b.SetBevelOuterWidth(std::numeric_limits<int>::min());
    // With negative widths no ring is drawn, so the centre pixel shows the face colour.
    EXPECT_EQ(rendu(b).pixel(11, 11), rgb(clBlue)) << "no rings; the caption moved far off";
}

// The face colour follows the state: ColorBtnUp at rest, ColorBtnDown while pressed, and
// ColorBtnDisabled when disabled.
TEST(BoutonRapide, CouleurDeFondSelonLEtat)
{
    TZokSpeedButton b;
    b.SetTransparent(false);
    b.SetColorBtnUp(clBlue);
    b.SetColorBtnDown(clRed);
    b.SetColorBtnDisabled(clGray);
    EXPECT_EQ(rendu(b).pixel(10, 10), rgb(clBlue));
    souris(&b, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(rendu(b).pixel(10, 10), rgb(clRed));
    souris(&b, QEvent::MouseButtonRelease, QPoint(5, 5));
    b.SetEnabled(false);
    EXPECT_EQ(rendu(b).pixel(10, 10), rgb(clGray));
    EXPECT_EQ(b.State(), bsDisabled);
    b.SetEnabled(true);
    // The state is checked only after a paint, which is when it is seen to return to bsUp after
    // re-enabling.
    rendu(b);
    EXPECT_EQ(b.State(), bsUp);
}

TEST(BoutonRapide, SequencesDeSouris)
{
    QWidget parent;
    auto* b = new TZokSpeedButton(&parent);
    b->resize(82, 23);
    int clics = 0;
    b->OnClick = [&clics](QObject*) { ++clics; };

    // Press, leave, release outside: the face rises, no click.
    souris(b, QEvent::MouseButtonPress, QPoint(10, 10));
    EXPECT_EQ(b->State(), bsDown);
    EXPECT_TRUE(b->Pressing());
    // Moving out of the button raises the face while the press continues. Releasing outside ends
    // the press without a click.
    souris(b, QEvent::MouseMove, QPoint(100, 10));
    EXPECT_EQ(b->State(), bsUp);
    souris(b, QEvent::MouseButtonRelease, QPoint(100, 10));
    EXPECT_EQ(clics, 0);
    EXPECT_FALSE(b->Pressing());

    // Press, leave, come back, release: down again, and a click.
    souris(b, QEvent::MouseButtonPress, QPoint(10, 10));
    souris(b, QEvent::MouseMove, QPoint(10, 40));
    EXPECT_EQ(b->State(), bsUp);
    souris(b, QEvent::MouseMove, QPoint(10, 10));
    EXPECT_EQ(b->State(), bsDown);
    souris(b, QEvent::MouseButtonRelease, QPoint(10, 10));
    EXPECT_EQ(clics, 1);
    EXPECT_EQ(b->State(), bsUp);

    // The bottom edge counts as inside, the right edge does not.
    struct Bord {
        QPoint point;
        bool clic;
    };
    // On an 82 x 23 button, y 23 and (0, 0) count as inside, so the release clicks. x 82 and y -1
    // are outside, so no click.
    for (const Bord bord : {Bord{{10, 23}, true}, Bord{{82, 10}, false}, Bord{{0, 0}, true}, Bord{{10, -1}, false}}) {
        const int avant = clics;
        souris(b, QEvent::MouseButtonPress, QPoint(10, 10));
        souris(b, QEvent::MouseButtonRelease, bord.point);
        EXPECT_EQ(clics - avant, bord.clic ? 1 : 0) << bord.point.x() << "," << bord.point.y();
    }

    // Only the left button presses; a disabled button ignores the mouse.
    souris(b, QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton);
    EXPECT_FALSE(b->Pressing());
    souris(b, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::RightButton);
    b->SetEnabled(false);
    souris(b, QEvent::MouseButtonPress, QPoint(10, 10));
    souris(b, QEvent::MouseButtonRelease, QPoint(10, 10));
    // Only the two inside releases of the edge loop added clicks, giving 1 + 2 = 3. The right
    // button and the disabled button added none.
    EXPECT_EQ(clics, 3);
}

TEST(BoutonRapide, DoubleClic)
{
    QWidget parent;
    auto* b = new TZokSpeedButton(&parent);
    int clics = 0, doubles = 0;
    b->OnClick = [&clics](QObject*) { ++clics; };
    b->OnDblClick = [&doubles](QObject*) { ++doubles; };
    // Press, release, double-click, release: the double-click event itself acts as a second press.
    auto doubleClic = [b] {
        souris(b, QEvent::MouseButtonPress, QPoint(3, 3));
        souris(b, QEvent::MouseButtonRelease, QPoint(3, 3));
        souris(b, QEvent::MouseButtonDblClick, QPoint(3, 3));
        souris(b, QEvent::MouseButtonRelease, QPoint(3, 3));
    };
    doubleClic();
    // Without a group, the double-click counts as a plain click and OnDblClick is not called.
    EXPECT_EQ(clics, 2);
    EXPECT_EQ(doubles, 0);

    b->SetGroupIndex(1);
    b->SetAllowAllUp(true);
    doubleClic();
    // With a group and AllowAllUp, the first click leaves the button down. The double-click on a
    // down button then calls OnDblClick, and both releases still count as clicks.
    EXPECT_EQ(doubles, 1) << "the first press made it Down";
    EXPECT_EQ(clics, 4);
}

TEST(BoutonRapide, Groupes)
{
    QWidget panneau;
    TZokSpeedButton* b[3];
    for (auto*& bouton : b) {
        bouton = new TZokSpeedButton(&panneau);
        bouton->SetGroupIndex(1);
    }
    auto* autreGroupe = new TZokSpeedButton(&panneau);
    autreGroupe->SetGroupIndex(2);
    autreGroupe->SetDown(true);

    // Downing one button of group 1 raises the button that was down before. Group 2 is left alone.
    b[0]->SetDown(true);
    EXPECT_EQ(b[0]->State(), bsExclusive);
    b[1]->SetDown(true);
    EXPECT_FALSE(b[0]->Down());
    EXPECT_EQ(b[0]->State(), bsUp);
    EXPECT_TRUE(b[1]->Down());
    EXPECT_TRUE(autreGroupe->Down());

    // Without AllowAllUp a held button stays down, by assignment or click.
    b[1]->SetDown(false);
    EXPECT_TRUE(b[1]->Down());
    souris(b[1], QEvent::MouseButtonPress, QPoint(2, 2));
    EXPECT_EQ(b[1]->State(), bsExclusive);
    souris(b[1], QEvent::MouseButtonRelease, QPoint(2, 2));
    EXPECT_TRUE(b[1]->Down());

    // AllowAllUp set on one button reaches the group.
    b[2]->SetAllowAllUp(true);
    EXPECT_TRUE(b[0]->AllowAllUp());
    EXPECT_TRUE(b[1]->AllowAllUp());
    EXPECT_FALSE(autreGroupe->AllowAllUp());
    souris(b[1], QEvent::MouseButtonPress, QPoint(2, 2));
    souris(b[1], QEvent::MouseButtonRelease, QPoint(2, 2));
    EXPECT_FALSE(b[1]->Down());
    EXPECT_EQ(b[1]->State(), bsUp);

    // A release outside keeps a held button held.
    b[0]->SetDown(true);
    souris(b[0], QEvent::MouseButtonPress, QPoint(2, 2));
    souris(b[0], QEvent::MouseButtonRelease, QPoint(50, 50));
    EXPECT_TRUE(b[0]->Down());
    EXPECT_EQ(b[0]->State(), bsExclusive);
}

// Enter and keypad Enter click the Default button, and Escape clicks the Cancel button. The same
// keys with Ctrl, Shift or Alt are not taken. An accelerator letter is taken with no modifier,
// with Shift, with Alt, or with Ctrl+Alt, but not with Ctrl alone. A taken key also sets the
// form's result to the button's ModalResult.
TEST(BoutonRapide, ToucheEntreeEchapEtAccelerateurs)
{
    QDialog forme;
    auto* oui = new TZokSpeedButton(&forme);
    oui->SetCaption(QStringLiteral("&Oui"));
    oui->SetModalResult(mrYes);
    oui->SetDefault(true);
    auto* non = new TZokSpeedButton(&forme);
    non->SetCaption(QStringLiteral("&Non"));
    non->SetModalResult(mrNo);
    non->SetCancel(true);
    QStringList clics;
    oui->OnClick = [&clics](QObject*) { clics << QStringLiteral("oui"); };
    non->OnClick = [&clics](QObject*) { clics << QStringLiteral("non"); };

    struct Cas {
        int code;
        Qt::KeyboardModifiers mods;
        QString texte;
        const char* clic; // nullptr: nobody takes the key
    };
    const Cas cas[] = {
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), "oui"},
        {Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), "oui"},
        {Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"), "non"},
        {Qt::Key_Return, Qt::ControlModifier, QString(), nullptr},
        {Qt::Key_Escape, Qt::ShiftModifier, QString(), nullptr},
        {Qt::Key_Return, Qt::AltModifier, QString(), nullptr},
        {Qt::Key_O, Qt::NoModifier, QStringLiteral("o"), "oui"},
        {Qt::Key_N, Qt::ShiftModifier, QStringLiteral("N"), "non"},
        {Qt::Key_O, Qt::AltModifier, QStringLiteral("o"), "oui"},
        {Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), nullptr},
        {Qt::Key_O, Qt::ControlModifier, QStringLiteral("o"), nullptr},
        {Qt::Key_O, Qt::ControlModifier, QStringLiteral("\x0f"), nullptr},
        {Qt::Key_O, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("o"), "oui"},
    };
    for (const Cas& c : cas) {
        clics.clear();
        // Resets the result so that each case's modal result is seen on its own.
        forme.setResult(mrNone);
        EXPECT_EQ(touche(&forme, c.code, c.mods, c.texte), c.clic != nullptr) << c.code;
        EXPECT_EQ(clics, c.clic ? QStringList{QString::fromLatin1(c.clic)} : QStringList{}) << c.code;
        if (c.clic) {
            EXPECT_EQ(forme.result(), QString::fromLatin1(c.clic) == QLatin1String("oui") ? mrYes : mrNo);
        }
    }

    // A disabled button takes neither its key nor its accelerator.
    clics.clear();
    oui->SetEnabled(false);
    EXPECT_FALSE(touche(&forme, Qt::Key_Return));
    EXPECT_FALSE(touche(&forme, Qt::Key_O, Qt::NoModifier, QStringLiteral("o")));
    EXPECT_TRUE(clics.isEmpty());

    // Accelerateur returns the character after '&'. A caption without '&', or ending in '&', gives
    // a null QChar.
    EXPECT_EQ(TZokSpeedButton::Accelerateur(QStringLiteral("&Retenter")), QChar('R'));
    EXPECT_TRUE(TZokSpeedButton::Accelerateur(QStringLiteral("OK")).isNull());
    EXPECT_TRUE(TZokSpeedButton::Accelerateur(QStringLiteral("Fin&")).isNull());

    // A result of 0 is handed to the form as well.
    auto* aide = new TZokSpeedButton(&forme);
    forme.setResult(mrOk);
    // A button whose ModalResult is mrNone still writes that result to the form on click, clearing
    // the mrOk set before.
    aide->Click();
    EXPECT_EQ(forme.result(), mrNone);
}

TEST(BoutonRapide, BoutonPlat)
{
    QWidget parent;
    auto* b = new TZokSpeedButton(&parent);
    b->resize(30, 20);
    b->SetFlat(true);
    EXPECT_EQ(rendu(*b).pixel(0, 0), Fond) << "no frame at rest";

    // An enter event marks the mouse as inside. A flat button then paints its raised frame, and
    // paints it sunken while pressed.
    QEnterEvent entree(QPointF(5, 5), QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(b, &entree);
    EXPECT_TRUE(b->MouseInside());
    EXPECT_EQ(rendu(*b).pixel(0, 0), rgb(clWhite)) << "raised while hovered";
    souris(b, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(rendu(*b).pixel(0, 0), rgb(clBlack)) << "sunken while pressed";
    souris(b, QEvent::MouseButtonRelease, QPoint(5, 5));

    QEvent sortie(QEvent::Leave);
    QCoreApplication::sendEvent(b, &sortie);
    EXPECT_FALSE(b->MouseInside());
    EXPECT_EQ(rendu(*b).pixel(0, 0), Fond);

    b->SetEnabled(false);
    // A disabled button ignores the enter event, so it stays frameless.
    QCoreApplication::sendEvent(b, &entree);
    EXPECT_FALSE(b->MouseInside());
    EXPECT_EQ(rendu(*b).pixel(0, 0), Fond);
}

TEST(BoutonRapide, RectangleDeFocusDuBoutonParDefaut)
{
    TZokSpeedButton b;
    b.resize(40, 30);
    b.SetBorderStyle(bsNone);
    b.SetBevelOuterWidth(0);
    b.SetTransparent(false);
    b.SetColorBtnUp(clBlack);
    // The glyph, its transparent colour and the face are all black. The only white pixels are
    // therefore those of the inverted focus rectangle of the Default button.
    const Bitmap g = glyphe(10, 12, {clBlack, clBlack}, clBlack);
    b.SetNumGlyphs(2);
    b.SetGlyph(&g);
    b.SetDefault(true);
    // Without caption: around the glyph image, one image wide.
    QImage image = rendu(b);
    QRect inverses;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (image.pixel(x, y) == rgb(clWhite))
                inverses |= QRect(x, y, 1, 1);
    // One image is 10 x 12, centred in 40 x 30 at ((40 - 10) / 2, (30 - 12) / 2) = (15, 9).
    EXPECT_EQ(inverses, QRect(15, 9, 10, 12));

    // With a caption: around the caption, narrowed by one pixel on each side.
    b.SetGlyph(nullptr);
    b.SetCaption(QStringLiteral("&Oui"));
    TFont police(QStringLiteral("Arial"), 10, fsBold, clBlack);
    b.SetFont(police);
    image = rendu(b);
    inverses = QRect();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (image.pixel(x, y) == rgb(clWhite))
                inverses |= QRect(x, y, 1, 1);
    Canvas mesure;
    mesure.Font = police;
    // The expected rectangle is built from the text measured in the same font. The '&' is left
    // out, as the accelerator marker is not drawn.
    const int largeur = mesure.TextWidth(QStringLiteral("Oui"));
    const int hauteur = mesure.TextHeight(QStringLiteral("Oui"));
    const int gauche = (40 - largeur + 1) / 2;
    EXPECT_EQ(inverses, QRect(gauche + 1, (30 - hauteur + 1) / 2, largeur - 2, hauteur));
}

// A disabled caption with WithFontDisabled set is drawn in the highlight and shadow colours, with
// no trace of the red font colour.
TEST(BoutonRapide, LegendeInactive)
{
    TZokSpeedButton b;
    b.resize(60, 24);
    b.SetBorderStyle(bsNone);
    b.SetBevelOuterWidth(0);
    b.SetCaption(QStringLiteral("MMM"));
    b.SetFont(TFont(QStringLiteral("Arial"), 10, fsBold, clRed));
    b.SetEnabled(false);
    auto couleurs = [&] {
        QSet<QRgb> vues;
        const QImage image = rendu(b);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                vues.insert(image.pixel(x, y));
        return vues;
    };
    QSet<QRgb> vues = couleurs();
    EXPECT_TRUE(vues.contains(rgb(clBtnHighlight)));
    EXPECT_TRUE(vues.contains(rgb(clBtnShadow)));
    EXPECT_FALSE(vues.contains(rgb(clRed)));

    b.SetWithFontDisabled(false);
    vues = couleurs();
    EXPECT_TRUE(vues.contains(rgb(clRed))) << "the font's colour, also when disabled";
}

TEST(BoutonRapide, UnChangementDesCouleursSystemeRefaitLImageCourante)
{
    TZokSpeedButton b;
    const Bitmap g = glyphe(8, 8, {clBlack});
    b.SetGlyph(&g);
    b.SetEnabled(false);
    rendu(b);
    // The disabled image is first built by a paint, and its shadow pixel is checked.
    const int avant = b.ButtonGlyph().StateIndex(bsDisabled);
    ASSERT_GE(avant, 0);
    EXPECT_EQ(b.ButtonGlyph().SharedList()->Image(avant).pixel(1, 1), rgb(clBtnShadow));
    // After the system colour changes, StateIndex at once yields an image with the new shadow
    // colour, without another paint.
    DefinirCouleurSysteme(16, clRed); // button shadow
    const int apres = b.ButtonGlyph().StateIndex(bsDisabled);
    ASSERT_GE(apres, 0);
    EXPECT_EQ(b.ButtonGlyph().SharedList()->Image(apres).pixel(1, 1), rgb(clRed));
    RetablirCouleursSysteme();
}
