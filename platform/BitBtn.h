#pragma once

#include "platform/Button.h"

#include <QImage>

namespace orvane::platform {

// The class library's button with a glyph: a two-image glyph (normal,
// disabled) drawn at a margin from its left edge and its caption centred in
// the room left beside it.
class TBitBtn : public TButton {
public:
    TBitBtn(const QString& Caption, QWidget* Parent = nullptr);

    // Two images side by side, the normal one first.
    void SetGlyph(const QImage& DeuxImages);
    int Margin = 2;

protected:
    void paintEvent(QPaintEvent* Evenement) override;

private:
    QImage FGlyph;
};

// The glyphs of the OK and Cancel kinds, drawn by the program itself: two
// images of 18 x 18 each.
QImage DessinerGlyphOK();
QImage DessinerGlyphAnnuler();

} // namespace orvane::platform
