#pragma once

// The user administration: the window in which the built-in administrator
// creates, edits and deletes the product's user accounts.
//
// One row per user, in code order (index 1 of the user table): code, name,
// status and password. A click on the creation row creates users, a double
// click edits a column in place down the rows (the status through the pick
// list), and a row dragged out of the list is deleted. The whole visit is one
// transaction on the control file: locked and reloaded when the window opens,
// written back when it closes, the server pass suspended meanwhile.
//
// The list holds no data: the window positions the user table on each
// painted row and the drawers read its current record. The edit procedures
// and the deletion work on the user of the row the list names, and keep the
// value being edited in UtilisateurEdite.

#include "components/Vclliste.h"
#include "connections/NetCtrls.h"
#include "platform/Button.h"
#include "server/Pointeurs.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

namespace orvane {

class TFicheAdministration : public QDialog {
    Q_OBJECT
public:
    explicit TFicheAdministration(QWidget* AOwner = nullptr);
    ~TFicheAdministration() override;

    TZokStringList* ListeDeclares = nullptr;
    platform::TButton* BtnFermer = nullptr;

    void FormCreate();
    void RafraichirUtilisateurs(std::int32_t Mode);

    void ListeDeclaresSurSauverPointeurs(TZokCustomList* Sender);
    bool ListeDeclaresSurAccederAuPremier(TZokCustomList* Sender, TListCoord Cellule);
    bool ListeDeclaresSurAvancer(TZokCustomList* Sender, TListCoord Cellule);
    void ListeDeclaresSurRestaurerPointeurs(TZokCustomList* Sender);
    void ListeDeclaresSurSelection(TZokCustomList* Sender);
    QString ListeDeclaresSurAccederInfoFantome(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow);
    void ListeDeclaresSurSuppression(TZokCustomList* Sender);

    // The deletion of the user shown on grid row ARow, with its refusals and
    // its question.
    void SupprimerUtilisateur(std::int32_t ARow);

    // Whether Escape presses "Fermer": not while a cell editor is open, so
    // that Escape reaches the editor.
    bool FermerSurEchap() const { return FFermerSurEchap; }
    void SetFermerSurEchap(bool Valeur) { FFermerSurEchap = Valeur; }

    // Every way of closing (the button, Escape, the close box) ends with
    // "Fermer"'s modal result, Cancel.
    void reject() override;

    // A press on the list while the pick list waits for the status only
    // closes the pick list: it selects nothing and arms no drag. So does the
    // press that made the pick list give up by taking the activation, when
    // the window manager hands the activation over before the press: it is
    // then the first input of the program after the pick list gave up.
    void NoterSelectionDesactivee();

protected:
    void keyPressEvent(QKeyEvent* Evenement) override;
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    bool SelectionOuverte() const;
    void OublierLaPressionAttendue();

    PointeursSauves<TypeUtilisateur> FPointeurs;
    bool FFermerSurEchap = true;
    // The press that made the pick list give up has not come yet.
    bool FPressionAttendue = false;
    bool FPressionAvalee = false;
};

// The window while it exists.
extern TFicheAdministration* FicheAdministration;

// The selected user (a copy), or during a creation the user being made.
extern TypeUtilisateur UtilisateurEdite;
// The user table's current record before a painting pass.
extern std::int32_t NumeroUtilisateurSauve;

// Opens the window modally inside one transaction and writes the accounts
// back when it closes. When the control file cannot be opened (missing, or
// held by another program past the wait), the operator is told and nothing
// opens; a write-back that fails is reported.
void AdministrerUtilisateurs();

// Loads the list's selected user into UtilisateurEdite, and moves the user
// table there; zeroes UtilisateurEdite when no row is selected.
void ChargerUtilisateurSelectionne(TZokCustomList* Liste);

// --- Column procedures -------------------------------------------------------

void DessinerTitreUtilisateurs(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow, platform::TRect& Rect,
                               TListZokDrawState State);
void DessinerCreationUtilisateur(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow,
                                 platform::TRect& Rect, TListZokDrawState State);
void DessinerCelluleUtilisateur(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow,
                                platform::TRect& Rect, TListZokDrawState State);
// The pick list's one column: the status texts by row.
void DessinerStatut(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow, platform::TRect& Rect,
                    TListZokDrawState State);

void EditerCode(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow, std::int32_t& Pas, bool& Continuer);
void EditerNom(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow, std::int32_t& Pas, bool& Continuer);
void EditerStatut(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow, std::int32_t& Pas,
                  bool& Continuer);
void EditerMotDePasse(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow, std::int32_t& Pas,
                      bool& Continuer);

// --- Seams for the tests -----------------------------------------------------

// The in-place edit the edit procedures open: SaisirCellule, or
// SaisirCelluleMotDePasse when MotDePasse is set (SelectionAuto is then
// ignored). It leaves EtatSaisie as the edit ended.
using TypeSaisieCellule =
    std::function<bool(TZokCustomList* Liste, std::int32_t ACol, std::int32_t ARow, std::int32_t LongueurMax,
                       bool SelectionAuto, bool Obligatoire, bool MotDePasse, QString& Texte)>;
// Puts another edit in place (an empty function puts the editor back); gives
// the previous one.
TypeSaisieCellule RemplacerSaisieCellule(TypeSaisieCellule Saisie);

// The choice of a status in the pick list beside Liste: the pick list's
// answer (1 OK, 2 Cancel, 0 not shown), and the data row chosen (0 none).
using TypeChoixStatut = std::function<int(TZokCustomList* Liste, std::int32_t& Ligne)>;
TypeChoixStatut RemplacerChoixStatut(TypeChoixStatut Choix);

// --- Rules, without a window -------------------------------------------------

// Columns of the list, in display order.
inline constexpr std::int32_t ColonneCode = 0;
inline constexpr std::int32_t ColonneNom = 1;
inline constexpr std::int32_t ColonneStatut = 2;
inline constexpr std::int32_t ColonneMotDePasse = 3;

// The longest code the editor takes (the field holds 3), name and password.
inline constexpr std::int32_t LongueurSaisieCode = 2;
inline constexpr std::int32_t LongueurNom = 32;
inline constexpr std::int32_t LongueurMotDePasse = 12;

// The built-in administrator's record number.
inline constexpr std::uint32_t NumeroAdministrateur = 1;

// "Modification", "Consultation prioritaire", "Consultation"; empty for any
// other value.
QString TexteStatut(std::uint8_t Statut);

// The steps of an editing loop after an in-place edit that ended as EtatSaisie
// says (the editor answered Validee): not validated, the same cell again after
// an exception, else the next; the loop ends when the edit ended without
// validation (Escape, the focus lost).
void RegleApresSaisie(bool Validee, std::uint8_t Etat, std::int32_t& Pas, bool& Continuer);

// The step after a change that moved the user from position Avant to Apres
// in code order: the loop goes on with the user that followed it before.
std::int32_t PasApresDeplacement(std::uint32_t Avant, std::uint32_t Apres, std::int32_t Pas);

// Letters a to z become A to Z; every other character stays.
QString MajusculesAscii(const QString& Texte);

// The fields as the control file keeps them: Windows-1252 text cut to the
// field's capacity, the password upper-cased and enciphered.
void StockerCode(TypeUtilisateur& Utilisateur, const QString& Code);
void StockerNom(TypeUtilisateur& Utilisateur, const QString& Nom);
// A password with a character that Windows-1252 has no place for could
// never be typed at a login: it is refused, and the user left as it was.
bool StockerMotDePasse(TypeUtilisateur& Utilisateur, const QString& MotDePasse);
QString MotDePasseEnClair(const TypeUtilisateur& Utilisateur);

// What the cells of a user show; ACol beyond the four columns shows nothing.
QString TexteCelluleUtilisateur(const TypeUtilisateur& Utilisateur, std::int32_t ACol);

// The user's name, or the code when the name is empty.
QString LibelleUtilisateur(const TypeUtilisateur& Utilisateur);

// Whether a connection record, in any state, holds that user code.
bool CodeConnecte(const ChaineCourte<3>& Code);

// What a deletion of that user (record number Numero) comes to.
enum class TypeSuppression {
    Administrateur, // refused: the built-in administrator
    Connecte,       // refused: a connection record holds the user's code
    AConfirmer,     // the operator is asked
};
TypeSuppression RegleSuppression(std::uint32_t Numero, bool Connecte);

// Texts of the window.
inline constexpr const char* TitreFicheAdministration = "Administration des utilisateurs de Orvane";
inline constexpr const char* MessageSeulAdministrateur = "Seul l'administrateur est autorisé à utiliser ce menu";
inline constexpr const char* MessageLoginExistant = "Login déjà existant";
inline constexpr const char* MessageSupprimerAdministrateur = "Impossible de supprimer l'administrateur.";
inline constexpr const char* MessageMotDePasseAdministrateurVide =
    "Le mot de passe de l'administrateur ne peut pas être vide : sans mot de passe, n'importe qui pourrait "
    "ouvrir l'administration des utilisateurs.";
inline constexpr const char* MessageTropDUtilisateurs =
    "Le nombre maximum d'utilisateurs est atteint : l'utilisateur n'est pas créé.";
QString TexteSuppressionConnecte(const QString& Libelle);
QString TexteConfirmationSuppression(const QString& Libelle);
QString TexteCodeConnecte(const QString& Libelle);
QString TexteFichierIntrouvable(const QString& Chemin);
QString TexteFichierOccupe(const QString& Chemin);
// Why the window does not open, for a control file at Chemin that failed as
// Echec (Cause: see CauseEchecReseau): missing, held by another program,
// or what else is wrong with it.
QString TexteFichierInaccessible(TypeEchecReseau Echec, const QString& Chemin, const QString& Cause);
// Why the changes were lost, for a write-back of the control file at Chemin
// that failed as Echec (Cause: see CauseEchecReseau).
QString TexteEcritureEchouee(TypeEchecReseau Echec, const QString& Chemin, const QString& Cause);

} // namespace orvane
