// The row list's side of its geometry: the shape handed to the pure
// functions of VcllisteGeometrie, the current cell and the grid's size.

#include "components/Vclliste.h"

#include <algorithm>

namespace orvane {

using platform::TRect;

// ---------------------------------------------------------------------------
// Geometry

TListShape TZokCustomList::Forme() const
{
    // The shape is rebuilt on each call from the list's own fields. Its spans point into
    // colWidths_ and rowHeights_, so it only holds while those arrays stay as they are.
    TListShape forme;
    forme.ColCount = colCount_;
    forme.RowCount = rowCount_;
    forme.FixedCols = fixedCols_;
    forme.RightFixedCols = rightFixedCols_;
    forme.FixedRows = fixedRows_;
    forme.TopLeft = topLeft_;
    forme.ListLineWidth = listLineWidth_;
    forme.Options = options_;
    // The arrays follow ColCount and RowCount; an entry past either count
    // is never read as a size.
    forme.ColWidths = TListSizes{std::span<const std::int32_t>(colWidths_.data(),
                                                               std::min<std::size_t>(colWidths_.size(),
                                                                                     std::max(colCount_, 0))),
                                 defaultColWidth_};
    forme.RowHeights = TListSizes{std::span<const std::int32_t>(rowHeights_.data(),
                                                                std::min<std::size_t>(rowHeights_.size(),
                                                                                      std::max(rowCount_, 0))),
                                  defaultRowHeight_};
    // This is the outer width, not the client width. The geometry takes 2 pixels a side off it
    // when BorderSingle holds, and the vertical bar's 17 while VertScrollBarShown holds, to find
    // where the right fixed columns end.
    forme.Width = width();
    forme.BorderSingle = borderStyle_ == bsSingle;
    // HandleAllocated is tested first, so a list with no window counts as having no vertical bar.
    forme.VertScrollBarShown = HandleAllocated() && ScrollBarShown(1);
    return forme;
}

// Only the line widths and the fixed edges are filled in here; every other field keeps its fresh
// value.
TListDrawInfo TZokCustomList::GetFixedInfo() const
{
    return geometrie::GetFixedInfo(Forme());
}

TListDrawInfo TZokCustomList::GetDrawInfo() const
{
    return GetDrawInfoFor(ClientWidth(), ClientHeight());
}

TListDrawInfo TZokCustomList::GetDrawInfoFor(std::int32_t areaWidth, std::int32_t areaHeight) const
{
    return geometrie::GetDrawInfoFor(Forme(), areaWidth, areaHeight);
}

TRect TZokCustomList::CellsScreenRect(const TListRect& block, bool includeLines) const
{
    // One shape serves both the draw information and the rectangle, so the two cannot disagree.
    const TListShape forme = Forme();
    return geometrie::CellsScreenRect(forme, geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight()), block,
                                      includeLines);
}

TRect TZokCustomList::CellsRect(std::int32_t aLeft, std::int32_t aTop, std::int32_t aRight,
                                std::int32_t aBottom) const
{
    // Lines are left out, as in CellRect.
    return CellsScreenRect(TListRect{aLeft, aTop, aRight, aBottom}, false);
}

TRect TZokCustomList::CellRect(std::int32_t aCol, std::int32_t aRow) const
{
    return CellsRect(aCol, aRow, aCol, aRow);
}

TListCoord TZokCustomList::CellAtPoint(int x, int y) const
{
    const TListShape forme = Forme();
    // A point on a grid line goes to the cell left of or above it, and a point on no cell gives
    // (-1, -1).
    return geometrie::CellFromPoint(forme, x, y, geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight()));
}

bool TZokCustomList::IsSizingPoint(int x, int y) const
{
    // While a press is already selecting, sizing or moving, no point counts as a sizing point.
    if (listState_ != lsNormal)
        return false;
    TListState etat = lsNormal;
    std::int32_t index = -1, position = 0, decalage = 0;
    TListDrawInfo info;
    // Only the resulting state is used; the column, sizing position, offset and draw information
    // are thrown away.
    geometrie::SizingStateAt(Forme(), x, y, ClientWidth(), ClientHeight(), etat, index, position, decalage, info);
    return etat != lsNormal;
}

void TZokCustomList::ResetPositions()
{
    // All three cells go to the first scrolled cell, (1, 1) for a new list.
    topLeft_ = current_ = anchor_ = TListCoord{fixedCols_, fixedRows_};
}

// ---------------------------------------------------------------------------
// Current cell and grid size

void TZokCustomList::MoveCurrent(std::int32_t aCol, std::int32_t aRow, bool moveAnchor)
{
    // An out-of-range cell raises before SelectCell is asked.
    if (aCol < 0 || aRow < 0 || aCol >= colCount_ || aRow >= rowCount_)
        RaiseListError(SIndexOutOfRange);
    // SelectCell can refuse the move, and then nothing changes.
    if (!SelectCell(aCol, aRow))
        return;
    // The old block is taken before current_ and anchor_ change, so the repaint can compare it
    // with the new one.
    const TListRect ancienBloc = SelectionRect();
    const TListCoord ancienCourant = current_;
    current_ = TListCoord{aCol, aRow};
    // Without goRangeSelect the anchor always follows, so the selection stays a single cell.
    if (moveAnchor || !options_.Contains(goRangeSelect))
        anchor_ = current_;
    RepaintSelectionChange(ancienBloc);
    RepaintCell(ancienCourant.X, ancienCourant.Y);
    RepaintCell(current_.X, current_.Y);
}

void TZokCustomList::MoveAnchorTo(TListCoord cell)
{
    // With range selection and no editing, only the anchor moves and the current cell stays.
    // Otherwise the current cell moves together with the anchor.
    if (options_.Contains(goRangeSelect) && !options_.Contains(goEditing)) {
        const TListRect ancienBloc = SelectionRect();
        anchor_ = cell;
        RepaintSelectionChange(ancienBloc);
    } else {
        MoveCurrent(cell.X, cell.Y, true);
    }
}

void TZokCustomList::FocusCell(std::int32_t aCol, std::int32_t aRow, bool moveAnchor)
{
    MoveCurrent(aCol, aRow, moveAnchor);
    // OnClick also runs when SelectCell refused the move, but not when MoveCurrent raised.
    if (OnClick)
        OnClick(this);
}

void TZokCustomList::SetGridSize(std::int32_t newColCount, std::int32_t newRowCount)
{
    const std::int32_t anciennesColonnes = colCount_;
    const std::int32_t anciennesLignes = rowCount_;
    colCount_ = newColCount;
    rowCount_ = newRowCount;
    // The sum is taken in 64 bits so it cannot overflow. With too few columns, all of them become
    // left fixed; for example 3 columns with 2 + 2 fixed gives 3 left and 0 right.
    if (static_cast<std::int64_t>(newColCount) < static_cast<std::int64_t>(fixedCols_) + rightFixedCols_) {
        fixedCols_ = newColCount;
        rightFixedCols_ = 0;
    }
    if (newRowCount < fixedRows_)
        fixedRows_ = newRowCount;

    // This is a lambda so it can be run again with the old counts.
    const auto appliquer = [&] {
        // An empty array means every size is the default, so only arrays that are already held get
        // resized.
        if (!colWidths_.empty())
            SetSizeArrayCount(colWidths_, colCount_, defaultColWidth_);
        if (!rowHeights_.empty())
            SetSizeArrayCount(rowHeights_, rowCount_, defaultRowHeight_);
        InvalidateGrid();
        UpdateScrollRanges();
        CountsChanged(anciennesColonnes, anciennesLignes);
    };
    try {
        appliquer();
    } catch (...) {
        colCount_ = anciennesColonnes;
        rowCount_ = anciennesLignes;
        appliquer();
        throw;
    }
    bornerColumnOffset();
    InvalidateGrid();
}

} // namespace orvane
