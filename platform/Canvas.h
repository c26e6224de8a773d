#pragma once

#include "platform/Bitmap.h"
#include "platform/Couleurs.h"
#include "platform/Geometrie.h"
#include "platform/Polices.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <memory>

class QPainter;
class QPaintDevice;
class QPolygon;

namespace orvane::platform {

// DrawText formats: the Win32 flags, with their values, that the controls use.
enum : unsigned {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,  // only with DT_SINGLELINE, as on Win32
    DT_BOTTOM = 0x8,   // only with DT_SINGLELINE
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_RTLREADING = 0x20000,
};

enum class TPenStyle { psSolid, psDash, psDot, psClear };
// pmXor: destination XOR the pen's colour; pmNot: destination inverted.
enum class TPenMode { pmCopy, pmXor, pmNot };
enum class TBrushStyle { bsSolid, bsClear };
enum class TBkMode { Transparent = 1, Opaque = 2 };

struct TPen {
    TColor Color = clBlack;
    int Width = 1; // 0 draws one pixel wide, as 1
    TPenStyle Style = TPenStyle::psSolid;
    TPenMode Mode = TPenMode::pmCopy;
    friend bool operator==(const TPen&, const TPen&) = default;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
    friend bool operator==(const TBrush&, const TBrush&) = default;
};

// The class library's canvas over a QPainter.
//
// Made on a QImage (or a Bitmap's pixels through Bitmap::Dessiner), on a
// widget inside its paintEvent, or on a painter already open. Made with no
// device it only measures (text sizes, DrawText with DT_CALCRECT) and every
// drawing call does nothing.
//
// Win32 rules that callers rely on and that Qt does otherwise:
// - LineTo leaves out its end pixel; a pen of width 0 or 1 draws exact pixel
//   runs, a wider pen a band centred on the line with flat ends.
// - An empty or inverted rectangle fills, frames and clips nothing.
// - A change of brush sets the background mode: a solid brush makes text
//   backgrounds opaque in the brush colour, a clear brush transparent;
//   SetBkMode changes the mode alone until the brush changes again.
// - DrawText takes "&" as the mark of an accelerator (the character after it
//   is underlined, "&&" shows one "&") unless DT_NOPREFIX is given: pass
//   DT_NOPREFIX for text that comes from the user.
// - pmXor and pmNot, and DrawFocusRect, invert pixels in place: drawn twice
//   they leave the surface as it was.
class Canvas {
public:
    Canvas();
    explicit Canvas(QPaintDevice* surface);
    explicit Canvas(QPainter* peintre); // borrowed, left open, state restored on destruction
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    TFont Font;
    TPen Pen;
    TBrush Brush;

    bool PeutDessiner() const { return peintre_ != nullptr; }
    QPainter* Peintre() const { return peintre_; }

    TBkMode BkMode() const;
    TBkMode SetBkMode(TBkMode mode); // gives the previous mode

    // The area drawing can reach: the painter's clip, else the surface.
    TRect ClipRect() const;
    void SetClipRect(const TRect& r); // an empty rectangle clips everything out
    void RemoveClip();

    void FillRect(const TRect& r);         // brush, pen ignored
    void FrameRect(const TRect& r);        // one-pixel frame in the brush colour
    void Rectangle(const TRect& r);        // pen outline (end pixels excluded), brush inside
    void DrawFocusRect(const TRect& r);    // dotted, every other pixel inverted

    TPoint PenPos() const { return position_; }
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void SetPixel(int x, int y, TColor couleur);
    TColor Pixel(int x, int y) const; // only on a QImage surface; else clBlack

    // Text at (x, y) top-left, in the font's colour, opaque or transparent by
    // the background mode; the pen position moves to the text's end.
    void TextOut(int x, int y, const QString& texte);
    int TextWidth(const QString& texte) const;  // literal text, no accelerator
    int TextHeight(const QString& texte) const; // the font's line height
    TPoint TextExtent(const QString& texte) const;

    // Win32 DrawText: writes texte inside r by the format flags and returns
    // the height of the text drawn; with DT_CALCRECT draws nothing and moves
    // r's right and bottom edges to the text's extent (with DT_WORDBREAK the
    // lines break at r's width). Lines break at line feeds unless
    // DT_SINGLELINE; a word longer than a line is not split.
    int DrawText(const QString& texte, TRect& r, unsigned format);

    // Pictures: Draw copies at (x, y), honouring the bitmap's Transparent
    // setting; StretchDraw scales into r; DrawImage draws an image with its
    // alpha channel (a masked glyph).
    void Draw(int x, int y, const Bitmap& bitmap);
    void StretchDraw(const TRect& r, const Bitmap& bitmap);
    void DrawImage(int x, int y, const QImage& image);
    void CopyRect(const TRect& destination, const Bitmap& source, const TRect& origine);

private:
    void appliquerBrosse();
    void appliquerPolice();
    const QFont& qfont() const;
    void tracerLigne(int x0, int y0, int x1, int y1);
    void remplirPixels(const QRect& zone, TColor couleur, TPenMode mode);
    void remplirPoints(const QPolygon& points, TColor couleur, TPenMode mode);

    QPainter* peintre_ = nullptr;
    std::unique_ptr<QPainter> peintrePropre_;
    TPoint position_;
    TBkMode modeFond_ = TBkMode::Opaque;
    TBrush brosseAppliquee_;
    mutable TFont policeConvertie_;
    mutable QFont qfont_;
    mutable bool qfontValide_ = false;
};

// Measures a text in a font as DrawText with DT_CALCRECT would, without a
// canvas: the layout code of the controls takes such a function.
TRect MesurerTexte(const TFont& police, const QString& texte, const TRect& r, unsigned format);

} // namespace orvane::platform
