#pragma once

#include <QEvent>
#include <QString>

class QWidget;

namespace orvane::test {

// A key event sent as the window system sends one: to the window that holds
// Widget, which gives it to its focus widget, so that Qt does with it what it
// does with the user's keys; Qt then takes Touches as the modifiers held
// (QGuiApplication::keyboardModifiers), which is also what the offscreen
// platform answers when asked for the keyboard's state. A press may come
// without its release, as when the window manager takes the rest of the
// keys. Widget's window must be shown.
void ToucheSysteme(QWidget* Widget, QEvent::Type Type, int Touche, Qt::KeyboardModifiers Touches = Qt::NoModifier,
                   const QString& Texte = {});

} // namespace orvane::test
