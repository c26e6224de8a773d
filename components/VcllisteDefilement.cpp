/*
 * Drives the list's two Qt scroll bars and the scrolling of its content. Bar actions become scroll
 * codes and go through ScrollByBar, which computes a new top-left cell and passes it to
 * SetTopLeft. TopLeftMovedFrom then shifts pixels or repaints, and resyncs the thumbs. With a
 * single column, the horizontal bar moves a pixel offset within that column instead of moving by
 * cells. UpdateScrollRanges recomputes both ranges as if no bar were shown, and positionBarre_
 * holds the thumb positions the list wants, which thumbs are snapped back to after user actions.
 */
#include "components/Vclliste.h"

#include <QScrollBar>

#include <algorithm>

namespace orvane {

using platform::TRect;

namespace {

bool Permet(TScrollStyle style, int bar)
{
    // Bar 0 is the horizontal one and bar 1 the vertical one.
    return style == ssBoth || (bar == 0 && style == ssHorizontal) || (bar == 1 && style == ssVertical);
}

} // namespace

void TZokCustomList::SetScrollBars(TScrollStyle valeur)
{
    if (valeur == scrollBars_)
        return;
    scrollBars_ = valeur;
    for (int bar = 0; bar < 2; ++bar) {
        // Only newly forbidden bars are hidden here; allowed ones are shown or hidden by
        // definirPlage from their ranges.
        if (!Permet(scrollBars_, bar))
            barres_[bar]->hide();
    }
    placerZones();
    update();
    UpdateScrollRanges();
}

void TZokCustomList::KeepInView(TListCoord cell)
{
    if (!HandleAllocated())
        return;
    const TListShape forme = Forme();
    const TListDrawInfo info = geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight());
    // The target is first pulled out of the fixed rows and columns.
    const TListCoord c{std::max(cell.X, fixedCols_), std::max(cell.Y, fixedRows_)};
    const TListCoord ancien = topLeft_;
    // With a creation row, the row just above the top row is the one the
    // creation loop has left: the list stays where it is.
    topLeft_ = geometrie::TopLeftShowing(forme, info, c, (zokOptions_ & AvecCreation) != 0 ? 1 : 0);
    if (topLeft_ != ancien)
        TopLeftMovedFrom(ancien);
}

void TZokCustomList::SetTopLeft(std::int32_t aLeft, std::int32_t aTop)
{
    // The cell is taken as given, with no bounding, and nothing happens if it is unchanged.
    const TListCoord nouveau{aLeft, aTop};
    if (nouveau == topLeft_)
        return;
    const TListCoord ancien = topLeft_;
    topLeft_ = nouveau;
    TopLeftMovedFrom(ancien);
}

// Qt's scroll() carries the region still waiting to be painted along with
// the pixels it moves, so nothing needs painting before TopLeft changes.
void TZokCustomList::TopLeftMovedFrom(TListCoord oldTopLeft)
{
    // PreTopLeftChanged sees the old and new top-left before anything is scrolled or repainted,
    // and TopLeftChanged runs last on every path.
    PreTopLeftChanged(oldTopLeft, topLeft_);
    UpdateScrollPositions();
    const TListShape forme = Forme();
    const TListDrawInfo info = geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight());
    // An open in-place editor would be left at its old place by a scroll.
    if (aDesControlesEnfants()) {
        InvalidateGrid();
        TopLeftChanged();
        return;
    }
    const TListScrollDelta delta = geometrie::ScrollDeltaFrom(forme, info, oldTopLeft);
    // When geometrie asks for a full repaint, no pixels are scrolled.
    if (delta.RepaintAll) {
        InvalidateGrid();
        TopLeftChanged();
        return;
    }
    ScrollContent(delta.DX, delta.DY, info);
    TopLeftChanged();
}

void TZokCustomList::ScrollContent(std::int32_t dx, std::int32_t dy, const TListDrawInfo& info)
{
    const TListScrollBands bandes = geometrie::ScrollBandsFor(info, dx, dy);
    // Each band moves by its own offset, and empty bands are skipped.
    for (int i = 0; i < bandes.Count; ++i) {
        const TListScrollBand& bande = bandes.Bands[static_cast<std::size_t>(i)];
        if (!bande.Rect.IsEmpty())
            Client()->scroll(bande.DX, bande.DY, platform::VersQRect(bande.Rect));
    }
}

void TZokCustomList::ScrollContentBy(std::int32_t dx, std::int32_t dy)
{
    ScrollContent(dx, dy, GetDrawInfo());
}

bool TZokCustomList::ScrollBarShown(int bar) const
{
    // A bar counts as shown from its range, not its visibility, and never while barresSuspendues_
    // is set.
    return !barresSuspendues_ && Permet(scrollBars_, bar) && barres_[bar]->minimum() != barres_[bar]->maximum();
}

void TZokCustomList::definirPlage(int bar, int maximum)
{
    QScrollBar* barre = barres_[bar];
    // Negative maxima become 0, and setRange runs only when the range changes.
    maximum = std::max(maximum, 0);
    if (barre->maximum() != maximum || barre->minimum() != 0)
        barre->setRange(0, maximum);
    // A bar whose range is empty disappears, and the client area grows.
    const bool visible = Permet(scrollBars_, bar) && maximum > 0;
    // isHidden() equal to visible means the bar is in the wrong state; only then is it toggled and
    // the layout redone.
    if (barre->isHidden() == visible) {
        barre->setVisible(visible);
        placerZones();
    }
}

void TZokCustomList::UpdateScrollRanges()
{
    if (scrollBars_ == ssNone || !HandleAllocated())
        return;
    // Works from the size the client would have with no bars: a shown horizontal bar gives back
    // its height, and a vertical one its width.
    std::int32_t largeur = ClientWidth();
    std::int32_t hauteur = ClientHeight();
    if (ScrollBarShown(0))
        hauteur += ListScrollBarSize;
    if (ScrollBarShown(1))
        largeur += ListScrollBarSize;
    const TListCoord ancien = topLeft_;
    {
        // No bar counts as shown while the ranges are worked out, and both
        // count again afterwards whatever happens.
        struct Suspension {
            bool& drapeau;
            explicit Suspension(bool& d) : drapeau(d) { drapeau = true; }
            ~Suspension() { drapeau = false; }
        } suspension(barresSuspendues_);
        calculerPlages(largeur, hauteur, ancien);
    }
    // Runs after the ranges, since the bars they show or hide change the client width.
    bornerColumnOffset();
    UpdateScrollPositions();
    // calculerPlages may have pulled topLeft_ back inside the new bounds; that move is then
    // carried out like any other.
    if (topLeft_ != ancien)
        TopLeftMovedFrom(ancien);
}

void TZokCustomList::calculerPlages(std::int32_t largeur, std::int32_t hauteur, TListCoord ancien)
{
    bool infoCalculee = false;
    TListDrawInfo info;
    // Gives the largest top-left for a client of l by h, among the columns before the right fixed
    // ones, with its row never above the fixed rows. The info used is kept for the check at the
    // end.
    const auto plusGrandCoin = [&](std::int32_t l, std::int32_t h) {
        info = GetDrawInfoFor(l, h);
        infoCalculee = true;
        TListCoord m = geometrie::LargestTopLeft(Forme(), {colCount_ - rightFixedCols_ - 1, rowCount_ - 1}, info);
        m.Y = std::max(m.Y, fixedRows_);
        return m;
    };
    const auto horizontale = [&] {
        if (!Permet(scrollBars_, 0))
            return;
        // With one column, the horizontal range is in pixels within that column. Otherwise it is
        // ListScrollRange, or 0 when no column past the fixed ones can become the left one.
        if (colCount_ == 1) {
            definirPlage(0, geometrie::ColumnOffsetRange(ColWidths(0), ClientWidth()));
            return;
        }
        const TListCoord m = plusGrandCoin(largeur, hauteur);
        definirPlage(0, m.X > fixedCols_ ? ListScrollRange : 0);
        // A left column past the new maximum is pulled back, but never into the fixed columns.
        if (ancien.X > m.X)
            topLeft_.X = std::max(m.X, fixedCols_);
    };

    horizontale();
    // Re-read, since showing or hiding the horizontal bar changes the client height.
    hauteur = ClientHeight();
    if (Permet(scrollBars_, 1)) {
        const TListCoord m = plusGrandCoin(largeur, hauteur);
        definirPlage(1, m.Y > fixedRows_ ? ListScrollRange : 0);
        if (ancien.Y > m.Y)
            topLeft_.Y = m.Y;
    }
    // When the scrollable width from the last layout differs from the client width, the horizontal
    // pass runs again with the width up to the right fixed columns.
    if (infoCalculee && info.RightFixedLeft - info.FixedWidth != ClientWidth()) {
        largeur = info.RightFixedLeft;
        horizontale();
    }
}

void TZokCustomList::UpdateScrollPositions()
{
    if (!HandleAllocated() || scrollBars_ == ssNone)
        return;
    const TListShape forme = Forme();
    const TListScrollPositions positions = geometrie::ScrollBarPositions(
        forme, geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight()), columnOffset_);
    const int valeurs[2] = {positions.Horz, positions.Vert};
    for (int bar = 0; bar < 2; ++bar) {
        if (!Permet(scrollBars_, bar))
            continue;
        // Recorded even while a thumb is dragged, so the thumb can be put back there once it is
        // released.
        positionBarre_[bar] = valeurs[bar];
        // The thumb being dragged stays under the mouse until it is released.
        QScrollBar* barre = barres_[bar];
        if (!barre->isSliderDown() && barre->value() != valeurs[bar])
            barre->setValue(valeurs[bar]);
    }
}

void TZokCustomList::ScrollByBar(int bar, std::int32_t scrollCode, std::int32_t pos)
{
    // Using a bar gives focus to a focusable list, unless AvecModification is set.
    if (tabStop_ && (zokOptions_ & AvecModification) == 0 && isVisible() && isEnabled() && !hasFocus())
        setFocus(Qt::OtherFocusReason);
    // A single column scrolls horizontally by pixels within that column instead of by cells.
    if (bar == 0 && colCount_ == 1) {
        ScrollColumnPixels(scrollCode, pos);
        return;
    }
    const TListShape forme = Forme();
    const TListCoord nouveau = geometrie::TopLeftAfterScroll(
        forme, geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight()), bar, scrollCode, pos);
    if (nouveau != topLeft_)
        SetTopLeft(nouveau.X, nouveau.Y);
}

void TZokCustomList::ScrollColumnPixels(std::int32_t scrollCode, std::int32_t pos)
{
    const std::int32_t nouveau = geometrie::ColumnOffsetAfterScroll(
        scrollCode, pos, columnOffset_, ColWidths(0), ClientWidth(), Canvas().TextWidth(QStringLiteral("0")),
        options_.Contains(goThumbTracking));
    if (nouveau == columnOffset_)
        return;
    const std::int32_t ancien = columnOffset_;
    columnOffset_ = nouveau;
    // Content shifts by old minus new: going from offset 0 to 30 moves the pixels 30 to the left.
    ScrollContentBy(ancien - nouveau, 0);
    RepaintBlock(TListRect{0, 0, 0, fixedRows_});
    UpdateScrollPositions();
}

void TZokCustomList::bornerColumnOffset()
{
    // Only a single column keeps a pixel offset; with any other count the offset is reset to 0.
    const std::int32_t borne =
        colCount_ == 1 ? geometrie::ClampColumnOffset(columnOffset_, ColWidths(0), ClientWidth()) : 0;
    if (borne == columnOffset_)
        return;
    columnOffset_ = borne;
    Client()->update();
    UpdateScrollPositions();
}

// Each user action on a bar is one scroll code; the list then puts the thumb
// where its own position says (a dragged thumb stays with the mouse).
void TZokCustomList::actionBarre(int bar, int action)
{
    SansTraverserLaBoucle("le défilement", [&] { reponseBarre(bar, action); });
}

void TZokCustomList::reponseBarre(int bar, int action)
{
    QScrollBar* barre = barres_[bar];
    if (editing_) {
        // While editing, bar actions are ignored and the thumb goes back to the list's position.
        barre->setSliderPosition(positionBarre_[bar]);
        return;
    }
    std::int32_t code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    // A move while the thumb is held counts as tracking; otherwise the thumb was set in one step.
    case QAbstractSlider::SliderMove: code = barre->isSliderDown() ? SB_THUMBTRACK : SB_THUMBPOSITION; break;
    default: break;
    }
    // Unmapped actions scroll nothing but still get the thumb snapped back.
    if (code >= 0)
        ScrollByBar(bar, code, barre->sliderPosition());
    // Unless it is being dragged, the thumb is put back where the list says, which may differ from
    // where Qt put it.
    if (!barre->isSliderDown())
        barre->setSliderPosition(positionBarre_[bar]);
}

void TZokCustomList::barreRelachee(int bar)
{
    QScrollBar* barre = barres_[bar];
    if (!editing_)
        SansTraverserLaBoucle("le défilement", [&] { ScrollByBar(bar, SB_THUMBPOSITION, barre->sliderPosition()); });
    remettreCurseur(bar);
}

void TZokCustomList::remettreCurseur(int bar)
{
    barres_[bar]->setValue(positionBarre_[bar]);
}

} // namespace orvane
