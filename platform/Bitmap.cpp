/*
 * Keeps a bitmap's pixels in a QImage that is always held in Format_RGB32, converting whatever is
 * assigned or loaded, along with a transparency flag and colour. Each mutating method ends in
 * Changed, which runs OnChange when one is set. The transparency setters return without notifying
 * when given the current value; Assign and Dessiner notify even when nothing changed. Canvas reads
 * Image, or Masquee when Transparent is set, to draw the bitmap.
 */
#include "platform/Bitmap.h"

#include "platform/Canvas.h"

#include <QPainter>

namespace orvane::platform {

namespace {

// A null image stays null; any other format is converted, which drops its alpha channel.
QImage imageOpaque(const QImage& image)
{
    if (image.isNull() || image.format() == QImage::Format_RGB32)
        return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// A zero or negative size leaves the image null, so Empty is true.
Bitmap::Bitmap(int largeur, int hauteur)
{
    if (largeur > 0 && hauteur > 0) {
        image_ = QImage(largeur, hauteur, QImage::Format_RGB32);
        image_.fill(Qt::white);
    }
}

Bitmap::Bitmap(const QImage& image)
    : image_(imageOpaque(image))
{
}

Bitmap::Bitmap(const Bitmap& autre)
    : image_(autre.image_)
    , transparent_(autre.transparent_)
    , couleurTransparente_(autre.couleurTransparente_)
{
}

Bitmap& Bitmap::operator=(const Bitmap& autre)
{
    // Assignment goes through Assign: this bitmap keeps its own OnChange and fires it.
    Assign(&autre);
    return *this;
}

void Bitmap::Assign(const Bitmap* source)
{
    // nullptr clears the pixels but keeps the transparency flag and colour.
    if (source == nullptr) {
        image_ = QImage();
    } else if (source != this) {
        image_ = source->image_;
        transparent_ = source->transparent_;
        couleurTransparente_ = source->couleurTransparente_;
    }
    Changed();
}

void Bitmap::Assign(const QImage& image)
{
    image_ = imageOpaque(image);
    Changed();
}

void Bitmap::SetSize(int largeur, int hauteur)
{
    // Negative sizes count as zero, so SetSize(-5, 10) empties the bitmap.
    largeur = std::max(0, largeur);
    hauteur = std::max(0, hauteur);
    if (largeur == Width() && hauteur == Height())
        return;
    if (largeur == 0 || hauteur == 0) {
        image_ = QImage();
    } else {
        QImage nouvelle(largeur, hauteur, QImage::Format_RGB32);
        nouvelle.fill(Qt::white);
        // The old pixels are drawn at the origin, so shrinking crops on the right and bottom.
        // Going from 10 x 10 to 20 x 5 keeps the top 5 rows of the old pixels and makes columns 10
        // to 19 white.
        if (!image_.isNull()) {
            QPainter p(&nouvelle);
            p.drawImage(0, 0, image_);
        }
        image_ = nouvelle;
    }
    Changed();
}

TColor Bitmap::Pixel(int x, int y) const
{
    // A null image and out-of-range coordinates both give clBlack, which a caller cannot tell from
    // a black pixel.
    if (image_.isNull() || !image_.valid(x, y))
        return clBlack;
    return DepuisQRgb(image_.pixel(x, y));
}

void Bitmap::SetPixel(int x, int y, TColor couleur)
{
    if (image_.isNull() || !image_.valid(x, y))
        return;
    image_.setPixel(x, y, VersQColor(couleur).rgb());
    Changed();
}

void Bitmap::Dessiner(const std::function<void(Canvas&)>& dessin)
{
    // On an empty bitmap the drawing function is not called, yet OnChange still fires.
    if (!Empty()) {
        Canvas canvas(&image_);
        dessin(canvas);
    }
    Changed();
}

void Bitmap::SetTransparent(bool valeur)
{
    if (valeur == transparent_)
        return;
    transparent_ = valeur;
    Changed();
}

void Bitmap::SetTransparentColor(TColor couleur)
{
    if (couleur == couleurTransparente_)
        return;
    couleurTransparente_ = couleur;
    Changed();
}

QImage Bitmap::Masquee(TColor couleur) const
{
    if (Empty())
        return QImage();
    // The copy is fully opaque after conversion, and only the low 24 bits (red, green, blue) are
    // compared with the key.
    QImage resultat = image_.convertToFormat(QImage::Format_ARGB32);
    const QRgb cle = VersQColor(couleur).rgb() & 0xFFFFFF;
    for (int y = 0; y < resultat.height(); ++y) {
        auto* ligne = reinterpret_cast<QRgb*>(resultat.scanLine(y));
        for (int x = 0; x < resultat.width(); ++x) {
            // A matching pixel becomes 0: alpha 0, which is fully transparent.
            if ((ligne[x] & 0xFFFFFF) == cle)
                ligne[x] = 0;
        }
    }
    return resultat;
}

bool Bitmap::LoadFromFile(const QString& chemin)
{
    QImage lue;
    // On failure the bitmap is left unchanged and no notification fires.
    if (!lue.load(chemin) || lue.isNull())
        return false;
    image_ = imageOpaque(lue);
    Changed();
    return true;
}

void Bitmap::Changed()
{
    if (OnChange)
        OnChange();
}

} // namespace orvane::platform
