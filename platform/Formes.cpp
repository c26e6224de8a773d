#include "platform/Formes.h"

#include <QDialog>
#include <QWidget>

namespace orvane::platform {

QWidget* FormeDe(QWidget* controle)
{
    return controle != nullptr ? controle->window() : nullptr;
}

bool DefinirResultatModal(QWidget* controle, TModalResult resultat)
{
    auto* dialogue = qobject_cast<QDialog*>(FormeDe(controle));
    if (dialogue == nullptr)
        return false;
    if (resultat == mrNone)
        dialogue->setResult(mrNone);
    else if (dialogue->isVisible())
        dialogue->done(resultat);
    else
        dialogue->setResult(resultat);
    return true;
}

} // namespace orvane::platform
