#include "platform/Canvas.h"

#include <QPainter>
#include <QPolygon>

namespace orvane::platform {

Canvas::Canvas() = default;
Canvas::Canvas(QPaintDevice*) {}
Canvas::Canvas(QPainter* peintre) : peintre_(peintre) {}
Canvas::~Canvas() = default;
TBkMode Canvas::BkMode() const { return modeFond_; }
TBkMode Canvas::SetBkMode(TBkMode mode) { auto a = modeFond_; modeFond_ = mode; return a; }
TRect Canvas::ClipRect() const { return {}; }
void Canvas::SetClipRect(const TRect&) {}
void Canvas::RemoveClip() {}
void Canvas::FillRect(const TRect&) {}
void Canvas::FrameRect(const TRect&) {}
void Canvas::Rectangle(const TRect&) {}
void Canvas::DrawFocusRect(const TRect&) {}
void Canvas::MoveTo(int x, int y) { position_ = {x, y}; }
void Canvas::LineTo(int x, int y) { position_ = {x, y}; }
void Canvas::SetPixel(int, int, TColor) {}
TColor Canvas::Pixel(int, int) const { return clBlack; }
void Canvas::TextOut(int, int, const QString&) {}
int Canvas::TextWidth(const QString&) const { return 0; }
int Canvas::TextHeight(const QString&) const { return 0; }
TPoint Canvas::TextExtent(const QString&) const { return {}; }
int Canvas::DrawText(const QString&, TRect&, unsigned) { return 0; }
void Canvas::Draw(int, int, const Bitmap&) {}
void Canvas::StretchDraw(const TRect&, const Bitmap&) {}
void Canvas::DrawImage(int, int, const QImage&) {}
void Canvas::CopyRect(const TRect&, const Bitmap&, const TRect&) {}
void Canvas::appliquerBrosse() {}
void Canvas::pixelsDeLigne(int, int, int, int) {}
void Canvas::inverserPoints(const QPolygon&, TColor) {}

TRect MesurerTexte(const TFont&, const QString&, const TRect& r, unsigned) { return r; }

} // namespace orvane::platform
