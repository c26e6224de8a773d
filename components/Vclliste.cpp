#include "components/Vclliste.h"

#include "base/Outils.h"
#include "components/Vclfanto.h"

#include <QEvent>
#include <QKeyEvent>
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
// Construction

namespace {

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

TZokCustomList::TZokCustomList(QWidget* parent)
    : QWidget(parent), canvasRepos_(std::make_unique<platform::Canvas>())
{
    canvas_ = canvasRepos_.get();
    setAttribute(Qt::WA_OpaquePaintEvent);
    // No focus from Qt on a press: the list takes it in its own press
    // handling, after an open cell edit has been closed (moving the focus
    // first would end that edit as abandoned).
    setFocusPolicy(Qt::TabFocus);

    client_ = new ZoneClient(this);
    for (int bar = 0; bar < 2; ++bar) {
        auto* barre = new QScrollBar(bar == 0 ? Qt::Horizontal : Qt::Vertical, this);
        barre->setFocusPolicy(Qt::NoFocus);
        barre->setRange(0, 0);
        barre->hide();
        QObject::connect(barre, &QAbstractSlider::actionTriggered, this,
                         [this, bar](int action) { actionBarre(bar, action); });
        QObject::connect(barre, &QAbstractSlider::sliderReleased, this, [this, bar] { barreRelachee(bar); });
        barre->installEventFilter(this);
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
    if (client_->underMouse())
        montrerCurseur(client_->mapFromGlobal(QPoint(hitPoint_.X, hitPoint_.Y)));
    else
        client_->setCursor(CurseurEcran(cursor_));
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

    topLeft_ = geometrie::ClampTopLeft(forme, info, topLeft_, rowCount_ - 1);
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
// Current cell and grid size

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
// Answers to Qt events

void TZokCustomList::SansTraverserLaBoucle(const char* quoi, const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& erreur) {
        qWarning("Liste : %s interrompu : %s", quoi, erreur.what());
    } catch (...) {
        qWarning("Liste : %s interrompu", quoi);
    }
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
    } else if (evenement->type() == QEvent::FocusIn) {
        RepaintBlock(SelectionRect());
    } else if (evenement->type() == QEvent::FocusOut) {
        // The ghost never takes the focus; losing it ends this list's drag
        // or hint, ghost and state together.
        if (FantomeAMoi() && Fantome->isVisible() && !Fantome->hasFocus()) {
            captured_ = false;
            SansTraverserLaBoucle("la perte du focus", [this] { CancelDrag(); });
        }
        RepaintBlock(SelectionRect());
    } else if (evenement->type() == QEvent::KeyPress) {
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

} // namespace orvane
