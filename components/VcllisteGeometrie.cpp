/*
 * Computes the list's layout from a TListShape: line widths, sizes of the fixed bands, the last
 * fully shown cells, hit tests, screen rectangles of cell blocks, scroll-bar positions and the
 * pixel shifts of a scroll. Axe sums and walks the pitches along one axis, counting runs of
 * default-sized cells instead of walking them. Disposition places a cell on screen from the fixed
 * cells and the first scrolled cell. GetFixedInfo covers what does not depend on the area or the
 * scroll, and GetDrawInfoFor adds the area, the grid edges and the last full column and row. Most
 * other functions take that info as input. Sums are 64-bit Pixels, brought back to 32 bits by
 * Sature.
 */
#include "components/VcllisteGeometrie.h"

#include "platform/Polices.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace orvane {

namespace {

using Pixels = std::int64_t; // sums of sizes: a wide column must not overflow them

std::int32_t LargeurLigne(const TListShape& shape, TListOption fixe, TListOption corps)
{
    // Fixed and body lines share one width, which is nonzero when either option is on. A negative
    // ListLineWidth gives 0.
    if (!shape.Options.Contains(fixe) && !shape.Options.Contains(corps))
        return 0;
    return std::max(shape.ListLineWidth, 0);
}

// Without a line a cell of size 0 would not move a walk forward.
std::int32_t TailleBornee(std::int32_t taille, std::int32_t ligne)
{
    // For example, a 0-pixel cell with no lines counts as 1 pixel, while with 1-pixel lines it
    // stays 0 and its pitch is 1.
    return std::max(taille, ligne > 0 ? 0 : 1);
}

// One axis of the grid: the sizes of its cells and the width of its lines.
// A cell's pitch is its size plus one line, always at least one pixel.
class Axe {
public:
    // The Axe holds a reference to the sizes, so the shape it came from must outlive it.
    Axe(const TListSizes& tailles, std::int32_t ligne) : tailles_(tailles), ligne_(ligne) {}

    std::int32_t Taille(std::int32_t i) const { return TailleBornee(tailles_[i], ligne_); }
    Pixels Pas(std::int32_t i) const { return Pixels{Taille(i)} + ligne_; }

    // The pitches of cells [debut, fin): cells with the default size are
    // counted, not walked.
    Pixels Somme(std::int32_t debut, std::int32_t fin) const
    {
        if (fin <= debut)
            return 0;
        // Only cells that have their own sizes are walked. All remaining cells, including any
        // below index 0, count at the default pitch. For example, own sizes 10, 20 and 30 with
        // 1-pixel lines and a default of 24 make Somme(0, 5) = 11 + 21 + 31 + 2 × 25 = 113.
        const Pixels propres = static_cast<Pixels>(tailles_.Own.size());
        const Pixels de = std::max<Pixels>(debut, 0);
        const Pixels a = std::min<Pixels>(fin, propres);
        Pixels somme = 0;
        Pixels parcourues = 0;
        for (Pixels i = de; i < a; ++i, ++parcourues)
            somme += Pas(static_cast<std::int32_t>(i));
        const Pixels pasDefaut = Pixels{TailleBornee(tailles_.Default, ligne_)} + ligne_;
        return somme + (Pixels{fin} - debut - parcourues) * pasDefaut;
    }

    // The first cell of [debut, fin), laid from `origine`, whose pitch ends
    // right of p; -1 when the cells run out first.
    std::int32_t CelluleA(std::int32_t debut, std::int32_t fin, Pixels origine, Pixels p) const
    {
        // A point on a cell's line belongs to that cell, since the line ends the pitch. For
        // example, with 65-pixel pitches from 0, p = 64 gives cell 0 and p = 65 gives cell 1.
        Pixels bord = origine;
        for (std::int32_t i = debut; i < fin; ++i) {
            bord += Pas(i);
            if (bord > p)
                return i;
        }
        return -1;
    }

private:
    const TListSizes& tailles_;
    std::int32_t ligne_;
};

// The cells of one axis as the draw information lays them out.
struct Disposition {
    Axe axe;
    // Fixed cells are placed from 0, and scrolled cells are placed from debutDefile, starting at
    // premier.
    std::int32_t fixes;   // FixedCols / FixedRows
    std::int32_t premier; // LeftCol / TopRow
    Pixels debutDefile;   // FixedWidth / FixedHeight
    Pixels limite;        // RightFixedLeft / AreaHeight

    // Where cell c begins on screen; none when it lies scrolled out before
    // the first scrolled cell or starts past the limit.
    std::optional<Pixels> Bord(std::int32_t c) const
    {
        // Fixed cells are placed from pixel 0, whatever the scroll.
        if (c < fixes)
            return axe.Somme(0, c);
        if (c < premier)
            return std::nullopt;
        // The walk stops as soon as an earlier cell carries the edge past limite. A cell that
        // starts exactly on limite is still placed.
        Pixels bord = debutDefile;
        for (std::int32_t i = premier; i < c; ++i) {
            bord += axe.Pas(i);
            if (bord > limite)
                return std::nullopt;
        }
        return bord;
    }
};

Axe AxeColonnes(const TListShape& shape, const TListDrawInfo& info)
{
    return Axe(shape.ColWidths, info.VertLineWidth);
}

Axe AxeLignes(const TListShape& shape, const TListDrawInfo& info)
{
    return Axe(shape.RowHeights, info.HorzLineWidth);
}

// Brings the far end of a block that runs past the last cell shown whole
// back to the last cell that shows at all.
std::int32_t FinVisible(const Disposition& d, std::int32_t fin, std::int32_t derniereEntiere, std::int32_t nombre,
                        std::int32_t auDela, std::int32_t auBout)
{
    // For example, with the rows' values (1 beyond, 0 at the end), LastFullRow = 20 and 30 rows, a
    // block ending at row 25 is cut to 21. If row 21 cannot be placed, it is cut to 20. Columns
    // instead reach 2 past the last full column, stepping back at most one.
    if (fin <= derniereEntiere)
        return fin;
    fin = derniereEntiere < nombre - 1 ? derniereEntiere + auDela : derniereEntiere + auBout;
    if (!d.Bord(fin))
        --fin;
    return fin;
}

} // namespace

std::int32_t TListShape::VertLineWidth() const { return LargeurLigne(*this, goFixedVertLine, goVertLine); }

std::int32_t TListShape::HorzLineWidth() const { return LargeurLigne(*this, goFixedHorzLine, goHorzLine); }

std::int32_t TListShape::ColWidth(std::int32_t col) const { return TailleBornee(ColWidths[col], VertLineWidth()); }

std::int32_t TListShape::RowHeight(std::int32_t row) const
{
    return TailleBornee(RowHeights[row], HorzLineWidth());
}

namespace geometrie {

// Clamps to the int32 range, so an overlong sum ends at the largest or smallest int32 value
// instead of wrapping.
std::int32_t Sature(std::int64_t pixels)
{
    return static_cast<std::int32_t>(std::clamp<Pixels>(pixels, std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max()));
}

TListDrawInfo GetFixedInfo(const TListShape& shape)
{
    TListDrawInfo info;
    info.VertLineWidth = shape.VertLineWidth();
    info.HorzLineWidth = shape.HorzLineWidth();
    const Axe colonnes = AxeColonnes(shape, info);
    info.FixedWidth = Sature(colonnes.Somme(0, shape.FixedCols));
    info.FixedHeight = Sature(AxeLignes(shape, info).Somme(0, shape.FixedRows));
    // RightBlockTop is set to the fixed height.
    info.RightBlockTop = info.FixedHeight;

    // The space left for the right fixed columns is the width, less 4 for a single border and less
    // the width of a vertical scroll bar when one is shown.
    Pixels droite = Pixels{shape.Width} - (shape.BorderSingle ? 4 : 0) -
                    (shape.VertScrollBarShown ? ListScrollBarSize : 0);
    // The right fixed columns stand against the right edge; one too wide for
    // what is left is not counted, nor any after it.
    for (std::int32_t c = shape.ColCount - shape.RightFixedCols; c < shape.ColCount; ++c) {
        // The first right fixed column whose pitch does not fit strictly ends the walk. For
        // example, 400 pixels and two pitches of 81 give RightFixedLeft = 238.
        const Pixels pas = colonnes.Pas(c);
        if (pas >= droite)
            break;
        droite -= pas;
    }
    info.RightFixedLeft = Sature(droite);
    return info;
}

TListDrawInfo GetDrawInfoFor(const TListShape& shape, std::int32_t areaWidth, std::int32_t areaHeight)
{
    TListDrawInfo info = GetFixedInfo(shape);
    info.AreaWidth = areaWidth;
    info.AreaHeight = areaHeight;

    const Axe colonnes = AxeColonnes(shape, info);
    Pixels x = info.FixedWidth;
    // When not even the first scrolled column fits, LastFullCol remains TopLeft.X and FullRight
    // remains FixedWidth.
    info.LastFullCol = shape.TopLeft.X;
    info.FullRight = info.FixedWidth;
    // The walk runs up to ColCount, which includes the right fixed columns. A column ending past
    // RightFixedLeft stops it, and GridRight then becomes the full area width.
    for (std::int32_t c = shape.TopLeft.X; c < shape.ColCount; ++c) {
        x += colonnes.Pas(c);
        if (x > info.RightFixedLeft) {
            x = areaWidth;
            break;
        }
        info.LastFullCol = c;
        info.FullRight = Sature(x);
    }
    info.GridRight = Sature(x);

    // A row whose bottom line alone falls outside still counts as shown whole.
    const Axe lignes = AxeLignes(shape, info);
    Pixels y = info.FixedHeight;
    info.LastFullRow = shape.TopLeft.Y;
    info.FullBottom = info.FixedHeight;
    for (std::int32_t r = shape.TopLeft.Y; r < shape.RowCount; ++r) {
        y += lignes.Pas(r);
        // For example, with a 200-pixel area and 1-pixel lines, a row whose pitch ends at 201 is
        // still counted as full.
        if (y > Pixels{areaHeight} + info.HorzLineWidth) {
            y = areaHeight;
            break;
        }
        info.LastFullRow = r;
        info.FullBottom = Sature(y);
    }
    info.GridBottom = Sature(y);
    return info;
}

TListCoord CellFromPoint(const TListShape& shape, std::int32_t x, std::int32_t y, const TListDrawInfo& info)
{
    constexpr TListCoord aucune{-1, -1};
    // Points outside the area give (-1, -1), as do points past the last cell of their band.
    if (x < 0 || y < 0 || x > info.AreaWidth || y > info.AreaHeight)
        return aucune;

    const Axe colonnes = AxeColonnes(shape, info);
    std::int32_t col;
    // The band is chosen by x. A point exactly on RightFixedLeft falls in the scrolled band, and x
    // is not adjusted by any column offset.
    if (x < info.FixedWidth)
        col = colonnes.CelluleA(0, shape.FixedCols, 0, x);
    else if (x > info.RightFixedLeft)
        col = colonnes.CelluleA(shape.ColCount - shape.RightFixedCols, shape.ColCount, info.RightFixedLeft, x);
    else
        col = colonnes.CelluleA(shape.TopLeft.X, shape.ColCount - shape.RightFixedCols, info.FixedWidth, x);

    const Axe lignes = AxeLignes(shape, info);
    const std::int32_t row = y < info.FixedHeight
                                 ? lignes.CelluleA(0, shape.FixedRows, 0, y)
                                 : lignes.CelluleA(shape.TopLeft.Y, shape.RowCount, info.FixedHeight, y);
    if (col < 0 || row < 0)
        return aucune;
    return {col, row};
}

platform::TRect CellsScreenRect(const TListShape& shape, const TListDrawInfo& info, TListRect block,
                                bool includeLines)
{
    const platform::TRect vide{};
    if (block.Left > block.Right || block.Top > block.Bottom)
        return vide;
    // A block that starts more than one cell past the last full cell has nothing on screen.
    if (Pixels{block.Left} > Pixels{info.LastFullCol} + 1 || Pixels{block.Top} > Pixels{info.LastFullRow} + 1)
        return vide;

    const Disposition colonnes{AxeColonnes(shape, info), shape.FixedCols, shape.TopLeft.X, info.FixedWidth,
                               info.RightFixedLeft};
    const Disposition lignes{AxeLignes(shape, info), shape.FixedRows, shape.TopLeft.Y, info.FixedHeight,
                             info.AreaHeight};

    // A block that starts in the cells scrolled out of view shows from the
    // first scrolled cell on, if it reaches that far.
    if (shape.FixedCols <= block.Left && block.Left < shape.TopLeft.X) {
        // A block lying wholly in the cells scrolled out of view is empty.
        if (block.Right < shape.TopLeft.X)
            return vide;
        block.Left = shape.TopLeft.X;
    }
    block.Right = FinVisible(colonnes, block.Right, info.LastFullCol, shape.ColCount, 2, 1);
    if (shape.FixedRows <= block.Top && block.Top < shape.TopLeft.Y) {
        if (block.Bottom < shape.TopLeft.Y)
            return vide;
        block.Top = shape.TopLeft.Y;
    }
    block.Bottom = FinVisible(lignes, block.Bottom, info.LastFullRow, shape.RowCount, 1, 0);

    // A first cell that starts past the edge (the one before it is wider than
    // the whole area) shows nothing: no rectangle at the left edge for it.
    const std::optional<Pixels> gauche = colonnes.Bord(block.Left);
    const std::optional<Pixels> haut = lignes.Bord(block.Top);
    // A first cell with no screen position gives an empty rectangle.
    if (!gauche || !haut)
        return vide;

    const std::optional<Pixels> bordDroit = colonnes.Bord(block.Right);
    // When the far cell cannot be placed, the rectangle ends after the first cell instead.
    Pixels droite = bordDroit ? *bordDroit + colonnes.axe.Taille(block.Right)
                              : *gauche + colonnes.axe.Taille(block.Left);
    // The right edge is clipped to the area before the line width is added, while the bottom edge
    // is clipped after. So with lines, a clipped right edge can lie one line width past the area.
    droite = std::min<Pixels>(droite, info.AreaWidth);
    if (includeLines)
        droite += info.VertLineWidth;

    const std::optional<Pixels> bordBas = lignes.Bord(block.Bottom);
    Pixels bas = bordBas ? *bordBas + lignes.axe.Taille(block.Bottom) : *haut + lignes.axe.Taille(block.Top);
    if (includeLines)
        bas += info.HorzLineWidth;
    bas = std::min<Pixels>(bas, info.AreaHeight);

    return platform::TRect{Sature(*gauche), Sature(*haut), Sature(droite), Sature(bas)};
}

TListCoord LargestTopLeft(const TListShape& shape, TListCoord cell, const TListDrawInfo& info)
{
    TListCoord resultat = cell;

    // Column widths are measured against the area less one line, row heights
    // against the area plus one line.
    const Axe colonnes = AxeColonnes(shape, info);
    // The area is first reduced by the right fixed columns, by the same rule GetFixedInfo uses,
    // and then cells are taken back from cell.X while the remainder stays at least the fixed
    // width.
    Pixels place = Pixels{info.AreaWidth} - info.VertLineWidth;
    for (std::int32_t c = shape.ColCount - shape.RightFixedCols; c < shape.ColCount; ++c) {
        const Pixels pas = colonnes.Pas(c);
        if (pas >= place)
            break;
        place -= pas;
    }
    for (std::int32_t c = cell.X; c >= shape.FixedCols; --c) {
        place -= colonnes.Pas(c);
        if (place < info.FixedWidth)
            break;
        resultat.X = c;
    }

    const Axe lignes = AxeLignes(shape, info);
    place = Pixels{info.AreaHeight} + info.HorzLineWidth;
    // For example, with a 200-pixel area, 1-pixel lines, FixedHeight = 21 and 21-pixel pitches,
    // the walk starts with 201 pixels. Eight rows leave 33, and a ninth would leave 12, so the top
    // is cell.Y - 7. If the cell itself does not fit, the result keeps cell.Y.
    for (std::int32_t r = cell.Y; r >= shape.FixedRows; --r) {
        place -= lignes.Pas(r);
        if (place < info.FixedHeight)
            break;
        resultat.Y = r;
    }
    return resultat;
}

TListCoord TopLeftShowing(const TListShape& shape, const TListDrawInfo& info, TListCoord cell,
                          std::int32_t rowsAbove)
{
    TListCoord resultat = shape.TopLeft;
    const TListCoord m = LargestTopLeft(shape, cell, info);
    // Each axis of the top-left changes only when the cell lies outside it: a cell before the
    // first scrolled cell becomes the new first one, and a cell past the last full one becomes the
    // last shown, at the largest top-left.
    if (cell.X < shape.TopLeft.X)
        resultat.X = cell.X;
    else if (cell.X > info.LastFullCol)
        resultat.X = m.X;
    // Up to rowsAbove rows above the top row count as shown, so no vertical scroll happens for
    // them. The comparison is 64-bit, so the subtraction cannot overflow.
    if (std::int64_t{cell.Y} < std::int64_t{shape.TopLeft.Y} - rowsAbove)
        resultat.Y = cell.Y;
    else if (cell.Y > info.LastFullRow)
        resultat.Y = m.Y;
    return resultat;
}

TListPageSize PageSize(const TListShape& shape, const TListDrawInfo& info)
{
    // Columns are counted without the +1 that rows get. For example, TopLeft = (1, 1) with last
    // full cells (4, 8) gives 3 columns and 8 rows. Each count is at least 1.
    const Pixels colonnes = Pixels{info.LastFullCol} - shape.TopLeft.X;
    const Pixels lignes = Pixels{info.LastFullRow} - shape.TopLeft.Y + 1;
    return {Sature(std::max<Pixels>(colonnes, 1)), Sature(std::max<Pixels>(lignes, 1))};
}

void SizingStateAt(const TListShape& shape, std::int32_t x, std::int32_t y, std::int32_t clientWidth,
                   std::int32_t clientHeight, TListState& state, std::int32_t& index, std::int32_t& sizingPos,
                   std::int32_t& sizingOffset, TListDrawInfo& info)
{
    // The outputs always receive the fixed info, lsNormal and index -1 first, so every early
    // return leaves them set.
    info = GetFixedInfo(shape);
    info.AreaWidth = clientWidth;
    info.AreaHeight = clientHeight;
    state = lsNormal;
    index = -1;
    if (!shape.Options.Contains(goColSizing))
        return;
    // Only the fixed rows over the scrolled columns size columns.
    if (!(info.FixedWidth < x && x < info.RightFixedLeft && y < info.FixedHeight))
        return;

    // Thin lines get a grip of 7 pixels, from 3 left of the edge to 4 right.
    std::int32_t etendue = info.VertLineWidth;
    std::int32_t recul = 0;
    if (etendue < 7) {
        // For example, 1-pixel lines give recul = 3, so the grip runs from 3 pixels left of a
        // cell's content edge to 4 pixels right of it.
        recul = (7 - info.VertLineWidth) / 2;
        etendue = 7;
    }

    const Axe colonnes = AxeColonnes(shape, info);
    Pixels ligne = info.FixedWidth;
    for (std::int32_t c = shape.TopLeft.X; c < shape.ColCount; ++c) {
        // The content edge of each cell is its size, without its line. The line width is added
        // after the grip test.
        ligne += colonnes.Taille(c);
        if (ligne > info.RightFixedLeft) {
            // Grabbing the client's right edge sizes the column cut by it.
            if (info.RightFixedLeft - recul <= x) {
                // sizingOffset keeps the distance between the pointer and the edge, so a drag
                // moves the edge by exactly as far as the pointer moves.
                state = lsColSizing;
                index = c;
                sizingPos = info.AreaWidth;
                sizingOffset = Sature(Pixels{info.AreaWidth} - x);
            }
            return;
        }
        if (ligne - recul <= x && x <= ligne - recul + etendue) {
            state = lsColSizing;
            index = c;
            sizingPos = Sature(ligne);
            sizingOffset = Sature(ligne - x);
            return;
        }
        ligne += info.VertLineWidth;
    }
}

void ClampCell(TListCoord& cell, std::int32_t minX, std::int32_t minY, std::int32_t maxX, std::int32_t maxY)
{
    // The maximum is checked first, so when minX > maxX a coordinate above the maximum ends at
    // maxX.
    if (cell.X > maxX)
        cell.X = maxX;
    else if (cell.X < minX)
        cell.X = minX;
    if (cell.Y > maxY)
        cell.Y = maxY;
    else if (cell.Y < minY)
        cell.Y = minY;
}

std::int32_t MovedIndex(std::int32_t index, std::int32_t from, std::int32_t to)
{
    // Gives where an item's index lands after the item at from moves to to. For example, moving
    // from 2 to 5 sends index 2 to 5 and shifts 3, 4 and 5 down by 1, and moving from 5 to 2
    // shifts 2, 3 and 4 up by 1.
    if (index == from)
        return to;
    if (to < from && to <= index && index <= from)
        return index + 1;
    if (to > from && from <= index && index <= to)
        return index - 1;
    return index;
}

namespace {

TListCoord DernierTopLeft(const TListShape& shape, const TListDrawInfo& info, std::int32_t derniereLigne)
{
    // This is the largest top-left that still shows the last scrolled column and the given row.
    return LargestTopLeft(shape, {shape.ColCount - shape.RightFixedCols - 1, derniereLigne}, info);
}

// The position of a scrolled axis on 0..32767, through the Win32 rounding.
std::int32_t PositionSurBarre(std::int32_t valeur, std::int32_t minimum, std::int32_t maximum)
{
    // For example, a minimum of 1, a maximum of 101 and a value of 51 give half of
    // ListScrollRange.
    return platform::MulDiv(Sature(Pixels{valeur} - minimum), ListScrollRange, Sature(Pixels{maximum} - minimum));
}

} // namespace

TListScrollPositions ScrollBarPositions(const TListShape& shape, const TListDrawInfo& info,
                                        std::int32_t columnOffset)
{
    const TListCoord m = DernierTopLeft(shape, info, shape.RowCount - 1);
    TListScrollPositions positions;
    // With a single column, the horizontal bar shows the pixel offset within that column instead
    // of a column index.
    positions.Horz =
        shape.ColCount == 1 ? columnOffset : PositionSurBarre(shape.TopLeft.X, shape.FixedCols, m.X);
    positions.Vert =
        std::clamp(PositionSurBarre(shape.TopLeft.Y, shape.FixedRows, m.Y), -ListScrollRange, ListScrollRange);
    return positions;
}

TListCoord MaxTopLeft(const TListShape& shape, const TListDrawInfo& info, std::int32_t lastRow)
{
    TListCoord m = DernierTopLeft(shape, info, lastRow);
    // The result never goes below the first scrolled cell on either axis, even when every cell
    // fits.
    m.X = std::max(m.X, shape.FixedCols);
    m.Y = std::max(m.Y, shape.FixedRows);
    return m;
}

TListCoord ClampTopLeft(const TListShape& shape, const TListDrawInfo& info, TListCoord topLeft,
                        std::int32_t lastRow)
{
    const TListCoord m = MaxTopLeft(shape, info, lastRow);
    return TListCoord{std::clamp(topLeft.X, shape.FixedCols, m.X), std::clamp(topLeft.Y, shape.FixedRows, m.Y)};
}

TListCoord TopLeftAfterScroll(const TListShape& shape, const TListDrawInfo& info, int bar, std::int32_t scrollCode,
                              std::int32_t pos)
{
    // With only fixed rows present, the last row passed is RowCount itself.
    const std::int32_t derniereLigne = shape.RowCount > shape.FixedRows ? shape.RowCount - 1 : shape.RowCount;
    const TListCoord m = MaxTopLeft(shape, info, derniereLigne);
    const bool horizontal = bar == 0;
    const std::int32_t ancien = horizontal ? shape.TopLeft.X : shape.TopLeft.Y;
    const std::int32_t minimum = horizontal ? shape.FixedCols : shape.FixedRows;
    const std::int32_t maximum = horizontal ? m.X : m.Y;

    Pixels nouveau = ancien;
    switch (scrollCode) {
    case SB_LINEUP:
        nouveau = Pixels{ancien} - 1;
        break;
    case SB_LINEDOWN:
        nouveau = Pixels{ancien} + 1;
        break;
    case SB_PAGEUP: {
        // One less than the cells that fit ending with the current first one.
        const TListCoord debut = LargestTopLeft(shape, shape.TopLeft, info);
        // The shift is the number of cells that fit ending with the current first one, less one,
        // and at least 1.
        nouveau = Pixels{ancien} - std::max<Pixels>(1, Pixels{ancien} - (horizontal ? debut.X : debut.Y));
        break;
    }
    case SB_PAGEDOWN: {
        // For example, TopLeft.Y = 10 and LastFullRow = 17 move the top row to 17, so the last
        // full row becomes the first one. The move is at least one cell.
        const Pixels entieres = horizontal ? Pixels{info.LastFullCol} - shape.TopLeft.X
                                           : Pixels{info.LastFullRow} - shape.TopLeft.Y;
        nouveau = Pixels{ancien} + std::max<Pixels>(1, entieres);
        break;
    }
    case SB_THUMBTRACK:
        // Without goThumbTracking, dragging the thumb leaves the position unchanged until the
        // thumb is released.
        if (!shape.Options.Contains(goThumbTracking))
            break;
        [[fallthrough]];
    case SB_THUMBPOSITION:
        // This maps the bar position back onto the range from the minimum to the maximum first
        // cell, the inverse of PositionSurBarre.
        nouveau = Pixels{minimum} + platform::MulDiv(pos, Sature(Pixels{maximum} - minimum), ListScrollRange);
        break;
    case SB_TOP:
        nouveau = minimum;
        break;
    case SB_BOTTOM:
        nouveau = maximum;
        break;
    default:
        break;
    }

    TListCoord resultat = shape.TopLeft;
    (horizontal ? resultat.X : resultat.Y) = Sature(nouveau);
    // Whatever the code asked for, the result is clamped between the fixed cells and the largest
    // top-left.
    return ClampTopLeft(shape, info, resultat, derniereLigne);
}

std::int32_t ColumnOffsetRange(std::int32_t colWidth, std::int32_t clientWidth)
{
    // For example, an 800-pixel column in a 500-pixel client can be offset by up to 300 pixels,
    // and a narrower column cannot be offset at all.
    return Sature(std::max<Pixels>(0, Pixels{colWidth} - clientWidth));
}

std::int32_t ClampColumnOffset(std::int32_t offset, std::int32_t colWidth, std::int32_t clientWidth)
{
    return std::clamp(offset, 0, ColumnOffsetRange(colWidth, clientWidth));
}

std::int32_t ColumnOffsetAfterScroll(std::int32_t scrollCode, std::int32_t pos, std::int32_t columnOffset,
                                     std::int32_t colWidth, std::int32_t clientWidth, std::int32_t lineStep,
                                     bool thumbTracking)
{
    Pixels nouveau = columnOffset;
    // Scrolling moves the single column by pixels: a line moves by lineStep and a page by the
    // client width. The result is clamped to the offset range.
    switch (scrollCode) {
    case SB_LINEUP:
        nouveau -= lineStep;
        break;
    case SB_LINEDOWN:
        nouveau += lineStep;
        break;
    case SB_PAGEUP:
        nouveau -= clientWidth;
        break;
    case SB_PAGEDOWN:
        nouveau += clientWidth;
        break;
    case SB_THUMBTRACK:
        if (!thumbTracking)
            break;
        [[fallthrough]];
    case SB_THUMBPOSITION:
        nouveau = pos;
        break;
    case SB_TOP:
        nouveau = 0;
        break;
    case SB_BOTTOM:
        nouveau = Pixels{colWidth} - clientWidth;
        break;
    default:
        break;
    }
    return ClampColumnOffset(Sature(nouveau), colWidth, clientWidth);
}

namespace {

// The pixels between two first cells of one axis, signed like the move of
// the content; none when they exceed `limite` (the move is then no scroll).
std::optional<Pixels> Decalage(const Axe& axe, std::int32_t ancien, std::int32_t nouveau, Pixels limite)
{
    const std::int32_t de = std::min(ancien, nouveau);
    const std::int32_t a = std::max(ancien, nouveau);
    Pixels distance = 0;
    // The walk stops as soon as the distance passes limite, so a long jump costs no more than one
    // screen of cells.
    for (std::int32_t i = de; i < a; ++i) {
        distance += axe.Pas(i);
        if (distance > limite)
            return std::nullopt;
    }
    // Moving forward shifts the content left or up. For example, going from column 3 to column 5
    // with 65-pixel pitches gives -130.
    return nouveau > ancien ? -distance : distance;
}

} // namespace

TListScrollDelta ScrollDeltaFrom(const TListShape& shape, const TListDrawInfo& info, TListCoord old)
{
    TListScrollDelta delta;
    const std::optional<Pixels> dx = Decalage(AxeColonnes(shape, info), old.X, shape.TopLeft.X,
                                              Pixels{info.RightFixedLeft} - info.FixedWidth);
    // The rows are measured only when the columns fit. A shift larger than the scrolled area on
    // either axis makes the whole list repaint instead of scroll.
    const std::optional<Pixels> dy =
        dx ? Decalage(AxeLignes(shape, info), old.Y, shape.TopLeft.Y, Pixels{info.GridBottom} - info.FixedHeight)
           : std::nullopt;
    if (!dx || !dy) {
        delta.RepaintAll = true;
        return delta;
    }
    delta.DX = Sature(*dx);
    delta.DY = Sature(*dy);
    return delta;
}

TListScrollBands ScrollBandsFor(const TListDrawInfo& info, std::int32_t dx, std::int32_t dy)
{
    TListScrollBands bandes;
    const auto ajouter = [&bandes](int gauche, int haut, int droite, int bas, std::int32_t x, std::int32_t y) {
        bandes.Bands[static_cast<std::size_t>(bandes.Count++)] = {platform::TRect{gauche, haut, droite, bas}, x, y};
    };
    if (dx == 0 && dy == 0)
        return bandes;
    // A horizontal shift moves the scrolled columns together with their fixed rows, and a vertical
    // shift moves everything below the fixed rows. When both change, four bands move: the top band
    // horizontally, the left and right bands vertically, and the body in both directions.
    if (dy == 0) {
        ajouter(info.FixedWidth, 0, info.RightFixedLeft, info.AreaHeight, dx, 0);
    } else if (dx == 0) {
        ajouter(0, info.FixedHeight, info.AreaWidth, info.AreaHeight, 0, dy);
    } else {
        ajouter(info.FixedWidth, 0, info.RightFixedLeft, info.FixedHeight, dx, 0);
        ajouter(0, info.FixedHeight, info.FixedWidth, info.AreaHeight, 0, dy);
        ajouter(info.RightFixedLeft, info.FixedHeight, info.AreaWidth, info.AreaHeight, 0, dy);
        ajouter(info.FixedWidth, info.FixedHeight, info.RightFixedLeft, info.AreaHeight, dx, dy);
    }
    return bandes;
}

} // namespace geometrie
} // namespace orvane
