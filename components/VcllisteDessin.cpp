/*
 * Turns changes to cells, the selection and drag guides into repaint requests, and paints the
 * list's client area and its frame. The repaint helpers map blocks of cells to screen rectangles
 * through the geometrie functions and hand them to invaliderClient. Guide lines are kept in
 * lignesXor_, where each one is toggled on or off and redrawn at the end of every paint.
 * peindreClient points canvas_ at a canvas over a QPainter only while Paint runs, and copies font,
 * pen and brush in from canvasRepos_ and back out again, so they carry over between paints. Paint
 * walks six regions twice, drawing first all grid lines and then all cells, and paintEvent draws
 * only the frame.
 */
#include "components/Vclliste.h"

#include "components/Vclfanto.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>

#include <algorithm>
#include <limits>
#include <utility>

namespace orvane {

using platform::TRect;

namespace {

// A colour given to the class library's brush also makes it solid.
platform::TBrush PinceauPlein(TColor couleur)
{
    return platform::TBrush{couleur, platform::TBrushStyle::bsSolid};
}

} // namespace

// ---------------------------------------------------------------------------
// Repainting

void TZokCustomList::RepaintBlock(const TListRect& block)
{
    if (!HandleAllocated())
        return;
    // The rectangle includes the lines to the right of and below the block, so a changed cell does
    // not leave a stale grid line behind.
    invaliderClient(CellsScreenRect(block, true));
}

void TZokCustomList::RepaintCell(std::int32_t aCol, std::int32_t aRow)
{
    RepaintBlock(TListRect{aCol, aRow, aCol, aRow});
}

void TZokCustomList::RepaintRow(std::int32_t aRow)
{
    // The row spans every column, from 0 to colCount_ - 1, so its fixed and right fixed cells are
    // repainted as well.
    RepaintBlock(TListRect{0, aRow, colCount_ - 1, aRow});
}

void TZokCustomList::RepaintRows(const TypeLongset& rows)
{
    // Without a handle there are no pixels to invalidate. An empty set returns early here, before
    // Elements[0] is read below.
    if (!HandleAllocated() || rows.Nombre == 0)
        return;
    // A selection may hold many rows; only those on screen have pixels to
    // repaint, and the set is sorted, so the walk starts at the top row.
    const TListShape forme = Forme();
    // The draw info is computed once, and every row of the walk reuses it.
    const TListDrawInfo info = geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight());
    // Maps a data-row number to a list row, with data row 0 on the last fixed row. For example,
    // with fixedRows_ = 1, data row 5 is list row 5, and with fixedRows_ = 2 it is list row 6. The
    // result is 64-bit, so adding to a large number cannot overflow.
    const auto ligne = [this](std::uint32_t donnee) {
        return static_cast<std::int64_t>(donnee) + fixedRows_ - 1;
    };
    const auto repeindre = [&](std::uint32_t donnee) {
        const auto row = static_cast<std::int32_t>(ligne(donnee));
        invaliderClient(geometrie::CellsScreenRect(forme, info, TListRect{0, row, colCount_ - 1, row}, true));
    };
    std::uint32_t i = 0;
    // Of the rows above the scrolled ones only the last fixed row (data-row
    // number 0) shows; those scrolled off the top are skipped by a search,
    // not walked.
    if (rows.Elements[0] == 0 && fixedRows_ > 0) {
        repeindre(0);
        i = 1;
    }
    // premiere is the data-row number of the top scrolled row. For example, topLeft_.Y = 10 and
    // fixedRows_ = 2 give data row 9. Only values above 1 that fit the set's element type move the
    // start of the walk forward.
    const std::int64_t premiere = std::int64_t{topLeft_.Y} - fixedRows_ + 1;
    if (premiere > 1 && premiere <= std::numeric_limits<std::uint32_t>::max())
        i = std::max(i, PositionDansLongset(static_cast<std::uint32_t>(premiere), rows) - 1);
    // The walk stops after the first row below the last full row, because that partial row still
    // has pixels on screen.
    for (; i < rows.Nombre && ligne(rows.Elements[i]) <= static_cast<std::int64_t>(info.LastFullRow) + 1; ++i)
        repeindre(rows.Elements[i]);
}

void TZokCustomList::RepaintSelectionChange(const TListRect& oldBlock)
{
    if (!HandleAllocated())
        return;
    const TListShape forme = Forme();
    const TListDrawInfo info = geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight());
    // Both rectangles come from the same draw info. Only the pieces that ListRectDifference
    // returns for them are invalidated, so cells that stay selected are not repainted.
    const TRect ancien = geometrie::CellsScreenRect(forme, info, oldBlock, true);
    const TRect nouveau = geometrie::CellsScreenRect(forme, info, SelectionRect(), true);
    for (const TRect& partie : ListRectDifference(ancien, nouveau))
        invaliderClient(partie);
}

void TZokCustomList::InvalidateGrid()
{
    // A ghost of this list's drag or hint would be left over stale cells:
    // the drag or hint ends with it. Another list's ghost is that list's.
    if (FantomeAMoi() && Fantome->isVisible()) {
        // captured_ is cleared before CancelDrag runs.
        captured_ = false;
        CancelDrag();
    }
    // The info handler is told of every full invalidation, whether or not a ghost was shown.
    if (SurAfficherInfos)
        SurAfficherInfos(this);
    // This schedules a repaint of the whole client. The XOR lines are redrawn from lignesXor_
    // during that paint.
    Client()->update();
}

void TZokCustomList::basculerLigneXor(const LigneXor& ligne)
{
    // Toggling stands in for drawing in XOR mode: the same line passed a second time is removed
    // from the list rather than drawn again. The line must compare equal to the first one, or a
    // second line is added instead.
    const auto trouvee = std::find(lignesXor_.begin(), lignesXor_.end(), ligne);
    if (trouvee != lignesXor_.end())
        lignesXor_.erase(trouvee);
    else
        lignesXor_.push_back(ligne);
    // The margin covers the pen's spread on both sides. A 5-pixel line gives 5 / 2 + 1 = 3 pixels
    // beyond its end points.
    const int marge = ligne.Epaisseur / 2 + 1;
    invaliderClient(TRect{std::min(ligne.De.X, ligne.A.X) - marge, std::min(ligne.De.Y, ligne.A.Y) - marge,
                          std::max(ligne.De.X, ligne.A.X) + marge, std::max(ligne.De.Y, ligne.A.Y) + marge});
}

void TZokCustomList::XorSizingLine(const TListDrawInfo& info)
{
    // The guide is a 1-pixel line at sizingPos_: horizontal across the grid when rows are being
    // sized, vertical down to the grid bottom otherwise. To hide it, call again with the same
    // sizingPos_ and the same grid edge.
    if (listState_ == lsRowSizing)
        basculerLigneXor({{0, sizingPos_}, {info.GridRight, sizingPos_}, 1});
    else
        basculerLigneXor({{sizingPos_, 0}, {sizingPos_, info.GridBottom}, 1});
}

void TZokCustomList::XorMoveLine()
{
    if (listState_ == lsRowMoving) {
        const TRect r = CellRect(0, movePos_);
        // Moving past the starting index puts the 5-pixel guide on the far edge of the target. For
        // example, with moveIndex_ = 3 and movePos_ = 5, it lies on the bottom of row 5. Moving
        // back to row 1 puts it on the top of row 1.
        const int y = movePos_ > moveIndex_ ? r.Bottom : r.Top;
        basculerLigneXor({{0, y}, {ClientWidth(), y}, 5});
    } else {
        const TRect r = CellRect(movePos_, 0);
        const int x = movePos_ > moveIndex_ ? r.Right : r.Left;
        basculerLigneXor({{x, 0}, {x, ClientHeight()}, 5});
    }
}

// ---------------------------------------------------------------------------
// Painting

// One of the six regions that Paint walks.
struct TZokCustomList::Region {
    // FirstCol and FirstRow are the indices of the region's first cell. Left, Top, Right and
    // Bottom are its pixel bounds on the client.
    std::int32_t FirstCol;
    std::int32_t FirstRow;
    std::int32_t Left;
    std::int32_t Top;
    std::int32_t Right;
    std::int32_t Bottom;
    std::int32_t CellLeft; // where the first cell starts: Left, less ColumnOffset over the scrolled columns
    // CellColor is the background of the region's cells, and StateBit is the draw state they all
    // share, either gdFixed or 0.
    TColor CellColor;
    TListZokDrawState StateBit;
    // VertOption and HorzOption are the options that choose the line colours. Fixed picks the
    // colour pair that Paint passes to DrawLines.
    TListOption VertOption;
    TListOption HorzOption;
    bool Fixed;
};

bool TZokCustomList::LigneSelectionnee(std::int32_t row) const
{
    // Rows above the last fixed row are never selected. The selection holds data-row numbers, so
    // the row is converted the same way RepaintRows converts it.
    if ((zokOptions_ & SansSelection) != 0 || row < fixedRows_ - 1 || selection_.Nombre == 0)
        return false;
    std::uint32_t position = 0;
    return ChercherDansLongset(static_cast<std::uint32_t>(row - fixedRows_ + 1), selection_, position);
}

bool TZokCustomList::LigneDeCreation(std::int32_t row) const
{
    // Only the last fixed row, data row 0, is the creation row, and only when AvecCreation is set.
    return (zokOptions_ & AvecCreation) != 0 && row == fixedRows_ - 1;
}

void TZokCustomList::Paint(const QRegion& zone)
{
    const TListShape forme = Forme();
    const TListDrawInfo info = geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight());
    // Body lines are silver unless the background is itself silver, in which case they are gray,
    // so the lines stay visible.
    const TColor lignesCorps = platform::ColorToRGB(color_) == platform::clSilver ? platform::clGray
                                                                                  : platform::clSilver;
    const std::int32_t leftCol = topLeft_.X;
    const std::int32_t topRow = topLeft_.Y;
    const std::int32_t premiereDroite = colCount_ - rightFixedCols_;
    // Scrolled cells start at the fixed width, shifted left by the pixel offset columnOffset_.
    const std::int32_t decale = info.FixedWidth - columnOffset_;

    // The six regions are, in order: the top-left corner; the fixed rows over the scrolled
    // columns; the fixed columns beside the scrolled rows; the body; and the right fixed columns,
    // first in the fixed rows and then in the scrolled rows. The right fixed regions start at
    // RightFixedLeft and are not shifted by columnOffset_.
    const Region regions[6] = {
        {0, 0, 0, 0, info.FixedWidth, info.FixedHeight, 0, fixedColor_, gdFixed, goFixedVertLine, goFixedHorzLine,
         true},
        {leftCol, 0, info.FixedWidth, 0, info.RightFixedLeft, info.FixedHeight, decale, fixedColor_, gdFixed,
         goFixedVertLine, goFixedHorzLine, true},
        {0, topRow, 0, info.FixedHeight, info.FixedWidth, info.GridBottom, 0, fixedColor_, gdFixed,
         goFixedVertLine, goFixedHorzLine, true},
        {leftCol, topRow, info.FixedWidth, info.FixedHeight, info.RightFixedLeft, info.GridBottom, decale, color_, 0,
         goVertLine, goHorzLine, false},
        {premiereDroite, 0, info.RightFixedLeft, 0, info.GridRight, info.FixedHeight, info.RightFixedLeft,
         fixedColor_, gdFixed, goFixedVertLine, goFixedHorzLine, true},
        {premiereDroite, topRow, info.RightFixedLeft, info.FixedHeight, info.GridRight, info.GridBottom,
         info.RightFixedLeft, fixedColor_, gdFixed, goFixedVertLine, goFixedHorzLine, true},
    };

    for (const Region& region : regions) {
        // In fixed regions, a set line option draws black lines. Without it the lines take
        // fixedColor_ and blend into the fixed background.
        if (region.Fixed)
            DrawLines(info, region, platform::clBlack, fixedColor_);
        else
            DrawLines(info, region, lignesCorps, color_);
    }
    // All cells are drawn after all lines. Cells end one line width short of the next cell, so
    // they do not cover the lines.
    for (const Region& region : regions)
        DrawCells(info, region, zone);

    platform::Canvas& toile = Canvas();
    toile.Brush = PinceauPlein(color_);
    // This strip appears when the scrolled columns end before the right fixed columns begin.
    if (info.GridRight < info.RightFixedLeft)
        toile.FillRect(TRect{info.GridRight, 0, info.RightFixedLeft, info.GridBottom});
    if (info.GridBottom < info.AreaHeight)
        toile.FillRect(TRect{0, info.GridBottom, info.AreaWidth, info.AreaHeight});

    PeindreCelluleEnEdition();

    // The guide lines are drawn last, over everything, with a white dotted XOR pen. The pen in use
    // before is restored afterwards.
    if (!lignesXor_.empty()) {
        const platform::TPen stylo = toile.Pen;
        for (const LigneXor& ligne : lignesXor_) {
            toile.Pen = platform::TPen{platform::clWhite, ligne.Epaisseur, platform::TPenStyle::psDot,
                                       platform::TPenMode::pmXor};
            toile.MoveTo(ligne.De.X, ligne.De.Y);
            toile.LineTo(ligne.A.X, ligne.A.Y);
        }
        toile.Pen = stylo;
    }
}

void TZokCustomList::DrawLines(const TListDrawInfo& info, const Region& region, TColor couleurOption,
                               TColor couleurSansOption)
{
    // With both line widths at 0 there are no lines to draw at all.
    if (info.VertLineWidth == 0 && info.HorzLineWidth == 0)
        return;
    // A region whose right edge lies left of its left edge (right fixed
    // columns with the scrolled columns ending early) has no lines of its
    // own: the uncovered strip is filled over them anyway.
    if (region.Left >= region.Right || region.Top >= region.Bottom)
        return;
    const TListShape forme = Forme();
    platform::Canvas& toile = Canvas();
    // The same width, VertLineWidth, is set for both directions of line.
    toile.Pen.Width = info.VertLineWidth;
    toile.Pen.Style = platform::TPenStyle::psSolid;
    toile.Pen.Mode = platform::TPenMode::pmCopy;

    const auto verticales = [&] {
        if (info.VertLineWidth == 0)
            return;
        toile.Pen.Color = options_.Contains(region.VertOption) ? couleurOption : couleurSansOption;
        std::int32_t col = region.FirstCol;
        // Each line is centred in the gap after its cell. For example, with Left = 0, a 64-pixel
        // column and 1-pixel lines, the lines fall at x = 64, then 129, and so on. The do loop
        // always draws the first line.
        std::int64_t x = static_cast<std::int64_t>(region.Left) + forme.ColWidth(col) + info.VertLineWidth / 2;
        do {
            toile.MoveTo(static_cast<int>(x), region.Top);
            toile.LineTo(static_cast<int>(x), region.Bottom);
            ++col;
            x += forme.ColWidth(col) + info.VertLineWidth;
        } while (x <= region.Right);
    };
    const auto horizontales = [&] {
        if (info.HorzLineWidth == 0)
            return;
        toile.Pen.Color = options_.Contains(region.HorzOption) ? couleurOption : couleurSansOption;
        std::int32_t row = region.FirstRow;
        std::int64_t y = static_cast<std::int64_t>(region.Top) + forme.RowHeight(row) + info.HorzLineWidth / 2;
        do {
            toile.MoveTo(region.Left, static_cast<int>(y));
            toile.LineTo(region.Right, static_cast<int>(y));
            ++row;
            y += forme.RowHeight(row) + info.HorzLineWidth;
        } while (y <= region.Bottom);
    };
    // The lines of the set option are drawn last, over the others.
    if (options_.Contains(region.VertOption)) {
        // The direction whose option is set is drawn second, so its colour wins where lines cross.
        horizontales();
        verticales();
    } else {
        verticales();
        horizontales();
    }
}

void TZokCustomList::DrawCells(const TListDrawInfo& info, const Region& region, const QRegion& zone)
{
    // When there are no right fixed columns, premiereDroite equals colCount_, so the last two
    // regions stop here.
    if (region.FirstCol >= colCount_)
        return;
    const TListShape forme = Forme();
    platform::Canvas& toile = Canvas();
    // Only scrolled columns take the selection highlight. Fixed columns keep their own colour on
    // selected rows.
    const std::int32_t premiereDefilee = fixedCols_;
    const std::int32_t derniereDefilee = colCount_ - rightFixedCols_ - 1;

    // The owner's table must never stay on a painted row: once the bracket
    // is open it is closed, also when a drawer or a cursor event throws.
    bool crochetOuvert = false;
    const auto fermerCrochet = [&] {
        // Because of std::exchange, the restore handler runs at most once per open bracket, even
        // if both the catch path and the normal path reach this point.
        const bool ouvert = std::exchange(crochetOuvert, false);
        if (ouvert && SurRestaurerPointeurs)
            SurRestaurerPointeurs(this);
    };
    bool premiereLigne = true;

    try {
        std::int32_t row = region.FirstRow;
        std::int64_t y = region.Top;
        while (y < region.Bottom && row < rowCount_) {
            const std::int32_t hauteur = forme.RowHeight(row);
            // Only rows past the fixed rows move the owner's cursor, or every row when there are
            // no fixed rows. The first such row opens the bracket and jumps to that row, and each
            // later row advances by one. Because premiereLigne is local, each region opens its own
            // bracket.
            if (fixedRows_ == 0 || row >= fixedRows_) {
                const TListCoord cellule{region.FirstCol, row};
                if (premiereLigne) {
                    premiereLigne = false;
                    if (SurSauverPointeurs)
                        SurSauverPointeurs(this);
                    crochetOuvert = true;
                    if (SurAccederAuPremier)
                        SurAccederAuPremier(this, cellule);
                } else if (SurAvancer) {
                    SurAvancer(this, cellule);
                }
            }

            const bool selectionnee = LigneSelectionnee(row);
            const bool creation = LigneDeCreation(row);
            std::int32_t col = region.FirstCol;
            std::int64_t x = region.CellLeft;
            while (x < region.Right && col < colCount_) {
                const std::int32_t largeur = forme.ColWidth(col);
                const TRect cellule{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + largeur),
                                    static_cast<int>(y + hauteur)};
                // Empty cells and cells outside the painted zone are skipped, but x still
                // advances, so the cells after them stay in place.
                if (!cellule.IsEmpty() && zone.intersects(platform::VersQRect(cellule))) {
                    const TListZokDrawState etat =
                        static_cast<TListZokDrawState>(region.StateBit | (selectionnee ? gdSelected : 0));
                    TColor fond = region.CellColor;
                    TColor texte = font_.Color();
                    if (defaulTZokDrawing_) {
                        toile.Font = font_;
                        // Selection takes precedence over the creation colour, and the creation
                        // colour applies only when the default drawing is on.
                        if (selectionnee && col >= premiereDefilee && col <= derniereDefilee) {
                            fond = platform::clHighlight;
                            texte = platform::clHighlightText;
                        } else if (creation) {
                            fond = createColor_;
                        }
                        toile.Brush = PinceauPlein(fond);
                        toile.Font.SetColor(texte);
                        toile.FillRect(cellule);
                    }
                    // DrawCell receives a copy because it may change the rectangle. The 3D edge
                    // below still uses the cell's own bounds.
                    TRect copie = cellule;
                    DrawCell(col, row, copie, etat);
                    // Fixed cells get a light edge unless they are on the creation row. The edge
                    // runs along the left and top when fixed vertical lines are on, or for the
                    // region's first column. Otherwise it runs along the top only, starting one
                    // pixel further left so it joins the previous cell's edge.
                    if (defaulTZokDrawing_ && ctl3D_ && (etat & gdFixed) != 0 && !creation) {
                        toile.Pen.Color = platform::clBtnHighlight;
                        if (options_.Contains(goFixedVertLine) || col == region.FirstCol) {
                            toile.MoveTo(cellule.Left, cellule.Bottom - 1);
                            toile.LineTo(cellule.Left, cellule.Top);
                            toile.LineTo(cellule.Right, cellule.Top);
                        } else {
                            toile.MoveTo(cellule.Left - 1, cellule.Top);
                            toile.LineTo(cellule.Right, cellule.Top);
                        }
                    }
                    // The background and text colours are put back, since DrawCell may have
                    // changed them.
                    if (defaulTZokDrawing_) {
                        toile.Brush = PinceauPlein(fond);
                        toile.Font.SetColor(texte);
                    }
                }
                x += largeur + info.VertLineWidth;
                ++col;
            }
            y += hauteur + info.HorzLineWidth;
            ++row;
        }
    } catch (...) {
        // The bracket is closed before the exception is rethrown. A failure while closing is
        // dropped, so the original exception is the one that propagates.
        try {
            fermerCrochet();
        } catch (...) {
            // The first failure is the one reported.
        }
        throw;
    }
    fermerCrochet();
}

void TZokCustomList::dessinerCadre(QPainter& peintre)
{
    const int l = width();
    const int h = height();
    // A single border is two pixels wide: either a sunken 3D edge, or a window-frame ring with a
    // ring of the list's colour inside it.
    if (borderStyle_ == bsSingle) {
        const auto trait = [&](int x, int y, int largeur, int hauteur, TColor couleur) {
            peintre.fillRect(QRect(x, y, largeur, hauteur), platform::VersQColor(couleur));
        };
        if (ctl3D_) {
            // The sunken edge: shadow and dark shadow above and left, light below and right.
            trait(0, 0, l - 1, 1, platform::clBtnShadow);
            trait(0, 0, 1, h - 1, platform::clBtnShadow);
            trait(0, h - 1, l, 1, platform::clBtnHighlight);
            trait(l - 1, 0, 1, h, platform::clBtnHighlight);
            trait(1, 1, l - 3, 1, platform::cl3DDkShadow);
            trait(1, 1, 1, h - 3, platform::cl3DDkShadow);
            trait(1, h - 2, l - 2, 1, platform::cl3DLight);
            trait(l - 2, 1, 1, h - 2, platform::cl3DLight);
        } else {
            trait(0, 0, l, 1, platform::clWindowFrame);
            trait(0, 0, 1, h, platform::clWindowFrame);
            trait(0, h - 1, l, 1, platform::clWindowFrame);
            trait(l - 1, 0, 1, h, platform::clWindowFrame);
            trait(1, 1, l - 2, 1, color_);
            trait(1, 1, 1, h - 2, color_);
            trait(1, h - 2, l - 2, 1, color_);
            trait(l - 2, 1, 1, h - 2, color_);
        }
    }
    // When both scroll bars show, the square between them is filled with the button face colour.
    // It lies past the client, offset by the 2-pixel border. For example, a 300×200 client with a
    // single border puts the square at (302, 202).
    if (!barres_[0]->isHidden() && !barres_[1]->isHidden()) {
        const int bord = borderStyle_ == bsSingle ? 2 : 0;
        peintre.fillRect(QRect(bord + ClientWidth(), bord + ClientHeight(), ListScrollBarSize, ListScrollBarSize),
                         platform::VersQColor(platform::clBtnFace));
    }
}

void TZokCustomList::peindreClient(QPaintEvent* evenement)
{
    // The canvas lives only for this call. canvas_ is pointed at it, and after Paint it is set
    // back to canvasRepos_, so it never points at the destroyed canvas.
    QPainter peintre(Client());
    platform::Canvas toile(&peintre);
    toile.Font = canvasRepos_->Font;
    toile.Pen = canvasRepos_->Pen;
    toile.Brush = canvasRepos_->Brush;
    canvas_ = &toile;
    // Errors from Paint are logged and not rethrown, so the state copy and the reset of canvas_
    // below always run.
    try {
        Paint(evenement->region());
    } catch (const std::exception& erreur) {
        qWarning("Liste : le dessin s'est arrêté sur une erreur : %s", erreur.what());
    } catch (...) {
        qWarning("Liste : le dessin s'est arrêté sur une erreur");
    }
    canvasRepos_->Font = toile.Font;
    canvasRepos_->Pen = toile.Pen;
    canvasRepos_->Brush = toile.Brush;
    canvas_ = canvasRepos_.get();
}

void TZokCustomList::paintEvent(QPaintEvent*)
{
    // The widget itself paints only its frame; the client area is painted through peindreClient.
    QPainter peintre(this);
    dessinerCadre(peintre);
}

} // namespace orvane
