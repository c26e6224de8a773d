/*
 * Builds the hidden top-level form that owns an entry-field controller. The controller is parented
 * to the form, so Qt deletes it with the form, and only its "Default" table starts active.
 */
#include "components/FicSaisi.h"

namespace orvane {

TFicheSaisies* FicheSaisies = nullptr;

TFicheSaisies::TFicheSaisies(QWidget* AOwner) : QWidget(AOwner, Qt::Window)
{
    setObjectName(QStringLiteral("FicheSaisies"));
    setWindowTitle(QStringLiteral("FicheSaisies"));
    resize(179, 74);

    Controleur = new platform::ControleurChamp(this);
    Controleur->setObjectName(QStringLiteral("Controleur"));
    Controleur->Tables = {
        {QStringLiteral("Default"), true},
        {QStringLiteral("WordStar"), false},
        {QStringLiteral("Grid"), false},
    };
}

} // namespace orvane
