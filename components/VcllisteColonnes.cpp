/*
 * Keeps each list column in three places and mirrors them into the underlying grid. The three are
 * an owning vector indexed by id minus one, a display-order linked list and a logical-order linked
 * list, whose links both point at the same column. AddColumn appends to all three, and
 * SetColumnPosition and ColumnMoved keep the two orders in step when either side moves a column.
 * RebuildColumns pushes widths from the display order into the grid, and ColWidthsChanged carries
 * them back the other way except while a rebuild runs. DrawCell finds the column shown at a grid
 * index and hands the cell to its creation, header or data drawing proc.
 */
#include "components/Vclliste.h"

#include "base/Outils.h"
#include "platform/BoiteSimple.h"

#include <algorithm>

namespace orvane {

using platform::TRect;

namespace {

// Taken in 64 bits: a cell's edges may each lie near an end of the int
// range, and their sum past it.
int DivisionParDeuxVersLeBas(std::int64_t valeur)
{
    // Rounds toward minus infinity rather than toward zero: -3 gives -((3 + 1) / 2) = -2, the
    // floor of -1.5, where -3 / 2 would give -1.
    return geometrie::Sature(valeur >= 0 ? valeur / 2 : -((-valeur + 1) / 2));
}

} // namespace

// ---------------------------------------------------------------------------
// Named columns: the part the base class reads

TListColumn* TZokCustomList::ColonneAffichee(std::int32_t position) const
{
    // Positions are 1-based in display order; 0, a negative position or a list not yet created
    // yields null.
    if (position < 1 || displayOrder_ == nullptr)
        return nullptr;
    const TypeMaillon* maillon = MaillonALaPosition(position, displayOrder_);
    return maillon != nullptr ? static_cast<TListColumn*>(maillon->Donnee) : nullptr;
}

std::int32_t TZokCustomList::ColumnIdAt(std::int32_t position) const
{
    const TListColumn* colonne = ColonneAffichee(position);
    return colonne != nullptr ? colonne->Id : -1;
}

bool TZokCustomList::ColumnHasHint(std::int32_t position) const
{
    // An unknown position gives id -1, which Column rejects, so the answer is then false.
    const TListColumn* colonne = Column(ColumnIdAt(position));
    if (colonne == nullptr)
        return false;
    QString bulle = colonne->Hint;
    SupprimerBlancsGauche(bulle);
    SupprimerBlancsDroite(bulle);
    // Leading and trailing blanks are trimmed first, so a hint made only of blanks counts as none.
    return !bulle.isEmpty();
}

const TListColumn* TZokCustomList::Column(std::int32_t id) const
{
    if (id < 1 || id > ColumnCount())
        return nullptr;
    // Ids are 1-based and AddColumn hands them out in sequence, so id n sits at colonnes_[n - 1].
    return colonnes_[static_cast<std::size_t>(id - 1)].get();
}

// ---------------------------------------------------------------------------
// TZokStringList

TZokStringList::TZokStringList(QWidget* parent) : TZokDrawList(parent)
{
    logicalOrder_ = CreerListe();
    displayOrder_ = CreerListe();
    savedCursor_ = Cursor();
    ResetPositions();
}

TZokStringList::~TZokStringList()
{
    editOrder_.clear();
    // ClearColumns leaves two fresh empty lists behind, and the two calls below free those.
    ClearColumns();
    LibererListe(logicalOrder_);
    LibererListe(displayOrder_);
}

std::int32_t TZokStringList::AddColumn(const QString& nom, std::int32_t largeur, TColumnDrawProc headerDrawProc,
                                       TColumnDrawProc creationDrawProc, TColumnDrawProc dataDrawProc,
                                       TColumnEditProc editProc, const QString& hint)
{
    // Names are cut to ColumnNameCapacity here and in FindColumn, so lookups compare the same
    // truncated form.
    const QString n = nom.left(ColumnNameCapacity);
    // An empty or duplicate name only raises a warning and the column is still added; a duplicate
    // can't be found by name, since FindColumn returns the first match.
    if (n.isEmpty())
        platform::MontrerMessage(QStringLiteral("ATTENTION : impossible de gérer une colonne nommée '' "));
    if (FindColumn(n) != -1)
        platform::MontrerMessage(QStringLiteral("ATTENTION : la colonne nommée '") + n
                                 + QStringLiteral("' existe déjà "));

    // Ids follow the count: with three columns, the new one gets id 4.
    const std::int32_t id = ColumnCount() + 1;
    auto colonne = std::make_unique<TListColumn>();
    colonne->Id = id;
    colonne->Largeur = largeur;
    colonne->Nom = n;
    colonne->EditEnabled = true;
    colonne->HeaderDrawProc = std::move(headerDrawProc);
    colonne->CreationDrawProc = std::move(creationDrawProc);
    colonne->DataDrawProc = std::move(dataDrawProc);
    colonne->EditProc = std::move(editProc);
    colonne->Hint = hint;

    // Capacity is reserved before any link enters a list, so the push_backs below don't need to
    // allocate once the lists have been changed.
    displayNodes_.reserve(static_cast<std::size_t>(id));
    logicalNodes_.reserve(static_cast<std::size_t>(id));
    colonnes_.reserve(static_cast<std::size_t>(id));
    // colonnes_ owns the column; the display and logical links only hold its address in Donnee.
    TypeMaillon* affiche = CreerMaillon();
    affiche->Donnee = colonne.get();
    InsererMaillon(affiche, id, displayOrder_);
    displayNodes_.push_back(affiche);
    TypeMaillon* logique = CreerMaillon();
    logique->Donnee = colonne.get();
    InsererMaillon(logique, id, logicalOrder_);
    logicalNodes_.push_back(logique);
    colonnes_.push_back(std::move(colonne));
    editOrder_.resize(static_cast<std::size_t>(id));
    editOrder_[static_cast<std::size_t>(id - 1)] = id;

    // Inserted at position id, the new column already sits where this call would put it, so the
    // call ends up in RebuildColumns, which gives the grid its new column count and widths.
    SetColumnPosition(id, id);
    rightFixedCols_ = 0;
    return id;
}

void TZokStringList::ClearColumns()
{
    // Links leave their lists before colonnes_ is cleared, while their Donnee pointers still point
    // at live columns.
    for (TypeMaillon* maillon : displayNodes_)
        LibererMaillon(maillon, displayOrder_);
    for (TypeMaillon* maillon : logicalNodes_)
        LibererMaillon(maillon, logicalOrder_);
    displayNodes_.clear();
    logicalNodes_.clear();
    colonnes_.clear();
    LibererListe(logicalOrder_);
    LibererListe(displayOrder_);
    // Fresh empty lists keep the object usable for later AddColumn calls.
    logicalOrder_ = CreerListe();
    displayOrder_ = CreerListe();
}

void TZokStringList::RebuildColumns()
{
    // The class library hides the list meanwhile; holding its repaints back
    // does the same without moving the focus away from it.
    const bool majActives = updatesEnabled();
    setUpdatesEnabled(false);
    // Retour's destructor clears rebuilding_ and restores the earlier update state however the
    // function is left, including by an exception.
    struct Retour {
        TZokStringList* liste;
        bool actives;
        ~Retour()
        {
            liste->rebuilding_ = false;
            liste->setUpdatesEnabled(actives);
        }
    } retour{this, majActives};

    SetColCount(NombreMaillons(displayOrder_));
    // Set so that ColWidthsChanged, if it runs during the width changes below, doesn't copy grid
    // widths back into the columns.
    rebuilding_ = true;
    for (std::int32_t p = 1; p <= colCount_; ++p) {
        const TListColumn* colonne = ColonneAffichee(p);
        if (colonne == nullptr)
            break;
        // Display position p maps to grid index p - 1; the loop stops at the first position with
        // no column.
        SetColWidths(p - 1, colonne->Largeur);
    }
}

std::int32_t TZokStringList::FindColumn(const QString& nom) const
{
    const QString n = nom.left(ColumnNameCapacity);
    // Linear scan: the first column with the name wins, and -1 means none.
    for (const auto& colonne : colonnes_) {
        if (colonne->Nom == n)
            return colonne->Id;
    }
    return -1;
}

void TZokStringList::SetColumnPosition(std::int32_t id, std::int32_t position)
{
    // Position 0 and unknown ids are ignored; a negative position becomes 1 on the next line.
    if (position == 0 || id < 1 || id > ColumnCount())
        return;
    position = std::max(position, 1);
    TypeMaillon* logique = logicalNodes_[static_cast<std::size_t>(id - 1)];
    // The old position is read before anything is detached; when it is unchanged, no link moves
    // but the grid is still rebuilt.
    const std::int32_t ancienne = PositionMaillon(logique, logicalOrder_);
    if (ancienne != position) {
        DetacherMaillon(logique, logicalOrder_);
        InsererMaillon(logique, position, logicalOrder_);
        // The display order follows: the column goes right after its new
        // predecessor, or right before its new successor.
        const TypeMaillon* voisin = position > ancienne ? logique->Precedent : logique->Suivant;
        // Example: with display [A, B, C], moving A logically from 1 to 3 gives logical [B, C, A].
        // Its predecessor C has display position 3, measured before A is detached, and inserting
        // at 3 into [B, C] gives [B, C, A]. Moving C from 3 to 1 instead gives successor A at
        // display position 1, hence [C, A, B].
        if (voisin != nullptr) {
            const auto* colonneVoisine = static_cast<const TListColumn*>(voisin->Donnee);
            const std::int32_t c =
                PositionMaillon(displayNodes_[static_cast<std::size_t>(colonneVoisine->Id - 1)], displayOrder_);
            TypeMaillon* affiche = displayNodes_[static_cast<std::size_t>(id - 1)];
            DetacherMaillon(affiche, displayOrder_);
            InsererMaillon(affiche, std::max(c, 1), displayOrder_);
        }
    }
    RebuildColumns();
}

std::int32_t TZokStringList::ColumnWidth(std::int32_t id) const
{
    if (const TListColumn* colonne = Column(id))
        return colonne->Largeur;
    // With no column for the id, the grid's own width at index id - 1 is returned.
    return ColWidths(id - 1);
}

std::int32_t TZokStringList::TotalWidth() const
{
    // Each column carries listLineWidth_ only when either vertical line option is set.
    const std::int32_t ligne =
        options_.Contains(goFixedVertLine) || options_.Contains(goVertLine) ? listLineWidth_ : 0;
    // Summed in 64 bits before Sature. Example: three columns of 50, line width 1 and a single
    // border give 1 + 3 × 51 + 4 = 158.
    std::int64_t total = 1;
    for (std::int32_t i = 0; i < colCount_; ++i)
        total += ColWidths(i) + ligne;
    if (borderStyle_ == bsSingle)
        total += 4;
    // Room for a scroll bar is added when the rows at default height are taller than the widget.
    if (height() < static_cast<std::int64_t>(rowCount_) * defaultRowHeight_)
        total += ListScrollBarSize;
    return geometrie::Sature(total);
}

void TZokStringList::DrawCell(std::int32_t aCol, std::int32_t aRow, TRect& rect, TListZokDrawState state)
{
    // Grid index aCol is display position aCol + 1; cells outside the column range get no column
    // and only the base drawing.
    const TListColumn* colonne = aCol >= 0 && aCol < ColumnCount() ? ColonneAffichee(aCol + 1) : nullptr;
    if (colonne != nullptr) {
        if (LigneDeCreation(aRow)) {
            const TGlyphList* image = createBitmap_ == cbIndicators ? CreationIndicators.get()
                                      : createBitmap_ == cbPlus     ? CreationPlus.get()
                                                                    : nullptr;
            // The drawing proc gets a narrowed copy, while the glyphs below are placed from the
            // full cell rect.
            TRect r = rect;
            if (image != nullptr) {
                // The first column gives up room on its left for the glyph plus two pixels; with
                // indicators, the last grid column also gives up room on its right.
                if (aCol == 0)
                    r.Left += image->Width() + 2;
                if (createBitmap_ == cbIndicators && aCol == colCount_ - 1)
                    r.Right -= CreationIndicators->Width() + 2;
            }
            if (colonne->CreationDrawProc)
                colonne->CreationDrawProc(this, aCol, aRow, r, state);
            if (image != nullptr) {
                // Centres the glyph vertically: top 10, bottom 30 and height 16 give (40 - 16) / 2
                // = 12.
                const int y = DivisionParDeuxVersLeBas(std::int64_t{rect.Top} + rect.Bottom - image->Height());
                // Glyph 0 goes at the left of the first column and glyph 1 at the right of the
                // last column before the right fixed ones, each only if the glyph list holds that
                // many images.
                if (aCol == 0 && image->ImageCount() > 0)
                    image->Draw(Canvas(), 0, rect.Left + 1, y);
                if (createBitmap_ == cbIndicators && aCol == colCount_ - rightFixedCols_ - 1 && image->ImageCount() > 1)
                    image->Draw(Canvas(), 1, rect.Right - image->Width() - 1, y);
            }
        } else if (aRow < fixedRows_) {
            // Rows above fixedRows_ are headers; the remaining rows go to the data proc.
            if (colonne->HeaderDrawProc)
                colonne->HeaderDrawProc(this, aCol, aRow, rect, state);
        } else if (colonne->DataDrawProc) {
            colonne->DataDrawProc(this, aCol, aRow, rect, state);
        }
    }
    // The base class draws every cell after the column procs, including cells that have no column.
    TZokDrawList::DrawCell(aCol, aRow, rect, state);
}

void TZokStringList::ColumnMoved(std::int32_t fromIndex, std::int32_t toIndex)
{
    // fromIndex and toIndex are 0-based grid indices, so display positions are one more.
    if (NombreMaillons(displayOrder_) > 0) {
        TypeMaillon* affiche = ExtraireMaillon(fromIndex + 1, displayOrder_);
        if (affiche != nullptr) {
            InsererMaillon(affiche, std::max(toIndex + 1, 1), displayOrder_);
            const auto* colonne = static_cast<const TListColumn*>(affiche->Donnee);
            TypeMaillon* logique = logicalNodes_[static_cast<std::size_t>(colonne->Id - 1)];
            // The logical link is detached before its target is measured, so p + 1 lands right
            // after the column now on its left in display.
            DetacherMaillon(logique, logicalOrder_);
            const TypeMaillon* precedent = affiche->Precedent;
            // When moved to the far left, or with nothing before it, the column becomes first in
            // logical order too.
            if (toIndex <= 0 || precedent == nullptr) {
                InsererMaillon(logique, 1, logicalOrder_);
            } else {
                const auto* avant = static_cast<const TListColumn*>(precedent->Donnee);
                const std::int32_t p =
                    PositionMaillon(logicalNodes_[static_cast<std::size_t>(avant->Id - 1)], logicalOrder_);
                InsererMaillon(logique, p + 1, logicalOrder_);
            }
        }
    }
    Client()->update();
    TZokDrawList::ColumnMoved(fromIndex, toIndex);
}

void TZokStringList::RowMoved(std::int32_t fromIndex, std::int32_t toIndex)
{
    Client()->update();
    TZokDrawList::RowMoved(fromIndex, toIndex);
}

void TZokStringList::ColWidthsChanged()
{
    // Skipped while RebuildColumns runs, since widths then flow from the columns to the grid, not
    // back.
    if (!rebuilding_ && NombreMaillons(displayOrder_) > 0) {
        const TypeMaillon* maillon = displayOrder_->Premier;
        // Walks display links and grid indices together, stopping at whichever runs out first.
        for (std::int32_t i = 0; i < colCount_ && maillon != nullptr; ++i, maillon = maillon->Suivant) {
            auto* colonne = static_cast<TListColumn*>(maillon->Donnee);
            const std::int32_t largeur = ColWidths(i);
            if (largeur != colonne->Largeur) {
                colonne->Largeur = largeur;
                // The handler gets the column id, not its grid index, once for each column whose
                // width changed.
                if (SurTailleColonneChangee)
                    SurTailleColonneChangee(this, colonne->Id);
            }
        }
    }
    TZokDrawList::ColWidthsChanged();
}

} // namespace orvane
