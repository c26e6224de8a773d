#include "components/Cellules.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>

namespace orvane {
namespace {

using platform::Canvas;
using platform::TRect;

constexpr int Largeur = 300;
constexpr int Hauteur = 60;

// Draws on a white image through a fresh canvas (default font, black text).
QImage Rendre(const std::function<void(Canvas&)>& dessin, int largeur = Largeur, QRgb fond = qRgb(255, 255, 255))
{
    QImage image(largeur, Hauteur, QImage::Format_RGB32);
    image.fill(fond);
    {
        Canvas canvas(&image);
        canvas.Font.SetColor(platform::clBlack);
        dessin(canvas);
    }
    return image;
}

// What DrawText alone writes, transparent, with the flags given.
QImage Attendu(const QString& texte, TRect r, unsigned format, int largeur = Largeur)
{
    return Rendre(
        [&](Canvas& c) {
            c.SetBkMode(platform::TBkMode::Transparent);
            c.DrawText(texte, r, format);
        },
        largeur);
}

QImage Ecrit(const QString& texte, const TRect& r, std::uint16_t format, int largeur = Largeur)
{
    return Rendre([&](Canvas& c) { EcrireTexte(c, r, texte, format); }, largeur);
}

bool Encre(QRgb p) { return qGray(p) < 128; }

// The first and last columns holding dark pixels; (-1, -1) when none.
std::pair<int, int> ColonnesEncrees(const QImage& image)
{
    int premiere = -1;
    int derniere = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (Encre(image.pixel(x, y))) {
                if (premiere < 0)
                    premiere = x;
                derniere = x;
                break;
            }
    return {premiere, derniere};
}

int DerniereLigneEncree(const QImage& image)
{
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (Encre(image.pixel(x, y)))
                return y;
    return -1;
}

int LargeurTexte(const QString& texte)
{
    Canvas mesure;
    return mesure.TextWidth(texte);
}

constexpr unsigned Ligne = platform::DT_SINGLELINE | platform::DT_NOPREFIX;

// A centred text whose width plus 4 equals the rectangle's width plus 1 stays
// centred; one pixel more and it is written from 3 pixels in, clipped 3
// pixels before the right edge.
TEST(EcrireTexte, CentringStopsAtItsOnePixelBoundary)
{
    const QString texte = QStringLiteral("Consultation");
    const int w = LargeurTexte(texte);
    const TRect juste{10, 5, 10 + w + 3, 30};   // w + 4 == width + 1
    const TRect etroit{10, 5, 10 + w + 2, 30};  // one pixel short

    const QImage centre = Ecrit(texte, juste, platform::DT_CENTER);
    EXPECT_EQ(centre, Attendu(texte, juste, platform::DT_CENTER | Ligne));

    const QImage aGauche = Ecrit(texte, etroit, platform::DT_CENTER);
    EXPECT_EQ(aGauche, Attendu(texte, TRect{13, 5, etroit.Right - 3, 30}, Ligne));

    // Centred in the wider rectangle it starts 1 pixel in, left-aligned 3.
    const auto [debutCentre, finCentre] = ColonnesEncrees(centre);
    const auto [debutGauche, finGauche] = ColonnesEncrees(aGauche);
    ASSERT_GE(debutCentre, 0);
    EXPECT_EQ(debutGauche - debutCentre, 2);
    EXPECT_LT(finGauche, etroit.Right - 3);
    EXPECT_GT(finCentre, finGauche);
}

TEST(EcrireTexte, LeftAndRightAlignedTextsAreNeverNarrowed)
{
    const QString texte = QStringLiteral("Un texte bien plus large que sa case");
    const TRect r{10, 5, 60, 30};
    EXPECT_EQ(Ecrit(texte, r, platform::DT_RIGHT), Attendu(texte, r, platform::DT_RIGHT | Ligne));
    EXPECT_EQ(Ecrit(texte, r, platform::DT_LEFT), Attendu(texte, r, Ligne));
    EXPECT_EQ(ColonnesEncrees(Ecrit(texte, r, platform::DT_LEFT)).second, r.Right - 1);
}

// Names and codes come from the user: "R&D" shows its "&".
TEST(EcrireTexte, AmpersandIsShownNotTakenAsAnAccelerator)
{
    const QString texte = QStringLiteral("R&D");
    const TRect r{10, 5, 200, 30};
    const QImage ecrit = Ecrit(texte, r, 0);
    EXPECT_EQ(ecrit, Attendu(texte, r, Ligne));
    EXPECT_NE(ecrit, Attendu(texte, r, platform::DT_SINGLELINE));
    EXPECT_GT(ColonnesEncrees(ecrit).second, r.Left + LargeurTexte(QStringLiteral("RD")));
}

TEST(EcrireTexte, OneLineUnlessWordBreakIsAsked)
{
    const QString texte = QStringLiteral("un deux trois");
    const TRect r{10, 2, 50, Hauteur};
    Canvas mesure;
    const int ligne = mesure.TextHeight(texte);

    const QImage uneLigne = Ecrit(texte, r, 0);
    EXPECT_LT(DerniereLigneEncree(uneLigne), r.Top + ligne);
    // A line feed in a name does not open a second line either.
    EXPECT_LT(DerniereLigneEncree(Ecrit(QStringLiteral("un\ndeux"), r, 0)), r.Top + ligne);

    const QImage coupe = Ecrit(texte, r, platform::DT_WORDBREAK);
    EXPECT_EQ(coupe, Attendu(texte, r, platform::DT_WORDBREAK | platform::DT_NOPREFIX));
    EXPECT_GE(DerniereLigneEncree(coupe), r.Top + ligne);
}

// The text goes over what the cell shows, whatever background mode the
// brush would give, and the mode is the caller's again afterwards.
TEST(EcrireTexte, WritesTransparentlyAndRestoresTheBackgroundMode)
{
    for (const platform::TBkMode avant : {platform::TBkMode::Opaque, platform::TBkMode::Transparent}) {
        platform::TBkMode apres{};
        const QImage image = Rendre(
            [&](Canvas& c) {
                c.Brush.Color = platform::clBlue;
                c.SetBkMode(avant);
                EcrireTexte(c, TRect{10, 5, 200, 30}, QStringLiteral("Modification"), 0);
                apres = c.BkMode();
            },
            Largeur, qRgb(255, 200, 200));
        EXPECT_EQ(apres, avant);
        bool bleu = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                bleu = bleu || image.pixel(x, y) == qRgb(0, 0, 255);
        EXPECT_FALSE(bleu) << "background painted";
        EXPECT_GE(ColonnesEncrees(image).first, 10);
    }
}

TEST(EcrireCellule, EmptyTextStillFillsTheCell)
{
    const TRect cellule{20, 10, 120, 34};
    const QImage image = Rendre([&](Canvas& c) {
        c.Brush.Color = platform::clYellow;
        EcrireCellule(c, cellule, 2, 2, QString(), 0);
    });
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool dedans = x >= cellule.Left && x < cellule.Right && y >= cellule.Top && y < cellule.Bottom;
            ASSERT_EQ(image.pixel(x, y), dedans ? qRgb(255, 255, 0) : qRgb(255, 255, 255)) << x << ", " << y;
        }
}

// Margins on the left, right and top; the bottom edge is the cell's.
TEST(EcrireCellule, MarginsMoveTheTextInAndDownOnly)
{
    const TRect cellule{20, 4, 140, 40};
    const QString texte = QStringLiteral("Administrateur");
    const QImage ecrit = Rendre([&](Canvas& c) {
        c.Brush.Color = platform::clWhite;
        EcrireCellule(c, cellule, 2, 9, texte, platform::DT_CENTER);
    });
    const QImage attendu = Rendre([&](Canvas& c) {
        c.SetBkMode(platform::TBkMode::Transparent);
        TRect zone{22, 13, 138, 40};
        c.DrawText(texte, zone, platform::DT_CENTER | Ligne);
    });
    EXPECT_EQ(ecrit, attendu);
}

TEST(EcrireCellule, KeepsTheFirst255Characters)
{
    const auto cellule = [](const QString& texte) {
        return Rendre(
            [&](Canvas& c) {
                c.Brush.Color = platform::clWhite;
                EcrireCellule(c, TRect{0, 0, 2000, 30}, 2, 2, texte, 0);
            },
            2000);
    };
    const QImage premiers = cellule(QString(255, QLatin1Char('l')));
    EXPECT_EQ(cellule(QString(300, QLatin1Char('l'))), premiers);
    EXPECT_NE(cellule(QString(254, QLatin1Char('l'))), premiers);
}

TEST(Curseurs, SlotsWithoutResourcesShowTheArrow)
{
    DefinirCurseurEcran(CurseurIndice, QCursor(Qt::CrossCursor));
    EXPECT_EQ(CurseurEcran(CurseurIndice).shape(), Qt::CrossCursor);

    // Loaded again on each list: the program has neither cursor, so the
    // slots are emptied and show the arrow.
    ChargerCurseurs();
    EXPECT_EQ(CurseurEcran(CurseurDoubleClic).shape(), Qt::ArrowCursor);
    EXPECT_EQ(CurseurEcran(CurseurIndice).shape(), Qt::ArrowCursor);

    EXPECT_EQ(CurseurEcran(crDefault).shape(), Qt::ArrowCursor);
    EXPECT_EQ(CurseurEcran(crHSplit).shape(), Qt::SplitHCursor);
    EXPECT_EQ(CurseurEcran(crVSplit).shape(), Qt::SplitVCursor);
}

} // namespace
} // namespace orvane
