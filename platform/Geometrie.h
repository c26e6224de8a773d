#pragma once

#include <QPoint>
#include <QRect>

namespace orvane::platform {

// Points and rectangles as the forms measure them: a rectangle is given by
// its edges, the right and bottom edges lying just outside it, so that its
// width is Right - Left. An inverted rectangle (Right < Left or Bottom < Top)
// is kept as it is: Qt would normalise it, the drawing code must not.
struct TPoint {
    int X = 0;
    int Y = 0;

    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    // Empty: nothing can be drawn inside (zero or negative width or height).
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(TPoint p) const
    {
        return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
    }

    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TPoint Point(int x, int y) { return TPoint{x, y}; }
constexpr TRect Rect(int left, int top, int right, int bottom) { return TRect{left, top, right, bottom}; }
constexpr TRect Bounds(int left, int top, int width, int height)
{
    return TRect{left, top, left + width, top + height};
}

constexpr TRect OffsetRect(TRect r, int dx, int dy)
{
    return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}
// Positive amounts grow the rectangle on every side, negative ones shrink it.
constexpr TRect InflateRect(TRect r, int dx, int dy)
{
    return TRect{r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy};
}
// The common part of two rectangles; (0, 0, 0, 0) when they do not meet.
TRect IntersectRect(const TRect& a, const TRect& b);

// Conversions for rectangles that are not empty; an empty TRect gives an
// empty QRect rather than a normalised one.
QRect VersQRect(const TRect& r);
TRect DepuisQRect(const QRect& r);
inline QPoint VersQPoint(TPoint p) { return QPoint(p.X, p.Y); }

} // namespace orvane::platform
