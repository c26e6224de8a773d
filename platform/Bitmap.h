#pragma once

#include "platform/Couleurs.h"

#include <QImage>
#include <QString>

#include <functional>

namespace orvane::platform {

class Canvas;

// The class library's bitmap over a QImage (32-bit, opaque). Every change
// (assignment, size, drawing through Dessiner, a load) fires OnChange, so
// that an owner can drop what it derived from the pixels.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int largeur, int hauteur);
    explicit Bitmap(const QImage& image);
    // Copies take the pixels and the transparency settings, never OnChange.
    Bitmap(const Bitmap& autre);
    Bitmap& operator=(const Bitmap& autre);

    // The class library's Assign: nullptr empties the bitmap; assigning a
    // bitmap to itself changes nothing but still notifies.
    void Assign(const Bitmap* source);
    void Assign(const QImage& image);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // No pixels: a zero width or height.
    bool Empty() const { return image_.isNull() || image_.width() == 0 || image_.height() == 0; }
    // A new size keeps the pixels that still fit; new pixels are white.
    void SetSize(int largeur, int hauteur);
    void SetWidth(int largeur) { SetSize(largeur, Height()); }
    void SetHeight(int hauteur) { SetSize(Width(), hauteur); }

    TColor Pixel(int x, int y) const; // outside the bitmap: clBlack
    void SetPixel(int x, int y, TColor couleur);
    const QImage& Image() const { return image_; }

    // Draws on the bitmap through a canvas, then notifies once.
    void Dessiner(const std::function<void(Canvas&)>& dessin);

    // The bitmap's own transparency, used when a canvas draws it: when
    // Transparent is set, the pixels of TransparentColor leave the surface
    // below visible.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool valeur);
    TColor TransparentColor() const { return couleurTransparente_; }
    void SetTransparentColor(TColor couleur);

    // The pixels with every pixel of couleur (resolved) made fully
    // transparent: what a masked image list or a transparent draw shows.
    QImage Masquee(TColor couleur) const;

    // Reads a BMP or PNG picture (Qt's built-in readers), for example a
    // resource ":/FeuVert.bmp". False, with the bitmap unchanged, when the
    // file is missing or unreadable.
    bool LoadFromFile(const QString& chemin);

    std::function<void()> OnChange;
    void Changed();

private:
    QImage image_;
    bool transparent_ = false;
    TColor couleurTransparente_ = clOlive;
};

} // namespace orvane::platform
