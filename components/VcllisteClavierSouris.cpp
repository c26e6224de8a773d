#include "components/Vclliste.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>

namespace orvane {

using platform::TRect;

// ---------------------------------------------------------------------------
// Selection

void TZokCustomList::SelectRow(TListCoord) {}

void TZokCustomList::ToggleRowSelection(TListCoord) {}

void TZokCustomList::ExtendRowSelection(TListCoord) {}

// ---------------------------------------------------------------------------
// Keyboard

void TZokCustomList::KeyDown(std::uint16_t&, TShiftState) {}

void TZokCustomList::KeyPress(QChar&) {}

// ---------------------------------------------------------------------------
// Mouse

void TZokCustomList::MouseDown(TMouseButton, TShiftState, int, int) {}

void TZokCustomList::MouseMove(TShiftState, int, int) {}

void TZokCustomList::MouseUp(TMouseButton, TShiftState, int, int) {}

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

// ---------------------------------------------------------------------------
// Events of the client area

bool TZokCustomList::eventFilter(QObject* objet, QEvent* evenement)
{
    return QWidget::eventFilter(objet, evenement);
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
    peindreClient(static_cast<QPaintEvent*>(evenement));
    return true;
}

} // namespace orvane
