#pragma once

// Where the cells of a row list lie on screen, and how its view scrolls.
//
// Everything here is a pure function over a plain description of the list
// (TListShape): counts, top-left cell, line options and the two size
// sources. The list fills a TListShape from its fields and calls these; the
// tests call them with no window at all.
//
// Cost: painting and hit tests call these on every event, so no function
// walks more cells than lie between a fixed edge and the far edge of the
// area (every cell advances at least one pixel, see TListShape::ColWidth),
// plus the fixed cells themselves. Sums over cells that keep the default
// size are computed, not walked, so a list of a million rows costs what a
// list of a hundred does.

#include "platform/Geometrie.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace orvane {

// A cell: X column, Y row, 0-based over all columns and rows, fixed ones
// included.
struct TListCoord {
    std::int32_t X = 0;
    std::int32_t Y = 0;

    friend constexpr bool operator==(const TListCoord&, const TListCoord&) = default;
};

// A block of cells: columns Left..Right, rows Top..Bottom, both ends in.
struct TListRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    friend constexpr bool operator==(const TListRect&, const TListRect&) = default;
};

// The grid options, by bit number.
enum TListOption : std::uint8_t {
    goFixedVertLine = 0,
    goFixedHorzLine = 1,
    goVertLine = 2,
    goHorzLine = 3,
    goRangeSelect = 4,
    goRowSizing = 5,
    goColSizing = 6,
    goRowMoving = 7,
    goColMoving = 8,
    goEditing = 9,
    goTabs = 10,
    goThumbTracking = 11,
};

// A set of TListOption, held as its 16 bits (the value forms store).
class TListOptions {
public:
    constexpr TListOptions() = default;
    constexpr explicit TListOptions(std::uint16_t bits) : bits_(bits) {}
    constexpr TListOptions(std::initializer_list<TListOption> options)
    {
        for (TListOption o : options)
            bits_ = static_cast<std::uint16_t>(bits_ | Bit(o));
    }

    constexpr bool Contains(TListOption o) const { return (bits_ & Bit(o)) != 0; }
    constexpr TListOptions& Include(TListOption o)
    {
        bits_ = static_cast<std::uint16_t>(bits_ | Bit(o));
        return *this;
    }
    constexpr TListOptions& Exclude(TListOption o)
    {
        bits_ = static_cast<std::uint16_t>(bits_ & ~Bit(o));
        return *this;
    }
    constexpr std::uint16_t Bits() const { return bits_; }

    friend constexpr bool operator==(const TListOptions&, const TListOptions&) = default;

private:
    static constexpr std::uint16_t Bit(TListOption o) { return static_cast<std::uint16_t>(1u << o); }
    std::uint16_t bits_ = 0;
};

// Lines everywhere and range selection: the options of a new list (31).
inline constexpr TListOptions DefaultListOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                                                 goRangeSelect};

// What a press of the left button is doing (the list's ListState).
enum TListState : std::uint8_t {
    lsNormal = 0,
    lsSelecting = 1,
    lsRowSizing = 2,
    lsColSizing = 3,
    lsRowMoving = 4,
    lsColMoving = 5,
};

// The Win32 scroll codes, as the bars' actions are numbered.
enum TScrollCode : std::int32_t {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};

// Width of the vertical bar and height of the horizontal one, whatever the
// style: the forms' sizes are computed with it.
inline constexpr std::int32_t ListScrollBarSize = 17;

// The thumb positions of a list that can scroll run over 0..ListScrollRange.
inline constexpr std::int32_t ListScrollRange = 32767;

// The sizes of one axis: the list's own sizes where it has them (its size
// array: the entries of columns 0..Own.size() - 1), the default elsewhere,
// also past the last column or row.
struct TListSizes {
    std::span<const std::int32_t> Own;
    std::int32_t Default = 0;

    constexpr std::int32_t operator[](std::int32_t i) const
    {
        return i >= 0 && static_cast<std::size_t>(i) < Own.size() ? Own[static_cast<std::size_t>(i)] : Default;
    }
};

// The list as the geometry sees it. The defaults are those of a new list.
struct TListShape {
    std::int32_t ColCount = 5;
    std::int32_t RowCount = 5;
    std::int32_t FixedCols = 1;
    std::int32_t RightFixedCols = 0;
    std::int32_t FixedRows = 1;
    TListCoord TopLeft{1, 1}; // X = LeftCol, Y = TopRow
    std::int32_t ListLineWidth = 1;
    TListOptions Options = DefaultListOptions;
    TListSizes ColWidths{{}, 64};
    TListSizes RowHeights{{}, 24};
    // Where the right fixed columns end: the control's outer width, less its
    // single border (2 pixels a side) and the vertical bar while it is shown.
    std::int32_t Width = 320;
    bool BorderSingle = true;
    bool VertScrollBarShown = false; // the window exists and shows the vertical bar

    // Line widths: ListLineWidth when a line option of that direction is
    // held, else 0; a negative width counts as 0.
    std::int32_t VertLineWidth() const;
    std::int32_t HorzLineWidth() const;

    // The sizes every computation here and the painting use. A size below 0
    // counts as 0, and without lines as 1: each column and row then takes at
    // least one pixel with its line, so no walk over cells can stand still.
    std::int32_t ColWidth(std::int32_t col) const;
    std::int32_t RowHeight(std::int32_t row) const;
};

// The geometry of a list at one area size, in client pixels unless a field
// is a cell number.
struct TListDrawInfo {
    std::int32_t VertLineWidth = 0;
    std::int32_t HorzLineWidth = 0;
    std::int32_t FixedWidth = 0;     // x where the scrolled columns begin
    std::int32_t FixedHeight = 0;    // y where the scrolled rows begin
    std::int32_t GridRight = 0;      // end of the columns from LeftCol, or AreaWidth when they pass RightFixedLeft
    std::int32_t GridBottom = 0;     // end of the rows from TopRow, or AreaHeight when they pass it
    std::int32_t RightFixedLeft = 0; // x where the right fixed columns begin
    std::int32_t RightBlockTop = 0;  // always FixedHeight
    std::int32_t AreaHeight = 0;
    std::int32_t AreaWidth = 0;
    std::int32_t LastFullCol = 0;    // last column shown whole left of RightFixedLeft (LeftCol when none)
    std::int32_t LastFullRow = 0;    // last row shown whole (TopRow when none)
    std::int32_t FullRight = 0;      // end of LastFullCol, its line included (FixedWidth when none)
    std::int32_t FullBottom = 0;     // end of LastFullRow, its line included (FixedHeight when none)

    friend constexpr bool operator==(const TListDrawInfo&, const TListDrawInfo&) = default;
};

struct TListPageSize {
    std::int32_t Cols = 1;
    std::int32_t Rows = 1;

    friend constexpr bool operator==(const TListPageSize&, const TListPageSize&) = default;
};

// The two thumb positions (bar 0 horizontal, bar 1 vertical).
struct TListScrollPositions {
    std::int32_t Horz = 0;
    std::int32_t Vert = 0;

    friend constexpr bool operator==(const TListScrollPositions&, const TListScrollPositions&) = default;
};

// How far the content moves when the top-left cell changes: the pixels, or
// a whole repaint when the move is longer than the area it would shift.
struct TListScrollDelta {
    bool RepaintAll = false;
    std::int32_t DX = 0; // negative when LeftCol grew
    std::int32_t DY = 0; // negative when TopRow grew

    friend constexpr bool operator==(const TListScrollDelta&, const TListScrollDelta&) = default;
};

// One band of the window that scrolls inside itself (clipped to Rect).
struct TListScrollBand {
    platform::TRect Rect;
    std::int32_t DX = 0;
    std::int32_t DY = 0;

    friend constexpr bool operator==(const TListScrollBand&, const TListScrollBand&) = default;
};

struct TListScrollBands {
    std::array<TListScrollBand, 4> Bands{};
    int Count = 0;
};

namespace geometrie {

// A sum of sizes, taken in 64 bits so that wide cells cannot overflow it,
// brought back to a client coordinate: past either end of the int range,
// that end.
std::int32_t Sature(std::int64_t pixels);

// Line widths, FixedWidth, FixedHeight, RightFixedLeft and RightBlockTop; the
// other fields as a fresh record leaves them.
TListDrawInfo GetFixedInfo(const TListShape& shape);

// The whole draw information for an area (GetDrawInfo passes the client size).
TListDrawInfo GetDrawInfoFor(const TListShape& shape, std::int32_t areaWidth, std::int32_t areaHeight);

// The cell under a client point, (-1, -1) when none. A point on a grid line
// belongs to the cell left of (above) it.
TListCoord CellFromPoint(const TListShape& shape, std::int32_t x, std::int32_t y, const TListDrawInfo& info);

// The client rectangle of the visible part of a block, (0, 0, 0, 0) when
// nothing of it is visible; with includeLines the lines right of and below
// it are counted in. CellRect and CellsRect leave the lines out.
platform::TRect CellsScreenRect(const TListShape& shape, const TListDrawInfo& info, TListRect block,
                                bool includeLines);

// The greatest top-left cell with which `cell` is still the last column and
// the last row shown whole; `cell` itself when it is bigger than the area.
TListCoord LargestTopLeft(const TListShape& shape, TListCoord cell, const TListDrawInfo& info);

// The top-left cell that shows `cell` whole, moving shape.TopLeft as little
// as it can, per axis: back to the cell when it lies before the top-left,
// to LargestTopLeft when it lies past the last column (row) shown whole.
// `rowsAbove` rows just above the top row count as shown.
TListCoord TopLeftShowing(const TListShape& shape, const TListDrawInfo& info, TListCoord cell,
                          std::int32_t rowsAbove);

// Page steps of the keyboard: columns shown whole less one, rows shown
// whole; never below 1.
TListPageSize PageSize(const TListShape& shape, const TListDrawInfo& info);

// Whether a press at (x, y) would start sizing a column: on return `state`
// is lsColSizing with the column, the sizing line's x and the press's offset
// from it, or lsNormal with index -1 (sizingPos and sizingOffset then
// untouched). `info` receives the fixed information with the client size.
void SizingStateAt(const TListShape& shape, std::int32_t x, std::int32_t y, std::int32_t clientWidth,
                   std::int32_t clientHeight, TListState& state, std::int32_t& index, std::int32_t& sizingPos,
                   std::int32_t& sizingOffset, TListDrawInfo& info);

// Keeps a cell inside bounds, per axis: above the maximum it becomes the
// maximum, otherwise below the minimum the minimum. Bounds may cross (a list
// with no data row); the maximum is then tested first all the same.
void ClampCell(TListCoord& cell, std::int32_t minX, std::int32_t minY, std::int32_t maxX, std::int32_t maxY);

// Where a column (row) index lies after the column (row) at `from` moved to
// `to`: `from` becomes `to`; an index between them, both ends in, moves one
// towards `from`'s side; any other stays.
std::int32_t MovedIndex(std::int32_t index, std::int32_t from, std::int32_t to);

// --- Scrolling -------------------------------------------------------------

// The thumb positions for the list's TopLeft: the scroll position scaled to
// 0..32767 (-1 on an axis that cannot scroll); for a one-column list the
// horizontal position is columnOffset itself.
TListScrollPositions ScrollBarPositions(const TListShape& shape, const TListDrawInfo& info,
                                        std::int32_t columnOffset);

// The largest top-left cell of the list: the greatest one that still shows
// the last scrolled column and row `lastRow` whole, raised to the first
// scrolled cell (FixedCols, FixedRows) on an axis where it falls below the
// fixed cells (no scrolled column, or `lastRow` a fixed row).
TListCoord MaxTopLeft(const TListShape& shape, const TListDrawInfo& info, std::int32_t lastRow);

// A top-left cell kept, per axis, between the first scrolled cell and
// MaxTopLeft(lastRow).
TListCoord ClampTopLeft(const TListShape& shape, const TListDrawInfo& info, TListCoord topLeft,
                        std::int32_t lastRow);

// The top-left cell after a scroll code on bar 0 (horizontal) or bar 1
// (vertical), kept within the first scrolled cell and the largest top-left.
// pos is the thumb's position on 0..32767 (codes 4 and 5 only).
TListCoord TopLeftAfterScroll(const TListShape& shape, const TListDrawInfo& info, int bar, std::int32_t scrollCode,
                              std::int32_t pos);

// The pixels by which a one-column list can scroll: max(0, column - client).
std::int32_t ColumnOffsetRange(std::int32_t colWidth, std::int32_t clientWidth);
// An offset kept within 0..ColumnOffsetRange, whatever changed since it was set.
std::int32_t ClampColumnOffset(std::int32_t offset, std::int32_t colWidth, std::int32_t clientWidth);
// The offset of a one-column list after a scroll code of its horizontal bar:
// a line is lineStep pixels (the width of "0"), a page the client width; pos
// is the thumb's position in pixels (codes 4 and 5).
std::int32_t ColumnOffsetAfterScroll(std::int32_t scrollCode, std::int32_t pos, std::int32_t columnOffset,
                                     std::int32_t colWidth, std::int32_t clientWidth, std::int32_t lineStep,
                                     bool thumbTracking);

// How far the content moved when TopLeft went from `old` to shape.TopLeft.
TListScrollDelta ScrollDeltaFrom(const TListShape& shape, const TListDrawInfo& info, TListCoord old);

// The bands of the window to shift by (dx, dy); none when both are 0.
TListScrollBands ScrollBandsFor(const TListDrawInfo& info, std::int32_t dx, std::int32_t dy);

} // namespace geometrie

} // namespace orvane
