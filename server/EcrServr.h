#pragma once

#include "components/Vclliste.h"
#include "connections/NetCtrls.h"
#include "server/Pointeurs.h"

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;

namespace orvane {

class TPanel;
class TZokTimer;

// What standard error learns of the server's passes, so that a server run
// headless does not fail in silence: one line when passes start failing,
// with what is wrong with the control file, one when what is wrong changes
// while they fail, and one when a pass succeeds again; nothing for each pass.
class SuiviPassages {
public:
    // The line to write after a pass that ran, Reussi or not (Echec: the
    // sentence of what is wrong); none when nothing changed.
    std::optional<QString> Noter(bool Reussi, const QString& Echec);

private:
    bool FEnEchec = false;
    QString FEchec;
};

// The server's main window: every record of the connection table (requests,
// admissions and refusals alike) with its user, workstation, mode and time
// connected. Its timer drives the server pass every 8000 ms and refreshes
// the list after each pass; it refuses to close while any connection record
// remains, however the closing is asked.
//
// The list holds no data: to paint a row it calls back into this window,
// which positions the connection table on the row's record (index 2, by
// user code), and the cell drawers read the table's current record. Painting
// can happen inside any modal loop, so the window puts the table back
// exactly as it found it: record, buffer and status.
class TEcranAccueil : public QMainWindow {
    Q_OBJECT
public:
    explicit TEcranAccueil(QWidget* AOwner = nullptr);
    ~TEcranAccueil() override;

    TPanel* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    TPanel* Panel5 = nullptr;
    QLabel* Label2 = nullptr;
    TZokStringList* ListeConnectes = nullptr;
    TZokTimer* LeTimer = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* Fichier1 = nullptr;
    QAction* Administrationdesutilisateurs1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Quitter1 = nullptr;
    QMenu* Aide1 = nullptr;
    QAction* APropos1 = nullptr;

    void FormCreate();
    void FormShow();
    // Whether the window may close: only when no connection record exists.
    bool FormCloseQuery();
    void FormDestroy();
    void LeTimerTimer();
    void Quitter1Click();
    void APropos1Click();
    // The login of the built-in administrator, then the user administration.
    void Administrationdesutilisateurs1Click();

    void ListeConnectesSurSauverPointeurs(TZokCustomList* Sender);
    bool ListeConnectesSurAccederAuPremier(TZokCustomList* Sender, TListCoord Cellule);
    bool ListeConnectesSurAvancer(TZokCustomList* Sender, TListCoord Cellule);
    void ListeConnectesSurRestaurerPointeurs(TZokCustomList* Sender);

    void AfficherTitre();
    void RafraichirConnectes(std::int32_t Mode);

signals:
    // The window accepted to close: the program's message loop ends.
    void Fermee();

protected:
    void showEvent(QShowEvent* Evenement) override;
    void closeEvent(QCloseEvent* Evenement) override;

private:
    PointeursSauves<TypeConnexion> FPointeurs;
    SuiviPassages FSuiviPassages;
};

// The main window while it exists.
extern TEcranAccueil* EcranAccueil;

inline constexpr std::uint32_t IntervalleLeTimer = 8000;
inline constexpr const char* TitreInitialEcranAccueil = "ServeurOrvane : administration du réseau";
inline constexpr const char* MessageUtilisateursConnectes =
    "Impossible de quitter : des utilisateurs sont encore connectés.";

// The cell drawers of the list's columns: titles on row 0, then the current
// connection record's fields, bold, with margins of 2 pixels.
void DessinerTitreConnectes(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow, platform::TRect& Rect,
                            TListZokDrawState State);
void DessinerCelluleConnectes(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow,
                              platform::TRect& Rect, TListZokDrawState State);

// What the data cell of column ACol (0 to 4) shows for a connection record;
// nothing at all (the list's background stays) for the time connected of a
// record that is not admitted, and for a column beyond the five.
std::optional<QString> TexteConnecte(const TypeConnexion& Connexion, std::int32_t ACol, TypeDateHeure Maintenant);

// Texts of the connected-users list. Both are pure so that the cell drawers
// stay thin and the texts can be checked without painting.

// The "Mode" cell of a connection record in state Etat: what the workstation
// holds or asks for; refusals and unknown states show nothing.
QString TexteMode(std::uint8_t Etat);

// The "Temps de connection" cell: the time between the admission stamp
// HeureConnexion and Maintenant (both date-times, in days), as
// "N jours hh:mm:ss", "1 jour hh:mm:ss" or "hh:mm:ss". The difference is
// rounded once to whole milliseconds before it is split, so a time never
// shows "24:00:00"; a stamp in the future (the clock was put back) counts as
// no time at all, and a stamp that is not a finite number shows nothing.
QString TexteTempsConnecte(double Maintenant, double HeureConnexion);

} // namespace orvane
