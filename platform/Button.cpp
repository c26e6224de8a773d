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
    const bool Entree = Touche == Qt::Key_Return || Touche == Qt::Key_Enter;
    if (Entree && (Evenement->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        Evenement->accept();
        return;
    }
    QPushButton::keyPressEvent(Evenement);
}

} // namespace orvane::platform
