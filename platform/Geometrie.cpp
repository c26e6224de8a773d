#include "platform/Geometrie.h"

#include <algorithm>

namespace orvane::platform {

TRect IntersectRect(const TRect& a, const TRect& b)
{
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty())
        return TRect{};
    return r;
}

QRect VersQRect(const TRect& r)
{
    if (r.IsEmpty())
        return QRect();
    // By its corners: a rectangle wider than the int range has no int width.
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

TRect DepuisQRect(const QRect& r)
{
    return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace orvane::platform
