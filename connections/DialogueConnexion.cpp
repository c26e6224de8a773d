/*
 * Builds and runs the login dialog. TPasswordDlg lays out a user code edit, a password edit, OK
 * and Cancel, and two mode radio buttons at fixed positions. Changes to the code or the radios
 * feed the global ModeConnexion, either through MajModeConnexion or through the click handlers.
 * SaisirConnexion shows the dialog modally again and again until a login succeeds, Cancel is
 * pressed, or three wrong codes or passwords are used up. On a workstation (ModeServeur false), an
 * accepted login then goes to the server through DemanderConnexionPoste, which uses the globals
 * Connecte, IdentPoste and CodeUtilisateur.
 */
#include "connections/DialogueConnexion.h"

#include "base/Outils.h"
#include "components/VCLDialogue.h"
#include "connections/Initnet.h"
#include "connections/NetCtrls.h"
#include "connections/Netuser.h"
#include "platform/BoiteSimple.h"
#include "platform/Formes.h"
#include "platform/Polices.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScreen>

namespace orvane {

using namespace platform;

namespace {

// The class library's password edit shows one '*' for each character.
class StyleEtoiles : public QProxyStyle {
public:
    int styleHint(StyleHint Indice, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* Retour) const override
    {
        if (Indice == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(Indice, Option, Widget, Retour);
    }
};

TFont PoliceConnexion()
{
    TFont Police(QStringLiteral("MS Sans Serif"), 8, fsBold, clWindowText);
    Police.SetHeight(-11);
    return Police;
}

QLineEdit* CreerEdit(QWidget* Parent, const QRect& Place, int LongueurMax)
{
    auto* Edit = new QLineEdit(Parent);
    Edit->setGeometry(Place);
    // Typing is capped: 3 characters for the code and 12 for the password.
    Edit->setMaxLength(LongueurMax);
    return Edit;
}

TBitBtn* CreerBouton(QWidget* Parent, const QString& Caption, const QImage& Glyph, const QRect& Place)
{
    auto* Bouton = new TBitBtn(Caption, Parent);
    Bouton->SetGlyph(Glyph);
    Bouton->setGeometry(Place);
    // A focused button stands as the default one, as the class library's
    // do; Enter elsewhere goes to the default button.
    Bouton->setAutoDefault(true);
    return Bouton;
}

// A workstation's request, once its user is accepted. True when the server
// admitted it; otherwise the user is told why and the request is withdrawn.
bool DemanderConnexionPoste(const QString& Code)
{
    // An existing connection is removed first, so that the request is made anew under this
    // machine's ident.
    if (Connecte)
        Deconnecter(IdentPoste);
    // Mode starts as the requested mode, and DemanderConnexion replaces it with the server's
    // answer.
    TypeEtat Mode = ModeConnexion;
    if (DemanderConnexion(Mode, IdentPoste)) {
        // Only the first three characters are stored, the capacity of a code.
        CodeUtilisateur.Affecter(AnsiDepuisTexte(Code.left(3)).toStdString());
        ModeConnexion = Mode;
        return true;
    }
    if (Mode == EtatRefuse) {
        AfficherMessage(true, QString::fromUtf8(MessageConnexionRefusee), QString(), tmAlerte, {bmOK});
    } else {
        QString Texte;
        Traduction(QStringLiteral("NetUserServeurSansReponse"), QString::fromUtf8(MessageServeurSansReponse), Texte);
        AfficherMessage(true, Texte, QString(), tmInformation, {bmOK});
    }
    // The request record is withdrawn on both a refusal and a missing answer.
    Deconnecter(IdentPoste);
    return false;
}

} // namespace

TPasswordDlg::TPasswordDlg(QWidget* AOwner)
    : QDialog(AOwner)
{
    setWindowTitle(QStringLiteral("Connexion"));
    BordureMenuSysteme(this);
    const TFont Police = PoliceConnexion();
    setFont(Police.VersQFont());
    PeindreFondDeForme(this);

    Label2 = CreerLabel(this, QRect(8, 8, 193, 13), QStringLiteral("Code de l'utilisateur :"), Police);
    UserName = CreerEdit(this, QRect(6, 26, 194, 21), 3);
    Label1 = CreerLabel(this, QRect(8, 52, 193, 13), QStringLiteral("Mot de passe :"), Police);
    Password = CreerEdit(this, QRect(6, 70, 194, 21), 12);
    Password->setEchoMode(QLineEdit::Password);
    auto* Etoiles = new StyleEtoiles;
    // With Password as its parent, the style is freed together with the edit.
    Etoiles->setParent(Password);
    Password->setStyle(Etoiles);

    OKBtn = CreerBouton(this, QStringLiteral("OK"), DessinerGlyphOK(), QRect(204, 102, 77, 27));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    CancelBtn = CreerBouton(this, QStringLiteral("Annuler"), DessinerGlyphAnnuler(), QRect(290, 102, 77, 27));
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });

    GrpModeConnection = new QGroupBox(QStringLiteral(" Mode de connexion "), this);
    GrpModeConnection->setGeometry(207, 5, 160, 89);
    CB_Modification = new QRadioButton(QStringLiteral("Modification"), GrpModeConnection);
    CB_Modification->setGeometry(9, 24, 126, 17);
    // The toggled signals are connected only below, so this initial check does not change
    // ModeConnexion.
    CB_Modification->setChecked(true);
    CB_Consultation = new QRadioButton(QStringLiteral("Consultation"), GrpModeConnection);
    CB_Consultation->setGeometry(9, 56, 126, 17);
    // The class library's radio button runs its click event whenever it
    // becomes checked, by the user or by the program.
    connect(CB_Modification, &QRadioButton::toggled, this, [this](bool Coche) {
        if (Coche)
            CB_ModificationClick(CB_Modification);
    });
    connect(CB_Consultation, &QRadioButton::toggled, this, [this](bool Coche) {
        if (Coche)
            CB_ConsultationClick(CB_Consultation);
    });
    // Every edit of the code recomputes which modes are offered.
    connect(UserName, &QLineEdit::textChanged, this, [this] { UserNameChange(UserName); });

    setTabOrder(UserName, Password);
    setTabOrder(Password, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, CB_Modification);
    setTabOrder(CB_Modification, CB_Consultation);

    // With 382, the client is 382 - 2*4 = 374 wide. Width() then gives back 382, so OK sits at x
    // 207 and Cancel at x 293.
    SetWidth(LargeurConnexionLarge);
    Password->setFocus();
}

void TPasswordDlg::SetWidth(int Valeur)
{
    // The clamp keeps a width below twice the border at 0 rather than negative.
    setFixedSize(std::max(Valeur - 2 * BordConnexion, 0), HauteurClientConnexion);
    // The class library resizes at once; Qt tells a hidden window only when
    // it shows.
    FormResize(this);
}

void TPasswordDlg::CB_ModificationClick(QObject*)
{
    ModeConnexion = EtatDemandeModification;
}

void TPasswordDlg::CB_ConsultationClick(QObject*)
{
    ModeConnexion = EtatDemandeConsultation;
}

void TPasswordDlg::UserNameChange(QObject*)
{
    MajModeConnexion(this);
}

void TPasswordDlg::FormResize(QObject*)
{
    // The buttons stay anchored to the right edge. At the narrow width of 214, OK moves to 39 and
    // Cancel to 125.
    OKBtn->move(Width() - 175, OKBtn->y());
    CancelBtn->move(Width() - 89, CancelBtn->y());
}

void TPasswordDlg::reject()
{
    // Escape and the close box end with mrCancel, which ends SaisirConnexion's loop with false.
    done(mrCancel);
}

void TPasswordDlg::resizeEvent(QResizeEvent* Evenement)
{
    QDialog::resizeEvent(Evenement);
    FormResize(this);
}

void TPasswordDlg::showEvent(QShowEvent* Evenement)
{
    // Centred on the screen when it first shows; a user who moved it finds
    // it where he left it at the next try.
    if (!FCentree) {
        // The flag is set before the move, so later shows leave the position alone.
        FCentree = true;
        if (const QScreen* Ecran = QGuiApplication::primaryScreen()) {
            const QRect Zone = Ecran->geometry();
            move(Zone.x() + (Zone.width() - width()) / 2, Zone.y() + (Zone.height() - height()) / 2);
        }
    }
    QDialog::showEvent(Evenement);
}

void MajModeConnexion(TPasswordDlg* Dialogue)
{
    const TypeModesConnexion Modes =
        ModesConnexion(Dialogue->UserName->text(), Dialogue->CB_Consultation->isChecked());
    Dialogue->CB_Modification->setEnabled(Modes.ModificationActive);
    Dialogue->CB_Consultation->setEnabled(Modes.ConsultationActive);
    (Modes.ConsultationCochee ? Dialogue->CB_Consultation : Dialogue->CB_Modification)->setChecked(true);
    // This is set directly as well, since checking a radio that is already checked fires no
    // toggled signal and so no click handler.
    ModeConnexion = Dialogue->CB_Consultation->isChecked() ? EtatDemandeConsultation : EtatDemandeModification;
}

bool SaisirConnexion(const QString& Code, bool Large)
{
    TPasswordDlg Dialogue;
    Dialogue.SetWidth(Large ? LargeurConnexionLarge : LargeurConnexionEtroite);
    Dialogue.UserName->setText(Code);
    // Called directly too, so the mode buttons match the given code whatever the edit's signals
    // did.
    MajModeConnexion(&Dialogue);
    (Code.isEmpty() ? Dialogue.UserName : Dialogue.Password)->setFocus();

    bool Resultat = false;
    // Only an unknown user or a wrong password uses up one of the three tries.
    int Essais = 3;
    while (!Resultat && Essais > 0) {
        // Cancel or Escape ends the loop at once with false.
        if (Dialogue.exec() != mrOk)
            break;
        switch (VerifierConnexion(Dialogue.UserName->text(), Dialogue.Password->text())) {
        case TypeVerificationConnexion::CodeVide:
            // An empty code shows the dialog again without counting a try.
            continue;
        case TypeVerificationConnexion::UtilisateurInconnu:
            MontrerMessage(QString::fromUtf8(MessageUtilisateurInconnu));
            Dialogue.UserName->setFocus();
            --Essais;
            continue;
        case TypeVerificationConnexion::MotDePasseIncorrect:
            MontrerMessage(QString::fromUtf8(MessageMotDePasseIncorrect));
            Dialogue.Password->setFocus();
            --Essais;
            continue;
        case TypeVerificationConnexion::Acceptee:
            Resultat = true;
            // This break leaves only the switch, so control reaches the workstation request below.
            break;
        }
        // On a workstation the server decides. A refusal leaves Resultat false and shows the
        // dialog again without using up a try.
        if (!ModeServeur)
            Resultat = DemanderConnexionPoste(Dialogue.UserName->text());
    }
    return Resultat;
}

} // namespace orvane
