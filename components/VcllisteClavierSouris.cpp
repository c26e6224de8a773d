#include "components/Vclliste.h"

#include "components/Saisies.h"
#include "components/Vclfanto.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace orvane {

using platform::TRect;

namespace {

// How far from the press point (screen pixels, on either axis) the mouse
// may wander before the press becomes a drag: 5 is still a click.
constexpr int SeuilGlissement = 5;

// One notch of a wheel, in Qt's eighths of a degree.
constexpr int UnCranDeMolette = 120;

std::int32_t Borner(std::int64_t valeur, std::int32_t minimum, std::int32_t maximum)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(valeur, minimum, maximum));
}

} // namespace

std::uint16_t ToucheVirtuelle(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<std::uint16_t>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(0x70 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Selection
//
// Each operation repaints the rows of the old selection before changing it
// and those of the new one after: together the union, without copying a
// selection that may hold many rows (RepaintRows touches only those on
// screen).

bool TZokCustomList::SelectRow(TListCoord Cell)
{
    if (Cell.Y < fixedRows_ || !RequeteSelection(Cell))
        return false;
    RepaintRows(selection_);
    ViderLongset(selection_);
    InclureDansLongset(static_cast<std::uint32_t>(Cell.Y - fixedRows_ + 1), selection_);
    RepaintRows(selection_);
    DoSelection(this);
    return true;
}

void TZokCustomList::ToggleRowSelection(TListCoord Cell)
{
    if (Cell.Y < fixedRows_ || Cell.Y >= rowCount_)
        return;
    actionMode_ = 0;
    TListOptions options = options_;
    SetOptions(options.Include(goRangeSelect).Exclude(goEditing));
    RepaintRows(selection_);
    const auto donnee = static_cast<std::uint32_t>(Cell.Y - fixedRows_ + 1);
    if (!ExclureDeLongset(donnee, selection_) && RequeteSelection(Cell))
        InclureDansLongset(donnee, selection_);
    RepaintRows(selection_);
    DoSelection(this);
}

void TZokCustomList::ExtendRowSelection(TListCoord Cell)
{
    if (Cell.Y < fixedRows_ || Cell.Y >= rowCount_)
        return;
    const auto donnee = static_cast<std::uint32_t>(Cell.Y - fixedRows_ + 1);
    std::uint32_t position = 0;
    if (selection_.Nombre == 0 || ChercherDansLongset(donnee, selection_, position))
        return;
    const std::uint32_t premier = selection_.Elements[0];
    const std::uint32_t dernier = selection_.Elements[selection_.Nombre - 1];
    // Selected rows the owner has since removed do not stretch the range
    // past the rows that exist.
    const auto nombreDonnees = static_cast<std::uint32_t>(rowCount_ - fixedRows_);
    const std::uint32_t debut = donnee > dernier ? premier : donnee;
    const std::uint32_t fin = std::min(donnee > dernier ? donnee : dernier, nombreDonnees);

    RepaintRows(selection_);
    ViderLongset(selection_);
    // Gathered first and stored in one go: the set grows five slots at a
    // time, which row after row would copy a long range over and over.
    std::vector<std::uint32_t> lignes;
    if (fin >= debut)
        lignes.reserve(fin - debut + 1);
    for (std::uint32_t r = debut; r <= fin; ++r) {
        if (RequeteSelection(TListCoord{Cell.X, static_cast<std::int32_t>(r) + fixedRows_ - 1}))
            lignes.push_back(r);
    }
    if (!lignes.empty()) {
        TypeLongset plage;
        plage.Nombre = static_cast<std::uint32_t>(lignes.size());
        plage.Capacite = plage.Nombre;
        plage.Elements = lignes.data();
        LibererLongset(selection_);
        CopierLongset(plage, selection_);
    }
    RepaintRows(selection_);
    DoSelection(this);
}

// ---------------------------------------------------------------------------
// Keyboard

void TZokCustomList::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
    if (!AcceptsKey(Key, Shift))
        Key = 0;

    const TListShape forme = Forme();
    const TListDrawInfo info = geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight());
    const std::int32_t page = geometrie::PageSize(forme, info).Rows;
    TListCoord nouveauCourant = current_;
    TListCoord nouveauCoin = topLeft_;
    bool selectionner = false;

    if ((Shift & ssCtrl) != 0) {
        switch (Key) {
        case VK_PRIOR: nouveauCourant.Y = topLeft_.Y; break;
        case VK_NEXT: nouveauCourant.Y = info.LastFullRow; break;
        case VK_END: nouveauCourant = TListCoord{colCount_ - 1, rowCount_ - 1}; break;
        case VK_HOME: nouveauCourant = TListCoord{fixedCols_, fixedRows_}; break;
        case VK_UP: nouveauCoin.Y = Borner(std::int64_t{nouveauCoin.Y} - 1, 0, rowCount_); break;
        case VK_DOWN: nouveauCoin.Y = Borner(std::int64_t{nouveauCoin.Y} + 1, 0, rowCount_); break;
        default: break;
        }
    } else {
        // The keys move from the first selected row, not from Current; a
        // selected row the owner removed may lie past the last row, hence
        // 64 bits until the target is clamped.
        std::int64_t y = current_.Y;
        if (selection_.Nombre > 0)
            y = std::int64_t{selection_.Elements[0]} + fixedRows_ - 1;
        const std::int64_t derniere = std::int64_t{rowCount_} - 1;
        switch (Key) {
        case VK_ESCAPE:
            if (CanEdit() && current_.Y == 1)
                DoSelection(this);
            break;
        case VK_PRIOR:
            y = fixedRows_ + page - 1 < y ? y - page : fixedRows_;
            selectionner = true;
            break;
        case VK_NEXT:
            y = y < derniere - page ? y + page : derniere;
            selectionner = true;
            break;
        case VK_END:
            y = derniere;
            selectionner = true;
            break;
        case VK_HOME:
            y = fixedRows_;
            selectionner = true;
            break;
        case VK_UP:
            if (y > fixedRows_) {
                --y;
                selectionner = true;
            }
            break;
        case VK_DOWN:
            if (y < derniere) {
                ++y;
                selectionner = true;
            }
            break;
        default:
            break;
        }
        nouveauCourant.Y = Borner(y, std::numeric_limits<std::int32_t>::min(), rowCount_);
    }
    finirDeplacementClavier(nouveauCourant, nouveauCoin, selectionner, (Shift & ssShift) == 0, page);
}

void TZokCustomList::KeyPress(QChar& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
    if (Key == QChar(13)) {
        if (CanEdit())
            Key = QChar(0);
        return;
    }
    if (!SurParseur || !(Key.isLetter() || Key.isDigit()) || fixedRows_ >= rowCount_)
        return;
    const std::int32_t page = geometrie::PageSize(Forme(), GetDrawInfo()).Rows;
    TListCoord nouveauCourant = current_;
    if (selection_.Nombre > 0)
        nouveauCourant.Y = Borner(std::int64_t{selection_.Elements[0]} + fixedRows_ - 1,
                                  std::numeric_limits<std::int32_t>::min(), rowCount_);
    // Each key is asked alone: the list keeps no typed prefix.
    const std::int32_t reponse = SurParseur(this, QString(Key));
    bool selectionner = false;
    if (reponse >= 0) {
        const std::int32_t y = Borner(std::int64_t{reponse} + fixedRows_ - 1, fixedRows_, rowCount_ - 1);
        if (y != nouveauCourant.Y) {
            nouveauCourant.Y = y;
            selectionner = true;
        }
    }
    finirDeplacementClavier(nouveauCourant, topLeft_, selectionner, true, page);
}

// The end of a key's move: select, scroll, move the current cell, take the
// focus. Nothing in a list with no data row.
void TZokCustomList::finirDeplacementClavier(TListCoord nouveauCourant, TListCoord nouveauCoin, bool selectionner,
                                             bool deplacerAncre, std::int32_t hauteurPage)
{
    if (fixedRows_ >= rowCount_)
        return;
    if (selectionner) {
        // Only a row that exists is selected, whatever the selection held.
        nouveauCourant.Y = std::clamp(nouveauCourant.Y, fixedRows_, rowCount_ - 1);
        SelectRow(nouveauCourant);
        if (nouveauCourant.Y < nouveauCoin.Y
            || std::int64_t{nouveauCourant.Y} > std::int64_t{nouveauCoin.Y} + hauteurPage - 1)
            nouveauCoin.Y = nouveauCourant.Y;
    }
    // The owner's handlers may have changed the list meanwhile.
    if (fixedRows_ >= rowCount_)
        return;
    const TListShape forme = Forme();
    nouveauCoin = geometrie::ClampTopLeft(forme, geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight()),
                                          nouveauCoin, rowCount_ - 1);
    if (nouveauCoin != topLeft_)
        SetTopLeft(nouveauCoin.X, nouveauCoin.Y);
    geometrie::ClampCell(nouveauCourant, fixedCols_, fixedRows_, colCount_ - 1, rowCount_ - 1);
    if (colCount_ > 0 && (nouveauCourant.X != current_.X || (nouveauCourant.Y != current_.Y && !CanEdit())))
        FocusCell(nouveauCourant.X, nouveauCourant.Y, deplacerAncre);
    if (isVisible() && isEnabled())
        setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Mouse

// A header cell whose column has a hint, in a string list that shows hints;
// never the creation row.
bool TZokCustomList::celluleAIndice(TListCoord cellule) const
{
    if (!showZokHint_ || dynamic_cast<const TZokStringList*>(this) == nullptr)
        return false;
    const std::int32_t enTete = (zokOptions_ & AvecCreation) != 0 ? fixedRows_ - 1 : fixedRows_;
    return cellule.X >= 0 && cellule.Y >= 0 && cellule.Y < enTete && ColumnHasHint(cellule.X + 1);
}

void TZokCustomList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A press on the list ends an open cell edit, as validated, and does
    // nothing more.
    if (ChampSaisie != nullptr) {
        ChampSaisie->FermerSaisie(true);
        return;
    }
    // While an edit procedure runs, a press must start nothing of its own:
    // no selection, no second loop, no drag.
    if (editing_)
        return;
    if (Button == mbLeft && hintShown_)
        return;
    const auto peutPrendreLeFocus = [this] { return isVisible() && isEnabled(); };
    if (peutPrendreLeFocus()) {
        setFocus(Qt::MouseFocusReason);
        if (window()->focusWidget() != this) {
            captured_ = false;
            return;
        }
    }

    const TListCoord cellule = CellAtPoint(X, Y);
    bool deplacementCommence = false;
    // The loops run the owner's edit procedures, which may close the form
    // and free the list.
    const QPointer<TZokCustomList> vivante(this);
    if (Button == mbLeft) {
        TListDrawInfo fixe;
        geometrie::SizingStateAt(Forme(), X, Y, ClientWidth(), ClientHeight(), listState_, sizingIndex_, sizingPos_,
                                 sizingOffset_, fixe);
        if (listState_ != lsNormal) {
            XorSizingLine(GetDrawInfo());
            return;
        }
        if (cellule.Y < 0 || Y > GetDrawInfo().GridBottom)
            return;

        const bool doubleSeul = (Shift & ssDouble) != 0 && (Shift & (ssShift | ssCtrl | ssAlt)) == 0;
        if ((zokOptions_ & AvecModification) != 0 && editable_ && doubleSeul && cellule.Y >= fixedRows_) {
            if (!LigneSelectionnee(cellule.Y))
                SelectRow(cellule);
            RunModification(X, Y);
            if (vivante == nullptr)
                return;
        } else if (cellule.X < fixedCols_ || cellule.Y < fixedRows_) {
            if (LigneDeCreation(cellule.Y) && editable_) {
                RunCreation(X, Y);
                if (vivante == nullptr)
                    return;
            } else {
                if (cellule.X < fixedCols_ && cellule.Y >= fixedRows_ && options_.Contains(goRowMoving)) {
                    listState_ = lsRowMoving;
                    moveIndex_ = movePos_ = cellule.Y;
                } else if (cellule.Y < fixedRows_ && cellule.X >= fixedCols_ && options_.Contains(goColMoving)) {
                    listState_ = lsColMoving;
                    moveIndex_ = movePos_ = cellule.X;
                }
                if (listState_ == lsRowMoving || listState_ == lsColMoving) {
                    XorMoveLine();
                    deplacementCommence = true;
                }
            }
        } else {
            actionMode_ = 0;
            TListOptions options = options_;
            SetOptions(options.Include(goRangeSelect).Exclude(goEditing));
            const bool multi = (zokOptions_ & AvecMultiSelec) != 0;
            if ((Shift & ssCtrl) != 0 && (Shift & ssAlt) != 0) {
                if ((zokOptions_ & AvecDeplacement) != 0) {
                    actionMode_ = AvecDeplacement;
                    StartPressTimer(X, Y);
                }
            } else if ((Shift & ssShift) != 0 && multi) {
                ExtendRowSelection(cellule);
            } else if (((Shift & ssCtrl) != 0 || (zokOptions_ & AvecToggle) != 0) && multi) {
                ToggleRowSelection(cellule);
            } else {
                // A row the owner would not let be selected is not one it
                // should see dragged out either.
                const bool choisie = SelectRow(cellule);
                if (editable_ && (zokOptions_ & AvecSuppression) != 0
                    && (choisie || (zokOptions_ & SansSelection) != 0)) {
                    actionMode_ = AvecSuppression;
                    StartPressTimer(X, Y);
                }
            }
            if (OnClick)
                OnClick(this);
        }
    } else if (Button == mbRight && celluleAIndice(cellule)) {
        PrendreLeFantome(true);
        CreateHintGhost(this);
        if (Fantome != nullptr) {
            const TListColumn* colonne = Column(ColumnIdAt(cellule.X + 1));
            Fantome->SetCaption(colonne != nullptr ? colonne->Hint : QString());
            Fantome->raise();
            // The corner of the cell just below the header cell.
            const TRect r = CellRect(cellule.X, cellule.Y);
            const QPoint coin = Client()->mapToGlobal(QPoint(r.Left, r.Bottom + Forme().HorzLineWidth()));
            PlaceGhost(platform::TPoint{coin.x(), coin.y()}, true);
            captured_ = true;
            Fantome->show();
            hintShown_ = true;
        }
    }

    if (window()->isVisible() && peutPrendreLeFocus() && !hintShown_)
        setFocus(Qt::MouseFocusReason);
    if (OnMouseDown) {
        try {
            OnMouseDown(this, Button, Shift, X, Y);
        } catch (...) {
            // The move ends with its line. Move lines are kept and drawn at
            // every paint until erased: a move going on without its line
            // would leave lines behind that nothing erases.
            if (deplacementCommence) {
                XorMoveLine();
                listState_ = lsNormal;
            }
            throw;
        }
    }
}

void TZokCustomList::MouseMove(TShiftState Shift, int X, int Y)
{
    const TListCoord cellule = CellAtPoint(X, Y);
    const bool dimensionOuDeplacement = listState_ >= lsRowSizing && listState_ <= lsColMoving;
    if (cellule.X == -1 && !pressTimer_ && !ghostDragging_ && !hintShown_ && !dimensionOuDeplacement)
        captured_ = false;

    const QPoint ecran = Client()->mapToGlobal(QPoint(X, Y));
    if (ghostDragging_) {
        DragMove(X, Y, platform::TPoint{ecran.x(), ecran.y()});
        return;
    }
    if (pressTimer_ && (Shift & ssLeft) == 0) {
        // The release went elsewhere: the press is over, whatever the move.
        LibererPressTimer();
    } else if (pressTimer_) {
        // The ghost's colour, when the drag starts, is that of where the
        // pointer is then.
        pointeurFantome_ = platform::TPoint{X, Y};
        if (std::abs(ecran.x() - pressTimer_->PressPoint.X) > SeuilGlissement
            || std::abs(ecran.y() - pressTimer_->PressPoint.Y) > SeuilGlissement) {
            StartGhostDrag();
            return;
        }
    }

    switch (listState_) {
    case lsRowSizing:
    case lsColSizing: {
        const TListDrawInfo info = GetDrawInfo();
        XorSizingLine(info);
        sizingPos_ = (listState_ == lsRowSizing ? Y : X) + sizingOffset_;
        XorSizingLine(info);
        break;
    }
    case lsRowMoving:
    case lsColMoving: {
        const TListCoord sous = CellAtPoint(std::clamp(X, 0, std::max(ClientWidth() - 1, 0)),
                                            std::clamp(Y, 0, std::max(ClientHeight() - 1, 0)));
        const std::int32_t position = listState_ == lsRowMoving ? sous.Y : sous.X;
        const std::int32_t premiere = listState_ == lsRowMoving ? fixedRows_ : fixedCols_;
        if (position != movePos_ && position >= premiere) {
            XorMoveLine();
            movePos_ = position;
            XorMoveLine();
        }
        break;
    }
    default:
        if (auto* chaine = dynamic_cast<TZokStringList*>(this); chaine != nullptr && showZokHint_) {
            if (celluleAIndice(cellule)) {
                if (cursor_ != chaine->hintCursor_) {
                    chaine->savedCursor_ = cursor_;
                    SetCursor(chaine->hintCursor_);
                }
            } else {
                SetCursor(chaine->savedCursor_);
            }
        }
        break;
    }
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TZokCustomList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    LibererPressTimer();
    if (Button == mbRight && hintShown_) {
        captured_ = false;
        LacherLeFantome();
        hintShown_ = false;
        return;
    }
    if (ghostDragging_) {
        // Only a deletion or move press ends as a drop; anything else left a
        // stray drag state behind, which is dropped. This is the guard of
        // every drop: DragRelease, called only from here, just carries it out.
        if (actionMode_ == AvecSuppression || actionMode_ == AvecDeplacement) {
            const QPointer<TZokCustomList> vivante(this);
            DragRelease(Button, Shift, X, Y);
            if (vivante != nullptr && OnMouseUp)
                OnMouseUp(this, Button, Shift, X, Y);
            return;
        }
        CancelDrag();
    }
    // Sizing and moving belong to the left button: another button's release
    // leaves them under way.
    if (Button != mbLeft) {
        if (OnMouseUp)
            OnMouseUp(this, Button, Shift, X, Y);
        return;
    }
    // The owner's handlers may free the list (its form closes on the click).
    struct Repos {
        QPointer<TZokCustomList> liste;
        ~Repos()
        {
            if (liste != nullptr)
                liste->listState_ = lsNormal;
        }
    } repos{this};

    const TListShape forme = Forme();
    const TListDrawInfo info = geometrie::GetDrawInfoFor(forme, ClientWidth(), ClientHeight());
    switch (listState_) {
    case lsColSizing: {
        XorSizingLine(info);
        std::int64_t largeur = std::int64_t{sizingPos_} - info.FixedWidth;
        for (std::int32_t c = topLeft_.X; c < sizingIndex_; ++c)
            largeur -= forme.ColWidth(c) + info.VertLineWidth;
        // A column the mouse squeezed to 1 pixel or less keeps its width.
        if (largeur > 1)
            SetColWidths(sizingIndex_, Borner(largeur, 0, std::numeric_limits<std::int32_t>::max()));
        break;
    }
    case lsRowSizing: {
        XorSizingLine(info);
        std::int64_t hauteur = std::int64_t{sizingPos_} - info.FixedHeight;
        for (std::int32_t r = topLeft_.Y; r < sizingIndex_; ++r)
            hauteur -= forme.RowHeight(r) + info.HorzLineWidth;
        if (hauteur > 1)
            SetRowHeights(sizingIndex_, Borner(hauteur, 0, std::numeric_limits<std::int32_t>::max()));
        break;
    }
    case lsColMoving:
        XorMoveLine();
        if (movePos_ != moveIndex_) {
            MoveSizeEntry(colWidths_, moveIndex_, movePos_);
            current_.X = geometrie::MovedIndex(current_.X, moveIndex_, movePos_);
            anchor_.X = geometrie::MovedIndex(anchor_.X, moveIndex_, movePos_);
            // Every cell between the two places shows another column now.
            Client()->update();
            ColumnMoved(moveIndex_, movePos_);
            ColWidthsChanged();
        }
        break;
    case lsRowMoving:
        XorMoveLine();
        if (movePos_ != moveIndex_) {
            if (!rowHeights_.empty()) {
                MoveSizeEntry(rowHeights_, moveIndex_, movePos_);
                RowHeightsChanged();
            }
            current_.Y = geometrie::MovedIndex(current_.Y, moveIndex_, movePos_);
            anchor_.Y = geometrie::MovedIndex(anchor_.Y, moveIndex_, movePos_);
            Client()->update();
            RowMoved(moveIndex_, movePos_);
        }
        break;
    default:
        break;
    }
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------
// Wheel

// A notch scrolls the desktop's wheel step in rows, through the bar's own
// line codes: the same steps whatever the row count, and nothing while an
// edit procedure runs.
bool TZokCustomList::molette(int bar, QWheelEvent* evenement)
{
    const int delta = evenement->angleDelta().y();
    if (delta == 0)
        return false;
    resteMolette_ += delta;
    const int crans = resteMolette_ / UnCranDeMolette;
    resteMolette_ -= crans * UnCranDeMolette;
    if (crans == 0 || editing_)
        return true;
    const int action = crans > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd;
    const int pas = std::abs(crans) * std::max(QApplication::wheelScrollLines(), 1);
    SansTraverserLaBoucle("la molette", [&] {
        for (int i = 0; i < pas; ++i)
            reponseBarre(bar, action);
    });
    return true;
}

bool TZokCustomList::eventFilter(QObject* objet, QEvent* evenement)
{
    if (evenement->type() == QEvent::Wheel) {
        for (int bar = 0; bar < 2; ++bar) {
            if (objet == barres_[bar]) {
                molette(bar, static_cast<QWheelEvent*>(evenement));
                // Never the bar's own wheel: it turns a notch into a thumb
                // position, a fraction of the whole list.
                return true;
            }
        }
    }
    return QWidget::eventFilter(objet, evenement);
}

// ---------------------------------------------------------------------------
// Events of the client area and keys of the list

bool TZokCustomList::evenementSouris(QEvent* evenement)
{
    const auto* souris = static_cast<const QMouseEvent*>(evenement);
    const QPoint point = souris->position().toPoint();
    const TMouseButton bouton = BoutonSouris(souris->button());
    const TShiftState shift = EtatShift(souris->modifiers(), souris->buttons());
    const bool dehors = !Client()->rect().contains(point);
    const QPointer<TZokCustomList> vivante(this);
    switch (evenement->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        captured_ = true;
        const TShiftState etat =
            evenement->type() == QEvent::MouseButtonDblClick ? static_cast<TShiftState>(shift | ssDouble) : shift;
        SansTraverserLaBoucle("l'appui", [&] { MouseDown(bouton, etat, point.x(), point.y()); });
        break;
    }
    case QEvent::MouseMove:
        // Qt keeps the mouse until the release; a press that gave it up
        // sees nothing more outside the list.
        if (!captured_ && dehors)
            break;
        SansTraverserLaBoucle("le mouvement", [&] { MouseMove(shift, point.x(), point.y()); });
        break;
    case QEvent::MouseButtonRelease:
        if (captured_ || !dehors)
            SansTraverserLaBoucle("le relâchement", [&] { MouseUp(bouton, shift, point.x(), point.y()); });
        if (vivante != nullptr && souris->buttons() == Qt::NoButton)
            captured_ = false;
        break;
    default:
        return false;
    }
    return true;
}

bool TZokCustomList::evenementClavier(QKeyEvent* evenement)
{
    const int touche = evenement->key();
    const bool tabulation = touche == Qt::Key_Tab || touche == Qt::Key_Backtab;
    // Tab moves the focus on unless the list takes it.
    if (tabulation && !options_.Contains(goTabs))
        return false;
    const bool entree = touche == Qt::Key_Return || touche == Qt::Key_Enter;
    const bool toucheDeDialogue = entree || touche == Qt::Key_Escape;
    // The form's default and cancel buttons see Enter and Escape first,
    // unless the list wants Enter itself (while it edits).
    const bool voulue = entree && options_.Contains(goEditing);
    if (toucheDeDialogue && !voulue && DistribuerToucheDialogue(window(), evenement))
        return true;

    std::uint16_t code = ToucheVirtuelle(touche);
    const TShiftState shift = EtatShift(evenement->modifiers(), Qt::NoButton);
    SansTraverserLaBoucle("la touche", [&] { KeyDown(code, shift); });
    bool entreeGardee = false;
    for (QChar caractere : evenement->text()) {
        SansTraverserLaBoucle("le caractère", [&] { KeyPress(caractere); });
        if (toucheDeDialogue && caractere == QChar(0))
            entreeGardee = true;
    }
    // Enter and Escape go on to the form unless the list used Enter up.
    return !toucheDeDialogue || entreeGardee;
}

bool TZokCustomList::ClientEvent(QEvent* evenement)
{
    switch (evenement->type()) {
    case QEvent::MouseMove: {
        const auto* souris = static_cast<const QMouseEvent*>(evenement);
        const QPoint ecran = souris->globalPosition().toPoint();
        hitPoint_ = platform::TPoint{ecran.x(), ecran.y()};
        SansTraverserLaBoucle("le curseur", [&] { montrerCurseur(souris->position().toPoint()); });
        return evenementSouris(evenement);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        return evenementSouris(evenement);
    case QEvent::Wheel:
        return molette(1, static_cast<QWheelEvent*>(evenement));
    case QEvent::Paint:
        peindreClient(static_cast<QPaintEvent*>(evenement));
        return true;
    default:
        return false;
    }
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
    Client()->setCursor(CurseurEcran(numero));
}

} // namespace orvane
