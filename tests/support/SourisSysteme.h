#pragma once

#include <QEvent>
#include <QPoint>

class QWidget;

namespace orvane::test {

// A mouse event sent as the window system sends one: to the window that
// holds Widget, at Point (Widget's coordinates), so that Qt does with it what
// it does with the user's mouse: it tracks the buttons held
// (QGuiApplication::mouseButtons), gives the event to the widget under the
// point or to the one a press went to, and drops a press or release aimed at
// a window that a modal window blocks. Each event comes well after the one
// before, so two presses never make a double click. Widget's window must be
// shown.
void SourisSysteme(QWidget* Widget, QEvent::Type Type, QPoint Point, Qt::MouseButton Bouton,
                   Qt::MouseButtons Boutons, Qt::KeyboardModifiers Touches = Qt::NoModifier);

} // namespace orvane::test
