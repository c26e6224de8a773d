#pragma once

// The in-place cell editor: one cell of a row list edited in a field laid
// over the cell, in a nested event loop that ends with Enter, Escape, the
// focus going elsewhere, or a press on the list (FermerSaisie). At most one
// edit is open at a time.
//
// EtatSaisie tells how the last edit ended; the edit procedures of the lists
// read it after the call:
//   SaisieValidee     Enter (under the Obligatoire rule), or FermerSaisie(true)
//   SaisieNonValidee  Escape, the focus lost, FermerSaisie refusing, an edit
//                     that could not stay open (a second edit, a cell with no
//                     room on screen, a list not shown or hidden meanwhile,
//                     its window too, the application quitting, the field or
//                     the list destroyed)
//   SaisieException   an exception in the edit (the edit procedures then
//                     offer the same cell again), or the edit could not be
//                     opened (then with SaisieNonValidee as well, so that no
//                     edit procedure retries a cell for ever)
// Only this unit writes it.

#include "platform/ChampSimple.h"
#include "platform/Geometrie.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

class QObject;

namespace orvane {

class TZokCustomList;

inline constexpr std::uint8_t SaisieValidee = 1;    // bit 0
inline constexpr std::uint8_t SaisieNonValidee = 2; // bit 1
inline constexpr std::uint8_t SaisieException = 4;  // bit 2
extern std::uint8_t EtatSaisie;

class TChampsSaisieSimple;
// The field of the edit under way, nullptr otherwise.
extern TChampsSaisieSimple* ChampSaisie;

// Edits cell (ACol, ARow) of Liste. True when the user validated: Texte is
// then the new text without its leading and trailing blanks. False
// otherwise, Texte unchanged. LongueurMax (1 to 255) bounds what is typed;
// a longer Texte is shown whole. SelectionAuto selects the whole text on
// entry, else the caret is at the start. With Obligatoire, Enter on a blank
// field does nothing. A cell off screen is brought into view first.
bool SaisirCellule(TZokCustomList* Liste, std::uint8_t TypeDonnee, std::int32_t ACol, std::int32_t ARow,
                   std::int32_t LongueurMax, bool SelectionAuto, bool Obligatoire, QString& Texte);
// The same with every character shown as '*' and nothing selected on entry.
bool SaisirCelluleMotDePasse(TZokCustomList* Liste, std::uint8_t TypeDonnee, std::int32_t ACol, std::int32_t ARow,
                             std::int32_t LongueurMax, bool Obligatoire, QString& Texte);
// True while an edit's field is shown.
bool SaisieEnCours();

// The application's exception handler while an edit is open: the edit ends
// with SaisieException, and E is shown as the application shows exceptions.
void SurExceptionSaisie(QObject* Sender, const std::exception& E);

// The field of an edit. Its owner is the list; it lies on the list's client
// area, where the list's cell rectangles are measured.
class TChampsSaisieSimple : public platform::ChampSimple {
public:
    // Hidden, no selection of the whole text on entry, a controller of its
    // own, a border only with AvecBord; EtatSaisie := 0.
    TChampsSaisieSimple(TZokCustomList* AOwner, bool AvecBord);
    ~TChampsSaisieSimple() override;

    // Enter (and FermerSaisie(true)) refused while the text is blank.
    bool Obligatoire = false;

    // Lays the field over R (client pixels of the list), its width and
    // height one less so that the cell's grid lines stay visible, and gives
    // it the focus. An empty R hides it.
    void PlacerChamp(const platform::TRect& R, bool Redessiner);
    // Ends the edit from outside: validated when Accepter is set and the
    // Obligatoire rule allows it (as Enter would), else not validated.
    void FermerSaisie(bool Accepter);

    // How this field's edit stands, in EtatSaisie's bits. Adding bits sets
    // EtatSaisie to the result and calls SurChangementEtat.
    std::uint8_t Etat() const { return etat_; }
    void AjouterEtat(std::uint8_t Bits);
    std::function<void()> SurChangementEtat;

protected:
    void keyPressEvent(QKeyEvent* evenement) override;
    void ToucheEntree() override;
    void ToucheEchap() override;
    void PerteFocus() override;
    void hideEvent(QHideEvent* evenement) override;

private:
    std::unique_ptr<platform::ControleurChamp> controleur_;
    std::uint8_t etat_ = 0;
};

// Tests only: called once an edit has made its field (1), applied its
// settings (2), and placed the field and given it the focus (3). What it
// throws stands for a failure of that step.
extern std::function<void(int Etape)> EssaiEtapeSaisie;

} // namespace orvane
