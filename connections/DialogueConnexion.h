#pragma once

// The login dialog: a user code, a password and, on a workstation, the mode
// of connection asked for. SaisirConnexion (connections/Netuser.h) makes it,
// shows it modally as long as its loop needs and frees it.

#include "platform/BitBtn.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace orvane {

// Widths of the dialog, frame included: with the mode buttons, and narrow,
// where they lie beyond the visible client area.
inline constexpr int LargeurConnexionLarge = 382;
inline constexpr int LargeurConnexionEtroite = 214;
// The dialog border on each side, and the client height.
inline constexpr int BordConnexion = 4;
inline constexpr int HauteurClientConnexion = 135;

class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget* AOwner = nullptr);

    QLabel* Label2 = nullptr;
    QLineEdit* UserName = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Password = nullptr;
    platform::TBitBtn* OKBtn = nullptr;
    platform::TBitBtn* CancelBtn = nullptr;
    QGroupBox* GrpModeConnection = nullptr;
    QRadioButton* CB_Modification = nullptr;
    QRadioButton* CB_Consultation = nullptr;

    // The class library's Width: the outer width, frame included.
    int Width() const { return width() + 2 * BordConnexion; }
    void SetWidth(int Valeur);

    void CB_ModificationClick(QObject* Sender);
    void CB_ConsultationClick(QObject* Sender);
    void UserNameChange(QObject* Sender);
    void FormResize(QObject* Sender);

    // Escape and the close box end with Cancel's modal result.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* Evenement) override;
    void showEvent(QShowEvent* Evenement) override;

private:
    bool FCentree = false;
};

// The texts of the login's refusals and of a workstation's failed request.
inline constexpr const char* MessageUtilisateurInconnu = "Utilisateur non existant.";
inline constexpr const char* MessageMotDePasseIncorrect = "Mot de passe incorrect.";
inline constexpr const char* MessageConnexionRefusee = "Connexion refusée par le serveur.";
inline constexpr const char* MessageServeurSansReponse = "Le serveur ne répond pas.";

} // namespace orvane
