#include "support/SourisSysteme.h"

#include <QWidget>
#include <QWindow>

// The entry of the window system's mouse events that Qt's own test library
// uses; Qt Gui exports it.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace orvane::test {

void SourisSysteme(QWidget* Widget, QEvent::Type Type, QPoint Point, Qt::MouseButton Bouton,
                   Qt::MouseButtons Boutons, Qt::KeyboardModifiers Touches)
{
    // Far beyond any double-click interval from one event to the next.
    static int Horloge = 0;
    Horloge += 10000;
    QWidget* Fenetre = Widget->window();
    const QPoint DansLaFenetre = Widget->mapTo(Fenetre, Point);
    qt_handleMouseEvent(Fenetre->windowHandle(), QPointF(DansLaFenetre), QPointF(Widget->mapToGlobal(Point)),
                        Boutons, Bouton, Type, Touches, Horloge);
}

} // namespace orvane::test
