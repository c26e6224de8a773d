#pragma once

#include "platform/ChampSimple.h"

#include <QWidget>

namespace orvane {

// The hidden form that holds an entry-field controller for the whole run.
// The program makes it after its main window and never shows it; nothing
// reads it.
class TFicheSaisies : public QWidget {
public:
    explicit TFicheSaisies(QWidget* AOwner = nullptr);

    // Command tables "Default" (active), "WordStar" and "Grid" (inactive).
    // Owned by the form.
    platform::ControleurChamp* Controleur = nullptr;
};

// The form the program made, nullptr before and after.
extern TFicheSaisies* FicheSaisies;

} // namespace orvane
