#include "platform/Button.h"

#include <QKeyEvent>

namespace orvane::platform {

TButton::TButton(const QString& Caption, QWidget* Parent)
    : QPushButton(Caption, Parent)
{
}

void TButton::keyPressEvent(QKeyEvent* Evenement)
{
    const int Touche = Evenement->key();
    if (Touche == Qt::Key_Return || Touche == Qt::Key_Enter) {
        // With Shift, Ctrl or Alt it presses nothing, though Qt's own
        // auto-default button would take it.
        if ((Evenement->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            Evenement->ignore();
            return;
        }
        click();
        Evenement->accept();
        return;
    }
    QPushButton::keyPressEvent(Evenement);
}

} // namespace orvane::platform
