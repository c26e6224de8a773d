// The row list's selection of whole data rows, and the hooks through which
// it asks its owner's permission and tells it what changed.

#include "components/Vclliste.h"

namespace orvane {

// ---------------------------------------------------------------------------
// Selection

std::int32_t TZokCustomList::SelectedRow(std::int32_t index) const
{
    // Indexes are 1-based. With three rows selected, SelectedRow(3) gives Elements[2] and
    // SelectedRow(4) gives 0, so 0 stands for "no such entry".
    if (index < 1 || static_cast<std::uint32_t>(index) > selection_.Nombre)
        return 0;
    return static_cast<std::int32_t>(selection_.Elements[index - 1]);
}

bool TZokCustomList::AddToSelection(std::int32_t row)
{
    // Data rows are numbered from 1. Zero or a negative row is refused before the cast to
    // unsigned, which would turn -1 into a huge row number.
    if (row < 1)
        return false;
    return InclureDansLongset(static_cast<std::uint32_t>(row), selection_);
}

std::int32_t TZokCustomList::SelectionCount() const
{
    return static_cast<std::int32_t>(selection_.Nombre);
}

void TZokCustomList::ClearSelection()
{
    {
        // The old selection is copied first so that the rows losing their highlight can still be
        // repainted once the set is emptied.
        LongsetTemporaire ancienne;
        CopierLongset(selection_, ancienne.Ensemble);
        ViderLongset(selection_);
        RepaintRows(ancienne.Ensemble);
    }
    // The owner is told only after the temporary copy has gone out of scope and the repaint is
    // done.
    DoSelection(this);
}

void TZokCustomList::ResetSelection()
{
    // Unlike ClearSelection, this empties the set without repainting and without calling
    // DoSelection.
    ViderLongset(selection_);
}

void TZokCustomList::ShowFirstSelected()
{
    // The owner may have removed rows since they were selected: only a row
    // that still exists is brought into view.
    const std::int64_t nombreDonnees = static_cast<std::int64_t>(rowCount_) - fixedRows_;
    if (selection_.Nombre == 0 || selection_.Elements[0] < 1 || selection_.Elements[0] > nombreDonnees)
        return;
    // Data row r is list row r + fixedRows_ - 1. With one fixed row, data row 1 is list row 1. The
    // current left column is kept.
    const TListCoord cible{topLeft_.X, static_cast<std::int32_t>(selection_.Elements[0]) + fixedRows_ - 1};

    const TListShape forme = Forme();
    const TListDrawInfo info = GetDrawInfo();
    // If the target already lies wholly inside the fully visible cells, nothing scrolls.
    if (topLeft_.X <= cible.X && cible.X <= info.LastFullCol && topLeft_.Y <= cible.Y && cible.Y <= info.LastFullRow)
        return;

    const TListCoord ancien = topLeft_;
    // A top-left that shows the target is computed, then bounded by the grid's last row.
    topLeft_ = geometrie::TopLeftShowing(forme, info, cible, 0);
    topLeft_ = geometrie::ClampTopLeft(forme, info, topLeft_, rowCount_ - 1);
    // TopLeftMovedFrom runs only when the view actually moved.
    if (topLeft_ != ancien)
        TopLeftMovedFrom(ancien);
}

void TZokCustomList::SetDataRowCount(std::int32_t count, std::int32_t mode)
{
    if (count < 0)
        RaiseListError(STooManyDeleted);
    // This rejects a count that would overflow fixedRows_ + count in 32 bits.
    if (count > std::numeric_limits<std::int32_t>::max() - fixedRows_)
        RaiseListError(SGridTooLarge);
    // Rows the owner removed cannot stay selected: the selection would point
    // past the end of the list (and the owner's table) for ever.
    while (selection_.Nombre > 0 && selection_.Elements[selection_.Nombre - 1] > static_cast<std::uint32_t>(count))
        SupprimerDeLongset(selection_.Nombre, selection_);
    SetGridSize(colCount_, fixedRows_ + count);
    RowCountChanged();
    // The first selected row is brought into view only with a window handle and mode 2.
    if (HandleAllocated() && mode == 2)
        ShowFirstSelected();
}

TListRect TZokCustomList::SelectionRect() const
{
    // The rectangle spanned by the current cell and the anchor, in either order.
    return ListRectOf(current_, anchor_);
}

void TZokCustomList::DoSelection(TZokCustomList* sender)
{
    // SurSelection gets the sender it was given, but SurAfficherInfos always gets this list.
    if (SurSelection)
        SurSelection(sender);
    if (SurAfficherInfos)
        SurAfficherInfos(this);
}

// ---------------------------------------------------------------------------
// Permission hooks and the other overridable hooks

bool TZokCustomList::SelectCell(std::int32_t, std::int32_t)
{
    // By default every cell may be selected.
    return true;
}

bool TZokCustomList::AcceptsKey(std::uint16_t, TShiftState)
{
    return true;
}

bool TZokCustomList::CanEdit()
{
    // Editing is allowed when either the creation option or the modification option is set.
    return (zokOptions_ & (AvecCreation | AvecModification)) != 0;
}

void TZokCustomList::ColumnMoved(std::int32_t, std::int32_t) {}

void TZokCustomList::RowCountChanged() {}

bool TZokCustomList::DoCreation()
{
    // With no handler, no creation happens and false is returned.
    return SurCreation ? SurCreation(this) : false;
}

void TZokCustomList::DoModification()
{
    if (SurModification)
        SurModification(this);
}

void TZokCustomList::DoSuppression()
{
    if (SurSuppression)
        SurSuppression(this);
}

void TZokCustomList::DoDeplacement(TMouseButton button, TShiftState shift, int x, int y)
{
    if (SurDeplacement)
        SurDeplacement(this, button, shift, x, y);
}

bool TZokCustomList::RequeteCreation(TListCoord cellule)
{
    // Creation is only offered from the last fixed row. With one fixed row, that is row 0.
    if ((zokOptions_ & AvecCreation) == 0 || cellule.Y != fixedRows_ - 1)
        return false;
    // When the option is set and there is no handler, the request is granted.
    return SurRequeteCreation ? SurRequeteCreation(this, cellule) : true;
}

bool TZokCustomList::RequeteModification(TListCoord cellule)
{
    if ((zokOptions_ & AvecModification) == 0)
        return false;
    return SurRequeteModification ? SurRequeteModification(this, cellule) : true;
}

bool TZokCustomList::RequeteSuppression(TListCoord cellule)
{
    // Deleting is refused on any fixed row or fixed column cell.
    if ((zokOptions_ & AvecSuppression) == 0 || cellule.Y < fixedRows_ || cellule.X < fixedCols_)
        return false;
    return SurRequeteSuppression ? SurRequeteSuppression(this, cellule) : true;
}

bool TZokCustomList::RequeteDeplacement(TListCoord cellule)
{
    if ((zokOptions_ & AvecDeplacement) == 0 || cellule.Y < fixedRows_ || cellule.X < fixedCols_)
        return false;
    return SurRequeteDeplacement ? SurRequeteDeplacement(this, cellule) : true;
}

bool TZokCustomList::RequeteSelection(TListCoord cellule)
{
    // SansSelection works the other way round: setting it forbids selection.
    if ((zokOptions_ & SansSelection) != 0 || cellule.Y < fixedRows_ || cellule.X < fixedCols_)
        return false;
    return SurRequeteSelection ? SurRequeteSelection(this, cellule) : true;
}

void TZokCustomList::RowMoved(std::int32_t, std::int32_t) {}

void TZokCustomList::CountsChanged(std::int32_t, std::int32_t) {}

void TZokCustomList::TopLeftChanged() {}

void TZokCustomList::PreTopLeftChanged(const TListCoord&, const TListCoord&) {}

void TZokCustomList::ColWidthsChanged()
{
    UpdateScrollRanges();
    // This runs after the scroll ranges are updated, so the column offset is bounded against the
    // new widths.
    bornerColumnOffset();
    if (OnColWidthsChanged)
        OnColWidthsChanged(this);
}

void TZokCustomList::RowHeightsChanged()
{
    UpdateScrollRanges();
    if (OnRowHeightsChanged)
        OnRowHeightsChanged(this);
}

} // namespace orvane
