#include "support/ToucheSysteme.h"

#include <QWidget>
#include <QWindow>

// The entry of the window system's key events that Qt's own test library
// uses; Qt Gui exports it.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace orvane::test {

void ToucheSysteme(QWidget* Widget, QEvent::Type Type, int Touche, Qt::KeyboardModifiers Touches,
                   const QString& Texte)
{
    qt_handleKeyEvent(Widget->window()->windowHandle(), Type, Touche, Touches, Texte, false, 1);
}

} // namespace orvane::test
