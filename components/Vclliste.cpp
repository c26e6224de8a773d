/*
 * The list control's shared machinery: an error helper, pure helpers for cell blocks and
 * per-column or per-row size arrays, and the list widget's construction and teardown with its
 * client area and two scroll bars. Shape, size and look setters check their value, store it, then
 * re-lay out or repaint, mostly through ResetPositions and InvalidateGrid. Every event on the
 * client area goes first to the list's ClientEvent. Qt event answers run owner code through
 * SansTraverserLaBoucle, so an exception is reported instead of crossing the event loop.
 * TZokDrawList turns the list's virtual hooks into calls to optional owner callbacks.
 */
#include "components/Vclliste.h"

#include "base/Outils.h"
#include "components/Vclfanto.h"
#include "platform/Application.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QtGlobal>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <limits>
#include <utility>

namespace orvane {

using platform::TRect;

// ---------------------------------------------------------------------------
// Errors

EInvalidListOperation::EInvalidListOperation(const QString& message) : std::runtime_error(message.toStdString())
{
}

// Throws EInvalidListOperation with the message decoded as UTF-8; it never returns, so callers
// need no return after it.
void RaiseListError(const char* message)
{
    throw EInvalidListOperation(QString::fromUtf8(message));
}

// ---------------------------------------------------------------------------
// Cell blocks

TListRect ListRectOf(TListCoord cell1, TListCoord cell2)
{
    // Normalises two corner cells into a block, whichever order they come in: (3,5) and (1,2) give
    // Left 1, Top 2, Right 3, Bottom 5.
    return TListRect{std::min(cell1.X, cell2.X), std::min(cell1.Y, cell2.Y), std::max(cell1.X, cell2.X),
                     std::max(cell1.Y, cell2.Y)};
}

bool CellInListRect(std::int32_t col, std::int32_t row, const TListRect& rect)
{
    // Both bounds are inclusive, so a block whose Left equals its Right still holds one column.
    return rect.Left <= col && col <= rect.Right && rect.Top <= row && row <= rect.Bottom;
}

// Gives up to four strips to repaint when a rectangle changes from r1 to r2. Unused slots stay
// default-constructed TRects.
std::array<TRect, 4> ListRectDifference(const TRect& r1, const TRect& r2)
{
    std::array<TRect, 4> parts{};
    const TRect commun = platform::IntersectRect(r1, r2);
    // Disjoint rectangles share nothing, so both are repainted whole, in slots 0 and 1.
    if (commun.IsEmpty()) {
        parts[0] = r1;
        parts[1] = r2;
        return parts;
    }
    // Only the rectangle that reaches furthest past the common part on a side
    // has anything there; its strip on that side is the part to repaint.
    const TRect& gauche = r1.Left < r2.Left ? r1 : r2;
    const TRect& haut = r1.Top < r2.Top ? r1 : r2;
    const TRect& droite = r1.Right > r2.Right ? r1 : r2;
    const TRect& bas = r1.Bottom > r2.Bottom ? r1 : r2;
    // Example: r1 (0,0,10,10) and r2 (5,0,15,10) share (5,0,10,10); this gives slot 0 (0,0,5,10),
    // slot 2 gives (10,0,15,10), and the top and bottom slots stay empty because neither rectangle
    // passes the common part there.
    if (gauche.Left < commun.Left)
        parts[0] = TRect{gauche.Left, gauche.Top, commun.Left, gauche.Bottom};
    if (haut.Top < commun.Top)
        parts[1] = TRect{commun.Left, haut.Top, commun.Right, commun.Top};
    if (droite.Right > commun.Right)
        parts[2] = TRect{commun.Right, droite.Top, droite.Right, droite.Bottom};
    if (bas.Bottom > commun.Bottom)
        parts[3] = TRect{commun.Left, commun.Bottom, commun.Right, bas.Bottom};
    return parts;
}

// ---------------------------------------------------------------------------
// Size arrays

void ResizeSizeArray(TSizeArray& sizes, std::int32_t position, std::int32_t amount, std::int32_t fill)
{
    // A negative amount shrinks the array and a positive one grows it.
    if (amount == 0)
        return;
    const std::int64_t ancien = static_cast<std::int64_t>(sizes.size());
    // position may equal the old size, which appends at the end.
    if (position < 0 || position > ancien)
        RaiseListError(SIndexOutOfRange);
    const std::int64_t nouveau = ancien + amount;
    // Removing more entries than exist is an error, not a clear.
    if (nouveau < 0)
        RaiseListError(STooManyDeleted);
    if (nouveau >= MaxSizeArrayCount)
        RaiseListError(SGridTooLarge);
    // An empty result swaps in a fresh vector, which also releases the storage; an empty array
    // means that every entry uses the default size.
    if (nouveau == 0) {
        TSizeArray().swap(sizes);
        return;
    }
    sizes.resize(static_cast<std::size_t>(nouveau));
    // Every entry from position to the end gets fill, not only the new ones. Example: size 3,
    // position 3, amount 2 gives size 5 with entries 3 and 4 set to fill. When shrinking, position
    // is at least the new size, so nothing is filled.
    if (position < nouveau)
        std::fill(sizes.begin() + position, sizes.end(), fill);
}

void SetSizeArrayCount(TSizeArray& sizes, std::int32_t newCount, std::int32_t fill)
{
    const auto ancien = static_cast<std::int32_t>(sizes.size());
    // Resizes at the end of the array, so existing entries keep their sizes and only added entries
    // get fill.
    ResizeSizeArray(sizes, ancien, newCount - ancien, fill);
}

void MoveSizeEntry(TSizeArray& sizes, std::int32_t from, std::int32_t to)
{
    const auto nombre = static_cast<std::int32_t>(sizes.size());
    // Out-of-range or identical indices are ignored silently rather than raising.
    if (nombre == 0 || from < 0 || to < 0 || from >= nombre || to >= nombre || from == to)
        return;
    const std::int32_t taille = sizes[static_cast<std::size_t>(from)];
    // The insert lands in the shortened array, so the entry ends at index to: [a,b,c,d] moved from
    // 0 to 2 gives [b,c,a,d].
    sizes.erase(sizes.begin() + from);
    sizes.insert(sizes.begin() + to, taille);
}

bool SameSizeArrays(const TSizeArray& a, const TSizeArray& b)
{
    return a == b;
}

// ---------------------------------------------------------------------------
// Construction

namespace {

platform::Bitmap ChargerImageCreation(const char* nom)
{
    platform::Bitmap image;
    // Loads a bitmap from the Qt resource path ":/<nom>.bmp".
    image.LoadFromFile(QStringLiteral(":/%1.bmp").arg(QLatin1String(nom)));
    return image;
}

std::unique_ptr<TGlyphList> ListeDImages(std::initializer_list<const char*> noms)
{
    std::unique_ptr<TGlyphList> liste;
    // The list takes its cell size from the first image that loads. Images that fail to load are
    // skipped, so later images move down to a lower index.
    for (const char* nom : noms) {
        const platform::Bitmap image = ChargerImageCreation(nom);
        if (image.Empty())
            continue;
        if (!liste)
            liste = std::make_unique<TGlyphList>(image.Width(), image.Height());
        liste->AddImage(image, platform::clSilver);
    }
    // With no image loaded, a 0 by 0 list is still returned, so callers never receive null.
    if (!liste)
        liste = std::make_unique<TGlyphList>(0, 0);
    return liste;
}

} // namespace

// The client area: every event goes to the list first.
class TZokCustomList::ZoneClient : public QWidget {
public:
    // Parented to the list, so Qt places it inside the list and deletes it with the list.
    explicit ZoneClient(TZokCustomList* liste) : QWidget(liste), liste_(liste)
    {
        // Paint covers every pixel of the client area.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

    // Called by the list's destructor so that later events fall through to plain QWidget handling
    // instead of reaching a half-destroyed list.
    void Detacher() { liste_ = nullptr; }

protected:
    bool event(QEvent* evenement) override
    {
        // A true answer from ClientEvent means the list consumed the event, and QWidget never sees
        // it.
        if (liste_ != nullptr && liste_->ClientEvent(evenement))
            return true;
        return QWidget::event(evenement);
    }

private:
    TZokCustomList* liste_;
};

TZokCustomList::TZokCustomList(QWidget* parent)
    : QWidget(parent), canvasRepos_(std::make_unique<platform::Canvas>())
{
    // Outside paint, canvas_ points at the resting canvas, which holds the font between paints.
    canvas_ = canvasRepos_.get();
    setAttribute(Qt::WA_OpaquePaintEvent);
    // No focus from Qt on a press: the list takes it in its own press
    // handling, after an open cell edit has been closed (moving the focus
    // first would end that edit as abandoned).
    setFocusPolicy(Qt::TabFocus);

    client_ = new ZoneClient(this);
    // Slot 0 is the horizontal bar and slot 1 the vertical one; ClientWidth, ClientHeight and
    // placerZones rely on this order.
    for (int bar = 0; bar < 2; ++bar) {
        auto* barre = new QScrollBar(bar == 0 ? Qt::Horizontal : Qt::Vertical, this);
        barre->setFocusPolicy(Qt::NoFocus);
        // Bars start empty and hidden until the scroll ranges are computed.
        barre->setRange(0, 0);
        barre->hide();
        QObject::connect(barre, &QAbstractSlider::actionTriggered, this,
                         [this, bar](int action) { actionBarre(bar, action); });
        QObject::connect(barre, &QAbstractSlider::sliderReleased, this, [this, bar] { barreRelachee(bar); });
        // The list filters the bars' own events as well as their slider signals.
        barre->installEventFilter(this);
        barres_[bar] = barre;
    }

    canvasRepos_->Font = font_;
    CreationIndicators = ListeDImages({"CREATIONGAUCHE", "CREATIONDROITE"});
    CreationPlus = ListeDImages({"CREATIONPLUS"});

    // Initial size fits every cell at the default size.
    resize(colCount_ * defaultColWidth_, rowCount_ * defaultRowHeight_);
    ChargerCurseurs();
    ResetPositions();
    // Runs last, once the size is set, because it derives the client and bar geometry from the
    // current size and border.
    placerZones();
}

TZokCustomList::~TZokCustomList()
{
    // The timer is stopped before it is destroyed, so no timeout fires during teardown.
    if (pressTimer_)
        pressTimer_->stop();
    pressTimer_.reset();
    // A ghost that this list's drag holds goes with the list.
    LacherLeFantome();
    // The children would otherwise outlive this part of the object and could
    // still hand it events while QWidget destroys them.
    client_->Detacher();
    delete client_;
    client_ = nullptr;
    for (QScrollBar*& barre : barres_) {
        delete barre;
        barre = nullptr;
    }
    // Releases the order lists and the selection only after the children are gone.
    LibererListe(logicalOrder_);
    LibererListe(displayOrder_);
    LibererLongset(selection_);
}

// ---------------------------------------------------------------------------
// Shape setters

void TZokCustomList::SetColCount(std::int32_t valeur)
{
    if (valeur == colCount_)
        return;
    // A list of zero columns can keep no fixed columns, so both fixed counts are cleared first.
    if (valeur == 0) {
        SetFixedCols(0);
        SetRightFixedCols(0);
    } else {
        // Negative counts become 1. At least one non-fixed column must remain: with 3 fixed left
        // columns and a new count of 2, fixed columns drop to 1.
        valeur = std::max(valeur, 1);
        if (fixedCols_ >= valeur)
            SetFixedCols(valeur - 1);
        if (fixedCols_ + rightFixedCols_ >= valeur)
            SetRightFixedCols(0);
    }
    SetGridSize(valeur, rowCount_);
}

void TZokCustomList::SetRowCount(std::int32_t valeur)
{
    // At least one row always remains; fixed rows are capped at the new count.
    if (valeur != rowCount_) {
        valeur = std::max(valeur, 1);
        if (valeur < fixedRows_)
            SetFixedRows(valeur);
        SetGridSize(colCount_, valeur);
    }
    // Called even when the count is unchanged.
    RowCountChanged();
}

void TZokCustomList::SetFixedCols(std::int32_t valeur)
{
    if (valeur == fixedCols_)
        return;
    if (valeur < 0)
        RaiseListError(SIndexOutOfRange);
    // The 64-bit sum avoids int overflow. Left and right fixed columns together must leave at
    // least one column free.
    if (static_cast<std::int64_t>(valeur) + rightFixedCols_ >= colCount_)
        RaiseListError(SFixedColTooBig);
    fixedCols_ = valeur;
    ResetPositions();
    InvalidateGrid();
}

void TZokCustomList::SetRightFixedCols(std::int32_t valeur)
{
    if (valeur == rightFixedCols_)
        return;
    if (valeur < 0)
        RaiseListError(SIndexOutOfRange);
    // Unlike the left-side check, this one allows the fixed columns to fill every column.
    if (static_cast<std::int64_t>(fixedCols_) + valeur > colCount_)
        RaiseListError(SFixedColTooBig);
    rightFixedCols_ = valeur;
    ResetPositions();
    InvalidateGrid();
}

void TZokCustomList::SetFixedRows(std::int32_t valeur)
{
    if (valeur == fixedRows_)
        return;
    if (valeur < 0)
        RaiseListError(SIndexOutOfRange);
    if (valeur > rowCount_)
        RaiseListError(SFixedRowTooBig);
    fixedRows_ = valeur;
    ResetPositions();
    InvalidateGrid();
}

// ---------------------------------------------------------------------------
// Sizes

std::int32_t TZokCustomList::ColWidths(std::int32_t index) const
{
    // Per-column widths exist only once one has been set; until then, and for any index outside
    // the array, the default width applies.
    if (!colWidths_.empty() && index >= 0 && index < colCount_ && static_cast<std::size_t>(index) < colWidths_.size())
        return colWidths_[static_cast<std::size_t>(index)];
    return defaultColWidth_;
}

std::int32_t TZokCustomList::RowHeights(std::int32_t index) const
{
    // Same rule as ColWidths, with the default row height.
    if (!rowHeights_.empty() && index >= 0 && index < rowCount_ && static_cast<std::size_t>(index) < rowHeights_.size())
        return rowHeights_[static_cast<std::size_t>(index)];
    return defaultRowHeight_;
}

void TZokCustomList::SetColWidths(std::int32_t index, std::int32_t largeur)
{
    if (index < 0 || index >= colCount_)
        RaiseListError(SIndexOutOfRange);
    // The first explicit width creates the array, filled with the default, so the other columns
    // keep their look.
    if (colWidths_.empty())
        SetSizeArrayCount(colWidths_, colCount_, defaultColWidth_);
    // Widths never fall below the minimum column width; heights have no such floor.
    largeur = std::max(largeur, defaultMinColWidth_);
    ColWidthChanging(largeur);
    colWidths_[static_cast<std::size_t>(index)] = largeur;
    ColWidthsChanged();
}

void TZokCustomList::SetRowHeights(std::int32_t index, std::int32_t hauteur)
{
    if (index < 0 || index >= rowCount_)
        RaiseListError(SIndexOutOfRange);
    if (rowHeights_.empty())
        SetSizeArrayCount(rowHeights_, rowCount_, defaultRowHeight_);
    RowHeightChanging(hauteur);
    rowHeights_[static_cast<std::size_t>(index)] = hauteur;
    RowHeightsChanged();
}

void TZokCustomList::SetDefaultColWidth(std::int32_t valeur)
{
    // Drops every per-column width, so each column takes the new default.
    TSizeArray().swap(colWidths_);
    // The default is never below the minimum column width.
    defaultColWidth_ = std::max(valeur, defaultMinColWidth_);
    ColWidthsChanged();
    InvalidateGrid();
}

void TZokCustomList::SetDefaultRowHeight(std::int32_t valeur)
{
    TSizeArray().swap(rowHeights_);
    defaultRowHeight_ = valeur;
    RowHeightsChanged();
    InvalidateGrid();
}

void TZokCustomList::SetDefaultMinColWidth(std::int32_t valeur)
{
    if (valeur == defaultMinColWidth_)
        return;
    // Raises the default first so that the array, created from it, starts at or above the new
    // minimum.
    if (defaultColWidth_ < valeur)
        defaultColWidth_ = valeur;
    if (colWidths_.empty())
        SetSizeArrayCount(colWidths_, colCount_, defaultColWidth_);
    defaultMinColWidth_ = valeur;
    // Each stored width is raised to the new minimum; larger widths stay as they are.
    for (std::int32_t& largeur : colWidths_)
        largeur = std::max(largeur, valeur);
    ColWidthsChanged();
    InvalidateGrid();
}

void TZokCustomList::ColWidthChanging(std::int32_t)
{
    InvalidateGrid();
}

void TZokCustomList::RowHeightChanging(std::int32_t)
{
    InvalidateGrid();
}

// ---------------------------------------------------------------------------
// Look

void TZokCustomList::SetListLineWidth(std::int32_t valeur)
{
    if (valeur == listLineWidth_)
        return;
    listLineWidth_ = valeur;
    InvalidateGrid();
}

void TZokCustomList::SetCreateColor(TColor valeur)
{
    if (valeur == createColor_)
        return;
    createColor_ = valeur;
    InvalidateGrid();
}

void TZokCustomList::SetFixedColor(TColor valeur)
{
    if (valeur == fixedColor_)
        return;
    fixedColor_ = valeur;
    InvalidateGrid();
}

void TZokCustomList::SetCreateBitmap(TCreateBitmap valeur)
{
    if (valeur == createBitmap_)
        return;
    createBitmap_ = valeur;
    InvalidateGrid();
}

void TZokCustomList::SetOptions(TListOptions valeur)
{
    if (valeur == options_)
        return;
    options_ = valeur;
    InvalidateGrid();
}

void TZokCustomList::SetZokOptions(TZokOptions valeur)
{
    if (valeur == zokOptions_)
        return;
    // A list without selection cannot have multiple selection, so that bit is cleared. The
    // early-return test above compares the value before this clearing.
    if ((valeur & SansSelection) != 0)
        valeur = static_cast<TZokOptions>(valeur & ~AvecMultiSelec);
    // Turning creation on needs a fixed row; one is added only when there was none.
    if ((zokOptions_ & AvecCreation) == 0 && (valeur & AvecCreation) != 0 && fixedRows_ == 0)
        SetFixedRows(1);
    zokOptions_ = valeur;
}

void TZokCustomList::SetBorderStyle(TBorderStyle valeur)
{
    if (valeur == borderStyle_)
        return;
    borderStyle_ = valeur;
    // The border changes the client size, so the zones are laid out again and the scroll ranges
    // recomputed.
    placerZones();
    update();
    UpdateScrollRanges();
}


void TZokCustomList::SetColor(TColor valeur)
{
    if (valeur == color_)
        return;
    color_ = valeur;
    client_->update();
}

void TZokCustomList::SetFont(const TFont& valeur)
{
    if (valeur == font_)
        return;
    font_ = valeur;
    canvasRepos_->Font = font_;
    client_->update();
}

void TZokCustomList::SetCtl3D(bool valeur)
{
    if (valeur == ctl3D_)
        return;
    ctl3D_ = valeur;
    update();
    client_->update();
}

void TZokCustomList::SetTabStop(bool valeur)
{
    tabStop_ = valeur;
    setFocusPolicy(valeur ? Qt::TabFocus : Qt::NoFocus);
}

void TZokCustomList::SetCursor(TCursor valeur)
{
    cursor_ = valeur;
    // While the mouse is over the client, montrerCurseur picks the cursor for the last hit point,
    // mapped from screen to client coordinates; otherwise the plain cursor is set.
    if (client_->underMouse())
        montrerCurseur(client_->mapFromGlobal(QPoint(hitPoint_.X, hitPoint_.Y)));
    else
        client_->setCursor(CurseurEcran(cursor_));
}

std::int32_t TZokCustomList::VisibleColCount() const
{
    // Counts the fully visible columns from the top-left one: LastFullCol 7 with topLeft_.X 3
    // gives 5.
    return GetDrawInfo().LastFullCol - topLeft_.X + 1;
}

std::int32_t TZokCustomList::VisibleRowCount() const
{
    return GetDrawInfo().LastFullRow - topLeft_.Y + 1;
}

// ---------------------------------------------------------------------------
// Client area

int TZokCustomList::ClientWidth() const
{
    // A single border takes 2 pixels on each side. The vertical bar (slot 1) takes width only
    // while shown.
    const int bord = borderStyle_ == bsSingle ? 4 : 0;
    const int barre = barres_[1]->isHidden() ? 0 : ListScrollBarSize;
    return std::max(0, width() - bord - barre);
}

int TZokCustomList::ClientHeight() const
{
    const int bord = borderStyle_ == bsSingle ? 4 : 0;
    // The horizontal bar (slot 0) takes height only while shown.
    const int barre = barres_[0]->isHidden() ? 0 : ListScrollBarSize;
    return std::max(0, height() - bord - barre);
}

QWidget* TZokCustomList::Client() const
{
    return client_;
}

bool TZokCustomList::HandleAllocated() const
{
    // True once Qt has created the native window state for the widget.
    return testAttribute(Qt::WA_WState_Created);
}

void TZokCustomList::placerZones()
{
    const int bord = borderStyle_ == bsSingle ? 2 : 0;
    const int largeur = ClientWidth();
    const int hauteur = ClientHeight();
    // The client starts inside the border; the vertical bar sits to its right and the horizontal
    // bar below it.
    client_->setGeometry(bord, bord, largeur, hauteur);
    barres_[1]->setGeometry(bord + largeur, bord, ListScrollBarSize, hauteur);
    barres_[0]->setGeometry(bord, bord + hauteur, largeur, ListScrollBarSize);
}

void TZokCustomList::invaliderClient(const TRect& r)
{
    // Empty rectangles are skipped so that update is never asked to repaint nothing.
    if (!r.IsEmpty())
        client_->update(platform::VersQRect(r));
}

bool TZokCustomList::aDesControlesEnfants() const
{
    // A child control is any non-window child widget other than the client area and the two bars,
    // found among either the list's children or the client's.
    const auto estControle = [this](QObject* enfant) {
        auto* widget = qobject_cast<QWidget*>(enfant);
        return widget != nullptr && widget != client_ && widget != barres_[0] && widget != barres_[1]
               && !widget->isWindow();
    };
    const QObjectList& siens = children();
    const QObjectList& duClient = client_->children();
    return std::any_of(siens.begin(), siens.end(), estControle)
           || std::any_of(duClient.begin(), duClient.end(), estControle);
}

// ---------------------------------------------------------------------------
// Answers to Qt events

void TZokCustomList::SansTraverserLaBoucle(const char* quoi, const std::function<void()>& f)
{
    // What an owner's handler throws goes to the application's handler, as
    // anything thrown under the event loop does: the user is told, and an
    // edit open at the time ends on its exception.
    try {
        f();
    } catch (const std::exception& erreur) {
        platform::TraiterException(nullptr, erreur);
    } catch (...) {
        // Exceptions not derived from std::exception are reported with a message naming the
        // interrupted step.
        platform::TraiterException(nullptr, std::runtime_error(std::string("Liste : ") + quoi + " interrompu"));
    }
}

void TZokCustomList::resizeEvent(QResizeEvent* evenement)
{
    QWidget::resizeEvent(evenement);
    // The zones are placed before the guarded step, so the client size already matches the new
    // widget size.
    placerZones();
    SansTraverserLaBoucle("le redimensionnement", [this] {
        bornerColumnOffset();
        UpdateScrollRanges();
    });
}

void TZokCustomList::showEvent(QShowEvent* evenement)
{
    QWidget::showEvent(evenement);
    // The window exists from now on: the ranges it could not compute before.
    SansTraverserLaBoucle("l'affichage", [this] { UpdateScrollRanges(); });
}

bool TZokCustomList::event(QEvent* evenement)
{
    if (evenement->type() == platform::EvenementCouleursSysteme()) {
        update();
        client_->update();
    } else if (evenement->type() == QEvent::FocusIn) {
        // The selection block is repainted on each focus change.
        RepaintBlock(SelectionRect());
    } else if (evenement->type() == QEvent::FocusOut) {
        // Losing the focus or being blocked by a modal window drops any press in progress.
        SansTraverserLaBoucle("la perte du focus", [this] { PerdreLAppui(); });
        RepaintBlock(SelectionRect());
    } else if (evenement->type() == QEvent::WindowBlocked) {
        SansTraverserLaBoucle("le blocage de la fenêtre", [this] { PerdreLAppui(); });
    } else if (evenement->type() == QEvent::KeyPress) {
        // A key that evenementClavier handles is consumed here; everything else continues to
        // QWidget::event.
        if (evenementClavier(static_cast<QKeyEvent*>(evenement))) {
            evenement->accept();
            return true;
        }
    } else if (evenement->type() == QEvent::KeyRelease) {
        if (OnKeyUp) {
            auto* touche = static_cast<QKeyEvent*>(evenement);
            std::uint16_t code = ToucheVirtuelle(touche->key());
            const TShiftState shift = EtatShift(touche->modifiers(), Qt::NoButton);
            SansTraverserLaBoucle("la touche", [&] { OnKeyUp(this, code, shift); });
        }
    }
    return QWidget::event(evenement);
}

void TZokCustomList::DetacherProprietaire(QObject* Proprietaire)
{
    if (Proprietaire != nullptr) {
        // Removes the owner's event filters from both the list and its client area, then clears
        // each owner callback listed below, so none can reach the owner after this call.
        removeEventFilter(Proprietaire);
        client_->removeEventFilter(Proprietaire);
    }
    OnColWidthsChanged = nullptr;
    OnRowHeightsChanged = nullptr;
    SurTailleColonneChangee = nullptr;
    SurRequeteSelection = nullptr;
    SurRequeteSuppression = nullptr;
    SurRequeteDeplacement = nullptr;
    SurRequeteModification = nullptr;
    SurRequeteCreation = nullptr;
    SurSelection = nullptr;
    SurModification = nullptr;
    SurCreation = nullptr;
    SurSuppression = nullptr;
    SurDeplacement = nullptr;
    SurSauverPointeurs = nullptr;
    SurRestaurerPointeurs = nullptr;
    SurAccederAuPremier = nullptr;
    SurAvancer = nullptr;
    SurAfficherInfos = nullptr;
    SurAccederInfoFantome = nullptr;
    SurAccederCouleursFantome = nullptr;
    SurParseur = nullptr;
    OnZokHint = nullptr;
    OnClick = nullptr;
    OnDblClick = nullptr;
    OnEnter = nullptr;
    OnExit = nullptr;
    OnKeyDown = nullptr;
    OnKeyUp = nullptr;
    OnKeyPress = nullptr;
    OnMouseDown = nullptr;
    OnMouseMove = nullptr;
    OnMouseUp = nullptr;
}

// ---------------------------------------------------------------------------
// TZokDrawList

void TZokDrawList::DetacherProprietaire(QObject* Proprietaire)
{
    // Clears the base callbacks first, then the drawing list's own.
    TZokCustomList::DetacherProprietaire(Proprietaire);
    OnColumnMoved = nullptr;
    OnRowCountChanged = nullptr;
    OnDrawCell = nullptr;
    OnRowMoved = nullptr;
    OnSelectCell = nullptr;
    OnTopLeftChanged = nullptr;
    OnPreTopLeftChanged = nullptr;
}

void TZokDrawList::DrawCell(std::int32_t aCol, std::int32_t aRow, TRect& rect, TListZokDrawState state)
{
    // With no handler, the cell is left undrawn by this hook.
    if (OnDrawCell)
        OnDrawCell(this, aCol, aRow, rect, state);
}

bool TZokDrawList::SelectCell(std::int32_t aCol, std::int32_t aRow)
{
    // Selection is allowed unless the handler sets the flag to false.
    bool peutSelectionner = true;
    if (OnSelectCell)
        OnSelectCell(this, aCol, aRow, peutSelectionner);
    return peutSelectionner;
}

void TZokDrawList::ColumnMoved(std::int32_t fromIndex, std::int32_t toIndex)
{
    if (OnColumnMoved)
        OnColumnMoved(this, fromIndex, toIndex);
}

void TZokDrawList::RowCountChanged()
{
    if (OnRowCountChanged)
        OnRowCountChanged(this);
}

void TZokDrawList::RowMoved(std::int32_t fromIndex, std::int32_t toIndex)
{
    if (OnRowMoved)
        OnRowMoved(this, fromIndex, toIndex);
}

void TZokDrawList::TopLeftChanged()
{
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

void TZokDrawList::PreTopLeftChanged(const TListCoord& oldTopLeft, const TListCoord& newTopLeft)
{
    if (OnPreTopLeftChanged)
        OnPreTopLeftChanged(this, oldTopLeft, newTopLeft);
}

} // namespace orvane
