#pragma once

#include "platform/Couleurs.h"
#include "platform/Formes.h"
#include "platform/Geometrie.h"
#include "platform/Polices.h"

#include <QLabel>
#include <QWidget>

#include <cstdint>

namespace orvane {

class TZokCustomList;

enum class TPanelBevel { bvNone, bvLowered, bvRaised };

// The class library's panel as the server's forms use it: an outer bevel, a
// border in the panel's colour, an inner bevel, then the face. Children are
// placed in the panel's own coordinates, bevels included.
class TPanel : public QWidget {
public:
    explicit TPanel(QWidget* Parent = nullptr);

    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel Valeur);
    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel Valeur);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Valeur);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Valeur);
    platform::TColor Color() const { return FColor; }
    void SetColor(platform::TColor Valeur);

protected:
    bool event(QEvent* Evenement) override;
    void paintEvent(QPaintEvent* Evenement) override;

private:
    TPanelBevel FBevelOuter = TPanelBevel::bvRaised;
    TPanelBevel FBevelInner = TPanelBevel::bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    platform::TColor FColor = platform::clBtnFace;
};

// The form helpers live with the platform layer, where the login dialog
// reaches them too.
using platform::CreerLabel;
using platform::PeindreFondDeForme;

// A font of the forms, its height given in pixels as the layouts give it.
platform::TFont PoliceEnPixels(const char* Nom, int Hauteur, platform::TFontStyles Style, platform::TColor Couleur);

// Writes one cell of a row list as every list of the program does: bold,
// margins of 2, the canvas's font style given back afterwards.
void EcrireEnGras(TZokCustomList* Liste, const platform::TRect& Rect, const QString& Texte, std::uint16_t Format);

} // namespace orvane
