#include "components/VcllisteGeometrie.h"

namespace orvane {

std::int32_t TListShape::VertLineWidth() const { return 0; }
std::int32_t TListShape::HorzLineWidth() const { return 0; }
std::int32_t TListShape::ColWidth(std::int32_t col) const { return ColWidths[col]; }
std::int32_t TListShape::RowHeight(std::int32_t row) const { return RowHeights[row]; }

namespace geometrie {

TListDrawInfo GetFixedInfo(const TListShape&) { return {}; }
TListDrawInfo GetDrawInfoFor(const TListShape&, std::int32_t, std::int32_t) { return {}; }
TListCoord CellFromPoint(const TListShape&, std::int32_t, std::int32_t, const TListDrawInfo&) { return {-1, -1}; }
platform::TRect CellsScreenRect(const TListShape&, const TListDrawInfo&, TListRect, bool) { return {}; }
TListCoord LargestTopLeft(const TListShape&, TListCoord cell, const TListDrawInfo&) { return cell; }
TListPageSize PageSize(const TListShape&, const TListDrawInfo&) { return {}; }
void SizingStateAt(const TListShape&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, TListState& state,
                   std::int32_t& index, std::int32_t&, std::int32_t&, TListDrawInfo&)
{
    state = lsNormal;
    index = -1;
}
TListScrollPositions ScrollBarPositions(const TListShape&, const TListDrawInfo&, std::int32_t) { return {}; }
TListCoord TopLeftAfterScroll(const TListShape& shape, const TListDrawInfo&, int, std::int32_t, std::int32_t)
{
    return shape.TopLeft;
}
std::int32_t ColumnOffsetRange(std::int32_t, std::int32_t) { return 0; }
std::int32_t ClampColumnOffset(std::int32_t, std::int32_t, std::int32_t) { return 0; }
std::int32_t ColumnOffsetAfterScroll(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                     std::int32_t, bool)
{
    return 0;
}
TListScrollDelta ScrollDeltaFrom(const TListShape&, const TListDrawInfo&, TListCoord) { return {}; }
TListScrollBands ScrollBandsFor(const TListDrawInfo&, std::int32_t, std::int32_t) { return {}; }

} // namespace geometrie
} // namespace orvane
