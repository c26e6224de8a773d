// The user administration driven as an operator drives it: mouse presses,
// double clicks and drags on the list, keys in the cell editor and in the
// pick list, the message boxes answered; the creation and modification loops
// of the list run the window's edit procedures for real.

#include "AideAdministration.h"

#include "components/Vclfanto.h"
#include "connections/DialogueConnexion.h"
#include "server/EcrServr.h"
#include "server/SrvSelec.h"
#include "support/Attente.h"
#include "support/ToucheSysteme.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>
#include <QPushButton>

#include <memory>
#include <utility>

namespace orvane::test {
namespace {

// Drives the user administration form through synthesized Qt mouse and key events, then checks the
// users stored afterwards. ParcoursTest opens the form on the users AB, CD, QRV and XYZ, with CD
// connected, and owns the pick list the form uses for statuses. Its helpers turn grid cells into
// points in the list's client widget and send presses, releases, double clicks and drags there.
// Tests either script the cell editor's answers with EditeurScripte, or play a Scenario whose
// steps pair a wait condition with an action that types in the real editor or answers a message
// box. MenuTest writes a school file, runs the server on it and reaches the form through the main
// window's menu and login dialog. The list's RowCount is always 2 plus the user count, and row 1
// is the creation row.
constexpr std::int32_t LigneAB = 2;
constexpr std::int32_t LigneCD = 3;
constexpr std::int32_t LigneQRV = 4;
constexpr std::int32_t LigneXYZ = 5;

// The fixture keeps the pick list alive for each test; the form is opened after the pick list
// exists and closed before it is destroyed.
class ParcoursTest : public AdministrationTest {
protected:
    void SetUp() override
    {
        AdministrationTest::SetUp();
        // The pick list must exist and be published in SrvFicheSelection before Ouvrir, so that
        // the form opened next can use it.
        Selection = std::make_unique<TSrvFicheSelection>();
        SrvFicheSelection = Selection.get();
        Ouvrir({Connexion("CD", 1.0, EtatConsultation)});
        Fiche->show();
        Fiche->activateWindow();
        // Events sent later rely on the form being the active window; the wait fails SetUp if the
        // window manager never activates it.
        ASSERT_TRUE(Attendre([this] { return Fiche->isActiveWindow(); }));
    }
    void TearDown() override
    {
        // The form is closed while Selection still exists, because the form was opened with it in
        // SrvFicheSelection.
        Fermer();
        Selection.reset();
        AdministrationTest::TearDown();
    }

    TZokStringList* Liste() const { return Fiche->ListeDeclares; }

    // The pick list waiting for an answer, for the user on grid row Ligne.
    bool SelectionPour(std::int32_t Ligne) const
    {
        // All three must hold: the pick list is waiting, it is shown, and the list's current cell
        // is on Ligne, which tells which user it was opened for.
        return Selection->EnAttente() && Selection->isVisible() && Liste()->Current().Y == Ligne;
    }
    // A press and a release on row Ligne of the pick list; twice for a
    // double click.
    void ChoisirDansLaSelection(std::int32_t Ligne, bool Double)
    {
        // Ligne counts pick list rows from 1, while CellRect counts from 0: Ligne 3 gives cell row
        // 2 in column 0.
        QWidget* Client = Selection->SrvListeSelection->Client();
        const platform::TRect R = Selection->SrvListeSelection->CellRect(0, Ligne - 1);
        const QPoint P((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
        // The event's button is always the left one; Boutons is the button state after the event,
        // so a release passes NoButton.
        const auto Envoyer = [&](QEvent::Type Type, Qt::MouseButtons Boutons) {
            QMouseEvent E(Type, QPointF(P), QPointF(Client->mapToGlobal(P)), Qt::LeftButton, Boutons,
                          Qt::NoModifier);
            QApplication::sendEvent(Client, &E);
        };
        Envoyer(QEvent::MouseButtonPress, Qt::LeftButton);
        Envoyer(QEvent::MouseButtonRelease, Qt::NoButton);
        if (Double) {
            // Qt delivers a real double click as press, release, double click, release, and this
            // sequence matches that order.
            Envoyer(QEvent::MouseButtonDblClick, Qt::LeftButton);
            Envoyer(QEvent::MouseButtonRelease, Qt::NoButton);
        }
    }

    // Returns the middle of a list cell in the client's coordinates; a rect with Left 0, Right 40,
    // Top 16 and Bottom 32 gives (20, 24).
    QPoint Centre(std::int32_t Col, std::int32_t Row) const
    {
        const platform::TRect R = Liste()->CellRect(Col, Row);
        return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    }
    void Souris(QEvent::Type Type, QPoint P, Qt::MouseButtons Boutons)
    {
        QWidget* Client = Liste()->Client();
        // A move carries no button of its own. Boutons says what is held, so a drag's move passes
        // LeftButton and a hover passes NoButton.
        const Qt::MouseButton Bouton = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        // The local point is mapped to global through the same client the event is sent to, so
        // both positions agree.
        QMouseEvent E(Type, QPointF(P), QPointF(Client->mapToGlobal(P)), Bouton, Boutons, Qt::NoModifier);
        QApplication::sendEvent(Client, &E);
    }
    void Cliquer(QPoint P)
    {
        Souris(QEvent::MouseButtonPress, P, Qt::LeftButton);
        Souris(QEvent::MouseButtonRelease, P, Qt::NoButton);
    }
    void DoubleCliquer(QPoint P)
    {
        // A double click is a full click followed by the double click event and its release, as Qt
        // orders them.
        Cliquer(P);
        Souris(QEvent::MouseButtonDblClick, P, Qt::LeftButton);
        Souris(QEvent::MouseButtonRelease, P, Qt::NoButton);
    }
    // Presses a row and moves 6 pixels: the drag starts at once.
    void Tirer(std::int32_t Row)
    {
        const QPoint P = Centre(ColonneNom, Row);
        Souris(QEvent::MouseButtonPress, P, Qt::LeftButton);
        // The move passes LeftButton as held, which makes it a drag rather than a hover.
        Souris(QEvent::MouseMove, P + QPoint(6, 0), Qt::LeftButton);
    }
    // (-30, 40) is left of the client's origin, outside the list, so a release there is a drop
    // outside the list.
    void LacherDehors() { Souris(QEvent::MouseButtonRelease, QPoint(-30, 40), Qt::NoButton); }

    std::unique_ptr<TSrvFicheSelection> Selection;
};

TEST_F(ParcoursTest, CreatingUsersOnTheCreationRow)
{
    // Stays null until the first edit of a name cell, so the image is grabbed only once.
    QImage PendantLeNom;
    EditeurScripte Editeur({{true, SaisieValidee, "gh"},
                            {true, SaisieValidee, "Dupont"},
                            {true, SaisieValidee, "ij"},
                            {true, SaisieValidee, ""},
                            {false, SaisieNonValidee, ""}});
    // Swapping in nullptr returns the handler installed by Editeur, which the wrapper below
    // forwards every call to.
    const TypeSaisieCellule Script = RemplacerSaisieCellule(nullptr);
    RemplacerSaisieCellule([&](TZokCustomList* L, std::int32_t C, std::int32_t R, std::int32_t M, bool S, bool O,
                               bool P, QString& T) {
        // The top 40 pixels are grabbed at the first name edit, when the code "gh" has been
        // accepted but the user is not stored yet.
        if (C == ColonneNom && PendantLeNom.isNull())
            PendantLeNom = Liste()->grab(QRect(0, 0, Liste()->width(), 40)).toImage();
        return Script(L, C, R, M, S, O, P, T);
    });
    // The single click runs the whole creation loop before it returns: every scripted answer has
    // been used by the time the checks below run.
    Cliquer(Centre(ColonneNom, 1));
    // Removes the wrapper, which refers to this test's locals by reference.
    RemplacerSaisieCellule(nullptr);

    // Code, name; code, name; then Escape in the third code cell.
    ASSERT_EQ(Editeur.Appels.size(), 5u);
    // The fifth call, answered false and not validated, is the one that ends the loop.
    const std::int32_t Colonnes[] = {ColonneCode, ColonneNom, ColonneCode, ColonneNom, ColonneCode};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Editeur.Appels[i].ACol, Colonnes[i]) << i;
        EXPECT_EQ(Editeur.Appels[i].ARow, 1) << i;
    }
    // Codes typed in lower case are stored in upper case and sorted: gh becomes GH, between CD and
    // QRV.
    EXPECT_EQ(CodesDansLOrdre(), (std::vector<std::string>{"AB", "CD", "GH", "IJ", "QRV", "XYZ"}));
    EXPECT_EQ(UtilisateurStockeDe("GH").Nom.Octets(), "Dupont");
    // IJ's name was validated empty by the fourth answer and is stored empty.
    EXPECT_EQ(UtilisateurStockeDe("IJ").Nom.Octets(), "");
    // Two rows before the users, plus six users after the two creations.
    EXPECT_EQ(Liste()->RowCount(), 2 + 6);
    EXPECT_EQ(Liste()->ActionMode(), 0);

    // While the name was typed the creation row showed the pending code.
    ASSERT_FALSE(PendantLeNom.isNull());
    const QImage Apres = Liste()->grab(QRect(0, 0, Liste()->width(), 40)).toImage();
    // The 40 by 16 strip at y 16 differs before and after, so while the name was edited the
    // creation row showed something the finished row no longer shows.
    EXPECT_NE(PendantLeNom.copy(0, 16, 40, 16), Apres.copy(0, 16, 40, 16)) << "the code cell showed GH";
}

TEST_F(ParcoursTest, ACodeInUseAtCreationGoesBackToTheCodeCell)
{
    RepondeurMessages Messages;
    // "cd" is refused because CD exists, "ef" is then accepted, "Nouveau" is its name, and the
    // false answer ends the loop.
    EditeurScripte Editeur({{true, SaisieValidee, "cd"},
                            {true, SaisieValidee, "ef"},
                            {true, SaisieValidee, "Nouveau"},
                            {false, SaisieNonValidee, ""}});
    Cliquer(Centre(ColonneCode, 1));
    ASSERT_EQ(Editeur.Appels.size(), 4u);
    EXPECT_EQ(Editeur.Appels[0].ACol, ColonneCode);
    EXPECT_EQ(Editeur.Appels[1].ACol, ColonneCode) << "the name is not asked for a code in use";
    EXPECT_EQ(Editeur.Appels[2].ACol, ColonneNom);
    // Exactly one message was shown, for the single refused code.
    EXPECT_EQ(Messages.Textes, QStringList{QString::fromUtf8(MessageLoginExistant)});
    EXPECT_EQ(CodesDansLOrdre(), (std::vector<std::string>{"AB", "CD", "EF", "QRV", "XYZ"}));
    // The refused attempt left the existing CD and its name Martin untouched.
    EXPECT_EQ(UtilisateurStockeDe("CD").Nom.Octets(), "Martin");
}

TEST_F(ParcoursTest, AModificationLoopGoesOnWithTheFollowerOfAUserThatMovedDown)
{
    // "zz" becomes ZZ, which sorts after XYZ and moves AB's user to the end of the list.
    EditeurScripte Editeur({{true, SaisieValidee, "zz"}, {false, SaisieNonValidee, ""}});
    DoubleCliquer(Centre(ColonneCode, LigneAB));
    ASSERT_EQ(Editeur.Appels.size(), 2u);
    // The editor first offered AB's stored code.
    EXPECT_EQ(Editeur.Appels[0].Texte, QString("AB"));
    // AB became ZZ and went to the end: the row it left shows CD, its
    // follower, which the loop edits next.
    EXPECT_EQ(Editeur.Appels[1].ARow, LigneAB);
    EXPECT_EQ(Editeur.Appels[1].Texte, QString("CD"));
    // Only the renamed user changed, so the list holds three untouched users plus ZZ.
    EXPECT_EQ(CodesDansLOrdre(), (std::vector<std::string>{"CD", "QRV", "XYZ", "ZZ"}));
}

TEST_F(ParcoursTest, AModificationLoopPassesOverTheAdministrator)
{
    EditeurScripte Editeur({{true, SaisieValidee, "Dupond"}, {false, SaisieNonValidee, ""}});
    // The double click on CD's name starts a loop that walks down the name column.
    DoubleCliquer(Centre(ColonneNom, LigneCD));
    ASSERT_EQ(Editeur.Appels.size(), 2u);
    EXPECT_EQ(Editeur.Appels[0].ARow, LigneCD);
    // The loop goes from row 3 straight to row 5, skipping row 4, which holds the administrator
    // QRV.
    EXPECT_EQ(Editeur.Appels[1].ARow, LigneXYZ) << "QRV's name is not edited";
    EXPECT_EQ(UtilisateurStockeDe("CD").Nom.Octets(), "Dupond");
    // QRV's stored name is unchanged.
    EXPECT_EQ(UtilisateurStockeDe("QRV").Nom.Octets(), "Administrateur");
}

TEST_F(ParcoursTest, DeletionDeletesTheRowDraggedWhateverTheTableDidMeanwhile)
{
    // The confirmation is answered Oui, so a drop outside really deletes.
    RepondeurMessages Messages({bmOui});
    Tirer(LigneXYZ);
    // A press and a 6-pixel move were enough to start the ghost drag, whose caption is the dragged
    // code.
    ASSERT_TRUE(Liste()->GhostDragging());
    EXPECT_EQ(Fantome->Caption(), QString("XYZ"));
    // Hovering another row moves the user table, as painting or a ghost's
    // text does.
    Fiche->ListeDeclaresSurAccederInfoFantome(Liste(), ColonneNom, LigneAB);
    // The drop outside asks about XYZ, the row pressed, even though the table was moved to AB in
    // between.
    LacherDehors();
    EXPECT_EQ(Messages.Textes, QStringList{"Voulez-vous réellement supprimer XYZ ?"});
    EXPECT_EQ(CodesDansLOrdre(), (std::vector<std::string>{"AB", "CD", "QRV"}));
    // Two rows before the users, plus the three users left.
    EXPECT_EQ(Liste()->RowCount(), 2 + 3);
}

TEST_F(ParcoursTest, DeletionRefusalsByDragging)
{
    struct Cas {
        std::int32_t Ligne;
        const char* Message;
    };
    // QRV is refused as the administrator, and CD as the user connected in SetUp; both messages
    // are answered OK.
    for (const Cas& C : {Cas{LigneQRV, "Impossible de supprimer l'administrateur."},
                         Cas{LigneCD, "Impossible de supprimer Martin car cette utilisateur est connecté."}}) {
        // A fresh responder in each pass, so each case's messages are checked on their own.
        RepondeurMessages Messages({bmOK});
        Tirer(C.Ligne);
        LacherDehors();
        EXPECT_EQ(Messages.Textes, QStringList{QString::fromUtf8(C.Message)});
    }
    // Released over the list: nothing asked, nothing deleted.
    RepondeurMessages Messages({bmOui});
    Tirer(LigneAB);
    // Released over XYZ's code cell, inside the list, which is not a drop outside.
    Souris(QEvent::MouseButtonRelease, Centre(ColonneCode, LigneXYZ), Qt::NoButton);
    EXPECT_TRUE(Messages.Textes.isEmpty());
    EXPECT_EQ(CodesDansLOrdre(), (std::vector<std::string>{"AB", "CD", "QRV", "XYZ"}));
}

// ---------------------------------------------------------------------------
// With the real cell editor: keys typed in the cells

TEST_F(ParcoursTest, CreatingAUserWithTheKeyboard)
{
    TZokStringList* L = Liste();
    // Each step holds a name, a condition to wait for and an action; the first step's condition is
    // always true, so its click is sent at once.
    Scenario S({
        {"click the creation row", [] { return true; }, [&] { Cliquer(Centre(ColonneNom, 1)); }},
        {"code", [&] { return EditionSur(L, ColonneCode, 1); }, SaisirPuisEntree("ef")},
        {"name", [&] { return EditionSur(L, ColonneNom, 1); }, SaisirPuisEntree("Dupont")},
        {"Escape in the next code cell", [&] { return EditionSur(L, ColonneCode, 1); }, Echap},
    });
    // The test stops here if the scenario cannot be played through.
    ASSERT_TRUE(Jouer(S));
    const TypeUtilisateur U = UtilisateurStockeDe("EF");
    EXPECT_EQ(U.Nom.Octets(), "Dupont");
    // A user created this way gets StatutModification and an empty password.
    EXPECT_EQ(U.Statut, StatutModification);
    EXPECT_EQ(TexteClair(U.MotDePasse), "");
    // Two rows before the users, plus five users.
    EXPECT_EQ(L->RowCount(), 2 + 5);
}

TEST_F(ParcoursTest, KeysTheEditorDoesNotUseStayInTheEditor)
{
    // A capital letter comes with Shift; the arrows, Ctrl and the function
    // keys mean nothing to a one-line field. None of them may reach the list
    // under the field, which would take the focus and end the edit.
    TZokStringList* L = Liste();
    Scenario S({
        {"click the creation row", [] { return true; }, [&] { Cliquer(Centre(ColonneNom, 1)); }},
        {"code", [&] { return EditionSur(L, ColonneCode, 1); }, SaisirPuisEntree("ef")},
        {"name, typed as a keyboard does", [&] { return EditionSur(L, ColonneNom, 1); },
         [&] {
             // These keys are sent with no text; none of them may end the edit or change the
             // field.
             for (int Code : {int(Qt::Key_Shift), int(Qt::Key_Up), int(Qt::Key_Down), int(Qt::Key_Control),
                              int(Qt::Key_F5), int(Qt::Key_PageDown)})
                 Touche(ChampSaisie, Code);
             // Shift is sent as a modifier with the text "D", as a keyboard sends a capital
             // letter.
             Touche(ChampSaisie, Qt::Key_D, QStringLiteral("D"), Qt::ShiftModifier);
             Taper(ChampSaisie, QStringLiteral("upont"));
             // Return is sent with "\r" as its text, which validates the field.
             Touche(ChampSaisie, Qt::Key_Return, QStringLiteral("\r"));
         }},
        {"Escape in the next code cell", [&] { return EditionSur(L, ColonneCode, 1); }, Echap},
    });
    ASSERT_TRUE(Jouer(S));
    EXPECT_EQ(UtilisateurStockeDe("EF").Nom.Octets(), "Dupont");
}

TEST_F(ParcoursTest, EditingNameCodeAndPasswordInPlace)
{
    TZokStringList* L = Liste();
    // Holds the password field's displayed text, captured while the field is open.
    QString MotDePasseMontre;
    Scenario S({
        {"double click CD's name", [] { return true; }, [&] { DoubleCliquer(Centre(ColonneNom, LigneCD)); }},
        {"CD's name", [&] { return EditionSur(L, ColonneNom, LigneCD); }, SaisirPuisEntree("Durand")},
        // QRV's name is passed over.
        {"Escape on XYZ's name", [&] { return EditionSur(L, ColonneNom, LigneXYZ); }, Echap},
        {"double click AB's code", [&] { return !SaisieEnCours(); },
         [&] { DoubleCliquer(Centre(ColonneCode, LigneAB)); }},
        {"AB becomes GH", [&] { return EditionSur(L, ColonneCode, LigneAB); }, SaisirPuisEntree("gh")},
        {"the follower CD on the same row: Escape",
         [&] { return EditionSur(L, ColonneCode, LigneAB) && ChampSaisie->text() == "CD"; }, Echap},
        {"double click CD's password", [&] { return !SaisieEnCours(); },
         [&] { DoubleCliquer(Centre(ColonneMotDePasse, LigneAB)); }},
        {"CD's password, shown masked",
         [&] { return EditionSur(L, ColonneMotDePasse, LigneAB); },
         [&] {
             // Captured before anything is typed, so this is how the stored password is shown when
             // the edit begins.
             MotDePasseMontre = ChampSaisie->displayText();
             // SaisirPuisEntree builds an action; the trailing call runs it inside this step.
             SaisirPuisEntree("Neuf")();
         }},
        {"Escape on the next row's password", [&] { return EditionSur(L, ColonneMotDePasse, LigneCD); }, Echap},
    });
    ASSERT_TRUE(Jouer(S));
    EXPECT_EQ(UtilisateurStockeDe("CD").Nom.Octets(), "Durand");
    EXPECT_EQ(UtilisateurStockeDe("GH").Nom.Octets(), "Dupont");
    // GH sorts after CD, so row 2 (LigneAB) now shows CD, which is why the password double click
    // on row 2 edited CD.
    EXPECT_EQ(CodesDansLOrdre(), (std::vector<std::string>{"CD", "GH", "QRV", "XYZ"}));
    // The stored password was shown masked, with no clear text.
    EXPECT_EQ(MotDePasseMontre, QString("****"));
    // "Neuf" was stored in upper case.
    EXPECT_EQ(TexteClair(UtilisateurStockeDe("CD").MotDePasse), "NEUF");
}

TEST_F(ParcoursTest, AThreeLetterCodeIsShownWholeAndKept)
{
    TZokStringList* L = Liste();
    QString Montre;
    Scenario S({
        {"double click XYZ's code", [] { return true; }, [&] { DoubleCliquer(Centre(ColonneCode, LigneXYZ)); }},
        {"Enter on the code as shown", [&] { return EditionSur(L, ColonneCode, LigneXYZ); },
         [&] {
             // The code as offered by the editor, taken before Enter validates it unchanged.
             Montre = ChampSaisie->text();
             Touche(ChampSaisie, Qt::Key_Return, QStringLiteral("\r"));
         }},
    });
    ASSERT_TRUE(Jouer(S));
    EXPECT_EQ(Montre, QString("XYZ"));
    // All three letters of the code are kept in storage.
    EXPECT_EQ(UtilisateurStockeDe("XYZ").Code.Octets(), "XYZ");
    EXPECT_EQ(CodesDansLOrdre(), (std::vector<std::string>{"AB", "CD", "QRV", "XYZ"}));
}

TEST_F(ParcoursTest, ACodeInUseAtCreationIsToldAndAskedAgain)
{
    TZokStringList* L = Liste();
    const QString Message = QString::fromUtf8(MessageLoginExistant);
    Scenario S({
        {"click the creation row", [] { return true; }, [&] { Cliquer(Centre(ColonneCode, 1)); }},
        {"a code in use", [&] { return EditionSur(L, ColonneCode, 1); }, SaisirPuisEntree("cd")},
        {"the message", [&] { return MessageMontre(Message); }, Repondre(bmOK)},
        {"the code cell again: Escape", [&] { return EditionSur(L, ColonneCode, 1); }, Echap},
    });
    ASSERT_TRUE(Jouer(S));
    // Escape after the refusal creates no user.
    EXPECT_EQ(CodesDansLOrdre(), (std::vector<std::string>{"AB", "CD", "QRV", "XYZ"}));
}

TEST_F(ParcoursTest, TheAdministratorsPasswordCannotBeEmptied)
{
    TZokStringList* L = Liste();
    const QString Message = QString::fromUtf8(MessageMotDePasseAdministrateurVide);
    Scenario S({
        {"double click QRV's password", [] { return true; },
         [&] { DoubleCliquer(Centre(ColonneMotDePasse, LigneQRV)); }},
        {"emptied", [&] { return EditionSur(L, ColonneMotDePasse, LigneQRV); }, SaisirPuisEntree("")},
        {"the message", [&] { return MessageMontre(Message); }, Repondre(bmOK)},
        {"the same cell again: Escape", [&] { return EditionSur(L, ColonneMotDePasse, LigneQRV); }, Echap},
    });
    ASSERT_TRUE(Jouer(S));
    // The administrator's password keeps its stored value after the refusal.
    EXPECT_EQ(TexteClair(UtilisateurStockeDe("QRV").MotDePasse), "mulag");
}

TEST_F(ParcoursTest, RefusedCodesLeaveTheStoredOneShown)
{
    TZokStringList* L = Liste();
    QString Reoffert[2];
    Scenario S({
        // A connected user keeps the code.
        {"double click CD's code", [] { return true; }, [&] { DoubleCliquer(Centre(ColonneCode, LigneCD)); }},
        {"CD becomes CE", [&] { return EditionSur(L, ColonneCode, LigneCD); }, SaisirPuisEntree("ce")},
        {"refused",
         [&] { return MessageMontre("Impossible de changer le code de Martin car cet utilisateur est connecté."); },
         Repondre(bmOK)},
        {"CD's code again", [&] { return EditionSur(L, ColonneCode, LigneCD); },
         [&] {
             // The text offered again after the refusal, taken before Escape ends the edit.
             Reoffert[0] = ChampSaisie->text();
             Echap();
         }},
        // Another user's code.
        {"double click AB's code", [&] { return !SaisieEnCours(); },
         [&] { DoubleCliquer(Centre(ColonneCode, LigneAB)); }},
        {"AB becomes CD", [&] { return EditionSur(L, ColonneCode, LigneAB); }, SaisirPuisEntree("cd")},
        {"refused", [&] { return MessageMontre(QString::fromUtf8(MessageLoginExistant)); }, Repondre(bmOK)},
        {"AB's code again", [&] { return EditionSur(L, ColonneCode, LigneAB); },
         [&] {
             Reoffert[1] = ChampSaisie->text();
             Echap();
         }},
    });
    ASSERT_TRUE(Jouer(S));
    // After a refused code, the editor offers the stored code again, not the one that was typed.
    EXPECT_EQ(Reoffert[0], QString("CD")) << "the stored code, not the refused one";
    EXPECT_EQ(Reoffert[1], QString("AB"));
    EXPECT_EQ(CodesDansLOrdre(), (std::vector<std::string>{"AB", "CD", "QRV", "XYZ"}));
    EXPECT_EQ(UtilisateurStockeDe("AB").Nom.Octets(), "Dupont");
    EXPECT_EQ(UtilisateurStockeDe("CD").Nom.Octets(), "Martin");
}

// ---------------------------------------------------------------------------
// From the main window's menu

class MenuTest : public ReseauTest {
protected:
    void SetUp() override
    {
        ReseauTest::SetUp();
        // The file is given EcoleTest's bytes before the server is started on it.
        Ecrire(EcoleTest().Octets());
        ServeurSurFichier();
        // The tables as the server's last pass left them.
        ASSERT_TRUE(DebutAccesReseau(true));
        FinAccesReseau(false);
        // The main screen is created only after the server pass above.
        Ecran = std::make_unique<TEcranAccueil>();
        Ecran->show();
    }
    void TearDown() override
    {
        // The screen is destroyed before the base class tears the network test down.
        Ecran.reset();
        ReseauTest::TearDown();
    }

    static TPasswordDlg* Connexion()
    {
        // The active modal widget may be missing or of another type; qobject_cast then gives null,
        // and a hidden dialog also counts as none.
        auto* D = qobject_cast<TPasswordDlg*>(QApplication::activeModalWidget());
        return D && D->isVisible() ? D : nullptr;
    }
    // Logs in with Code (kept as prefilled when null) and MotDePasse.
    static Scenario::Etape SeConnecter(const char* Code, const char* MotDePasse)
    {
        // The step waits until the login dialog is up, then fills it in.
        return {"login", [] { return Connexion() != nullptr; }, [Code, MotDePasse] {
                    TPasswordDlg* D = Connexion();
                    if (Code) {
                        // selectAll makes the typed code replace the prefilled one; with a null
                        // Code, the prefilled text is left as it is.
                        D->UserName->selectAll();
                        Taper(D->UserName, QString::fromUtf8(Code));
                    }
                    // The password field gets the focus before the typing, so the keys land in it.
                    D->Password->setFocus();
                    Taper(D->Password, QString::fromUtf8(MotDePasse));
                    D->OKBtn->click();
                }};
    }

    std::unique_ptr<TEcranAccueil> Ecran;
};

TEST_F(MenuTest, TheAdministratorLogsInAndTheChangesReachTheFile)
{
    QString CodePropose;
    bool Etroit = false;
    Scenario S({
        {"Fichier, Administration des utilisateurs", [] { return true; },
         [&] { Ecran->Administrationdesutilisateurs1->trigger(); }},
        {"the login, QRV prefilled",
         [] { return Connexion() != nullptr; },
         [&] {
             CodePropose = Connexion()->UserName->text();
             // Records whether the dialog was opened at the narrow width.
             Etroit = Connexion()->Width() == LargeurConnexionEtroite;
             // Faire runs, in this step, the action of the login step that SeConnecter builds.
             SeConnecter(nullptr, "mulag").Faire();
         }},
        {"the administration: delete XYZ", [] { return FicheAdministration && FicheAdministration->isVisible(); },
         [] {
             // The network access level is 1 while the administration is open.
             EXPECT_EQ(NiveauAccesReseau, 1);
             // The deletion is asked for directly, with no drag, and is confirmed by the next
             // step.
             FicheAdministration->SupprimerUtilisateur(LigneXYZ);
         }},
        {"confirmed", [] { return MessageMontre("Voulez-vous réellement supprimer XYZ ?"); }, Repondre(bmOui)},
        {"Fermer",
         [] {
             // Waits until the confirmation box is gone, leaving no modal window or only the
             // administration itself.
             QWidget* Modale = QApplication::activeModalWidget();
             return !Modale || Modale == FicheAdministration;
         },
         [] { FicheAdministration->BtnFermer->click(); }},
    });
    ASSERT_TRUE(Jouer(S));
    EXPECT_EQ(CodePropose, QString("QRV"));
    EXPECT_TRUE(Etroit);
    // Closing the form brought the access level back to 0 and freed the form.
    EXPECT_EQ(NiveauAccesReseau, 0);
    EXPECT_EQ(FicheAdministration, nullptr);
    const QByteArray Octets = Lire();
    // The file written back holds three users, with QRV first.
    ASSERT_EQ(EnteteDe(Octets).NbUtilisateurs, 3u);
    EXPECT_EQ(UtilisateurDe(Octets, 0).Code.Octets(), "QRV");
}

TEST_F(MenuTest, AnotherUserIsRefusedAfterALoginThatSucceeded)
{
    bool Ouverte = false;
    QTimer Sonde;
    // The timer checks every 2 ms; Ouverte becomes true, and stays true, as soon as a check sees a
    // form.
    QObject::connect(&Sonde, &QTimer::timeout, [&] { Ouverte = Ouverte || FicheAdministration != nullptr; });
    Sonde.start(2);
    Scenario S({
        {"Fichier, Administration des utilisateurs", [] { return true; },
         [&] { Ecran->Administrationdesutilisateurs1->trigger(); }},
        SeConnecter("ab", ""), // AB has no password: any password is right
        {"refused", [] { return MessageMontre(QString::fromUtf8(MessageSeulAdministrateur)); }, Repondre(bmOK)},
    });
    ASSERT_TRUE(Jouer(S));
    // No check ever saw the administration form.
    EXPECT_FALSE(Ouverte);
    EXPECT_EQ(NiveauAccesReseau, 0);
}

TEST_F(MenuTest, ACancelledLoginOpensNothing)
{
    bool Ouverte = false;
    QTimer Sonde;
    QObject::connect(&Sonde, &QTimer::timeout, [&] { Ouverte = Ouverte || FicheAdministration != nullptr; });
    Sonde.start(2);
    // The file's bytes before the login, compared afterwards byte for byte.
    const QByteArray Avant = Lire();
    Scenario S({
        {"Fichier, Administration des utilisateurs", [] { return true; },
         [&] { Ecran->Administrationdesutilisateurs1->trigger(); }},
        {"Cancel", [] { return Connexion() != nullptr; }, [] { Connexion()->CancelBtn->click(); }},
    });
    ASSERT_TRUE(Jouer(S));
    EXPECT_FALSE(Ouverte);
    // A cancelled login leaves the file exactly as it was.
    EXPECT_EQ(Lire(), Avant);
}

// ---------------------------------------------------------------------------
// The status through the pick list

TEST_F(ParcoursTest, StatusesChosenInThePickList)
{
    // These are filled in inside the step, while the pick list is shown and waiting.
    QString Titre, Fermer;
    QWidget* Parent = nullptr;
    std::int32_t Preselection = 0;
    Scenario S({
        {"double click AB's status", [] { return true; }, [&] { DoubleCliquer(Centre(ColonneStatut, LigneAB)); }},
        {"Consultation, then Valider", [&] { return SelectionPour(LigneAB); },
         [&] {
             Titre = Selection->windowTitle();
             Fermer = Selection->BoutonAnnuler->text();
             Parent = Selection->parentWidget();
             // The preselected pick list row, read before any choice is made.
             Preselection = Selection->SrvListeSelection->SelectedRow(1);
             // A single click on row 3 only selects it; Valider then applies the choice.
             ChoisirDansLaSelection(3, false);
             Selection->BoutonValider->click();
         }},
        {"CD: a double click on Consultation prioritaire", [&] { return SelectionPour(LigneCD); },
         [&] { ChoisirDansLaSelection(2, true); }},
        // QRV's status is passed over.
        {"XYZ: Escape", [&] { return SelectionPour(LigneXYZ); },
         [&] { Touche(Selection->SrvListeSelection, Qt::Key_Escape, QStringLiteral("\x1b")); }},
    });
    ASSERT_TRUE(Jouer(S));
    EXPECT_EQ(Titre, QString("Autorisations"));
    EXPECT_EQ(Fermer, QString("Fermer"));
    // The pick list's parent is the form itself.
    EXPECT_EQ(Parent, Fiche.get()) << "a child of the administration, which is modal";
    EXPECT_EQ(Preselection, 1) << "the first row, whatever the user's status";
    EXPECT_EQ(UtilisateurStockeDe("AB").Statut, StatutConsultation);
    EXPECT_EQ(UtilisateurStockeDe("CD").Statut, StatutConsultationPrioritaire);
    EXPECT_EQ(UtilisateurStockeDe("XYZ").Statut, StatutConsultationPrioritaire);
    // The pick list is hidden once the loop is over.
    EXPECT_FALSE(Selection->isVisible());
}

TEST_F(ParcoursTest, APressOnTheListWhileThePickListIsOpenOnlyClosesIt)
{
    // A key as X reports it, with the modifiers held before it: with Shift
    // down the left Alt key is Meta, so that one key may go down as Meta and
    // come up as Alt, or the reverse; its code stays.
    const auto ToucheX = [&](QEvent::Type Type, int Touche, quint32 Code, Qt::KeyboardModifiers Avant) {
        // The key's code is given as the native scan code; the modifiers are those held before the
        // key, with a zero native key and modifiers.
        QKeyEvent E(Type, Touche, Avant, Code, 0, 0);
        QApplication::sendEvent(Selection->SrvListeSelection, &E);
    };
    // Each key keeps the same native code whether it is reported as Meta or as Alt.
    constexpr quint32 CodeShift = 50, CodeAlt = 64;
    // Moves the pointer over XYZ's row with no button held.
    const auto Bouger = [&] { Souris(QEvent::MouseMove, Centre(ColonneNom, LigneXYZ), Qt::NoButton); };
    // The press comes while the pick list waits, or just after the window
    // manager gave the activation to the administration, which made the pick
    // list give up first, whatever came before in the pick list: Ctrl held
    // for the press, Shift and Alt pressed and let go in either order, a
    // minimise or a window manager's shortcut that the pick list came back
    // from before the pointer moved to the list.
    struct Cas {
        const char* Nom;
        bool EnAttente;
        std::function<void()> Avant; // in the pick list, before the administration is activated
    };
    // Only the first case presses while the pick list waits; all the others press after the form
    // has been activated.
    const Cas Tous[] = {
        {"while the pick list waits", true, [] {}},
        {"after the activation", false, [] {}},
        {"after the activation, Ctrl held", false,
         [&] { ToucheSysteme(Selection->SrvListeSelection, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier); }},
        {"after the activation, Shift and Alt let go", false,
         [&] {
             const Qt::KeyboardModifiers Aucune, Shift = Qt::ShiftModifier, Alt = Qt::AltModifier;
             // Shift goes down, then Alt goes down reported as Meta and comes up as Alt; the
             // second group has the opposite order.
             ToucheX(QEvent::KeyPress, Qt::Key_Shift, CodeShift, Aucune);
             ToucheX(QEvent::KeyPress, Qt::Key_Meta, CodeAlt, Shift);
             ToucheX(QEvent::KeyRelease, Qt::Key_Shift, CodeShift, Shift | Alt);
             ToucheX(QEvent::KeyRelease, Qt::Key_Alt, CodeAlt, Alt);
             ToucheX(QEvent::KeyPress, Qt::Key_Alt, CodeAlt, Aucune);
             ToucheX(QEvent::KeyPress, Qt::Key_Shift, CodeShift, Alt);
             ToucheX(QEvent::KeyRelease, Qt::Key_Meta, CodeAlt, Shift | Alt);
             ToucheX(QEvent::KeyRelease, Qt::Key_Shift, CodeShift, Shift);
             // Nothing held any more: a key sent to a widget leaves the
             // keyboard's state as its press gave it.
             ToucheSysteme(Liste(), QEvent::KeyRelease, Qt::Key_Shift);
         }},
        {"after the activation, the pick list minimised and put back before", false,
         [&] {
             // Minimises the pick list, then waits until it is visible again and back to a normal
             // state.
             Selection->windowHandle()->setWindowStates(Qt::WindowMinimized);
             ASSERT_TRUE(Attendre([&] { return Selection->isVisible() && Selection->windowState() == 0; }));
             Bouger();
         }},
        {"after the activation, Alt+Space given up before", false,
         [&] {
             // Alt goes down in the pick list and is never released there.
             ToucheSysteme(Selection->SrvListeSelection, QEvent::KeyPress, Qt::Key_Alt);
             Bouger();
         }},
    };
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Nom);
        // The activation back on the administration, as a window manager
        // gives it when the pick list hides.
        Fiche->activateWindow();
        // Each case starts with the form holding the focus window.
        ASSERT_TRUE(Attendre([&] { return QGuiApplication::focusWindow() == Fiche->windowHandle(); }));
        // The responder would answer Oui if the drag below asked to delete XYZ.
        RepondeurMessages Messages({bmOui});
        const auto Presser = [&] { Souris(QEvent::MouseButtonPress, Centre(ColonneNom, LigneXYZ), Qt::LeftButton); };
        std::vector<Scenario::Etape> Etapes = {
            {"double click AB's status", [] { return true; }, [&] { DoubleCliquer(Centre(ColonneStatut, LigneAB)); }},
        };
        // In the activation cases, the pick list must have the focus before Avant runs, and the
        // press waits until it has stopped waiting.
        if (!C.EnAttente) {
            Etapes.push_back({"the administration activated",
                              [&] {
                                  return SelectionPour(LigneAB) &&
                                         QGuiApplication::focusWindow() == Selection->windowHandle();
                              },
                              [&] {
                                  C.Avant();
                                  Fiche->activateWindow();
                              }});
            Etapes.push_back({"a press on XYZ's row", [&] { return !Selection->EnAttente(); }, Presser});
        } else {
            // In the waiting case, the press comes while the pick list is still open on AB.
            Etapes.push_back({"a press on XYZ's row", [&] { return SelectionPour(LigneAB); }, Presser});
        }
        // After the press, the pick list must be hidden and no longer waiting; the hold and drop
        // outside would delete XYZ if the press had reached the list.
        Etapes.push_back({"held, then dragged out and released",
                          [&] { return !Selection->isVisible() && !Selection->EnAttente(); },
                          [&] {
                              // The button is held for 450 ms before the drag moves out.
                              Patienter(450);
                              Souris(QEvent::MouseMove, QPoint(-30, 40), Qt::LeftButton);
                              LacherDehors();
                          }});
        Scenario S(std::move(Etapes));
        ASSERT_TRUE(Jouer(S));
        // Whatever the case held is let go.
        ToucheSysteme(Liste(), QEvent::KeyRelease, Qt::Key_Control);
        // No message was shown; any texts received are printed if one was.
        EXPECT_TRUE(Messages.Textes.isEmpty()) << Messages.Textes.join('\n').toStdString();
        EXPECT_EQ(CodesDansLOrdre(), (std::vector<std::string>{"AB", "CD", "QRV", "XYZ"}));
        // AB keeps the status it had before the pick list opened.
        EXPECT_EQ(UtilisateurStockeDe("AB").Statut, StatutModification) << "the pick list gave up";
        // The selection stays on AB's row, LigneAB - 1, so the press selected nothing.
        EXPECT_EQ(Liste()->SelectedRow(1), LigneAB - 1) << "the press selected nothing";
        EXPECT_EQ(Liste()->ActionMode(), 0);
        // No ghost was created.
        EXPECT_EQ(Fantome, nullptr);
        // The next press is the list's again.
        Cliquer(Centre(ColonneNom, LigneCD));
        EXPECT_EQ(Liste()->SelectedRow(1), LigneCD - 1);
        // Selecting AB again puts the next case back in its starting state.
        Cliquer(Centre(ColonneNom, LigneAB));
    }
}

// Only the press that made the pick list give up is used up. After Escape,
// "Fermer" or the close box, an activation of the administration that the
// pointer's moves then follow, or one that no press can have made (the pick
// list minimised, or the keyboard taken by the window manager for Alt+Tab;
// Alt held by a window manager that moves the activation before it is let
// go), a click on the list is the list's at once, however soon it comes.
TEST_F(ParcoursTest, AClickAfterThePickListGaveUpActsAtOnce)
{
    struct Fin {
        const char* Nom;
        std::function<void()> Abandonner;
    };
    // Activates the form, then waits until the pick list has hidden.
    const auto ActiverLAdministration = [&] {
        Fiche->activateWindow();
        ASSERT_TRUE(Attendre([&] { return !Selection->isVisible(); }));
    };
    const Fin Fins[] = {
        {"minimised, the pointer at rest",
         [&] {
             // The pick list is minimised before the form is activated.
             Selection->windowHandle()->setWindowStates(Qt::WindowMinimized);
             ActiverLAdministration();
         }},
        {"Alt+Tab, the rest of the keys the window manager's",
         [&] {
             // Alt goes down in the pick list and is never released.
             ToucheSysteme(Selection->SrvListeSelection, QEvent::KeyPress, Qt::Key_Alt);
             ActiverLAdministration();
         }},
        {"Alt+Tab, Alt let go after the activation moved",
         [&] {
             // Alt goes down with its modifier in the pick list, and is released to the list after
             // the activation has moved.
             ToucheSysteme(Selection->SrvListeSelection, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
             ActiverLAdministration();
             ToucheSysteme(Liste(), QEvent::KeyRelease, Qt::Key_Alt);
         }},
        {"Escape", [&] { Touche(Selection->SrvListeSelection, Qt::Key_Escape, QStringLiteral("\x1b")); }},
        {"Fermer", [&] { Selection->BoutonAnnuler->click(); }},
        {"the close box", [&] { Selection->close(); }},
        {"the administration activated, then the pointer moved",
         [&] {
             Fiche->activateWindow();
             ASSERT_TRUE(Attendre([&] { return !Selection->isVisible(); }));
             Souris(QEvent::MouseMove, Centre(ColonneNom, LigneCD), Qt::NoButton);
         }},
    };
    for (const Fin& C : Fins) {
        // Each way of giving up is tried with a click sent at once and one sent 150 ms later.
        for (int Delai : {0, 150}) {
            SCOPED_TRACE(std::string(C.Nom) + ", " + std::to_string(Delai) + " ms after");
            Scenario S({
                {"double click AB's status", [] { return true; },
                 [&] { DoubleCliquer(Centre(ColonneStatut, LigneAB)); }},
                {C.Nom, [&] { return SelectionPour(LigneAB); }, C.Abandonner},
                {"a click on CD's row", [&] { return !Selection->EnAttente() && !Selection->isVisible(); },
                 [&] {
                     Patienter(Delai);
                     Cliquer(Centre(ColonneNom, LigneCD));
                 }},
            });
            ASSERT_TRUE(Jouer(S));
            // The click selected CD's row at once, with no press used up.
            EXPECT_EQ(Liste()->SelectedRow(1), LigneCD - 1);
            // Giving up left AB's stored status unchanged.
            EXPECT_EQ(UtilisateurStockeDe("AB").Statut, StatutModification) << "the pick list gave up";
            // Selecting AB again and activating the form restore the starting state for the next
            // pass.
            Cliquer(Centre(ColonneNom, LigneAB));
            Fiche->activateWindow();
            ASSERT_TRUE(Attendre([&] { return QGuiApplication::focusWindow() == Fiche->windowHandle(); }));
        }
    }
}

} // namespace
} // namespace orvane::test
