/*
 * Converts font sizes between points and pixels at a settable screen resolution, and turns the
 * class library's font into a Qt font and back. The point conversions go through MulDiv, so they
 * round half away from zero. TFont stores a pixel height; Size and SetSize convert it with the
 * resolution current at the time of the call.
 */
#include "platform/Polices.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>

#include <cmath>
#include <cstdint>

namespace orvane::platform {

namespace {
// Read at each call, so a TFont made before a change keeps its pixel height but reports another
// Size afterwards.
int pixelsParPouce = 96;
}

int PixelsParPouce()
{
    return pixelsParPouce;
}

void DefinirPixelsParPouce(int ppp)
{
    if (ppp > 0)
        pixelsParPouce = ppp;
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // In 64 bits, a * b cannot overflow before the division, which truncates toward zero.
    const std::int64_t produit = static_cast<std::int64_t>(a) * b;
    std::int64_t quotient = produit / c;
    // The remainder decides the rounding: MulDiv(-5, 1, 2) gives -2 remainder -1, and 2 >= 2 makes
    // it -3.
    const std::int64_t reste = produit % c;
    // Half away from zero, whatever the signs.
    if (2 * (reste < 0 ? -reste : reste) >= (c < 0 ? -static_cast<std::int64_t>(c) : c))
        quotient += ((produit < 0) != (c < 0)) ? -1 : 1;
    return static_cast<int>(quotient);
}

int PointsEnPixels(int points, int ppp)
{
    return MulDiv(points, ppp, 72);
}

int PixelsEnPoints(int pixels, int ppp)
{
    return MulDiv(pixels, 72, ppp);
}

// The class library's default font: MS Sans Serif, 8 points.
TFont::TFont()
    : nom_(QStringLiteral("MS Sans Serif"))
    , hauteur_(-PointsEnPixels(8))
{
}

TFont::TFont(const QString& nom, int points, TFontStyles style, TColor couleur)
    : nom_(nom)
    , hauteur_(-PointsEnPixels(points))
    , style_(style)
    , couleur_(couleur)
{
}

int TFont::Size() const
{
    // The stored height is negative for a character height, hence the sign flip; a positive cell
    // height gives a negative Size.
    return -PixelsEnPoints(hauteur_);
}

void TFont::SetSize(int points)
{
    hauteur_ = -PointsEnPixels(points);
}

QFont TFont::VersQFont() const
{
    QFont police(nom_);
    if (hauteur_ < 0) {
        police.setPixelSize(-hauteur_);
    } else if (hauteur_ > 0) {
        // A cell height: the character height is the cell less the internal
        // leading, which the face's own metrics give.
        police.setPixelSize(hauteur_);
        const QFontMetrics m(police);
        const int cellule = m.ascent() + m.descent();
        // Scales by cell over measured cell: a 16-pixel cell measuring 20 becomes lround(256 / 20)
        // = 13, never below 1.
        if (cellule > 0)
            police.setPixelSize(std::max(1, static_cast<int>(std::lround(double(hauteur_) * hauteur_ / cellule))));
    }
    police.setBold(Has(fsBold));
    police.setItalic(Has(fsItalic));
    police.setUnderline(Has(fsUnderline));
    police.setStrikeOut(Has(fsStrikeOut));
    police.setKerning(false);
    police.setHintingPreference(QFont::PreferFullHinting);
    return police;
}

TFont TFont::DepuisQFont(const QFont& police, TColor couleur)
{
    TFont f;
    f.nom_ = police.family();
    // Qt holds either a pixel size or a point size, the other being -1.
    if (police.pixelSize() > 0)
        f.hauteur_ = -police.pixelSize();
    else
        f.hauteur_ = -static_cast<int>(std::lround(police.pointSizeF() * PixelsParPouce() / 72.0));
    f.style_ = static_cast<TFontStyles>((police.bold() ? fsBold : 0) | (police.italic() ? fsItalic : 0) |
                                        (police.underline() ? fsUnderline : 0) |
                                        (police.strikeOut() ? fsStrikeOut : 0));
    f.couleur_ = couleur;
    return f;
}

} // namespace orvane::platform
