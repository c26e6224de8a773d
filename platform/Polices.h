#pragma once

#include "platform/Couleurs.h"

#include <QFont>
#include <QString>

#include <cstdint>

namespace orvane::platform {

// Logical resolution of the screen. The forms are laid out at 96 dots per
// inch; tests set another value to check the scaled fonts.
int PixelsParPouce();
void DefinirPixelsParPouce(int ppp);

// Win32 MulDiv: a * b / c rounded half away from zero, -1 when c is 0.
int MulDiv(int a, int b, int c);

// A font's size in points becomes a character height in pixels as the class
// library rounds it (10 points -> 13 pixels at 96 dpi), and back (a 32-pixel
// font is 24 points at 96 dpi, 19 at 120).
int PointsEnPixels(int points, int ppp = PixelsParPouce());
int PixelsEnPoints(int pixels, int ppp = PixelsParPouce());

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

// The class library's font: a face name, a height in pixels (negative: the
// character height, as the class library stores a size in points; positive:
// the cell height, internal leading included), styles and a text colour.
class TFont {
public:
    TFont();
    TFont(const QString& nom, int points, TFontStyles style = 0, TColor couleur = clWindowText);

    const QString& Name() const { return nom_; }
    void SetName(const QString& nom) { nom_ = nom; }
    int Height() const { return hauteur_; }
    void SetHeight(int hauteur) { hauteur_ = hauteur; }
    int Size() const;
    void SetSize(int points);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style) { style_ = style; }
    bool Has(TFontStyle s) const { return (style_ & s) != 0; }
    TColor Color() const { return couleur_; }
    void SetColor(TColor couleur) { couleur_ = couleur; }

    // The Qt font with the same face, pixel size and styles ("MS Sans Serif"
    // and "Arial" reach Liberation Sans through PreparerPolices).
    QFont VersQFont() const;
    // A font read from Qt (the size in pixels or points at the screen's
    // resolution), in the given colour.
    static TFont DepuisQFont(const QFont& police, TColor couleur = clWindowText);

    friend bool operator==(const TFont&, const TFont&) = default;

private:
    QString nom_;
    int hauteur_;
    TFontStyles style_ = 0;
    TColor couleur_ = clWindowText;
};

} // namespace orvane::platform
