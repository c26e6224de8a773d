#include "platform/Formes.h"

#include "platform/Couleurs.h"
#include "platform/Polices.h"

#include <QDialog>
#include <QLabel>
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

void PeindreFondDeForme(QWidget* Forme)
{
    QPalette Palette = Forme->palette();
    Palette.setColor(QPalette::Window, VersQColor(clBtnFace));
    Forme->setPalette(Palette);
    Forme->setAutoFillBackground(true);
}

QLabel* CreerLabel(QWidget* Parent, const QRect& Place, const QString& Texte, const TFont& Police,
                   Qt::Alignment Alignement, bool RetourLigne)
{
    auto* Label = new QLabel(Texte, Parent);
    Label->setGeometry(Place);
    Label->setFont(Police.VersQFont());
    QPalette Palette = Label->palette();
    Palette.setColor(QPalette::WindowText, VersQColor(Police.Color()));
    Label->setPalette(Palette);
    Label->setAlignment(Alignement | Qt::AlignTop);
    Label->setWordWrap(RetourLigne);
    Label->setTextFormat(Qt::PlainText);
    Label->setContentsMargins(0, 0, 0, 0);
    return Label;
}

} // namespace orvane::platform
