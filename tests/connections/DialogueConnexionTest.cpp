// The login: its rules through the plain functions, then the dialog itself
// driven by keys, in the server and on a workstation.

#include "AideReseau.h"

#include "base/TableInd.h"
#include "components/VCLDialogue.h"
#include "connections/DialogueConnexion.h"
#include "platform/BoiteSimple.h"
#include "support/Modale.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>

#include <functional>
#include <vector>

namespace orvane::test {
namespace {

using Etape = std::function<void(QWidget* Modale)>;

// The modal window up, once the window system has also given it the
// activation: a user acts on a window only then.
QWidget* ModaleActive()
{
    // Gives null while a modal window exists but is not yet the active one, so the scenario's
    // readiness check keeps waiting instead of sending keys to a window that has not been
    // activated.
    QWidget* Modale = ModaleOuverte();
    return Modale != nullptr && QApplication::activeWindow() == Modale ? Modale : nullptr;
}

// Keys go where a user's keys would go: the widget that holds the focus inside the modal window,
// or the window itself when nothing in it has the focus.
QWidget* Cible(QWidget* Modale)
{
    QWidget* Focus = Modale->focusWidget();
    return Focus != nullptr ? Focus : Modale;
}

// Press and release are both sent with sendEvent, which delivers them at once. Each key's handlers
// have run before the next key is sent. Texte is what a line edit inserts; it stays empty for keys
// such as Return or Tab.
void Touche(QWidget* Widget, int Cle, const QString& Texte = {})
{
    QKeyEvent Appui(QEvent::KeyPress, Cle, Qt::NoModifier, Texte);
    QApplication::sendEvent(Widget, &Appui);
    QKeyEvent Relache(QEvent::KeyRelease, Cle, Qt::NoModifier, Texte);
    QApplication::sendEvent(Widget, &Relache);
}

// For a letter, the key code is that of the upper-case letter, because Qt's letter key codes are
// the upper-case code points. The text keeps the character as written, so "mod" inserts lower
// case. Any other character gets Key_unknown and relies on its text alone.
void Taper(QWidget* Widget, const QString& Texte)
{
    for (const QChar C : Texte)
        Touche(Widget, C.isLetter() ? int(C.toUpper().unicode()) : int(Qt::Key_unknown), QString(C));
}

// Steps of the dialog, each on the widget holding the focus.
Etape Saisir(const QString& Texte)
{
    // Texte is captured by value, and the focused widget is looked up when the step runs, not when
    // it is built.
    return [Texte](QWidget* M) { Taper(Cible(M), Texte); };
}
Etape Appuyer(int Cle)
{
    // Like Saisir: the focused widget is found only when the step runs.
    return [Cle](QWidget* M) { Touche(Cible(M), Cle); };
}
// Empties the focused field with Backspace, as a user would.
Etape Effacer()
{
    // ASSERT_NE only returns from this lambda. A step whose focus is not in a line edit fails and
    // skips its keys, and the scenario goes on.
    return [](QWidget* M) {
        auto* Edit = qobject_cast<QLineEdit*>(Cible(M));
        ASSERT_NE(Edit, nullptr) << "the focus is not in a field";
        // End first, so each Backspace removes the last character, whatever the cursor's position.
        Touche(Edit, Qt::Key_End);
        while (!Edit->text().isEmpty())
            Touche(Edit, Qt::Key_Backspace);
    };
}
// If the modal window is not the login (for instance a message box), the assertion fails and Test
// is not called.
Etape Verifier(std::function<void(TPasswordDlg*)> Test)
{
    return [Test](QWidget* M) {
        auto* Dialogue = qobject_cast<TPasswordDlg*>(M);
        ASSERT_NE(Dialogue, nullptr) << "the modal window is not the login";
        Test(Dialogue);
    };
}

// Fixture for the login in server mode. The user table is built from "mulag" and six extra users,
// each covering a case of the tables below. Plain message boxes are captured into Messages rather
// than shown.
class Connexion : public ReseauTest {
protected:
    void SetUp() override
    {
        ReseauTest::SetUp();
        // Every test of this fixture runs the login as the server does; ConnexionPoste switches to
        // a workstation after this setup.
        ModeServeur = true;
        InitUtilisateurs(QStringLiteral("mulag"));
        // Six users are added: VID has no password, DOU has exactly 12 characters, and ACC holds a
        // non-ASCII byte. The statuses drive which mode buttons are allowed.
        for (const TypeUtilisateur& U :
             {Utilisateur("MOD", "Modifie", StatutModification, "Secret"),
              Utilisateur("PRI", "Prioritaire", StatutConsultationPrioritaire, "pri"),
              Utilisateur("CON", "Consulte", StatutConsultation, "con"), Utilisateur("VID", "Sans mot", 0, ""),
              Utilisateur("DOU", "Douze", 0, "abcdefghijkl"), Utilisateur("ACC", "Accents", 0, "\xe9t\xe9")}) {
            // AjouterRecord writes the current user record, so each user is copied into it first.
            // The ASSERT stops the setup at the first add that fails.
            UtilisateurCourant() = U;
            AjouterRecord(TableUtilisateurs);
            ASSERT_EQ(StatutTable, StatutTrouve);
        }
        // The previous handler is kept so TearDown can put it back. Meanwhile a message box only
        // appends its text and returns, without blocking the dialog's loop.
        Precedente = platform::RemplacerBoiteSimple([this](const QString& Texte) { Messages.push_back(Texte); });
    }

    void TearDown() override
    {
        // Restored before the base teardown, so no later test sees this fixture's lambda, which
        // captures this.
        platform::RemplacerBoiteSimple(Precedente);
        ReseauTest::TearDown();
    }

    // Etapes is taken by value, so its steps can be moved into the closures. S is created before
    // SaisirConnexion, which blocks in the dialog's modal loops while S plays the steps. Termine()
    // being false afterwards means the login ended before every step had run.
    bool Executer(const QString& Code, bool Large, std::vector<Etape> Etapes)
    {
        // A step that closes the window waits for the next one to come up.
        std::vector<std::function<void()>> Actions;
        for (Etape& E : Etapes)
            Actions.push_back([E = std::move(E)] { E(ModaleActive()); });
        Scenario S(Scenario::Suite("the login", [] { return ModaleActive() != nullptr; }, std::move(Actions)));
        const bool Resultat = SaisirConnexion(Code, Large);
        EXPECT_TRUE(S.Termine());
        return Resultat;
    }

    // After an accepted VerifierConnexion, the current user record is the user that was found, so
    // this gives that user's stored code.
    QString CodeCourant() const { return TexteDe(UtilisateurCourant().Code); }

    std::vector<QString> Messages;
    platform::FonctionBoiteSimple Precedente;
};

// The program's message texts are UTF-8 bytes, converted once for comparison with what the
// captured boxes received.
const QString Inconnu = QString::fromUtf8(MessageUtilisateurInconnu);
const QString Incorrect = QString::fromUtf8(MessageMotDePasseIncorrect);

// The login's rules are checked through VerifierConnexion alone, with no dialog.
TEST_F(Connexion, RulesOfOneTry)
{
    using V = TypeVerificationConnexion;
    // One row of the table; Pourquoi is printed when the row fails.
    struct Cas {
        QString Code;
        QString MotDePasse;
        V Attendu;
        const char* Pourquoi;
    };
    // The rows show the rules. The code is compared on its first 3 characters, case-insensitively.
    // The password is compared on its first 12 typed characters, with only a to z folded. An empty
    // stored password accepts anything. A character the file cannot hold never matches.
    const Cas Table[] = {
        {"", "mulag", V::CodeVide, "no code typed"},
        {"QRV", "mulag", V::Acceptee, "the administrator's default password"},
        {"qrv", "MULAG", V::Acceptee, "letter case of code and password does not matter"},
        {"qRv", "MuLaG", V::Acceptee, "mixed case"},
        {"QRV", "mula", V::MotDePasseIncorrect, "a password cut short"},
        {"QRV", "mulagx", V::MotDePasseIncorrect, "a password too long"},
        {"QRV", "", V::MotDePasseIncorrect, "an empty password against a stored one"},
        {"XYZ", "mulag", V::UtilisateurInconnu, "a code that names nobody"},
        {"QR", "mulag", V::UtilisateurInconnu, "a prefix of a code is not the code"},
        {"QRVX", "mulag", V::Acceptee, "only the first 3 characters of the code count"},
        {"MOD", "SECRET", V::Acceptee, "stored mixed case, typed upper case"},
        {"VID", "", V::Acceptee, "no stored password: an empty one is accepted"},
        {"VID", "nimporte", V::Acceptee, "no stored password: anything is accepted"},
        {"VID", QString::fromUtf8("\u4e2d"), V::Acceptee, "no stored password: even what the file cannot hold"},
        {"DOU", "ABCDEFGHIJKL", V::Acceptee, "12 characters"},
        {"DOU", "abcdefghijklmnop", V::Acceptee, "only the first 12 typed characters count"},
        {"DOU", "abcdefghijk", V::MotDePasseIncorrect, "11 of the 12 characters"},
        {"ACC", QString::fromUtf8("\u00e9t\u00e9"), V::Acceptee, "a letter of the file's character set"},
        {"ACC", QString::fromUtf8("\u00e9T\u00e9"), V::Acceptee, "a to z folded beside it"},
        {"ACC", QString::fromUtf8("\u00c9t\u00c9"), V::MotDePasseIncorrect, "only a to z are folded"},
        {"Q\u4e2d", "mulag", V::UtilisateurInconnu, "a code the file cannot hold names nobody"},
        {QString(QChar(0xD800)) + "RV", "mulag", V::UtilisateurInconnu, "a lone surrogate names nobody"},
        {"QRV", QString::fromUtf8("mul\u4e2dg"), V::MotDePasseIncorrect, "a password the file cannot hold"},
        {"QRV", QString::fromUtf8("mula\U0001F600"), V::MotDePasseIncorrect, "a character beyond 16 bits"},
    };
    for (const Cas& C : Table) {
        // VerifierConnexion is called on each row in turn, on the same table, so an accepted row
        // leaves the current record positioned for the check below.
        EXPECT_EQ(VerifierConnexion(C.Code, C.MotDePasse), C.Attendu) << C.Pourquoi;
        if (C.Attendu == V::Acceptee) {
            // The expected code is the typed one cut to 3 characters and upper-cased. For example,
            // "qRv" gives "QRV", and "QRVX" gives "QRV" as well.
            EXPECT_EQ(CodeCourant(), C.Code.left(3).toUpper()) << C.Pourquoi << ": the current record is the user";
        }
    }
}

// With the user table released, no code can be found, and no mode button is enabled or checked.
TEST_F(Connexion, NoUserTableNamesNobody)
{
    LibererUtilisateurs();
    EXPECT_EQ(VerifierConnexion("QRV", "mulag"), TypeVerificationConnexion::UtilisateurInconnu);
    EXPECT_EQ(ModesConnexion("QRV", false), (TypeModesConnexion{false, false, false}));
}

// Going by the rows, the third value is whether Consultation stays chosen. It follows
// ConsultationAvant only for a modification user: "MOD" with false gives false, and "mod" with
// true gives true. It is forced for statuses 1 and 2, and cleared for the administrator and for
// unknown codes.
TEST_F(Connexion, ModeButtonsFollowTheCode)
{
    struct Cas {
        QString Code;
        bool ConsultationAvant;
        TypeModesConnexion Attendu;
    };
    const Cas Table[] = {
        {"QRV", true, {false, false, false}},  // the administrator: Modification, both disabled
        {"qrv", false, {false, false, false}},
        {"ZZZ", true, {false, false, false}},  // nobody
        {"", true, {false, false, false}},
        {"MOD", false, {true, true, false}},   // status 0: the user's choice stays
        {"mod", true, {true, true, true}},
        {"PRI", false, {false, true, true}},   // status 1: Consultation only
        {"CON", false, {false, true, true}},   // status 2
        {"con", true, {false, true, true}},
    };
    for (const Cas& C : Table)
        EXPECT_EQ(ModesConnexion(C.Code, C.ConsultationAvant), C.Attendu) << C.Code.toStdString();
}

// The pixel positions, sizes and font of the form are pinned, first at the default width and then
// at the narrow one.
TEST_F(Connexion, LayoutWideAndNarrow)
{
    TPasswordDlg Dialogue;
    EXPECT_EQ(Dialogue.windowTitle(), QString("Connexion"));
    EXPECT_EQ(Dialogue.size(), QSize(374, 135));
    EXPECT_EQ(Dialogue.Width(), 382);
    EXPECT_EQ(Dialogue.Label2->geometry(), QRect(8, 8, 193, 13));
    EXPECT_EQ(Dialogue.Label2->text(), QString("Code de l'utilisateur :"));
    EXPECT_EQ(Dialogue.UserName->geometry(), QRect(6, 26, 194, 21));
    EXPECT_EQ(Dialogue.UserName->maxLength(), 3);
    EXPECT_EQ(Dialogue.Label1->geometry(), QRect(8, 52, 193, 13));
    EXPECT_EQ(Dialogue.Label1->text(), QString("Mot de passe :"));
    EXPECT_EQ(Dialogue.Password->geometry(), QRect(6, 70, 194, 21));
    EXPECT_EQ(Dialogue.Password->maxLength(), 12);
    EXPECT_EQ(Dialogue.Password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Dialogue.Password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                    Dialogue.Password),
              '*');
    EXPECT_EQ(Dialogue.GrpModeConnection->geometry(), QRect(207, 5, 160, 89));
    EXPECT_EQ(Dialogue.GrpModeConnection->title(), QString(" Mode de connexion "));
    EXPECT_EQ(Dialogue.CB_Modification->geometry(), QRect(9, 24, 126, 17));
    EXPECT_EQ(Dialogue.CB_Consultation->geometry(), QRect(9, 56, 126, 17));
    EXPECT_EQ(Dialogue.OKBtn->geometry(), QRect(207, 102, 77, 27));
    EXPECT_EQ(Dialogue.CancelBtn->geometry(), QRect(293, 102, 77, 27));
    EXPECT_TRUE(Dialogue.OKBtn->isDefault());
    EXPECT_EQ(Dialogue.font().pixelSize(), 11);
    EXPECT_TRUE(Dialogue.font().bold());
    EXPECT_EQ(QFontInfo(Dialogue.font()).family(), QString("Liberation Sans"));

    // Narrowing from 374 to 206 moves both buttons left by 168 (207 to 39, 293 to 125), which
    // keeps the gap of 86 between them. The mode group stays at x 207.
    Dialogue.SetWidth(LargeurConnexionEtroite);
    EXPECT_EQ(Dialogue.width(), 206);
    EXPECT_EQ(Dialogue.OKBtn->geometry(), QRect(39, 102, 77, 27));
    EXPECT_EQ(Dialogue.CancelBtn->geometry(), QRect(125, 102, 77, 27));
    // The group at x 207 starts past the 206-pixel width, so it is clipped out of view rather than
    // hidden.
    EXPECT_GE(Dialogue.GrpModeConnection->x(), Dialogue.width()) << "the mode group lies beyond the client area";
    EXPECT_LE(Dialogue.CancelBtn->geometry().right(), Dialogue.width());
}

// In the server, with "QRV" given, the narrow form opens with the code filled in and the focus in
// the password. No mode can be chosen there.
TEST_F(Connexion, ServerPrefillsTheAdministratorAndAsksThePassword)
{
    const bool Resultat = Executer("QRV", false, {
        Verifier([](TPasswordDlg* D) {
            EXPECT_EQ(D->width(), 206);
            EXPECT_EQ(D->UserName->text(), QString("QRV"));
            EXPECT_EQ(D->focusWidget(), D->Password);
            EXPECT_FALSE(D->CB_Modification->isEnabled());
            EXPECT_FALSE(D->CB_Consultation->isEnabled());
            // An empty visible region, or one lying outside the dialog's rectangle, means that
            // none of the group can be seen.
            EXPECT_FALSE(D->GrpModeConnection->visibleRegion().boundingRect().intersects(D->rect()));
        }),
        Saisir("mulag"),
        Appuyer(Qt::Key_Return),
    });
    EXPECT_TRUE(Resultat);
    // The accepted login leaves the user table on record 1, the administrator's.
    EXPECT_EQ(NumeroRecord(TableUtilisateurs), 1u);
    EXPECT_TRUE(Messages.empty());
}

// With no code given, the wide form opens in the code field. Tab moves to the password, and the
// keypad's Enter accepts just as Return does.
TEST_F(Connexion, ACodeTypedInLowerCaseFindsItsUser)
{
    const bool Resultat = Executer("", true, {
        Verifier([](TPasswordDlg* D) { EXPECT_EQ(D->focusWidget(), D->UserName); }),
        Saisir("mod"),
        Appuyer(Qt::Key_Tab),
        Verifier([](TPasswordDlg* D) { EXPECT_EQ(D->focusWidget(), D->Password); }),
        Saisir("secret"),
        Appuyer(Qt::Key_Enter),
    });
    EXPECT_TRUE(Resultat);
    EXPECT_EQ(CodeCourant(), QString("MOD"));
    EXPECT_TRUE(Messages.empty());
}

// Each Compter step runs once per showing of the dialog. A count of 3 after three failures shows
// that the third failure ends the login at once, instead of showing the dialog a fourth time.
TEST_F(Connexion, ThreeFailedTriesEndWithoutAFourthMessage)
{
    int Montrees = 0;
    // Montrees is captured by reference; it lives until the end of the test, after Executer has
    // returned.
    const Etape Compter = [&Montrees](QWidget*) { ++Montrees; };
    const bool Resultat = Executer("", true, std::vector<Etape>{
        Compter, Saisir("zzz"), Appuyer(Qt::Key_Return),
        // Unknown code: the focus waits in the code, the texts stay.
        Compter,
        Verifier([](TPasswordDlg* D) {
            EXPECT_EQ(D->focusWidget(), D->UserName);
            EXPECT_EQ(D->UserName->text(), QString("zzz"));
        }),
        Effacer(), Saisir("QRV"), Appuyer(Qt::Key_Tab), Saisir("faux"), Appuyer(Qt::Key_Return),
        // Wrong password: the focus waits in the password.
        Compter,
        Verifier([](TPasswordDlg* D) {
            EXPECT_EQ(D->focusWidget(), D->Password);
            EXPECT_EQ(D->Password->text(), QString("faux"));
        }),
        Appuyer(Qt::Key_Backtab), Effacer(), Saisir("abc"), Appuyer(Qt::Key_Return),
    });
    // Three failures use up the tries, and the login returns false.
    EXPECT_FALSE(Resultat);
    EXPECT_EQ(Montrees, 3);
    EXPECT_EQ(Messages, (std::vector<QString>{Inconnu, Incorrect, Inconnu}));
}

// OK on an empty code brings the dialog back with no message and no try used. Five presses, more
// than the three tries, still leave every try available.
TEST_F(Connexion, AnEmptyCodeShowsTheDialogAgainWithoutUsingATry)
{
    std::vector<Etape> Etapes;
    // Five times OK on an empty code, more than the three tries.
    for (int i = 0; i < 5; ++i)
        Etapes.push_back(Appuyer(Qt::Key_Return));
    // Two failed tries, then the right password: the third try is still there.
    for (int i = 0; i < 2; ++i) {
        // After an unknown code the focus stays in the code field, so the next Saisir types there,
        // and Effacer empties the field again.
        Etapes.push_back(Saisir("VIX"));
        Etapes.push_back(Appuyer(Qt::Key_Return));
        Etapes.push_back(Effacer());
    }
    // The third try succeeds, with DOU's 12-character password.
    Etapes.push_back(Saisir("DOU"));
    Etapes.push_back(Appuyer(Qt::Key_Tab));
    Etapes.push_back(Saisir("abcdefghijkl"));
    Etapes.push_back(Appuyer(Qt::Key_Return));
    EXPECT_TRUE(Executer("", true, std::move(Etapes)));
    // Only the two unknown codes produced a message; the five empty codes gave none.
    EXPECT_EQ(Messages, (std::vector<QString>{Inconnu, Inconnu}));
    EXPECT_EQ(CodeCourant(), QString("DOU"));
}

// Four ways out: Escape, closing the window, clicking Cancel, and Return on a focused Cancel. Each
// makes the login return false at once.
TEST_F(Connexion, CancelEndsAtOnceWithoutAMessage)
{
    EXPECT_FALSE(Executer("QRV", false, {Saisir("mulag"), Appuyer(Qt::Key_Escape)}));
    // Closing the window has the same effect as Cancel.
    EXPECT_FALSE(Executer("QRV", false, {[](QWidget* M) { M->close(); }}));
    EXPECT_FALSE(Executer("QRV", true, {[](QWidget* M) {
        auto* D = qobject_cast<TPasswordDlg*>(M);
        ASSERT_NE(D, nullptr);
        D->CancelBtn->click();
    }}));
    // A focused Cancel button takes Enter, as the class library's does.
    EXPECT_FALSE(Executer("QRV", true, {Saisir("mulag"), Appuyer(Qt::Key_Tab), Appuyer(Qt::Key_Tab),
                                        Appuyer(Qt::Key_Return)}));
    // No way out shows a message.
    EXPECT_TRUE(Messages.empty());
}

// The mode buttons are recomputed on each keystroke in the code field.
TEST_F(Connexion, TypingACodeSetsTheModeButtons)
{
    const bool Resultat = Executer("", true, {
        Saisir("pri"),
        Verifier([](TPasswordDlg* D) {
            EXPECT_FALSE(D->CB_Modification->isEnabled());
            EXPECT_TRUE(D->CB_Consultation->isEnabled());
            EXPECT_TRUE(D->CB_Consultation->isChecked());
            // ModeConnexion follows the checked button: a status 1 user is left with consultation.
            EXPECT_EQ(ModeConnexion, EtatDemandeConsultation);
        }),
        // On the way, "m" and "mo" named nobody and checked Modification.
        Effacer(), Saisir("mod"),
        Verifier([](TPasswordDlg* D) {
            EXPECT_TRUE(D->CB_Modification->isEnabled());
            EXPECT_TRUE(D->CB_Consultation->isEnabled());
            EXPECT_TRUE(D->CB_Modification->isChecked());
            EXPECT_EQ(ModeConnexion, EtatDemandeModification);
            // A click changes ModeConnexion at once. MajModeConnexion then applies the rules again
            // for the same code, and keeps a modification user's choice of consultation.
            D->CB_Consultation->click();
            EXPECT_EQ(ModeConnexion, EtatDemandeConsultation);
            MajModeConnexion(D);
            EXPECT_TRUE(D->CB_Consultation->isChecked()) << "the user's choice stays while allowed";
        }),
        Effacer(), Saisir("QRV"),
        Verifier([](TPasswordDlg* D) {
            // For the administrator, both buttons are disabled and Modification is forced.
            EXPECT_FALSE(D->CB_Modification->isEnabled());
            EXPECT_FALSE(D->CB_Consultation->isEnabled());
            EXPECT_TRUE(D->CB_Modification->isChecked());
            EXPECT_EQ(ModeConnexion, EtatDemandeModification);
        }),
        Effacer(), Saisir("a"),
        Verifier([](TPasswordDlg* D) {
            // The partial code "a" names nobody: Modification is checked and Consultation is
            // disabled.
            EXPECT_TRUE(D->CB_Modification->isChecked()) << "a code that names nobody";
            EXPECT_FALSE(D->CB_Consultation->isEnabled());
        }),
        Appuyer(Qt::Key_Escape),
    });
    // Escape ends the login, so it returns false even though the code was valid along the way.
    EXPECT_FALSE(Resultat);
}

// ---------------------------------------------------------------------------
// On a workstation the accepted login goes on with the connection request.
// The server's answer is written by the header hook, which runs before every
// write-back of the control file: the request's own write-back already holds
// the answer, which the first poll reads.

TypeEtat ReponseServeur = EtatRefuse;
// When false, the hook leaves requests unanswered, so the workstation's wait for an answer runs
// out.
bool ServeurRepond = true;

// Every pending request is turned into an answer. A consultation request is always admitted. A
// modification request gets ReponseServeur, which is EtatRefuse unless a test sets it otherwise.
// The record the caller had current is saved and restored around the scan.
void RepondreDansLEntete()
{
    if (ServeurRepond && TableConnexions != nullptr) {
        const std::uint32_t Numero = NumeroRecord(TableConnexions);
        AllerAuPremier(TableConnexions, 0);
        // StatutTable stays positive while the scan is on a record, and stops the loop once
        // AllerAuSuivant has gone past the last one.
        while (StatutTable > 0) {
            TypeConnexion& C = ConnexionCourante();
            if (C.Etat == EtatDemandeModification || C.Etat == EtatDemandeConsultation) {
                // For example, an EtatDemandeModification record becomes EtatRefuse when
                // ReponseServeur keeps its default, while an EtatDemandeConsultation record
                // becomes EtatConsultation.
                C.Etat = C.Etat == EtatDemandeConsultation ? EtatConsultation : ReponseServeur;
                ModifierRecord(TableConnexions);
            }
            AllerAuSuivant(TableConnexions, 0);
        }
        AllerAuRecord(TableConnexions, Numero);
    }
    // Called after the answers are in place, so the header written with them is still prepared.
    PreparerEntete();
}

// Fixture for a workstation: a control file holding QRV and MOD (MOD's password is "m") is
// written, and the network is started as a workstation on it.
class ConnexionPoste : public Connexion {
protected:
    void SetUp() override
    {
        Connexion::SetUp();
        ImageFichier Image;
        Image.Utilisateurs = {Utilisateur("QRV", "Administrateur", 0, "mulag"),
                              Utilisateur("MOD", "Modifie", StatutModification, "m")};
        Ecrire(Image.Octets());
        ASSERT_TRUE(LancerReseau(false, Dossier.path(), "Orvane.Aut", "mulag"));
        // A 1 ms wait keeps the unanswered request short.
        DelaiAttenteConnexionMs = 1;
        // Both answers are namespace-level values, so each test starts them from the same state.
        ReponseServeur = EtatRefuse;
        ServeurRepond = true;
        // Installed after LancerReseau, so only the write-backs done by the login pass through the
        // hook.
        SurEcrireEntete = RepondreDansLEntete;
    }

    // Decodes the connections straight from the file's bytes, as many as its header counts,
    // independently of the tables held in memory.
    std::vector<TypeConnexion> ConnexionsDuFichier() const
    {
        const QByteArray Octets = Lire();
        std::vector<TypeConnexion> Liste;
        for (int i = 0; i < EnteteDe(Octets).NbConnexions; ++i)
            Liste.push_back(ConnexionDe(Octets, i));
        return Liste;
    }

    // Closes the program's message box shown meanwhile, keeping its text.
    Etape FermerMessage()
    {
        // Handles the program's own message form, not the captured plain boxes. Its caption is
        // saved, and closing it with mrOk lets the login continue.
        return [this](QWidget* M) {
            auto* Boite = qobject_cast<TZokMessageForm*>(M);
            ASSERT_NE(Boite, nullptr) << "no message box";
            Textes.push_back(Boite->Message->Caption());
            Boite->done(platform::mrOk);
        };
    }

    std::vector<QString> Textes;
};

// The typed password "M" matches the stored "m" through case folding. Consultation is chosen and
// admitted. The program keeps the code as typed, while the file stores it upper-cased together
// with this workstation's ident.
TEST_F(ConnexionPoste, AnAdmittedRequestKeepsTheCodeAndTheGrantedMode)
{
    const bool Resultat = Executer("", true, {Saisir("mod"), Appuyer(Qt::Key_Tab), Saisir("M"),
                                              Verifier([](TPasswordDlg* D) { D->CB_Consultation->click(); }),
                                              Appuyer(Qt::Key_Return)});
    EXPECT_TRUE(Resultat);
    EXPECT_EQ(CodeUtilisateur.Octets(), "mod") << "the code as typed";
    EXPECT_EQ(ModeConnexion, EtatConsultation);
    const auto Connexions = ConnexionsDuFichier();
    ASSERT_EQ(Connexions.size(), 1u);
    EXPECT_EQ(Connexions[0].Etat, EtatConsultation);
    EXPECT_EQ(Connexions[0].Code.Octets(), "MOD");
    EXPECT_EQ(Connexions[0].Ident, IdentPoste);
}

// Each Return sends a modification request that the hook refuses. After the refusal message the
// dialog returns with modification still requested. Three refusals, more than the tries, still
// leave the login offered. A silent server then gets its own message. By the end the file holds no
// request, and Escape leaves no code behind.
TEST_F(ConnexionPoste, ARefusalOrNoAnswerShowsTheDialogAgainWithoutUsingATry)
{
    std::vector<Etape> Etapes = {Saisir("MOD"), Appuyer(Qt::Key_Tab), Saisir("m")};
    // Three refusals, more than the three tries, and the login is still
    // offered; then a server that does not answer.
    for (int i = 0; i < 3; ++i) {
        Etapes.push_back(Verifier([](TPasswordDlg* D) { EXPECT_EQ(ModeConnexion, EtatDemandeModification) << D; }));
        Etapes.push_back(Appuyer(Qt::Key_Return));
        Etapes.push_back(FermerMessage());
    }
    // This step ignores the window it is given; it only silences the server before the next
    // Return.
    Etapes.push_back([](QWidget*) { ServeurRepond = false; });
    Etapes.push_back(Appuyer(Qt::Key_Return));
    Etapes.push_back(FermerMessage());
    Etapes.push_back(Verifier([this](TPasswordDlg*) {
        EXPECT_TRUE(ConnexionsDuFichier().empty()) << "every request withdrawn";
    }));
    Etapes.push_back(Appuyer(Qt::Key_Escape));
    EXPECT_FALSE(Executer("", true, std::move(Etapes)));
    const QString Refus = QString::fromUtf8(MessageConnexionRefusee);
    // The refusals and the missing answer are each shown by the message form, in the order they
    // came.
    EXPECT_EQ(Textes, (std::vector<QString>{Refus, Refus, Refus, QString::fromUtf8(MessageServeurSansReponse)}));
    EXPECT_TRUE(Messages.empty()) << "no plain message box";
    // After the cancelled login, no user code remains.
    EXPECT_TRUE(CodeUtilisateur.Vide());
}

} // namespace
} // namespace orvane::test
