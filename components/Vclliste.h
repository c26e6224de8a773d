#pragma once

// The row list: the program's one grid. It holds no row data.
//
// The list keeps the shape of the grid (counts, sizes, fixed parts), the
// current cell, the scroll position and the set of selected data rows. To
// paint, it asks its owner to position the owner's own table on each painted
// row (SurSauverPointeurs, SurAccederAuPremier, SurAvancer,
// SurRestaurerPointeurs) and lets the owner draw each cell (OnDrawCell, or
// the drawing procedures of the named columns of a TZokStringList).
//
// Cells are TListCoord (0-based over all columns and rows, fixed ones
// included); data row n (1-based) is grid row n + FixedRows - 1. The
// selection holds data-row numbers. Where cells lie on screen is computed by
// the pure functions of VcllisteGeometrie from a TListShape that Forme()
// fills; this class keeps the state and talks to Qt.
//
// The widget is the list's outer rectangle (Width and Height, border
// included). Its client area, where the cells are drawn and where client
// coordinates start, is the child widget Client(); the two scroll bars lie
// beside it, ListScrollBarSize pixels thick whatever the style.
//
// Errors are EInvalidListOperation; a setter that fails has changed nothing.
// Everything runs on the GUI thread.

#include "base/ListeCha.h"
#include "base/Longset.h"
#include "components/Cellules.h"
#include "components/VCLBtns.h"
#include "components/VcllisteGeometrie.h"
#include "platform/Canvas.h"
#include "platform/Couleurs.h"
#include "platform/Formes.h"
#include "platform/Geometrie.h"
#include "platform/Polices.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QKeyEvent;
class QPaintEvent;
class QRegion;
class QWheelEvent;
class QScrollBar;

namespace orvane {

class TZokCustomList;

// ---------------------------------------------------------------------------
// Errors

// The list's errors; what() holds the French text (UTF-8).
class EInvalidListOperation : public std::runtime_error {
public:
    explicit EInvalidListOperation(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

inline constexpr const char* SIndexOutOfRange = "Index de grille hors limites";
inline constexpr const char* SFixedColTooBig =
    "Le nombre de colonnes fixes doit être inférieur au nombre de colonnes";
inline constexpr const char* SFixedRowTooBig = "Le nombre de lignes fixes doit être inférieur au nombre de lignes";
inline constexpr const char* STooManyDeleted = "Trop de lignes ou colonnes supprimées";
inline constexpr const char* SGridTooLarge = "Grille trop grande pour l'opération";

[[noreturn]] void RaiseListError(const char* message);

// ---------------------------------------------------------------------------
// Small types

// Flags handed to every cell drawer.
using TListZokDrawState = std::uint8_t;
inline constexpr TListZokDrawState gdSelected = 1; // the cell's row is selected
inline constexpr TListZokDrawState gdFixed = 2;    // the cell lies in a fixed region

// The behaviour options, a one-byte set; each constant is its bit's value.
using TZokOptions = std::uint8_t;
inline constexpr TZokOptions AvecMultiSelec = 0x01;   // several rows (Shift extends, Ctrl toggles)
inline constexpr TZokOptions AvecCreation = 0x02;     // the last fixed row is the creation row
inline constexpr TZokOptions AvecSuppression = 0x04;  // a row may be dragged out of the list
inline constexpr TZokOptions AvecModification = 0x08; // a double click modifies a row
inline constexpr TZokOptions SansSelection = 0x10;    // no row is ever selected
inline constexpr TZokOptions AvecToggle = 0x20;       // with AvecMultiSelec, a click toggles
inline constexpr TZokOptions AvecDeplacement = 0x40;  // a row may be moved by a Ctrl+Alt drag

// Key codes of KeyDown and OnKeyDown: the Win32 virtual keys (a letter or a
// digit is its upper-case character).
inline constexpr std::uint16_t VK_BACK = 0x08;
inline constexpr std::uint16_t VK_TAB = 0x09;
inline constexpr std::uint16_t VK_RETURN = 0x0D;
inline constexpr std::uint16_t VK_ESCAPE = 0x1B;
inline constexpr std::uint16_t VK_SPACE = 0x20;
inline constexpr std::uint16_t VK_PRIOR = 0x21;
inline constexpr std::uint16_t VK_NEXT = 0x22;
inline constexpr std::uint16_t VK_END = 0x23;
inline constexpr std::uint16_t VK_HOME = 0x24;
inline constexpr std::uint16_t VK_LEFT = 0x25;
inline constexpr std::uint16_t VK_UP = 0x26;
inline constexpr std::uint16_t VK_RIGHT = 0x27;
inline constexpr std::uint16_t VK_DOWN = 0x28;
inline constexpr std::uint16_t VK_INSERT = 0x2D;
inline constexpr std::uint16_t VK_DELETE = 0x2E;
// The key code of a Qt key; 0 for a key the list has no code for.
std::uint16_t ToucheVirtuelle(int qtKey);

// The picture of the creation row.
enum TCreateBitmap : std::uint8_t { cbNone = 0, cbIndicators = 1, cbPlus = 2 };

// Which scroll bars the list may show.
enum TScrollStyle : std::uint8_t { ssNone = 0, ssHorizontal = 1, ssVertical = 2, ssBoth = 3 };

// A cell block and the operations on it.
TListRect ListRectOf(TListCoord cell1, TListCoord cell2);
bool CellInListRect(std::int32_t col, std::int32_t row, const TListRect& rect);
// The parts of two pixel rectangles that lie in exactly one of them, as at
// most four rectangles (the others empty); each part lies inside r1 or r2.
std::array<platform::TRect, 4> ListRectDifference(const platform::TRect& r1, const platform::TRect& r2);

// ---------------------------------------------------------------------------
// Size arrays: the storage behind ColWidths and RowHeights. Empty means
// absent: every column (row) has the default size.

using TSizeArray = std::vector<std::int32_t>;

// Fewer entries than this: a bigger array is refused.
inline constexpr std::int32_t MaxSizeArrayCount = 134'217'726;

// Nothing when amount is 0. Position must lie in 0..count; the sizes from
// position to the new end are set to fill. Refuses a negative or too large
// count (EInvalidListOperation), changing nothing.
void ResizeSizeArray(TSizeArray& sizes, std::int32_t position, std::int32_t amount, std::int32_t fill);
// The first sizes kept, the added ones fill.
void SetSizeArrayCount(TSizeArray& sizes, std::int32_t newCount, std::int32_t fill);
// Takes the entry `from` out and puts it back at `to`; nothing for an absent array.
void MoveSizeEntry(TSizeArray& sizes, std::int32_t from, std::int32_t to);
bool SameSizeArrays(const TSizeArray& a, const TSizeArray& b);

// ---------------------------------------------------------------------------
// Events (Sender is always the list)

using TSelectEvent = std::function<void(TZokCustomList* Sender)>;
using TRequeteEvent = std::function<bool(TZokCustomList* Sender, TListCoord Cellule)>;
using TZokDrawCellEvent = std::function<void(TZokCustomList* Sender, std::int32_t Col, std::int32_t Row,
                                             platform::TRect& Rect, TListZokDrawState State)>;
using TColEvent = std::function<void(TZokCustomList* Sender)>;
using TDeplacementEvent =
    std::function<void(TZokCustomList* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TChaineEvent = std::function<QString(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow)>;
using TColorEvent = std::function<void(TZokCustomList* Sender, TColor& CouleurFond, TColor& CouleurForme)>;
using TParseurEvent = std::function<std::int32_t(TZokCustomList* Sender, const QString& Chaine)>;
using TSizeEvent = std::function<void(TZokCustomList* Sender, std::int32_t Numero)>;
using TMovedEvent = std::function<void(TZokCustomList* Sender, std::int32_t FromIndex, std::int32_t ToIndex)>;
using TCountEvent = std::function<void(TZokCustomList* Sender)>;
using TSelectCellEvent =
    std::function<void(TZokCustomList* Sender, std::int32_t Col, std::int32_t Row, bool& CanSelect)>;
using TTopLeftEvent =
    std::function<void(TZokCustomList* Sender, const TListCoord& OldTopLeft, const TListCoord& NewTopLeft)>;
using TCreationEvent = std::function<bool(TZokCustomList* Sender)>;
using THintEvent = std::function<QString(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow)>;
using TKeyEvent = std::function<void(QObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;

// The procedures of a named column. A draw procedure draws cell (ACol, ARow)
// inside Rect on Sender->Canvas(); an edit procedure edits one cell and tells
// the editing loop through Pas (arrives 1) and Continuer (arrives true) where
// to go on.
using TColumnDrawProc = std::function<void(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow,
                                           platform::TRect& Rect, TListZokDrawState State)>;
using TColumnEditProc = std::function<void(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow,
                                           std::int32_t& Pas, bool& Continuer)>;

// One named column.
struct TListColumn {
    std::int32_t Id = 0;      // 1-based creation number; never changes
    std::int32_t Largeur = 0; // the column's own width (its grid column's width is clamped)
    QString Nom;              // at most ColumnNameCapacity characters
    bool EditEnabled = true;
    TColumnDrawProc HeaderDrawProc;
    TColumnDrawProc CreationDrawProc;
    TColumnDrawProc DataDrawProc;
    TColumnEditProc EditProc;
    QString Hint;
};

inline constexpr int ColumnNameCapacity = 30;

// The timer of one press that may become a deletion or move drag.
class TListTimer : public QTimer {
public:
    using QTimer::QTimer;
    platform::TPoint PressPoint; // screen coordinates
    TListCoord PressCell;
};

// ---------------------------------------------------------------------------

class TZokCustomList : public QWidget {
public:
    explicit TZokCustomList(QWidget* parent = nullptr);
    ~TZokCustomList() override;
    TZokCustomList(const TZokCustomList&) = delete;
    TZokCustomList& operator=(const TZokCustomList&) = delete;

    // --- Shape ------------------------------------------------------------
    std::int32_t ColCount() const { return colCount_; }
    void SetColCount(std::int32_t valeur);
    std::int32_t RowCount() const { return rowCount_; }
    void SetRowCount(std::int32_t valeur);
    std::int32_t FixedCols() const { return fixedCols_; }
    void SetFixedCols(std::int32_t valeur);
    std::int32_t RightFixedCols() const { return rightFixedCols_; }
    void SetRightFixedCols(std::int32_t valeur);
    std::int32_t FixedRows() const { return fixedRows_; }
    void SetFixedRows(std::int32_t valeur);

    // --- Sizes ------------------------------------------------------------
    std::int32_t ColWidths(std::int32_t index) const;
    void SetColWidths(std::int32_t index, std::int32_t largeur);
    std::int32_t RowHeights(std::int32_t index) const;
    void SetRowHeights(std::int32_t index, std::int32_t hauteur);
    std::int32_t DefaultMinColWidth() const { return defaultMinColWidth_; }
    void SetDefaultMinColWidth(std::int32_t valeur);
    std::int32_t DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(std::int32_t valeur);
    std::int32_t DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(std::int32_t valeur);
    // True while the list has a size of its own for some column (row).
    bool HasColWidths() const { return !colWidths_.empty(); }
    bool HasRowHeights() const { return !rowHeights_.empty(); }

    // --- Look ---------------------------------------------------------------
    std::int32_t ListLineWidth() const { return listLineWidth_; }
    void SetListLineWidth(std::int32_t valeur);
    TColor CreateColor() const { return createColor_; }
    void SetCreateColor(TColor valeur);
    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor valeur);
    TCreateBitmap CreateBitmap() const { return createBitmap_; }
    void SetCreateBitmap(TCreateBitmap valeur);
    TListOptions Options() const { return options_; }
    void SetOptions(TListOptions valeur);
    TZokOptions ZokOptions() const { return zokOptions_; }
    void SetZokOptions(TZokOptions valeur);
    bool DefaulTZokDrawing() const { return defaulTZokDrawing_; }
    void SetDefaulTZokDrawing(bool valeur) { defaulTZokDrawing_ = valeur; }
    bool Editable() const { return editable_; }
    void SetEditable(bool valeur) { editable_ = valeur; }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle valeur);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle valeur);
    bool ShowZokHint() const { return showZokHint_; }
    void SetShowZokHint(bool valeur) { showZokHint_ = valeur; }
    bool ShowZokLigne() const { return showZokLigne_; }
    void SetShowZokLigne(bool valeur) { showZokLigne_ = valeur; }
    TColor Color() const { return color_; }
    void SetColor(TColor valeur);
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& valeur);
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool valeur);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool valeur);
    // The list's own cursor, a screen cursor number (CurseurEcran); over a
    // column's sizing grip, and while a size is being dragged, the split
    // cursor shows instead.
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor valeur);

    // Scrolled columns (rows) shown whole.
    std::int32_t VisibleColCount() const;
    std::int32_t VisibleRowCount() const;

    // --- State read by owners and by the input code -----------------------
    TListCoord Current() const { return current_; }
    TListCoord Anchor() const { return anchor_; }
    TListCoord TopLeft() const { return topLeft_; }
    std::int32_t ColumnOffset() const { return columnOffset_; }
    TZokOptions ActionMode() const { return actionMode_; }
    TListState ListState() const { return listState_; }
    bool Editing() const { return editing_; }
    bool GhostDragging() const { return ghostDragging_; }
    bool HintShown() const { return hintShown_; }

    // The canvas of the list: while the list paints, the one on its client
    // area; otherwise one that only measures, and keeps the font, pen and
    // brush from one paint to the next.
    platform::Canvas& Canvas() { return *canvas_; }
    // Where the cells are drawn; client coordinates are its coordinates.
    QWidget* Client() const;
    int ClientWidth() const;
    int ClientHeight() const;
    // The window exists (the class library's HandleAllocated).
    bool HandleAllocated() const;

    // --- Selection --------------------------------------------------------
    std::int32_t SelectedRow(std::int32_t index) const;
    bool AddToSelection(std::int32_t row);
    std::int32_t SelectionCount() const;
    void ClearSelection();
    void ResetSelection();
    void ShowFirstSelected();
    void SetDataRowCount(std::int32_t count, std::int32_t mode);
    TListRect SelectionRect() const;
    void DoSelection(TZokCustomList* sender);

    // --- Geometry ---------------------------------------------------------
    // The list as the geometry functions see it, with its current values.
    TListShape Forme() const;
    TListDrawInfo GetFixedInfo() const;
    TListDrawInfo GetDrawInfo() const;
    TListDrawInfo GetDrawInfoFor(std::int32_t areaWidth, std::int32_t areaHeight) const;
    platform::TRect CellRect(std::int32_t aCol, std::int32_t aRow) const;
    platform::TRect CellsRect(std::int32_t aLeft, std::int32_t aTop, std::int32_t aRight,
                              std::int32_t aBottom) const;
    platform::TRect CellsScreenRect(const TListRect& block, bool includeLines) const;
    TListCoord CellAtPoint(int x, int y) const;
    bool IsSizingPoint(int x, int y) const;

    // --- Current cell and repainting --------------------------------------
    void MoveCurrent(std::int32_t aCol, std::int32_t aRow, bool moveAnchor);
    void MoveAnchorTo(TListCoord cell);
    void FocusCell(std::int32_t aCol, std::int32_t aRow, bool moveAnchor);
    void RepaintBlock(const TListRect& block);
    void RepaintCell(std::int32_t aCol, std::int32_t aRow);
    void RepaintRow(std::int32_t aRow);
    void RepaintRows(const TypeLongset& rows);
    void RepaintSelectionChange(const TListRect& oldBlock);
    void InvalidateGrid();

    // The dotted line of a column (row) being sized at SizingPos, and the
    // drop line of a row (column) being moved to MovePos. Each call draws
    // the line, or erases it when it is drawn there already; Qt draws only
    // inside a paint event, so the lines are kept and Paint draws them last.
    void XorSizingLine(const TListDrawInfo& info);
    void XorMoveLine();

    // --- Scrolling --------------------------------------------------------
    void KeepInView(TListCoord cell);
    void SetTopLeft(std::int32_t aLeft, std::int32_t aTop);
    bool ScrollBarShown(int bar) const;
    void UpdateScrollRanges();
    void UpdateScrollPositions();
    // The answer to a scroll message of bar 0 (horizontal) or 1 (vertical).
    void ScrollByBar(int bar, std::int32_t scrollCode, std::int32_t pos);
    QScrollBar* Barre(int bar) const { return barres_[bar]; }

    // --- Named columns (the mouse code of the base class reads them) ------
    std::int32_t ColumnCount() const { return static_cast<std::int32_t>(colonnes_.size()); }
    std::int32_t ColumnIdAt(std::int32_t position) const;
    bool ColumnHasHint(std::int32_t position) const;
    // The column whose Id is given, nullptr when none.
    const TListColumn* Column(std::int32_t id) const;

    // --- Events -----------------------------------------------------------
    TSelectEvent OnColWidthsChanged;
    TSelectEvent OnRowHeightsChanged;
    TSizeEvent SurTailleColonneChangee;
    TRequeteEvent SurRequeteSelection;
    TRequeteEvent SurRequeteSuppression;
    TRequeteEvent SurRequeteDeplacement;
    TRequeteEvent SurRequeteModification;
    TRequeteEvent SurRequeteCreation;
    TSelectEvent SurSelection;
    TColEvent SurModification;
    TCreationEvent SurCreation; // never fired
    TSelectEvent SurSuppression;
    TDeplacementEvent SurDeplacement;
    TSelectEvent SurSauverPointeurs;
    TSelectEvent SurRestaurerPointeurs;
    TRequeteEvent SurAccederAuPremier;
    TRequeteEvent SurAvancer;
    TSelectEvent SurAfficherInfos;
    TChaineEvent SurAccederInfoFantome;
    TColorEvent SurAccederCouleursFantome;
    TParseurEvent SurParseur;
    THintEvent OnZokHint; // never fired

    // The control's own notifications.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    // Draws one cell; Rect is the cell without its lines, and what the
    // drawer does to it stays its own.
    virtual void DrawCell(std::int32_t aCol, std::int32_t aRow, platform::TRect& rect,
                          TListZokDrawState state) = 0;
    // May the current cell move there?
    virtual bool SelectCell(std::int32_t aCol, std::int32_t aRow);

protected:
    // Overridable hooks, in their fixed order.
    virtual bool AcceptsKey(std::uint16_t key, TShiftState shift);
    virtual bool CanEdit();
    virtual void ColumnMoved(std::int32_t fromIndex, std::int32_t toIndex);
    virtual void RowCountChanged();
    virtual bool DoCreation();
    virtual void DoModification();
    virtual void DoSuppression();
    virtual void DoDeplacement(TMouseButton button, TShiftState shift, int x, int y);
    virtual bool RequeteSuppression(TListCoord cellule);
    virtual bool RequeteDeplacement(TListCoord cellule);
    virtual bool RequeteSelection(TListCoord cellule);
    virtual bool RequeteCreation(TListCoord cellule);
    virtual bool RequeteModification(TListCoord cellule);
    virtual void RowMoved(std::int32_t fromIndex, std::int32_t toIndex);
    virtual void CountsChanged(std::int32_t oldColCount, std::int32_t oldRowCount);
    virtual void TopLeftChanged();
    virtual void PreTopLeftChanged(const TListCoord& oldTopLeft, const TListCoord& newTopLeft);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();

    // Paints the cells of the client area; the canvas is on the client area
    // and `zone` is the part to repaint.
    void Paint(const QRegion& zone);

    void ResetPositions();
    void SetGridSize(std::int32_t newColCount, std::int32_t newRowCount);
    void TopLeftMovedFrom(TListCoord oldTopLeft);
    void ScrollContent(std::int32_t dx, std::int32_t dy, const TListDrawInfo& info);
    void ScrollContentBy(std::int32_t dx, std::int32_t dy);
    void ScrollColumnPixels(std::int32_t scrollCode, std::int32_t pos);
    void ColWidthChanging(std::int32_t nouvelle);
    void RowHeightChanging(std::int32_t nouvelle);

    // Events of the client area; true when the list handled it. The input
    // code hooks in here.
    virtual bool ClientEvent(QEvent* evenement);

    // --- Keyboard, mouse and selection ------------------------------------
    // The class library's handlers, fed by the client area's events; each
    // fires the control's own notification (OnKeyDown, OnMouseDown, ...)
    // where the class library would.
    virtual void KeyDown(std::uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(QChar& Key);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // The three changes of the selection the input makes, each under
    // RequeteSelection and each ending with DoSelection: Cell's row alone,
    // Cell's row added or removed, a range from Cell's row to the far end of
    // the selection. SelectRow is false when the row could not be selected
    // (a fixed row, or RequeteSelection refused it) and nothing changed.
    bool SelectRow(TListCoord Cell);
    void ToggleRowSelection(TListCoord Cell);
    void ExtendRowSelection(TListCoord Cell);

    // --- Creation, modification, deletion and move ------------------------
    void RunCreation(int x, int y);
    void RunModification(int x, int y);
    // Arms the drag of a press at client point (x, y): a precise single-shot
    // timer of 400 ms for a deletion, 10 ms for a move (after ActionMode).
    void StartPressTimer(int x, int y);
    void StartGhostDrag();
    void DefaultGhostColors(TColor& CouleurFond, TColor& CouleurForme);
    void DragMove(int x, int y, platform::TPoint screenPoint);
    void DragRelease(TMouseButton button, TShiftState shift, int x, int y);

public:
    // Drops the drag or hint under way: GhostDragging and HintShown
    // cleared, the press timer stopped and freed, the ghost freed. Focus
    // loss, InvalidateGrid and another list's drag call it.
    void CancelDrag();
    // The cell pressed for the drag under way.
    TListCoord DragCell() const;

    // Before the owner frees the list from its own destructor: every event
    // handler is cleared and Proprietaire no longer filters the list's
    // events or its client area's, so that nothing the list does while it
    // goes reaches an owner half destroyed.
    virtual void DetacherProprietaire(QObject* Proprietaire);

protected:

    void paintEvent(QPaintEvent* evenement) override;
    void resizeEvent(QResizeEvent* evenement) override;
    void showEvent(QShowEvent* evenement) override;
    bool event(QEvent* evenement) override;

    // --- Fields -------------------------------------------------------------
    std::unique_ptr<TGlyphList> CreationIndicators; // "CREATIONGAUCHE", "CREATIONDROITE"
    std::unique_ptr<TGlyphList> CreationPlus;       // "CREATIONPLUS"

    TListCoord anchor_;
    TBorderStyle borderStyle_ = bsSingle;
    std::int32_t colCount_ = 5;
    TSizeArray colWidths_;
    TListCoord current_;
    std::int32_t defaultMinColWidth_ = 16;
    std::int32_t defaultColWidth_ = 64;
    std::int32_t defaultRowHeight_ = 24;
    std::int32_t fixedCols_ = 1;
    std::int32_t rightFixedCols_ = 0;
    std::int32_t fixedRows_ = 1;
    TColor createColor_ = 0xFFFF80;
    TColor fixedColor_ = platform::clBtnFace;
    std::int32_t listLineWidth_ = 1;
    TZokOptions zokOptions_ = AvecMultiSelec;
    TListOptions options_ = DefaultListOptions;
    TCreateBitmap createBitmap_ = cbIndicators;
    std::int32_t rowCount_ = 5;
    TSizeArray rowHeights_;
    TScrollStyle scrollBars_ = ssBoth;
    TListCoord topLeft_;
    std::int32_t sizingIndex_ = 0;
    std::int32_t sizingPos_ = 0;
    std::int32_t sizingOffset_ = 0;
    std::int32_t moveIndex_ = 0;
    std::int32_t movePos_ = 0;
    platform::TPoint hitPoint_;
    bool defaulTZokDrawing_ = true;
    std::int32_t columnOffset_ = 0;
    bool editable_ = true;
    bool ghostDragging_ = false;
    bool hintShown_ = false;
    bool editing_ = false;
    TypeLongset selection_;

    // The named columns: owned blocks by Id - 1, the order in which the
    // creation loop visits them, each column's node in both orders, and the
    // two orders (logical: the owner's; display: left to right on screen).
    std::vector<std::unique_ptr<TListColumn>> colonnes_;
    std::vector<std::int32_t> editOrder_;
    std::vector<TypeMaillon*> logicalNodes_;
    std::vector<TypeMaillon*> displayNodes_;
    TypeListeChainee* logicalOrder_ = nullptr;
    TypeListeChainee* displayOrder_ = nullptr;

    bool showZokLigne_ = false;
    bool showZokHint_ = false;
    std::unique_ptr<TListTimer> pressTimer_;
    TListState listState_ = lsNormal;
    TZokOptions actionMode_ = 0;

    TColor color_ = platform::clWindow;
    TFont font_;
    bool ctl3D_ = true;
    bool tabStop_ = true;
    TCursor cursor_ = crDefault;

    // Whether a grid row is painted as selected; whether it is the creation row.
    bool LigneSelectionnee(std::int32_t row) const;
    bool LigneDeCreation(std::int32_t row) const;
    // The column shown at a 1-based display position, nullptr when none.
    TListColumn* ColonneAffichee(std::int32_t position) const;

    // A copy of a set that frees its array whatever happens.
    struct LongsetTemporaire {
        TypeLongset Ensemble;
        LongsetTemporaire() = default;
        LongsetTemporaire(const LongsetTemporaire&) = delete;
        LongsetTemporaire& operator=(const LongsetTemporaire&) = delete;
        ~LongsetTemporaire() { LibererLongset(Ensemble); }
    };

    // Runs the list's answer to a Qt event: an owner's handler that throws
    // must not unwind through Qt's event loop.
    static void SansTraverserLaBoucle(const char* quoi, const std::function<void()>& f);

    // --- The four actions' own state and helpers (VcllisteActions.cpp) ---
    // The press timer stopped and freed: the press can no longer become a
    // drag.
    void LibererPressTimer();
    // The press under way can no longer be followed: the focus went
    // elsewhere, or a modal window blocks the list's window and Qt drops the
    // release aimed at it. An armed press ends; a drag or hint holding the
    // ghost is cancelled, the ghost shown or not.
    void PerdreLAppui();
    // Before a drag or a hint (PourLaBulle) creates the ghost: whatever held
    // it has that cancelled, ghost and state (another list's drag or hint,
    // or this list's other one), and this list holds it.
    void PrendreLeFantome(bool PourLaBulle);
    // This list's drag, under way or dropped, is over: GhostDragging, the
    // drag's ActionMode and DragCell cleared. The ghost and the hint are
    // left alone.
    void OublierLeGlissement();
    // Frees the ghost when this list holds it.
    void LacherLeFantome();
    bool FantomeAMoi() const;
    bool AppliquerCouleursFantome();
    // A client point in the coordinates of the whole list (border and bars
    // included), and whether it lies on the list: the one test of both the
    // ghost's colour and a deleting release.
    platform::TPoint PointDeLaListe(int x, int y) const;
    bool PointDansLaListe(int x, int y) const;
    bool DansLaGrille(TListCoord cellule) const;
    void FinDeBoucle();
    bool EditerCellule(TColumnEditProc editProc, TListCoord cellule, std::int32_t& pas, bool& continuer);
    void SelectionnerLigneEditee(std::int32_t row);
    // Paint calls it last: the cell an edit procedure is editing is white.
    void PeindreCelluleEnEdition();

    TListCoord celluleTiree_{-1, -1};     // DragCell
    TListCoord celluleEnEdition_{-1, -1}; // blanked under the editor
    platform::TPoint pointeurFantome_;    // the drag's pointer, client coordinates
    std::uint64_t numeroPression_ = 0;    // changes with every press armed or dropped
    bool demandeEnCours_ = false;         // the drag's permission is being asked

private:
    class ZoneClient;
    friend class ZoneClient;

    struct Region;
    void DrawLines(const TListDrawInfo& info, const Region& region, TColor couleurOption, TColor couleurSansOption);
    void DrawCells(const TListDrawInfo& info, const Region& region, const QRegion& zone);
    void peindreClient(QPaintEvent* evenement);

    void placerZones();
    void actionBarre(int bar, int action);
    void reponseBarre(int bar, int action);
    void barreRelachee(int bar);
    void definirPlage(int bar, int maximum);
    void calculerPlages(std::int32_t largeur, std::int32_t hauteur, TListCoord ancien);
    void remettreCurseur(int bar);
    void bornerColumnOffset();
    void dessinerCadre(QPainter& peintre);
    void montrerCurseur(const QPoint& pointClient);
    void invaliderClient(const platform::TRect& r);
    bool aDesControlesEnfants() const;

    ZoneClient* client_ = nullptr;
    QScrollBar* barres_[2] = {nullptr, nullptr};
    int positionBarre_[2] = {0, 0};
    bool barresSuspendues_ = false; // while UpdateScrollRanges works, no bar counts as shown

    struct LigneXor {
        platform::TPoint De;
        platform::TPoint A;
        int Epaisseur;
        friend bool operator==(const LigneXor&, const LigneXor&) = default;
    };
    void basculerLigneXor(const LigneXor& ligne);
    std::vector<LigneXor> lignesXor_;

    // The input's own state. The class library's mouse capture: set by a
    // press on the client area, dropped on release, or mid-press where the
    // press gives it up (the rest of that press is then ignored).
    bool captured_ = false;
    // What a high-resolution wheel turned short of a whole notch.
    int resteMolette_ = 0;
    // The bars' wheel goes through the list's own line steps.
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    bool evenementSouris(QEvent* evenement);
    bool evenementClavier(QKeyEvent* evenement);
    bool molette(int bar, QWheelEvent* evenement);
    void finirDeplacementClavier(TListCoord nouveauCourant, TListCoord nouveauCoin, bool selectionner,
                                 bool deplacerAncre, std::int32_t hauteurPage);
    bool celluleAIndice(TListCoord cellule) const;

    std::unique_ptr<platform::Canvas> canvasRepos_;
    platform::Canvas* canvas_ = nullptr;
};

// Publishes the properties; fires OnDrawCell, OnSelectCell and the grid
// notifications.
class TZokDrawList : public TZokCustomList {
public:
    using TZokCustomList::TZokCustomList;

    TMovedEvent OnColumnMoved;
    TCountEvent OnRowCountChanged;
    TZokDrawCellEvent OnDrawCell;
    TMovedEvent OnRowMoved;
    TSelectCellEvent OnSelectCell;
    TNotifyEvent OnTopLeftChanged;
    TTopLeftEvent OnPreTopLeftChanged;

    void DrawCell(std::int32_t aCol, std::int32_t aRow, platform::TRect& rect, TListZokDrawState state) override;
    bool SelectCell(std::int32_t aCol, std::int32_t aRow) override;
    void DetacherProprietaire(QObject* Proprietaire) override;

protected:
    void ColumnMoved(std::int32_t fromIndex, std::int32_t toIndex) override;
    void RowCountChanged() override;
    void RowMoved(std::int32_t fromIndex, std::int32_t toIndex) override;
    void TopLeftChanged() override;
    void PreTopLeftChanged(const TListCoord& oldTopLeft, const TListCoord& newTopLeft) override;
};

// The list of every form: named columns with their drawing and edit
// procedures.
class TZokStringList : public TZokDrawList {
public:
    explicit TZokStringList(QWidget* parent = nullptr);
    ~TZokStringList() override;

    // Appends a column at the end of both orders; gives its Id (the new
    // column count). An empty or duplicate name is warned about, and the
    // column is added all the same.
    std::int32_t AddColumn(const QString& nom, std::int32_t largeur, TColumnDrawProc headerDrawProc,
                           TColumnDrawProc creationDrawProc, TColumnDrawProc dataDrawProc,
                           TColumnEditProc editProc, const QString& hint);
    void ClearColumns();
    void RebuildColumns();
    std::int32_t FindColumn(const QString& nom) const;
    void SetColumnPosition(std::int32_t id, std::int32_t position);
    std::int32_t ColumnWidth(std::int32_t id) const;
    std::int32_t TotalWidth() const;

    // Screen cursor numbers (CurseurEcran gives the cursor).
    TCursor HintCursor() const { return hintCursor_; }
    void SetHintCursor(TCursor valeur) { hintCursor_ = valeur; }
    TCursor SavedCursor() const { return savedCursor_; }

    void DrawCell(std::int32_t aCol, std::int32_t aRow, platform::TRect& rect, TListZokDrawState state) override;

protected:
    void ColumnMoved(std::int32_t fromIndex, std::int32_t toIndex) override;
    void RowMoved(std::int32_t fromIndex, std::int32_t toIndex) override;
    void ColWidthsChanged() override;

    bool rebuilding_ = false;

private:
    // The base class's mouse code swaps the hint cursor in and out.
    friend class TZokCustomList;

    TCursor savedCursor_ = crDefault; // the control's cursor
    TCursor hintCursor_ = CurseurIndice;
};

} // namespace orvane
