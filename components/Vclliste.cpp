#include "components/Vclliste.h"

#include "base/Outils.h"
#include "platform/BoiteSimple.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>
#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <utility>

namespace orvane {

using platform::TRect;

// ---------------------------------------------------------------------------
// Errors

EInvalidListOperation::EInvalidListOperation(const QString& message) : std::runtime_error(message.toStdString())
{
}

void RaiseListError(const char* message)
{
    throw EInvalidListOperation(QString::fromUtf8(message));
}

// ---------------------------------------------------------------------------
// Cell blocks

TListRect ListRectOf(TListCoord cell1, TListCoord cell2)
{
    return TListRect{std::min(cell1.X, cell2.X), std::min(cell1.Y, cell2.Y), std::max(cell1.X, cell2.X),
                     std::max(cell1.Y, cell2.Y)};
}

bool CellInListRect(std::int32_t col, std::int32_t row, const TListRect& rect)
{
    return rect.Left <= col && col <= rect.Right && rect.Top <= row && row <= rect.Bottom;
}

std::array<TRect, 4> ListRectDifference(const TRect& r1, const TRect& r2)
{
    std::array<TRect, 4> parts{};
    const TRect commun = platform::IntersectRect(r1, r2);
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
    if (amount == 0)
        return;
    const std::int64_t ancien = static_cast<std::int64_t>(sizes.size());
    if (position < 0 || position > ancien)
        RaiseListError(SIndexOutOfRange);
    const std::int64_t nouveau = ancien + amount;
    if (nouveau < 0)
        RaiseListError(STooManyDeleted);
    if (nouveau >= MaxSizeArrayCount)
        RaiseListError(SGridTooLarge);
    if (nouveau == 0) {
        TSizeArray().swap(sizes);
        return;
    }
    sizes.resize(static_cast<std::size_t>(nouveau));
    if (position < nouveau)
        std::fill(sizes.begin() + position, sizes.end(), fill);
}

void SetSizeArrayCount(TSizeArray& sizes, std::int32_t newCount, std::int32_t fill)
{
    const auto ancien = static_cast<std::int32_t>(sizes.size());
    ResizeSizeArray(sizes, ancien, newCount - ancien, fill);
}

void MoveSizeEntry(TSizeArray& sizes, std::int32_t from, std::int32_t to)
{
    const auto nombre = static_cast<std::int32_t>(sizes.size());
    if (nombre == 0 || from < 0 || to < 0 || from >= nombre || to >= nombre || from == to)
        return;
    const std::int32_t taille = sizes[static_cast<std::size_t>(from)];
    sizes.erase(sizes.begin() + from);
    sizes.insert(sizes.begin() + to, taille);
}

bool SameSizeArrays(const TSizeArray& a, const TSizeArray& b)
{
    return a == b;
}

// ---------------------------------------------------------------------------

namespace {

// A copy of a set that frees its array whatever happens.
struct LongsetTemporaire {
    TypeLongset Ensemble;
    LongsetTemporaire() = default;
    LongsetTemporaire(const LongsetTemporaire&) = delete;
    LongsetTemporaire& operator=(const LongsetTemporaire&) = delete;
    ~LongsetTemporaire() { LibererLongset(Ensemble); }
};

bool Permet(TScrollStyle style, int bar)
{
    return style == ssBoth || (bar == 0 && style == ssHorizontal) || (bar == 1 && style == ssVertical);
}

// Runs the list's answer to a Qt event: an owner's handler that throws must
// not unwind through Qt's event loop.
template <typename F>
void SansTraverserLaBoucle(const char* quoi, F&& f)
{
    try {
        f();
    } catch (const std::exception& erreur) {
        qWarning("Liste : %s interrompu : %s", quoi, erreur.what());
    } catch (...) {
        qWarning("Liste : %s interrompu", quoi);
    }
}

// A colour given to the class library's brush also makes it solid.
platform::TBrush PinceauPlein(TColor couleur)
{
    return platform::TBrush{couleur, platform::TBrushStyle::bsSolid};
}

int DivisionParDeuxVersLeBas(int valeur)
{
    return valeur >= 0 ? valeur / 2 : -((-valeur + 1) / 2);
}

platform::Bitmap ChargerImageCreation(const char* nom)
{
    platform::Bitmap image;
    image.LoadFromFile(QStringLiteral(":/%1.bmp").arg(QLatin1String(nom)));
    return image;
}

std::unique_ptr<TGlyphList> ListeDImages(std::initializer_list<const char*> noms)
{
    std::unique_ptr<TGlyphList> liste;
    for (const char* nom : noms) {
        const platform::Bitmap image = ChargerImageCreation(nom);
        if (image.Empty())
            continue;
        if (!liste)
            liste = std::make_unique<TGlyphList>(image.Width(), image.Height());
        liste->AddImage(image, platform::clSilver);
    }
    if (!liste)
        liste = std::make_unique<TGlyphList>(0, 0);
    return liste;
}

} // namespace

// The client area: every event goes to the list first.
class TZokCustomList::ZoneClient : public QWidget {
public:
    explicit ZoneClient(TZokCustomList* liste) : QWidget(liste), liste_(liste)
    {
        // Paint covers every pixel of the client area.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

    void Detacher() { liste_ = nullptr; }

protected:
    bool event(QEvent* evenement) override
    {
        if (liste_ != nullptr && liste_->ClientEvent(evenement))
            return true;
        return QWidget::event(evenement);
    }

private:
    TZokCustomList* liste_;
};

// ---------------------------------------------------------------------------
// Construction

TZokCustomList::TZokCustomList(QWidget* parent)
    : QWidget(parent), canvasRepos_(std::make_unique<platform::Canvas>())
{
    canvas_ = canvasRepos_.get();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    client_ = new ZoneClient(this);
    for (int bar = 0; bar < 2; ++bar) {
        auto* barre = new QScrollBar(bar == 0 ? Qt::Horizontal : Qt::Vertical, this);
        barre->setFocusPolicy(Qt::NoFocus);
        barre->setRange(0, 0);
        barre->hide();
        QObject::connect(barre, &QAbstractSlider::actionTriggered, this,
                         [this, bar](int action) { actionBarre(bar, action); });
        QObject::connect(barre, &QAbstractSlider::sliderReleased, this, [this, bar] { barreRelachee(bar); });
        barres_[bar] = barre;
    }

    canvasRepos_->Font = font_;
    CreationIndicators = ListeDImages({"CREATIONGAUCHE", "CREATIONDROITE"});
    CreationPlus = ListeDImages({"CREATIONPLUS"});

    resize(colCount_ * defaultColWidth_, rowCount_ * defaultRowHeight_);
    ChargerCurseurs();
    ResetPositions();
    placerZones();
}

TZokCustomList::~TZokCustomList()
{
    if (pressTimer_)
        pressTimer_->stop();
    pressTimer_.reset();
    // The children would otherwise outlive this part of the object and could
    // still hand it events while QWidget destroys them.
    client_->Detacher();
    delete client_;
    client_ = nullptr;
    for (QScrollBar*& barre : barres_) {
        delete barre;
        barre = nullptr;
    }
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
    if (valeur == 0) {
        SetFixedCols(0);
        SetRightFixedCols(0);
    } else {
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
    if (valeur != rowCount_) {
        valeur = std::max(valeur, 1);
        if (valeur < fixedRows_)
            SetFixedRows(valeur);
        SetGridSize(colCount_, valeur);
    }
    RowCountChanged();
}

void TZokCustomList::SetFixedCols(std::int32_t valeur)
{
    if (valeur == fixedCols_)
        return;
    if (valeur < 0)
        RaiseListError(SIndexOutOfRange);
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
    if (!colWidths_.empty() && index >= 0 && index < colCount_ && static_cast<std::size_t>(index) < colWidths_.size())
        return colWidths_[static_cast<std::size_t>(index)];
    return defaultColWidth_;
}

std::int32_t TZokCustomList::RowHeights(std::int32_t index) const
{
    if (!rowHeights_.empty() && index >= 0 && index < rowCount_ && static_cast<std::size_t>(index) < rowHeights_.size())
        return rowHeights_[static_cast<std::size_t>(index)];
    return defaultRowHeight_;
}

void TZokCustomList::SetColWidths(std::int32_t index, std::int32_t largeur)
{
    if (index < 0 || index >= colCount_)
        RaiseListError(SIndexOutOfRange);
    if (colWidths_.empty())
        SetSizeArrayCount(colWidths_, colCount_, defaultColWidth_);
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
    TSizeArray().swap(colWidths_);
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
    if (defaultColWidth_ < valeur)
        defaultColWidth_ = valeur;
    if (colWidths_.empty())
        SetSizeArrayCount(colWidths_, colCount_, defaultColWidth_);
    defaultMinColWidth_ = valeur;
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
    if ((valeur & SansSelection) != 0)
        valeur = static_cast<TZokOptions>(valeur & ~AvecMultiSelec);
    if ((zokOptions_ & AvecCreation) == 0 && (valeur & AvecCreation) != 0 && fixedRows_ == 0)
        SetFixedRows(1);
    zokOptions_ = valeur;
}

void TZokCustomList::SetBorderStyle(TBorderStyle valeur)
{
    if (valeur == borderStyle_)
        return;
    borderStyle_ = valeur;
    placerZones();
    update();
    UpdateScrollRanges();
}

void TZokCustomList::SetScrollBars(TScrollStyle valeur)
{
    if (valeur == scrollBars_)
        return;
    scrollBars_ = valeur;
    for (int bar = 0; bar < 2; ++bar) {
        if (!Permet(scrollBars_, bar))
            barres_[bar]->hide();
    }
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
    setFocusPolicy(valeur ? Qt::StrongFocus : Qt::ClickFocus);
}

void TZokCustomList::SetCursor(TCursor valeur)
{
    cursor_ = valeur;
    if (client_->underMouse())
        montrerCurseur(client_->mapFromGlobal(QPoint(hitPoint_.X, hitPoint_.Y)));
    else
        client_->setCursor(CurseurEcran(cursor_));
}

// The cursor of a point of the client area: a sizing under way keeps its
// split cursor wherever the mouse goes; otherwise the grip of a column edge
// shows it.
void TZokCustomList::montrerCurseur(const QPoint& pointClient)
{
    TListState etat = listState_;
    if (etat == lsNormal) {
        std::int32_t index = -1, position = 0, decalage = 0;
        TListDrawInfo info;
        geometrie::SizingStateAt(Forme(), pointClient.x(), pointClient.y(), ClientWidth(), ClientHeight(), etat,
                                 index, position, decalage, info);
    }
    const TCursor numero = etat == lsRowSizing ? crVSplit : etat == lsColSizing ? crHSplit : cursor_;
    client_->setCursor(CurseurEcran(numero));
}

std::int32_t TZokCustomList::VisibleColCount() const
{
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
    const int bord = borderStyle_ == bsSingle ? 4 : 0;
    const int barre = barres_[1]->isHidden() ? 0 : ListScrollBarSize;
    return std::max(0, width() - bord - barre);
}

int TZokCustomList::ClientHeight() const
{
    const int bord = borderStyle_ == bsSingle ? 4 : 0;
    const int barre = barres_[0]->isHidden() ? 0 : ListScrollBarSize;
    return std::max(0, height() - bord - barre);
}

QWidget* TZokCustomList::Client() const
{
    return client_;
}

bool TZokCustomList::HandleAllocated() const
{
    return testAttribute(Qt::WA_WState_Created);
}

void TZokCustomList::placerZones()
{
    const int bord = borderStyle_ == bsSingle ? 2 : 0;
    const int largeur = ClientWidth();
    const int hauteur = ClientHeight();
    client_->setGeometry(bord, bord, largeur, hauteur);
    barres_[1]->setGeometry(bord + largeur, bord, ListScrollBarSize, hauteur);
    barres_[0]->setGeometry(bord, bord + hauteur, largeur, ListScrollBarSize);
}

void TZokCustomList::invaliderClient(const TRect& r)
{
    if (!r.IsEmpty())
        client_->update(platform::VersQRect(r));
}

bool TZokCustomList::aDesControlesEnfants() const
{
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
// Selection

std::int32_t TZokCustomList::SelectedRow(std::int32_t index) const
{
    if (index < 1 || static_cast<std::uint32_t>(index) > selection_.Nombre)
        return 0;
    return static_cast<std::int32_t>(selection_.Elements[index - 1]);
}

bool TZokCustomList::AddToSelection(std::int32_t row)
{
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
        LongsetTemporaire ancienne;
        CopierLongset(selection_, ancienne.Ensemble);
        ViderLongset(selection_);
        RepaintRows(ancienne.Ensemble);
    }
    DoSelection(this);
}

void TZokCustomList::ResetSelection()
{
    ViderLongset(selection_);
}

void TZokCustomList::ShowFirstSelected()
{
    // The owner may have removed rows since they were selected: only a row
    // that still exists is brought into view.
    const std::int64_t nombreDonnees = static_cast<std::int64_t>(rowCount_) - fixedRows_;
    if (selection_.Nombre == 0 || selection_.Elements[0] < 1 || selection_.Elements[0] > nombreDonnees)
        return;
    const TListCoord cible{topLeft_.X, static_cast<std::int32_t>(selection_.Elements[0]) + fixedRows_ - 1};

    const TListShape forme = Forme();
    const TListDrawInfo info = GetDrawInfo();
    if (topLeft_.X <= cible.X && cible.X <= info.LastFullCol && topLeft_.Y <= cible.Y && cible.Y <= info.LastFullRow)
        return;

    const TListCoord ancien = topLeft_;
    const TListCoord m = geometrie::LargestTopLeft(forme, cible, info);
    if (cible.X < topLeft_.X)
        topLeft_.X = cible.X;
    else if (cible.X > info.LastFullCol)
        topLeft_.X = m.X;
    if (cible.Y < topLeft_.Y)
        topLeft_.Y = cible.Y;
    else if (cible.Y > info.LastFullRow)
        topLeft_.Y = m.Y;

    TListCoord maximum = geometrie::LargestTopLeft(forme, {colCount_ - rightFixedCols_ - 1, rowCount_ - 1}, info);
    maximum.X = std::max(maximum.X, fixedCols_);
    maximum.Y = std::max(maximum.Y, fixedRows_);
    topLeft_.X = std::clamp(topLeft_.X, fixedCols_, maximum.X);
    topLeft_.Y = std::clamp(topLeft_.Y, fixedRows_, maximum.Y);
    if (topLeft_ != ancien)
        TopLeftMovedFrom(ancien);
}

void TZokCustomList::SetDataRowCount(std::int32_t count, std::int32_t mode)
{
    if (count < 0)
        RaiseListError(STooManyDeleted);
    if (count > std::numeric_limits<std::int32_t>::max() - fixedRows_)
        RaiseListError(SGridTooLarge);
    // Rows the owner removed cannot stay selected: the selection would point
    // past the end of the list (and the owner's table) for ever.
    while (selection_.Nombre > 0 && selection_.Elements[selection_.Nombre - 1] > static_cast<std::uint32_t>(count))
        SupprimerDeLongset(selection_.Nombre, selection_);
    SetGridSize(colCount_, fixedRows_ + count);
    RowCountChanged();
    if (HandleAllocated() && mode == 2)
        ShowFirstSelected();
}

TListRect TZokCustomList::SelectionRect() const
{
    return ListRectOf(current_, anchor_);
}

void TZokCustomList::DoSelection(TZokCustomList* sender)
{
    if (SurSelection)
        SurSelection(sender);
    if (SurAfficherInfos)
        SurAfficherInfos(this);
}

// ---------------------------------------------------------------------------
// Permission hooks and the other overridable hooks

bool TZokCustomList::SelectCell(std::int32_t, std::int32_t)
{
    return true;
}

bool TZokCustomList::AcceptsKey(std::uint16_t, TShiftState)
{
    return true;
}

bool TZokCustomList::CanEdit()
{
    return (zokOptions_ & (AvecCreation | AvecModification)) != 0;
}

void TZokCustomList::ColumnMoved(std::int32_t, std::int32_t) {}

void TZokCustomList::RowCountChanged() {}

bool TZokCustomList::DoCreation()
{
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
    if ((zokOptions_ & AvecCreation) == 0 || cellule.Y != fixedRows_ - 1)
        return false;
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

// ---------------------------------------------------------------------------
// Geometry

TListShape TZokCustomList::Forme() const
{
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
    forme.Width = width();
    forme.BorderSingle = borderStyle_ == bsSingle;
    forme.VertScrollBarShown = HandleAllocated() && ScrollBarShown(1);
    return forme;
}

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
    const TListShape forme = Forme();
    return geometrie::CellsScreenRect(forme, geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight()), block,
                                      includeLines);
}

TRect TZokCustomList::CellsRect(std::int32_t aLeft, std::int32_t aTop, std::int32_t aRight,
                                std::int32_t aBottom) const
{
    return CellsScreenRect(TListRect{aLeft, aTop, aRight, aBottom}, false);
}

TRect TZokCustomList::CellRect(std::int32_t aCol, std::int32_t aRow) const
{
    return CellsRect(aCol, aRow, aCol, aRow);
}

TListCoord TZokCustomList::CellAtPoint(int x, int y) const
{
    const TListShape forme = Forme();
    return geometrie::CellFromPoint(forme, x, y, geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight()));
}

bool TZokCustomList::IsSizingPoint(int x, int y) const
{
    if (listState_ != lsNormal)
        return false;
    TListState etat = lsNormal;
    std::int32_t index = -1, position = 0, decalage = 0;
    TListDrawInfo info;
    geometrie::SizingStateAt(Forme(), x, y, ClientWidth(), ClientHeight(), etat, index, position, decalage, info);
    return etat != lsNormal;
}

void TZokCustomList::ResetPositions()
{
    topLeft_ = current_ = anchor_ = TListCoord{fixedCols_, fixedRows_};
}

// ---------------------------------------------------------------------------
// Current cell and repainting

void TZokCustomList::MoveCurrent(std::int32_t aCol, std::int32_t aRow, bool moveAnchor)
{
    if (aCol < 0 || aRow < 0 || aCol >= colCount_ || aRow >= rowCount_)
        RaiseListError(SIndexOutOfRange);
    if (!SelectCell(aCol, aRow))
        return;
    const TListRect ancienBloc = SelectionRect();
    const TListCoord ancienCourant = current_;
    current_ = TListCoord{aCol, aRow};
    if (moveAnchor || !options_.Contains(goRangeSelect))
        anchor_ = current_;
    RepaintSelectionChange(ancienBloc);
    RepaintCell(ancienCourant.X, ancienCourant.Y);
    RepaintCell(current_.X, current_.Y);
}

void TZokCustomList::MoveAnchorTo(TListCoord cell)
{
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
    if (OnClick)
        OnClick(this);
}

void TZokCustomList::RepaintBlock(const TListRect& block)
{
    if (!HandleAllocated())
        return;
    invaliderClient(CellsScreenRect(block, true));
}

void TZokCustomList::RepaintCell(std::int32_t aCol, std::int32_t aRow)
{
    RepaintBlock(TListRect{aCol, aRow, aCol, aRow});
}

void TZokCustomList::RepaintRow(std::int32_t aRow)
{
    RepaintBlock(TListRect{0, aRow, colCount_ - 1, aRow});
}

void TZokCustomList::RepaintRows(const TypeLongset& rows)
{
    if (!HandleAllocated() || rows.Nombre == 0)
        return;
    // A selection may hold many rows; only those on screen have pixels to
    // repaint, and the set is sorted, so the walk starts at the top row.
    const TListShape forme = Forme();
    const TListDrawInfo info = geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight());
    const auto ligne = [this](std::uint32_t donnee) {
        return static_cast<std::int64_t>(donnee) + fixedRows_ - 1;
    };
    const auto repeindre = [&](std::uint32_t donnee) {
        const auto row = static_cast<std::int32_t>(ligne(donnee));
        invaliderClient(geometrie::CellsScreenRect(forme, info, TListRect{0, row, colCount_ - 1, row}, true));
    };
    std::uint32_t i = 0;
    // Rows above the scrolled ones (the last fixed row has data-row number 0).
    for (; i < rows.Nombre && ligne(rows.Elements[i]) < topLeft_.Y; ++i) {
        if (ligne(rows.Elements[i]) < fixedRows_)
            repeindre(rows.Elements[i]);
    }
    for (; i < rows.Nombre && ligne(rows.Elements[i]) <= static_cast<std::int64_t>(info.LastFullRow) + 1; ++i)
        repeindre(rows.Elements[i]);
}

void TZokCustomList::RepaintSelectionChange(const TListRect& oldBlock)
{
    if (!HandleAllocated())
        return;
    const TListShape forme = Forme();
    const TListDrawInfo info = geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight());
    const TRect ancien = geometrie::CellsScreenRect(forme, info, oldBlock, true);
    const TRect nouveau = geometrie::CellsScreenRect(forme, info, SelectionRect(), true);
    for (const TRect& partie : ListRectDifference(ancien, nouveau))
        invaliderClient(partie);
}

void TZokCustomList::InvalidateGrid()
{
    // A visible drag ghost is to be closed first; the list has no drags yet.
    if (SurAfficherInfos)
        SurAfficherInfos(this);
    client_->update();
}

void TZokCustomList::basculerLigneXor(const LigneXor& ligne)
{
    const auto trouvee = std::find(lignesXor_.begin(), lignesXor_.end(), ligne);
    if (trouvee != lignesXor_.end())
        lignesXor_.erase(trouvee);
    else
        lignesXor_.push_back(ligne);
    const int marge = ligne.Epaisseur / 2 + 1;
    invaliderClient(TRect{std::min(ligne.De.X, ligne.A.X) - marge, std::min(ligne.De.Y, ligne.A.Y) - marge,
                          std::max(ligne.De.X, ligne.A.X) + marge, std::max(ligne.De.Y, ligne.A.Y) + marge});
}

void TZokCustomList::XorSizingLine(const TListDrawInfo& info)
{
    if (listState_ == lsRowSizing)
        basculerLigneXor({{0, sizingPos_}, {info.GridRight, sizingPos_}, 1});
    else
        basculerLigneXor({{sizingPos_, 0}, {sizingPos_, info.GridBottom}, 1});
}

void TZokCustomList::XorMoveLine()
{
    if (listState_ == lsRowMoving) {
        const TRect r = CellRect(0, movePos_);
        const int y = movePos_ > moveIndex_ ? r.Bottom : r.Top;
        basculerLigneXor({{0, y}, {ClientWidth(), y}, 5});
    } else {
        const TRect r = CellRect(movePos_, 0);
        const int x = movePos_ > moveIndex_ ? r.Right : r.Left;
        basculerLigneXor({{x, 0}, {x, ClientHeight()}, 5});
    }
}

void TZokCustomList::SetGridSize(std::int32_t newColCount, std::int32_t newRowCount)
{
    const std::int32_t anciennesColonnes = colCount_;
    const std::int32_t anciennesLignes = rowCount_;
    colCount_ = newColCount;
    rowCount_ = newRowCount;
    if (static_cast<std::int64_t>(newColCount) < static_cast<std::int64_t>(fixedCols_) + rightFixedCols_) {
        fixedCols_ = newColCount;
        rightFixedCols_ = 0;
    }
    if (newRowCount < fixedRows_)
        fixedRows_ = newRowCount;

    const auto appliquer = [&] {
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

// ---------------------------------------------------------------------------
// Scrolling

void TZokCustomList::KeepInView(TListCoord cell)
{
    if (!HandleAllocated())
        return;
    const TListShape forme = Forme();
    const TListDrawInfo info = geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight());
    const TListCoord c{std::max(cell.X, fixedCols_), std::max(cell.Y, fixedRows_)};
    if (topLeft_.X <= c.X && c.X <= info.LastFullCol && topLeft_.Y <= c.Y && c.Y <= info.LastFullRow)
        return;

    const TListCoord ancien = topLeft_;
    const TListCoord m = geometrie::LargestTopLeft(forme, cell, info);
    if (c.X < topLeft_.X)
        topLeft_.X = c.X;
    else if (c.X > info.LastFullCol)
        topLeft_.X = m.X;
    // With a creation row, the row just above the top row is the one the
    // creation loop has left: the list stays where it is.
    const bool creation = (zokOptions_ & AvecCreation) != 0;
    if ((creation && c.Y < topLeft_.Y - 1) || (!creation && c.Y < topLeft_.Y))
        topLeft_.Y = c.Y;
    else if (c.Y > info.LastFullRow)
        topLeft_.Y = m.Y;
    if (topLeft_ != ancien)
        TopLeftMovedFrom(ancien);
}

void TZokCustomList::SetTopLeft(std::int32_t aLeft, std::int32_t aTop)
{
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
    for (int i = 0; i < bandes.Count; ++i) {
        const TListScrollBand& bande = bandes.Bands[static_cast<std::size_t>(i)];
        if (!bande.Rect.IsEmpty())
            client_->scroll(bande.DX, bande.DY, platform::VersQRect(bande.Rect));
    }
}

void TZokCustomList::ScrollContentBy(std::int32_t dx, std::int32_t dy)
{
    ScrollContent(dx, dy, GetDrawInfo());
}

bool TZokCustomList::ScrollBarShown(int bar) const
{
    return !barresSuspendues_ && Permet(scrollBars_, bar) && barres_[bar]->minimum() != barres_[bar]->maximum();
}

void TZokCustomList::definirPlage(int bar, int maximum)
{
    QScrollBar* barre = barres_[bar];
    maximum = std::max(maximum, 0);
    if (barre->maximum() != maximum || barre->minimum() != 0)
        barre->setRange(0, maximum);
    // A bar whose range is empty disappears, and the client area grows.
    const bool visible = Permet(scrollBars_, bar) && maximum > 0;
    if (barre->isHidden() == visible) {
        barre->setVisible(visible);
        placerZones();
    }
}

void TZokCustomList::UpdateScrollRanges()
{
    if (scrollBars_ == ssNone || !HandleAllocated())
        return;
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
    bornerColumnOffset();
    UpdateScrollPositions();
    if (topLeft_ != ancien)
        TopLeftMovedFrom(ancien);
}

void TZokCustomList::calculerPlages(std::int32_t largeur, std::int32_t hauteur, TListCoord ancien)
{
    bool infoCalculee = false;
    TListDrawInfo info;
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
        if (colCount_ == 1) {
            definirPlage(0, geometrie::ColumnOffsetRange(ColWidths(0), ClientWidth()));
            return;
        }
        const TListCoord m = plusGrandCoin(largeur, hauteur);
        definirPlage(0, m.X > fixedCols_ ? ListScrollRange : 0);
        if (ancien.X > m.X)
            topLeft_.X = std::max(m.X, fixedCols_);
    };

    horizontale();
    hauteur = ClientHeight();
    if (Permet(scrollBars_, 1)) {
        const TListCoord m = plusGrandCoin(largeur, hauteur);
        definirPlage(1, m.Y > fixedRows_ ? ListScrollRange : 0);
        if (ancien.Y > m.Y)
            topLeft_.Y = m.Y;
    }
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
        positionBarre_[bar] = valeurs[bar];
        // The thumb being dragged stays under the mouse until it is released.
        QScrollBar* barre = barres_[bar];
        if (!barre->isSliderDown() && barre->value() != valeurs[bar])
            barre->setValue(valeurs[bar]);
    }
}

void TZokCustomList::ScrollByBar(int bar, std::int32_t scrollCode, std::int32_t pos)
{
    if (tabStop_ && (zokOptions_ & AvecModification) == 0 && isVisible() && isEnabled() && !hasFocus())
        setFocus(Qt::OtherFocusReason);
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
    ScrollContentBy(ancien - nouveau, 0);
    RepaintBlock(TListRect{0, 0, 0, fixedRows_});
    UpdateScrollPositions();
}

void TZokCustomList::bornerColumnOffset()
{
    const std::int32_t borne =
        colCount_ == 1 ? geometrie::ClampColumnOffset(columnOffset_, ColWidths(0), ClientWidth()) : 0;
    if (borne == columnOffset_)
        return;
    columnOffset_ = borne;
    client_->update();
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
    case QAbstractSlider::SliderMove: code = barre->isSliderDown() ? SB_THUMBTRACK : SB_THUMBPOSITION; break;
    default: break;
    }
    if (code >= 0)
        ScrollByBar(bar, code, barre->sliderPosition());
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

// ---------------------------------------------------------------------------
// Painting

// One of the six regions that Paint walks.
struct TZokCustomList::Region {
    std::int32_t FirstCol;
    std::int32_t FirstRow;
    std::int32_t Left;
    std::int32_t Top;
    std::int32_t Right;
    std::int32_t Bottom;
    std::int32_t CellLeft; // where the first cell starts: Left, less ColumnOffset over the scrolled columns
    TColor CellColor;
    TListZokDrawState StateBit;
    TListOption VertOption;
    TListOption HorzOption;
    bool Fixed;
};

bool TZokCustomList::LigneSelectionnee(std::int32_t row) const
{
    if ((zokOptions_ & SansSelection) != 0 || row < fixedRows_ - 1 || selection_.Nombre == 0)
        return false;
    std::uint32_t position = 0;
    return ChercherDansLongset(static_cast<std::uint32_t>(row - fixedRows_ + 1), selection_, position);
}

bool TZokCustomList::LigneDeCreation(std::int32_t row) const
{
    return (zokOptions_ & AvecCreation) != 0 && row == fixedRows_ - 1;
}

void TZokCustomList::Paint(const QRegion& zone)
{
    const TListShape forme = Forme();
    const TListDrawInfo info = geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight());
    const TColor lignesCorps = platform::ColorToRGB(color_) == platform::clSilver ? platform::clGray
                                                                                  : platform::clSilver;
    const std::int32_t leftCol = topLeft_.X;
    const std::int32_t topRow = topLeft_.Y;
    const std::int32_t premiereDroite = colCount_ - rightFixedCols_;
    const std::int32_t decale = info.FixedWidth - columnOffset_;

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
        if (region.Fixed)
            DrawLines(info, region, platform::clBlack, fixedColor_);
        else
            DrawLines(info, region, lignesCorps, color_);
    }
    for (const Region& region : regions)
        DrawCells(info, region, zone);

    platform::Canvas& toile = Canvas();
    toile.Brush = PinceauPlein(color_);
    if (info.GridRight < info.RightFixedLeft)
        toile.FillRect(TRect{info.GridRight, 0, info.RightFixedLeft, info.GridBottom});
    if (info.GridBottom < info.AreaHeight)
        toile.FillRect(TRect{0, info.GridBottom, info.AreaWidth, info.AreaHeight});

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
    if (info.VertLineWidth == 0 && info.HorzLineWidth == 0)
        return;
    // A region whose right edge lies left of its left edge (right fixed
    // columns with the scrolled columns ending early) has no lines of its
    // own: the uncovered strip is filled over them anyway.
    if (region.Left >= region.Right || region.Top >= region.Bottom)
        return;
    const TListShape forme = Forme();
    platform::Canvas& toile = Canvas();
    toile.Pen.Width = info.VertLineWidth;
    toile.Pen.Style = platform::TPenStyle::psSolid;
    toile.Pen.Mode = platform::TPenMode::pmCopy;

    const auto verticales = [&] {
        if (info.VertLineWidth == 0)
            return;
        toile.Pen.Color = options_.Contains(region.VertOption) ? couleurOption : couleurSansOption;
        std::int32_t col = region.FirstCol;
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
        horizontales();
        verticales();
    } else {
        verticales();
        horizontales();
    }
}

void TZokCustomList::DrawCells(const TListDrawInfo& info, const Region& region, const QRegion& zone)
{
    if (region.FirstCol >= colCount_)
        return;
    const TListShape forme = Forme();
    platform::Canvas& toile = Canvas();
    const std::int32_t premiereDefilee = fixedCols_;
    const std::int32_t derniereDefilee = colCount_ - rightFixedCols_ - 1;

    // The owner's table must never stay on a painted row: once the bracket
    // is open it is closed, also when a drawer or a cursor event throws.
    bool crochetOuvert = false;
    const auto fermerCrochet = [&] {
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
                if (!cellule.IsEmpty() && zone.intersects(platform::VersQRect(cellule))) {
                    const TListZokDrawState etat =
                        static_cast<TListZokDrawState>(region.StateBit | (selectionnee ? gdSelected : 0));
                    TColor fond = region.CellColor;
                    TColor texte = font_.Color();
                    if (defaulTZokDrawing_) {
                        toile.Font = font_;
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
                    TRect copie = cellule;
                    DrawCell(col, row, copie, etat);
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
    if (!barres_[0]->isHidden() && !barres_[1]->isHidden()) {
        const int bord = borderStyle_ == bsSingle ? 2 : 0;
        peintre.fillRect(QRect(bord + ClientWidth(), bord + ClientHeight(), ListScrollBarSize, ListScrollBarSize),
                         platform::VersQColor(platform::clBtnFace));
    }
}

bool TZokCustomList::ClientEvent(QEvent* evenement)
{
    if (evenement->type() == QEvent::MouseMove) {
        const auto* souris = static_cast<const QMouseEvent*>(evenement);
        const QPoint ecran = souris->globalPosition().toPoint();
        hitPoint_ = platform::TPoint{ecran.x(), ecran.y()};
        SansTraverserLaBoucle("le curseur", [&] { montrerCurseur(souris->position().toPoint()); });
        // The move is the input code's too.
        return false;
    }
    if (evenement->type() != QEvent::Paint)
        return false;
    QPainter peintre(client_);
    platform::Canvas toile(&peintre);
    toile.Font = canvasRepos_->Font;
    toile.Pen = canvasRepos_->Pen;
    toile.Brush = canvasRepos_->Brush;
    canvas_ = &toile;
    try {
        Paint(static_cast<QPaintEvent*>(evenement)->region());
    } catch (const std::exception& erreur) {
        qWarning("Liste : le dessin s'est arrêté sur une erreur : %s", erreur.what());
    } catch (...) {
        qWarning("Liste : le dessin s'est arrêté sur une erreur");
    }
    canvasRepos_->Font = toile.Font;
    canvasRepos_->Pen = toile.Pen;
    canvasRepos_->Brush = toile.Brush;
    canvas_ = canvasRepos_.get();
    return true;
}

// ---------------------------------------------------------------------------
// Qt events of the list itself

void TZokCustomList::paintEvent(QPaintEvent*)
{
    QPainter peintre(this);
    dessinerCadre(peintre);
}

void TZokCustomList::resizeEvent(QResizeEvent* evenement)
{
    QWidget::resizeEvent(evenement);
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
    } else if (evenement->type() == QEvent::FocusIn || evenement->type() == QEvent::FocusOut) {
        RepaintBlock(SelectionRect());
    }
    return QWidget::event(evenement);
}

// ---------------------------------------------------------------------------
// Named columns: the part the base class reads

TListColumn* TZokCustomList::ColonneAffichee(std::int32_t position) const
{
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
    const TListColumn* colonne = Column(ColumnIdAt(position));
    if (colonne == nullptr)
        return false;
    QString bulle = colonne->Hint;
    SupprimerBlancsGauche(bulle);
    SupprimerBlancsDroite(bulle);
    return !bulle.isEmpty();
}

const TListColumn* TZokCustomList::Column(std::int32_t id) const
{
    if (id < 1 || id > ColumnCount())
        return nullptr;
    return colonnes_[static_cast<std::size_t>(id - 1)].get();
}

// ---------------------------------------------------------------------------
// TZokDrawList

void TZokDrawList::DrawCell(std::int32_t aCol, std::int32_t aRow, TRect& rect, TListZokDrawState state)
{
    if (OnDrawCell)
        OnDrawCell(this, aCol, aRow, rect, state);
}

bool TZokDrawList::SelectCell(std::int32_t aCol, std::int32_t aRow)
{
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
    ClearColumns();
    LibererListe(logicalOrder_);
    LibererListe(displayOrder_);
}

std::int32_t TZokStringList::AddColumn(const QString& nom, std::int32_t largeur, TColumnDrawProc headerDrawProc,
                                       TColumnDrawProc creationDrawProc, TColumnDrawProc dataDrawProc,
                                       TColumnEditProc editProc, const QString& hint)
{
    const QString n = nom.left(ColumnNameCapacity);
    if (n.isEmpty())
        platform::MontrerMessage(QStringLiteral("ATTENTION : impossible de gérer une colonne nommée '' "));
    if (FindColumn(n) != -1)
        platform::MontrerMessage(QStringLiteral("ATTENTION : la colonne nommée '") + n
                                 + QStringLiteral("' existe déjà "));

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

    displayNodes_.reserve(static_cast<std::size_t>(id));
    logicalNodes_.reserve(static_cast<std::size_t>(id));
    colonnes_.reserve(static_cast<std::size_t>(id));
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

    SetColumnPosition(id, id);
    rightFixedCols_ = 0;
    return id;
}

void TZokStringList::ClearColumns()
{
    for (TypeMaillon* maillon : displayNodes_)
        LibererMaillon(maillon, displayOrder_);
    for (TypeMaillon* maillon : logicalNodes_)
        LibererMaillon(maillon, logicalOrder_);
    displayNodes_.clear();
    logicalNodes_.clear();
    colonnes_.clear();
    LibererListe(logicalOrder_);
    LibererListe(displayOrder_);
    logicalOrder_ = CreerListe();
    displayOrder_ = CreerListe();
}

void TZokStringList::RebuildColumns()
{
    // The class library hides the list meanwhile; holding its repaints back
    // does the same without moving the focus away from it.
    const bool majActives = updatesEnabled();
    setUpdatesEnabled(false);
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
    rebuilding_ = true;
    for (std::int32_t p = 1; p <= colCount_; ++p) {
        const TListColumn* colonne = ColonneAffichee(p);
        if (colonne == nullptr)
            break;
        SetColWidths(p - 1, colonne->Largeur);
    }
}

std::int32_t TZokStringList::FindColumn(const QString& nom) const
{
    const QString n = nom.left(ColumnNameCapacity);
    for (const auto& colonne : colonnes_) {
        if (colonne->Nom == n)
            return colonne->Id;
    }
    return -1;
}

void TZokStringList::SetColumnPosition(std::int32_t id, std::int32_t position)
{
    if (position == 0 || id < 1 || id > ColumnCount())
        return;
    position = std::max(position, 1);
    TypeMaillon* logique = logicalNodes_[static_cast<std::size_t>(id - 1)];
    const std::int32_t ancienne = PositionMaillon(logique, logicalOrder_);
    if (ancienne != position) {
        DetacherMaillon(logique, logicalOrder_);
        InsererMaillon(logique, position, logicalOrder_);
        // The display order follows: the column goes right after its new
        // predecessor, or right before its new successor.
        const TypeMaillon* voisin = position > ancienne ? logique->Precedent : logique->Suivant;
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
    return ColWidths(id - 1);
}

std::int32_t TZokStringList::TotalWidth() const
{
    const std::int32_t ligne =
        options_.Contains(goFixedVertLine) || options_.Contains(goVertLine) ? listLineWidth_ : 0;
    std::int64_t total = 1;
    for (std::int32_t i = 0; i < colCount_; ++i)
        total += ColWidths(i) + ligne;
    if (borderStyle_ == bsSingle)
        total += 4;
    if (height() < static_cast<std::int64_t>(rowCount_) * defaultRowHeight_)
        total += ListScrollBarSize;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

void TZokStringList::DrawCell(std::int32_t aCol, std::int32_t aRow, TRect& rect, TListZokDrawState state)
{
    const TListColumn* colonne = aCol >= 0 && aCol < ColumnCount() ? ColonneAffichee(aCol + 1) : nullptr;
    if (colonne != nullptr) {
        if (LigneDeCreation(aRow)) {
            const TGlyphList* image = createBitmap_ == cbIndicators ? CreationIndicators.get()
                                      : createBitmap_ == cbPlus     ? CreationPlus.get()
                                                                    : nullptr;
            TRect r = rect;
            if (image != nullptr) {
                if (aCol == 0)
                    r.Left += image->Width() + 2;
                if (createBitmap_ == cbIndicators && aCol == colCount_ - 1)
                    r.Right -= CreationIndicators->Width() + 2;
            }
            if (colonne->CreationDrawProc)
                colonne->CreationDrawProc(this, aCol, aRow, r, state);
            if (image != nullptr) {
                const int y = DivisionParDeuxVersLeBas(rect.Top + rect.Bottom - image->Height());
                if (aCol == 0 && image->ImageCount() > 0)
                    image->Draw(Canvas(), 0, rect.Left + 1, y);
                if (createBitmap_ == cbIndicators && aCol == colCount_ - rightFixedCols_ - 1 && image->ImageCount() > 1)
                    image->Draw(Canvas(), 1, rect.Right - image->Width() - 1, y);
            }
        } else if (aRow < fixedRows_) {
            if (colonne->HeaderDrawProc)
                colonne->HeaderDrawProc(this, aCol, aRow, rect, state);
        } else if (colonne->DataDrawProc) {
            colonne->DataDrawProc(this, aCol, aRow, rect, state);
        }
    }
    TZokDrawList::DrawCell(aCol, aRow, rect, state);
}

void TZokStringList::ColumnMoved(std::int32_t fromIndex, std::int32_t toIndex)
{
    if (NombreMaillons(displayOrder_) > 0) {
        TypeMaillon* affiche = ExtraireMaillon(fromIndex + 1, displayOrder_);
        if (affiche != nullptr) {
            InsererMaillon(affiche, std::max(toIndex + 1, 1), displayOrder_);
            const auto* colonne = static_cast<const TListColumn*>(affiche->Donnee);
            TypeMaillon* logique = logicalNodes_[static_cast<std::size_t>(colonne->Id - 1)];
            DetacherMaillon(logique, logicalOrder_);
            const TypeMaillon* precedent = affiche->Precedent;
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
    if (!rebuilding_ && NombreMaillons(displayOrder_) > 0) {
        const TypeMaillon* maillon = displayOrder_->Premier;
        for (std::int32_t i = 0; i < colCount_ && maillon != nullptr; ++i, maillon = maillon->Suivant) {
            auto* colonne = static_cast<TListColumn*>(maillon->Donnee);
            const std::int32_t largeur = ColWidths(i);
            if (largeur != colonne->Largeur) {
                colonne->Largeur = largeur;
                if (SurTailleColonneChangee)
                    SurTailleColonneChangee(this, colonne->Id);
            }
        }
    }
    TZokDrawList::ColWidthsChanged();
}

} // namespace orvane
