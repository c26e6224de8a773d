/*
 * Draws a push button whose glyph is a strip of two images side by side. paintEvent has the style
 * draw only the button's bevel, then draws the left or right half of the glyph, the caption
 * centred in the space to its right, and a focus frame. DessinerGlyphOK and DessinerGlyphAnnuler
 * each build such a 36 x 18 strip from a vector path.
 */
#include "platform/BitBtn.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace orvane::platform {

TBitBtn::TBitBtn(const QString& Caption, QWidget* Parent)
    : TButton(Caption, Parent)
{
}

void TBitBtn::SetGlyph(const QImage& DeuxImages)
{
    // update only schedules a repaint; the new glyph appears at the next paintEvent.
    FGlyph = DeuxImages;
    update();
}

void TBitBtn::paintEvent(QPaintEvent*)
{
    QStylePainter P(this);
    QStyleOptionButton Option;
    initStyleOption(&Option);
    // Text and icon are cleared so the style draws only the bevel; the caption is drawn below,
    // placed beside the glyph.
    Option.text.clear();
    Option.icon = QIcon();
    P.drawControl(QStyle::CE_PushButton, Option);

    // A pressed button shifts the glyph and the caption one pixel down and to the right.
    const int Decalage = isDown() ? 1 : 0;
    int Droite = Margin;
    if (!FGlyph.isNull()) {
        // Half the strip is one image: an enabled button shows the left half, a disabled one the
        // right. With a 36 x 18 strip and Margin 2, the glyph sits at x 2 and Droite becomes 20.
        const int L = FGlyph.width() / 2;
        const QRect Source(isEnabled() ? 0 : L, 0, L, FGlyph.height());
        P.drawImage(QPoint(Margin + Decalage, (height() - FGlyph.height()) / 2 + Decalage), FGlyph, Source);
        Droite = Margin + L;
    }
    // The caption area starts at Droite and is width() - Droite wide, so the caption centres on
    // the space beside the glyph rather than on the whole button.
    const QRect Zone(Droite + Decalage, Decalage, width() - Droite, height());
    style()->drawItemText(&P, Zone, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text(),
                          QPalette::ButtonText);
    if (hasFocus()) {
        QStyleOptionFocusRect Focus;
        Focus.initFrom(this);
        // The focus frame sits 4 pixels inside the button's edges.
        Focus.rect = rect().adjusted(4, 4, -4, -4);
        P.drawPrimitive(QStyle::PE_FrameFocusRect, Focus);
    }
}

namespace {

// The same path drawn twice, in its colour and then greyed.
QImage DeuxImages(const QPainterPath& Trace, const QColor& Couleur)
{
    // A transparent 36 x 18 canvas: two 18-pixel cells side by side.
    QImage Image(36, 18, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(Couleur, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.drawPath(Trace);
    // Shifting 18 pixels puts the same path in the right cell, drawn in grey as the disabled
    // image.
    P.translate(18, 0);
    P.setPen(QPen(QColor(128, 128, 128), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.drawPath(Trace);
    return Image;
}

} // namespace

QImage DessinerGlyphOK()
{
    QPainterPath Coche;
    Coche.moveTo(3, 9.5);
    Coche.lineTo(7.5, 14);
    Coche.lineTo(15, 4);
    return DeuxImages(Coche, QColor(0, 128, 0));
}

QImage DessinerGlyphAnnuler()
{
    QPainterPath Croix;
    Croix.moveTo(4, 4);
    Croix.lineTo(14, 14);
    Croix.moveTo(14, 4);
    Croix.lineTo(4, 14);
    return DeuxImages(Croix, QColor(192, 0, 0));
}

} // namespace orvane::platform
