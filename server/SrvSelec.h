#pragma once

// The pick list: a small window that offers a list of choices beside a
// place on the screen and waits, in an event loop of its own, until the user
// confirms a row (1, OK) or gives up (2, Cancel). It is made once at start-up
// and reused: the caller sets its caption, its buttons' captions and its
// list's columns and options, then calls AfficherSelection, and after OK
// reads the choice from the list's selection.
//
// It never disables another window: shown as a child of the window that
// opens it, it is not blocked by that window's modality, and it gives up as
// soon as another window of the program becomes active.

#include "components/Vclliste.h"
#include "platform/Button.h"
#include "platform/Formes.h"
#include "platform/Geometrie.h"

#include <QSet>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <functional>

class QEventLoop;
class QKeyEvent;

namespace orvane {

class TPanel;

// The system metrics the window is sized with: the height of a caption (C),
// the width and height of a dialog frame (Fx, Fy) and the width of a
// vertical scroll bar (V).
struct MetriquesFenetre {
    std::int32_t HauteurTitre = 19;
    std::int32_t CadreX = 3;
    std::int32_t CadreY = 3;
    std::int32_t LargeurBarre = ListScrollBarSize;
};

// What the sizing reads: the window's top (screen coordinates, frame
// included), the list's row count and row height, the sum of its columns'
// widths, the height of the button panel, the metrics and the screen's
// height.
struct EntreeTailleSelection {
    std::int32_t Top = 0;
    std::int32_t RowCount = 0;
    std::int32_t DefaultRowHeight = 17;
    std::int32_t LargeurColonnes = 0;
    std::int32_t HauteurPanneau = 0;
    MetriquesFenetre Metriques;
    std::int32_t HauteurEcran = 0;
};

// The window's outer size (frame included, as the class library counts a
// window's Width and Height) and where its parts lie in its client area:
// the list at (0, 0), the panel below it as wide as the list, the two
// buttons side by side in the panel.
struct DispositionSelection {
    std::int32_t Largeur = 0;
    std::int32_t Hauteur = 0;
    std::int32_t LargeurListe = 0;
    std::int32_t HauteurListe = 0;
    std::int32_t HautPanneau = 0;
    std::int32_t LargeurAnnuler = 0; // BoutonValider starts where it ends
    std::int32_t LargeurValider = 0;

    friend bool operator==(const DispositionSelection&, const DispositionSelection&) = default;
};

// The window never stays lower than this.
inline constexpr std::int32_t HauteurMinimaleSelection = 200;

// The height the rows ask for, kept within two thirds of the screen and
// below its bottom edge (90 when hardly any room is left).
std::int32_t HauteurSelection(const EntreeTailleSelection& E);

// The layout for an outer height: raised to the minimum, the list as wide
// as its columns (and a scroll bar when its rows do not fit), the window as
// wide as the list.
DispositionSelection DispositionPourHauteur(std::int32_t Hauteur, const EntreeTailleSelection& E);

// Both: what the window becomes for its rows.
DispositionSelection CalculerTailleFenetre(const EntreeTailleSelection& E);

// Where the window opens beside Ancre (screen coordinates) and how large:
// above the anchor's top by 12 pixels when that top is above 0 (else its
// top stays), to the right of the anchor when it fits, else to its left,
// else centred on the screen; a left edge of 0 in the anchor keeps the
// window's left edge. A window that would run past the bottom of the screen
// at its present height is centred too.
struct PlacementSelection {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    bool Centree = false;
    DispositionSelection Disposition;

    friend bool operator==(const PlacementSelection&, const PlacementSelection&) = default;
};
PlacementSelection PlacerSelection(const platform::TRect& Ancre, std::int32_t Left, std::int32_t Top,
                                   std::int32_t HauteurPresente, EntreeTailleSelection E, QSize Ecran);

class TSrvFicheSelection : public QWidget {
    Q_OBJECT
public:
    using TValidation = std::function<bool()>;
    using TParseur = std::function<std::int32_t(const QString& Chaine)>;

    explicit TSrvFicheSelection(QWidget* AOwner = nullptr);
    ~TSrvFicheSelection() override;

    TZokStringList* SrvListeSelection = nullptr;
    TPanel* PanelBoutons = nullptr;
    platform::TButton* BoutonAnnuler = nullptr;
    platform::TButton* BoutonValider = nullptr;

    // The hooks of the call under way.
    TValidation ValidationSelection;
    TParseur ParseurSelection;

    // Shows the list with NbLignes rows beside Ancre and waits for the
    // user's answer: 1 (OK) or 2 (Cancel), or 0 when the list is empty and
    // AutoriserVide is false (the user is told). The window is shown as a
    // child of Proprietaire (by default the active modal window, else the
    // active window) for the time of the call.
    std::int32_t AfficherSelection(const platform::TRect& Ancre, std::int32_t NbLignes, TValidation Validation,
                                   TParseur Parseur, bool AutoriserVide, QWidget* Proprietaire = nullptr);

    void CalculTailleFenetre();

    // The form's modal result: 0 while the user has not answered.
    platform::TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(platform::TModalResult Valeur);
    // Whether AfficherSelection is waiting for the user's answer.
    bool EnAttente() const { return FBoucle != nullptr; }

    // The class library's outer Width, Height, Left and Top.
    std::int32_t Largeur() const;
    std::int32_t Hauteur() const;

    // Tests impose metrics and a screen size; an empty size means the
    // primary screen.
    MetriquesFenetre Metriques;
    QSize EcranImpose;
    QSize TailleEcran() const;

    void FormShow();
    void FormResize();
    void FormDeactivate();
    void FormHide();
    void BoutonAnnulerClick();
    void BoutonValiderClick();
    void SrvListeSelectionClick(QObject* Sender);
    void SrvListeSelectionKeyPress(QObject* Sender, QChar& Key);
    bool SrvListeSelectionSurRequeteModification(TZokCustomList* Sender, TListCoord Cellule);
    void SrvListeSelectionSurModification(TZokCustomList* Sender);
    std::int32_t SrvListeSelectionSurParseur(TZokCustomList* Sender, const QString& Chaine);

signals:
    // The pick list gave up because another window of the program took the
    // activation (FormDeactivate answered Cancel). ParUnePression: a press on
    // that window may have taken it, a press that the window manager hands
    // over after the activation. Not when the pick list had been minimised,
    // nor when the window manager had taken the keyboard for a shortcut of
    // its own: a modifier went down in the pick list, its release never came,
    // and no modifier is down any more; either holds until the user's next
    // use of the pointer.
    void Desactivee(bool ParUnePression);

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;
    void changeEvent(QEvent* Evenement) override;
    void keyPressEvent(QKeyEvent* Evenement) override;
    void showEvent(QShowEvent* Evenement) override;
    void hideEvent(QHideEvent* Evenement) override;
    void resizeEvent(QResizeEvent* Evenement) override;

private:
    EntreeTailleSelection Entree() const;
    void Appliquer(const DispositionSelection& D);
    void Rattacher(QWidget* Proprietaire);
    void TerminerAttente();
    bool ParUnePression() const;
    void NoterTouche(const QObject* Objet, const QKeyEvent* Touche);

    // The parent given at creation, which the window goes back to after each
    // use.
    QWidget* FProprietaire = nullptr;
    platform::TModalResult FModalResult = platform::mrNone;
    // This showing has had the activation.
    bool FActivee = false;
    QEventLoop* FBoucle = nullptr;
    // Minimised since it last had the activation or the user last used the
    // pointer.
    bool FMinimisee = false;
    // The modifier keys pressed in this window during this showing whose
    // release has not come, while no later input says they are up.
    QSet<quint64> FModificateursEnfonces;
};

// The one pick list of the program, made by the program body after the
// main window; none before and after the run.
extern TSrvFicheSelection* SrvFicheSelection;

// The edit procedure that a caller gives to the pick list's column, so that
// the list's modification loop (a double click) confirms the row and ends.
void ValiderLigneSelection(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow, std::int32_t& Pas,
                           bool& Continuer);

inline constexpr const char* MessageSelectionVide = "Pas d'élément correspondant à la sélection";
inline constexpr std::int32_t HauteurPanneauBoutons = 27;

} // namespace orvane
