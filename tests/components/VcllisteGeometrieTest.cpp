#include "components/VcllisteGeometrie.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvane {
namespace {

using platform::TRect;
using namespace geometrie;

// A new list (5 x 5, one fixed row and column, cells of 64 x 24, lines of 1)
// with a single border and no bar: its client area is 316 x 116.
constexpr std::int32_t ClientW = 316;
constexpr std::int32_t ClientH = 116;

TListShape NewList() { return TListShape{}; }

TListShape WithRows(std::int32_t rows, std::int32_t topRow = 1)
{
    TListShape s;
    s.RowCount = rows;
    s.TopLeft.Y = topRow;
    return s;
}

TListDrawInfo Info(const TListShape& s, std::int32_t w = ClientW, std::int32_t h = ClientH)
{
    return GetDrawInfoFor(s, w, h);
}

std::string Text(TListCoord c) { return "(" + std::to_string(c.X) + ", " + std::to_string(c.Y) + ")"; }
std::string Text(TRect r)
{
    return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " + std::to_string(r.Right) + ", " +
           std::to_string(r.Bottom) + ")";
}

TEST(ListFixedInfo, RightEdgeFollowsBorderBarAndRightFixedColumns)
{
    struct Case {
        const char* what;
        TListShape shape;
        std::int32_t rightFixedLeft;
    };
    TListShape noBorder = NewList();
    noBorder.BorderSingle = false;
    TListShape withBar = NewList();
    withBar.VertScrollBarShown = true;
    TListShape twoRight = NewList();
    twoRight.RightFixedCols = 2;
    // A right fixed column too wide for what is left is not counted, nor
    // any after it.
    const std::vector<std::int32_t> wide{64, 64, 64, 400, 64};
    TListShape tooWide = NewList();
    tooWide.RightFixedCols = 2;
    tooWide.ColWidths.Own = wide;
    const Case cases[] = {
        {"single border", NewList(), 316},
        {"no border", noBorder, 320},
        {"vertical bar shown", withBar, 299},
        {"two right fixed columns", twoRight, 316 - 65 - 65},
        {"right fixed column wider than the window", tooWide, 316},
    };
    for (const Case& c : cases) {
        const TListDrawInfo info = GetFixedInfo(c.shape);
        EXPECT_EQ(info.RightFixedLeft, c.rightFixedLeft) << c.what;
        EXPECT_EQ(info.FixedWidth, 65) << c.what;
        EXPECT_EQ(info.FixedHeight, 25) << c.what;
        EXPECT_EQ(info.RightBlockTop, 25) << c.what;
    }
}

TEST(ListFixedInfo, LineWidthsFollowTheLineOptions)
{
    TListShape s = NewList();
    s.Options = TListOptions{goFixedHorzLine, goHorzLine};
    TListDrawInfo info = GetFixedInfo(s);
    EXPECT_EQ(info.VertLineWidth, 0);
    EXPECT_EQ(info.HorzLineWidth, 1);
    EXPECT_EQ(info.FixedWidth, 64);
    EXPECT_EQ(info.FixedHeight, 25);

    s.Options = TListOptions{goVertLine};
    s.ListLineWidth = 3;
    info = GetFixedInfo(s);
    EXPECT_EQ(info.VertLineWidth, 3);
    EXPECT_EQ(info.HorzLineWidth, 0);
    EXPECT_EQ(info.FixedWidth, 67);
}

// Fixed sizes of cells with the default size are counted, not walked, and
// must agree with the walk where the list has sizes of its own.
TEST(ListFixedInfo, FixedSizesOverOwnAndDefaultSizes)
{
    const std::vector<std::int32_t> heights{10, 20, 30};
    TListShape s = WithRows(2'000'000);
    s.FixedRows = 1'000'000;
    s.RowHeights.Own = heights;
    EXPECT_EQ(GetFixedInfo(s).FixedHeight, 11 + 21 + 31 + (1'000'000 - 3) * 25);

    s.FixedRows = 2;
    EXPECT_EQ(GetFixedInfo(s).FixedHeight, 11 + 21);
}

TEST(ListDrawInfo, NewListInItsClientArea)
{
    const TListDrawInfo info = Info(NewList());
    TListDrawInfo expected;
    expected.VertLineWidth = 1;
    expected.HorzLineWidth = 1;
    expected.FixedWidth = 65;
    expected.FixedHeight = 25;
    expected.GridRight = ClientW; // column 4 passes the right edge
    expected.GridBottom = ClientH;
    expected.RightFixedLeft = 316;
    expected.RightBlockTop = 25;
    expected.AreaHeight = ClientH;
    expected.AreaWidth = ClientW;
    expected.LastFullCol = 3;
    expected.LastFullRow = 3;
    expected.FullRight = 260;
    expected.FullBottom = 100;
    EXPECT_EQ(info, expected);
}

TEST(ListDrawInfo, WholeCellsAtTheEdges)
{
    struct Case {
        const char* what;
        std::int32_t width;      // control width; the right edge is 4 less
        std::int32_t areaHeight;
        std::int32_t lastFullCol;
        std::int32_t lastFullRow;
    };
    const Case cases[] = {
        // A column counts whole only with its line inside the right edge.
        {"column line on the edge", 264, 116, 3, 3},
        {"column line past the edge", 263, 116, 2, 3},
        // A row whose bottom line alone falls outside still counts whole.
        {"row line outside", 320, 99, 3, 3},
        {"row cut by one pixel", 320, 98, 3, 2},
    };
    for (const Case& c : cases) {
        TListShape s = NewList();
        s.Width = c.width;
        const TListDrawInfo info = GetDrawInfoFor(s, c.width - 4, c.areaHeight);
        EXPECT_EQ(info.LastFullCol, c.lastFullCol) << c.what;
        EXPECT_EQ(info.LastFullRow, c.lastFullRow) << c.what;
    }
}

TEST(ListDrawInfo, GridEndsWhereTheCellsEnd)
{
    TListShape s = NewList();
    s.ColCount = 3;
    s.RowCount = 2;
    const TListDrawInfo info = Info(s);
    EXPECT_EQ(info.GridRight, 195);
    EXPECT_EQ(info.GridBottom, 50);
    EXPECT_EQ(info.LastFullCol, 2);
    EXPECT_EQ(info.LastFullRow, 1);

    // Nothing shown whole: the last full cells are the first scrolled ones.
    s.RowCount = 1;
    const TListDrawInfo none = Info(s);
    EXPECT_EQ(none.LastFullRow, 1);
    EXPECT_EQ(none.FullBottom, 25);
    EXPECT_EQ(none.GridBottom, 25);
}

TEST(ListHitTest, PointsOnCellsLinesAndOutside)
{
    TListShape narrow = NewList();
    narrow.ColCount = 3;
    narrow.RowCount = 3;
    TListShape scrolled = WithRows(20, 7);
    scrolled.TopLeft.X = 2;
    TListShape rightFixed = NewList();
    rightFixed.RightFixedCols = 1; // right fixed column from x = 251

    struct Case {
        const char* what;
        TListShape shape;
        std::int32_t x, y;
        TListCoord cell;
        std::int32_t areaW = ClientW;
    };
    const Case cases[] = {
        {"fixed corner", NewList(), 0, 0, {0, 0}},
        {"on the line right of the fixed column", NewList(), 64, 24, {0, 0}},
        {"first pixel of the scrolled columns", NewList(), 65, 25, {1, 1}},
        {"on the line right of a cell", NewList(), 129, 49, {1, 1}},
        {"partly visible cell at the far corner", NewList(), ClientW, ClientH, {4, 4}},
        {"negative x", NewList(), -1, 5, {-1, -1}},
        {"negative y", NewList(), 5, -1, {-1, -1}},
        {"right of the client area", NewList(), ClientW + 1, 5, {-1, -1}},
        {"below the client area", NewList(), 5, ClientH + 1, {-1, -1}},
        {"right of the last column", narrow, 200, 30, {-1, -1}},
        {"below the last row", narrow, 70, 80, {-1, -1}},
        {"scrolled list", scrolled, 70, 30, {2, 7}},
        {"fixed row of a scrolled list", scrolled, 70, 3, {2, 0}},
        {"fixed column of a scrolled list", scrolled, 3, 30, {0, 7}},
        // Only while the mouse is captured can a point lie right of the edge.
        {"right of the edge without right fixed columns", NewList(), 350, 30, {-1, -1}, 400},
        {"right fixed column", rightFixed, 260, 30, {4, 1}},
        {"scrolled column under the right fixed block edge", rightFixed, 251, 30, {3, 1}},
    };
    for (const Case& c : cases) {
        const TListDrawInfo info = GetDrawInfoFor(c.shape, c.areaW, ClientH);
        EXPECT_EQ(Text(CellFromPoint(c.shape, c.x, c.y, info)), Text(c.cell)) << c.what;
    }
}

TEST(ListCellsRect, CellsFullyPartlyAndNotVisible)
{
    TListShape wide = NewList();
    wide.ColCount = 10;
    wide.RowCount = 10;
    TListShape scrolled = wide;
    scrolled.TopLeft = {2, 3};
    TListShape noFixed = NewList();
    noFixed.FixedCols = 0;
    noFixed.TopLeft.X = 0;

    struct Case {
        const char* what;
        TListShape shape;
        TListRect block;
        bool lines;
        TRect rect;
    };
    const Case cases[] = {
        {"scrolled cell", NewList(), {1, 1, 1, 1}, false, {65, 25, 129, 49}},
        {"with its lines", NewList(), {1, 1, 1, 1}, true, {65, 25, 130, 50}},
        {"fixed corner", NewList(), {0, 0, 0, 0}, false, {0, 0, 64, 24}},
        {"column cut by the right edge", wide, {4, 1, 4, 1}, false, {260, 25, ClientW, 49}},
        {"row cut by the bottom edge", wide, {1, 4, 1, 4}, false, {65, 100, 129, ClientH}},
        {"beyond the first partly visible column", wide, {5, 1, 5, 1}, false, {}},
        {"beyond the first partly visible row", wide, {1, 5, 1, 5}, false, {}},
        {"column scrolled out of view", scrolled, {1, 3, 1, 3}, false, {}},
        {"row scrolled out of view", scrolled, {2, 2, 2, 2}, false, {}},
        {"block from a column scrolled out", scrolled, {1, 3, 3, 3}, false, {65, 25, 194, 49}},
        {"inverted block", NewList(), {2, 1, 1, 1}, false, {}},
        {"whole row with lines", wide, {0, 2, 9, 2}, true, {0, 50, ClientW + 1, 75}},
        {"first column of a list without fixed columns", noFixed, {0, 1, 0, 1}, false, {0, 25, 64, 49}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(CellsScreenRect(c.shape, Info(c.shape), c.block, c.lines)), Text(c.rect)) << c.what;
    }
}

// A column after one wider than the whole area is not on screen at all; it
// must not be given a rectangle at the left edge.
TEST(ListCellsRect, CellAfterAnOverwideColumnIsEmpty)
{
    const std::vector<std::int32_t> widths{64, 400, 64, 64, 64};
    TListShape s = NewList();
    s.ColWidths.Own = widths;
    const TListDrawInfo info = Info(s);
    ASSERT_EQ(info.LastFullCol, 1); // none shown whole
    EXPECT_EQ(Text(CellsScreenRect(s, info, {2, 1, 2, 1}, false)), Text(TRect{}));
    EXPECT_EQ(Text(CellsScreenRect(s, info, {1, 1, 1, 1}, false)), Text(TRect{65, 25, ClientW, 49}));
}

TEST(ListLargestTopLeft, CellShownLastAndWhole)
{
    const std::vector<std::int32_t> overwide{64, 64, 64, 500, 64};
    TListShape wideCol = NewList();
    wideCol.ColWidths.Own = overwide;
    TListShape rows = WithRows(100);

    struct Case {
        const char* what;
        TListShape shape;
        std::int32_t areaW, areaH;
        TListCoord cell, expected;
    };
    const Case cases[] = {
        {"last cell of a new list", NewList(), ClientW, ClientH, {4, 4}, {2, 2}},
        {"cell wider than the area", wideCol, ClientW, ClientH, {3, 4}, {3, 2}},
        {"last row of a long list", rows, ClientW, ClientH, {4, 99}, {2, 97}},
        // Columns are measured against the area less one line: three
        // columns that exactly fill the area do not all fit here.
        {"columns exactly filling the area", NewList(), 260, ClientH, {3, 1}, {2, 1}},
        // Rows against the area plus one line.
        {"rows whose last line falls outside", rows, ClientW, 99, {1, 3}, {1, 1}},
        {"first scrolled cell", NewList(), ClientW, ClientH, {1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        TListShape s = c.shape;
        s.Width = c.areaW + 4;
        const TListDrawInfo info = GetDrawInfoFor(s, c.areaW, c.areaH);
        EXPECT_EQ(Text(LargestTopLeft(s, c.cell, info)), Text(c.expected)) << c.what;
    }
}

TEST(ListTopLeftShowing, MovesOnlyTheAxesThatHideTheCell)
{
    // Rows 10 to 12 and columns 1 to 3 are shown whole.
    const TListShape s = WithRows(100, 10);
    struct Case {
        const char* what;
        TListCoord cell;
        std::int32_t rowsAbove;
        TListCoord expected;
    };
    const Case cases[] = {
        {"cell already shown", {2, 11}, 0, {1, 10}},
        {"row above the top row", {1, 5}, 0, {1, 5}},
        {"row just above, not counted as shown", {1, 9}, 0, {1, 9}},
        {"row just above, counted as shown", {1, 9}, 1, {1, 10}},
        {"two rows above, one counted as shown", {1, 8}, 1, {1, 8}},
        {"cell past the last column and row", {4, 50}, 0, {2, 48}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(TopLeftShowing(s, Info(s), c.cell, c.rowsAbove)), Text(c.expected)) << c.what;
}

TEST(ListPageSize, WholeCellsLessOneColumnNeverBelowOne)
{
    TListShape s = NewList();
    s.ColCount = 20;
    s.RowCount = 20;
    // Five columns and ten rows shown whole.
    s.Width = 65 + 5 * 65 + 4;
    TListDrawInfo info = GetDrawInfoFor(s, 65 + 5 * 65, 25 + 10 * 25);
    EXPECT_EQ(PageSize(s, info), (TListPageSize{4, 10}));

    EXPECT_EQ(PageSize(s, Info(NewList())), (TListPageSize{2, 3}));

    s.Width = 70;
    info = GetDrawInfoFor(s, 66, 30);
    EXPECT_EQ(PageSize(s, info), (TListPageSize{1, 1}));
}

struct SizingCase {
    const char* what;
    std::int32_t x, y;
    TListState state;
    std::int32_t index = -1, pos = -99, offset = -99;
};

void ExpectSizing(const TListShape& s, const SizingCase& c)
{
    TListState state = lsSelecting;
    std::int32_t index = 42, pos = -99, offset = -99;
    TListDrawInfo info;
    SizingStateAt(s, c.x, c.y, ClientW, ClientH, state, index, pos, offset, info);
    EXPECT_EQ(state, c.state) << c.what;
    EXPECT_EQ(index, c.index) << c.what;
    EXPECT_EQ(pos, c.pos) << c.what;
    EXPECT_EQ(offset, c.offset) << c.what;
    EXPECT_EQ(info.AreaWidth, ClientW) << c.what;
    EXPECT_EQ(info.AreaHeight, ClientH) << c.what;
}

// With lines of 1 the grip runs from 3 pixels left to 4 right of a scrolled
// column's right edge (129 for column 1), in the fixed rows only.
TEST(ListSizingState, GripZoneOfColumnEdges)
{
    TListShape s = NewList();
    s.Options.Include(goColSizing);
    const SizingCase cases[] = {
        {"left of the grip", 125, 10, lsNormal},
        {"left end of the grip", 126, 10, lsColSizing, 1, 129, 3},
        {"on the edge", 129, 10, lsColSizing, 1, 129, 0},
        {"right end of the grip", 133, 10, lsColSizing, 1, 129, -4},
        {"right of the grip", 134, 10, lsNormal},
        {"next column's edge", 191, 10, lsColSizing, 2, 194, 3},
        {"below the fixed rows", 129, 25, lsNormal},
        {"over the fixed column's edge", 64, 10, lsNormal},
        // Column 4 is cut by the right edge (316): grabbing the edge sizes it.
        {"right edge of the client area", 313, 10, lsColSizing, 4, ClientW, 3},
        {"left of the right edge's grip", 312, 10, lsNormal},
    };
    for (const SizingCase& c : cases)
        ExpectSizing(s, c);
}

TEST(ListSizingState, NoGripWithoutTheOptionOrACutColumn)
{
    ExpectSizing(NewList(), {"without goColSizing", 129, 10, lsNormal});

    TListShape narrow = NewList();
    narrow.Options.Include(goColSizing);
    narrow.ColCount = 3; // ends at 195, nothing cut at the right edge
    ExpectSizing(narrow, {"right edge with no column cut", 314, 10, lsNormal});
}

TEST(ListSizingState, WideLinesAreTheirOwnGrip)
{
    TListShape s = NewList();
    s.Options.Include(goColSizing);
    s.ListLineWidth = 9; // fixed width 73, edge of column 1 at 137
    const SizingCase cases[] = {
        {"left of a wide line", 136, 10, lsNormal},
        {"left end of a wide line", 137, 10, lsColSizing, 1, 137, 0},
        {"right end of a wide line", 146, 10, lsColSizing, 1, 137, -9},
        {"right of a wide line", 147, 10, lsNormal},
    };
    for (const SizingCase& c : cases)
        ExpectSizing(s, c);
}

TEST(ListClampCell, MaximumFirstThenMinimum)
{
    struct Case {
        const char* what;
        TListCoord cell;
        std::int32_t minX, minY, maxX, maxY;
        TListCoord expected;
    };
    const Case cases[] = {
        {"inside", {3, 4}, 1, 1, 5, 5, {3, 4}},
        {"on the bounds", {1, 5}, 1, 1, 5, 5, {1, 5}},
        {"past both maxima", {9, 7}, 1, 1, 5, 5, {5, 5}},
        {"before both minima", {0, -3}, 1, 1, 5, 5, {1, 1}},
        {"one axis out", {2, 8}, 1, 1, 5, 5, {2, 5}},
        // Crossed bounds (a list with no data row): the maximum wins.
        {"crossed bounds, past the maximum", {4, 3}, 1, 2, 3, 1, {3, 1}},
        {"crossed bounds, between", {2, 2}, 3, 2, 1, 1, {1, 1}},
        {"crossed bounds, below both", {0, 0}, 3, 2, 1, 1, {3, 2}},
    };
    for (const Case& c : cases) {
        TListCoord cell = c.cell;
        ClampCell(cell, c.minX, c.minY, c.maxX, c.maxY);
        EXPECT_EQ(Text(cell), Text(c.expected)) << c.what;
    }
}

// No size or line width may make a walk over cells stand still: each cell
// with its line takes at least one pixel.
TEST(ListDegenerateSizes, ZeroAndNegativeSizesStillEnd)
{
    TListShape s = WithRows(1'000'000);
    s.RowHeights.Default = 0;
    s.ColWidths.Default = -5;
    s.ListLineWidth = -3;
    EXPECT_EQ(s.VertLineWidth(), 0);
    EXPECT_EQ(s.RowHeight(10), 1);
    EXPECT_EQ(s.ColWidth(2), 1);

    const TListDrawInfo info = Info(s);
    EXPECT_EQ(info.FixedHeight, 1);
    EXPECT_EQ(info.LastFullRow, 1 + ClientH - 1 - 1); // rows 1.. of 1 pixel below a fixed row of 1
    EXPECT_EQ(info.GridRight, 5);                     // the 5 columns end at 5 pixels
    EXPECT_EQ(Text(CellFromPoint(s, 3, 50, info)), Text(TListCoord{3, 50}));
    EXPECT_EQ(LargestTopLeft(s, {4, 999'999}, info).Y, 999'999 - ClientH + 2);
    EXPECT_TRUE(ScrollDeltaFrom(s, info, {1, 999'000}).RepaintAll);

    // With lines a cell may be 0 wide: the line moves the walk on.
    TListShape lined = WithRows(1'000'000);
    lined.RowHeights.Default = -7;
    EXPECT_EQ(lined.RowHeight(3), 0);
    EXPECT_EQ(Info(lined).LastFullRow, 1 + ClientH - 1 + 1 - 1);
}

// --- Scrolling -------------------------------------------------------------

struct ScrollCase {
    const char* what;
    int bar;
    std::int32_t code;
    std::int32_t pos;
    TListCoord expected;
};

// 100 rows in the new list's area: three rows shown whole from any top row,
// the largest top-left is (2, 97).
TEST(ListScrollByBar, EveryScrollCode)
{
    TListShape s = WithRows(100, 10);
    const ScrollCase cases[] = {
        {"line up", 1, SB_LINEUP, 0, {1, 9}},
        {"line down", 1, SB_LINEDOWN, 0, {1, 11}},
        // One less than the rows shown whole.
        {"page down", 1, SB_PAGEDOWN, 0, {1, 12}},
        // One less than the rows that fit ending with the top row.
        {"page up", 1, SB_PAGEUP, 0, {1, 8}},
        {"thumb released", 1, SB_THUMBPOSITION, 16384, {1, 1 + 48}},
        {"thumb tracked without goThumbTracking", 1, SB_THUMBTRACK, 16384, {1, 10}},
        {"top", 1, SB_TOP, 0, {1, 1}},
        {"bottom", 1, SB_BOTTOM, 0, {1, 97}},
        {"end of scroll", 1, SB_ENDSCROLL, 0, {1, 10}},
        {"unknown code", 1, 99, 0, {1, 10}},
        {"column right", 0, SB_LINEDOWN, 0, {2, 10}},
        {"page right, kept at the largest left column", 0, SB_PAGEDOWN, 0, {2, 10}},
        {"column left, kept at the first scrolled column", 0, SB_LINEUP, 0, {1, 10}},
        {"thumb right end", 0, SB_THUMBPOSITION, 32767, {2, 10}},
    };
    for (const ScrollCase& c : cases)
        EXPECT_EQ(Text(TopLeftAfterScroll(s, Info(s), c.bar, c.code, c.pos)), Text(c.expected)) << c.what;
}

TEST(ListScrollByBar, StepsStayInsideTheRange)
{
    TListShape top = WithRows(100, 1);
    EXPECT_EQ(TopLeftAfterScroll(top, Info(top), 1, SB_LINEUP, 0), (TListCoord{1, 1}));
    EXPECT_EQ(TopLeftAfterScroll(top, Info(top), 1, SB_PAGEUP, 0), (TListCoord{1, 1}));
    TListShape bottom = WithRows(100, 97);
    EXPECT_EQ(TopLeftAfterScroll(bottom, Info(bottom), 1, SB_LINEDOWN, 0), (TListCoord{1, 97}));
    EXPECT_EQ(TopLeftAfterScroll(bottom, Info(bottom), 1, SB_PAGEDOWN, 0), (TListCoord{1, 97}));

    // Cells taller than the area: a page is still one row.
    TListShape tall = WithRows(100, 10);
    tall.RowHeights.Default = 500;
    EXPECT_EQ(TopLeftAfterScroll(tall, Info(tall), 1, SB_PAGEDOWN, 0), (TListCoord{1, 11}));
    EXPECT_EQ(TopLeftAfterScroll(tall, Info(tall), 1, SB_PAGEUP, 0), (TListCoord{1, 9}));

    // Every row fits: nothing moves.
    TListShape fits = WithRows(3, 1);
    EXPECT_EQ(TopLeftAfterScroll(fits, Info(fits), 1, SB_BOTTOM, 0), (TListCoord{1, 1}));
    EXPECT_EQ(TopLeftAfterScroll(fits, Info(fits), 1, SB_LINEDOWN, 0), (TListCoord{1, 1}));
}

TEST(ListScrollByBar, ThumbWithTrackingAndRounding)
{
    TListShape s = WithRows(100, 10);
    s.Options.Include(goThumbTracking);
    EXPECT_EQ(TopLeftAfterScroll(s, Info(s), 1, SB_THUMBTRACK, 16384), (TListCoord{1, 49}));

    // Six rows: a range of two rows (1 to 3). The thumb's half-way point
    // rounds half away from zero.
    TListShape six = WithRows(6, 1);
    EXPECT_EQ(TopLeftAfterScroll(six, Info(six), 1, SB_THUMBPOSITION, 8191).Y, 1 + 0);
    EXPECT_EQ(TopLeftAfterScroll(six, Info(six), 1, SB_THUMBPOSITION, 8192).Y, 1 + 1);
    EXPECT_EQ(TopLeftAfterScroll(six, Info(six), 1, SB_THUMBPOSITION, 24575).Y, 1 + 1);
    EXPECT_EQ(TopLeftAfterScroll(six, Info(six), 1, SB_THUMBPOSITION, 24576).Y, 1 + 2);
}

TEST(ListScrollByBar, MillionRowsToTheBottomAndBack)
{
    TListShape s = WithRows(1'000'001, 1);
    EXPECT_EQ(TopLeftAfterScroll(s, Info(s), 1, SB_BOTTOM, 0).Y, 999'998);
    s.TopLeft.Y = 999'998;
    EXPECT_EQ(TopLeftAfterScroll(s, Info(s), 1, SB_THUMBPOSITION, 0).Y, 1);
    EXPECT_EQ(TopLeftAfterScroll(s, Info(s), 1, SB_THUMBPOSITION, 16384).Y, 1 + 500'014);
}

// With no scrolled column (the last one is a right fixed column) or a last
// row among the fixed rows, the largest top-left lies below the fixed
// cells: the first scrolled cell bounds the top-left there, so neither a
// scroll nor a clamp ever makes a fixed cell the top-left one.
TEST(ListMovedIndex, FromToAndBetween)
{
    struct Case {
        std::int32_t index, from, to, expected;
    } cases[] = {
        {2, 2, 5, 5}, {3, 2, 5, 2}, {5, 2, 5, 4}, {6, 2, 5, 6}, {1, 2, 5, 1},
        {5, 5, 2, 2}, {2, 5, 2, 3}, {4, 5, 2, 5}, {6, 5, 2, 6}, {3, 3, 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MovedIndex(c.index, c.from, c.to), c.expected) << c.index << " " << c.from << "->" << c.to;
}

TEST(ListClampTopLeft, LargestTopLeftBelowTheFixedCells)
{
    TListShape s = WithRows(100, 10);
    s.ColCount = 2;
    s.RightFixedCols = 1;
    ASSERT_LT(LargestTopLeft(s, {0, 99}, Info(s)).X, s.FixedCols);
    EXPECT_EQ(Text(MaxTopLeft(s, Info(s), 99)), Text(TListCoord{1, 97}));
    EXPECT_EQ(Text(TopLeftAfterScroll(s, Info(s), 1, SB_LINEDOWN, 0)), Text(TListCoord{1, 11}));
    EXPECT_EQ(Text(TopLeftAfterScroll(s, Info(s), 0, SB_BOTTOM, 0)), Text(TListCoord{1, 10}));
    EXPECT_EQ(Text(ClampTopLeft(s, Info(s), {0, 200}, 99)), Text(TListCoord{1, 97}));

    // The header row alone: no scrolled row.
    TListShape vide = WithRows(1, 1);
    EXPECT_EQ(Text(MaxTopLeft(vide, Info(vide), 0)), Text(TListCoord{2, 1}));
    EXPECT_EQ(Text(ClampTopLeft(vide, Info(vide), {3, 0}, 0)), Text(TListCoord{2, 1}));
    EXPECT_EQ(Text(ClampTopLeft(WithRows(100, 10), Info(WithRows(100, 10)), {1, 50}, 99)), Text(TListCoord{1, 50}));
}

TEST(ListScrollPositions, ScaledTo32767WithRounding)
{
    struct Case {
        const char* what;
        TListShape shape;
        std::int32_t columnOffset;
        TListScrollPositions expected;
    };
    TListShape middle = WithRows(100, 49); // 48 of 96: 16383.5 rounds up
    middle.TopLeft.X = 2;
    TListShape fits = WithRows(3, 1);
    TListShape oneColumn = WithRows(100, 1);
    oneColumn.ColCount = 1;
    oneColumn.FixedCols = 0;
    oneColumn.TopLeft.X = 0;
    TListShape million = WithRows(1'000'001, 500'000); // 499999 of 999997
    TListShape last = WithRows(100, 97);

    const Case cases[] = {
        {"top left", WithRows(100, 1), 0, {0, 0}},
        {"half way, rounded half away from zero", middle, 0, {32767, 16384}},
        {"largest top row", last, 0, {0, 32767}},
        // No range: the bar is hidden, and MulDiv answers -1.
        {"every row fits", fits, 0, {0, -1}},
        {"one-column list shows its pixel offset", oneColumn, 37, {37, 0}},
        {"a million rows", million, 0, {0, 16384}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollBarPositions(c.shape, Info(c.shape), c.columnOffset), c.expected) << c.what;

    // A top row pulled past the range is kept within the bar.
    TListShape past = WithRows(100, 99);
    EXPECT_EQ(ScrollBarPositions(past, Info(past), 0).Vert, 32767);
}

// A one-column list scrolls by pixels: a line is the width of "0", a page
// the client width. Here the column is 500 wide in a client of 200.
TEST(ListColumnPixels, ScrollCodesOfTheOneColumnList)
{
    struct Case {
        const char* what;
        std::int32_t code, pos, offset;
        bool tracking;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"line right", SB_LINEDOWN, 0, 0, false, 7},
        {"line left", SB_LINEUP, 0, 7, false, 0},
        {"line left near the start", SB_LINEUP, 0, 3, false, 0},
        {"page right", SB_PAGEDOWN, 0, 0, false, 200},
        {"page right near the end", SB_PAGEDOWN, 0, 200, false, 300},
        {"page left", SB_PAGEUP, 0, 250, false, 50},
        {"thumb released", SB_THUMBPOSITION, 150, 0, false, 150},
        {"thumb released past the end", SB_THUMBPOSITION, 400, 0, false, 300},
        {"thumb tracked without tracking", SB_THUMBTRACK, 150, 20, false, 20},
        {"thumb tracked", SB_THUMBTRACK, 150, 20, true, 150},
        {"left end", SB_TOP, 0, 120, false, 0},
        {"right end", SB_BOTTOM, 0, 0, false, 300},
        {"end of scroll", SB_ENDSCROLL, 0, 120, false, 120},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnOffsetAfterScroll(c.code, c.pos, c.offset, 500, 200, 7, c.tracking), c.expected) << c.what;
}

// The offset never leaves [0, max(0, column - client)]: a column no wider
// than the client does not scroll at all, whichever way it is pushed.
TEST(ListColumnPixels, OffsetStaysWithinTheColumn)
{
    EXPECT_EQ(ColumnOffsetRange(500, 200), 300);
    EXPECT_EQ(ColumnOffsetRange(150, 200), 0);
    for (std::int32_t code = SB_LINEUP; code <= SB_ENDSCROLL; ++code)
        EXPECT_EQ(ColumnOffsetAfterScroll(code, 90, 0, 150, 200, 7, true), 0) << "code " << code;

    EXPECT_EQ(ClampColumnOffset(300, 500, 400), 100); // the client widened
    EXPECT_EQ(ClampColumnOffset(300, 150, 200), 0);   // the column narrowed
    EXPECT_EQ(ClampColumnOffset(-4, 500, 200), 0);
    EXPECT_EQ(ClampColumnOffset(120, 500, 200), 120);
}

TEST(ListScrollDelta, PixelsOfASmallMoveAndRepaintOfALargeOne)
{
    TListShape wide = WithRows(100, 1);
    wide.ColCount = 10;
    struct Case {
        const char* what;
        TListCoord from, to;
        TListScrollDelta expected;
    };
    const Case cases[] = {
        {"one row down", {1, 1}, {1, 2}, {false, 0, -25}},
        {"one row up", {1, 2}, {1, 1}, {false, 0, 25}},
        {"three rows, within the 91 scrolled pixels", {1, 1}, {1, 4}, {false, 0, -75}},
        {"four rows, more than the scrolled area", {1, 1}, {1, 5}, {true, 0, 0}},
        {"one column right", {1, 1}, {2, 1}, {false, -65, 0}},
        {"both", {2, 3}, {1, 2}, {false, 65, 25}},
        {"four columns, more than the 251 scrolled pixels", {1, 1}, {5, 1}, {true, 0, 0}},
        {"no move", {3, 3}, {3, 3}, {false, 0, 0}},
        {"a jump across a million rows", {1, 1}, {1, 999'000}, {true, 0, 0}},
    };
    for (const Case& c : cases) {
        TListShape s = wide;
        if (c.to.Y > s.RowCount)
            s.RowCount = 1'000'000;
        s.TopLeft = c.to;
        EXPECT_EQ(ScrollDeltaFrom(s, Info(s), c.from), c.expected) << c.what;
    }
}

TEST(ListScrollBands, BandsForEachDirection)
{
    const TListDrawInfo info = Info(NewList());
    EXPECT_EQ(ScrollBandsFor(info, 0, 0).Count, 0);

    const TListScrollBands vertical = ScrollBandsFor(info, 0, -25);
    ASSERT_EQ(vertical.Count, 1);
    EXPECT_EQ(vertical.Bands[0], (TListScrollBand{{0, 25, ClientW, ClientH}, 0, -25}));

    const TListScrollBands horizontal = ScrollBandsFor(info, 65, 0);
    ASSERT_EQ(horizontal.Count, 1);
    EXPECT_EQ(horizontal.Bands[0], (TListScrollBand{{65, 0, 316, ClientH}, 65, 0}));

    const TListScrollBands both = ScrollBandsFor(info, -65, 25);
    ASSERT_EQ(both.Count, 4);
    EXPECT_EQ(both.Bands[0], (TListScrollBand{{65, 0, 316, 25}, -65, 0}));        // fixed rows
    EXPECT_EQ(both.Bands[1], (TListScrollBand{{0, 25, 65, ClientH}, 0, 25}));     // fixed columns
    EXPECT_EQ(both.Bands[2], (TListScrollBand{{316, 25, ClientW, ClientH}, 0, 25})); // right fixed
    EXPECT_EQ(both.Bands[3], (TListScrollBand{{65, 25, 316, ClientH}, -65, 25})); // body
}

} // namespace
} // namespace orvane
