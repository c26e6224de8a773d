// The pick list: its sizing and placement as tables, then the window itself,
// its wait ending on every way the user can answer or turn away.

#include "server/SrvSelec.h"

#include "components/Cellules.h"
#include "components/RepondeurMessages.h"
#include "server/Controles.h"
#include "support/Attente.h"
#include "support/Modale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <vector>

namespace orvane {
namespace {

using namespace platform;

// ---------------------------------------------------------------------------
// Sizing and placement

EntreeTailleSelection Entree(std::int32_t Top, std::int32_t Lignes, std::int32_t HauteurEcran = 768,
                             std::int32_t Colonnes = 160)
{
    // Every case shares these metrics: rows 17 high, a button panel 27 high, columns 160 wide and
    // a 768-pixel screen unless the case says otherwise.
    EntreeTailleSelection E;
    E.Top = Top;
    E.RowCount = Lignes;
    E.DefaultRowHeight = 17;
    E.LargeurColonnes = Colonnes;
    E.HauteurPanneau = 27;
    E.HauteurEcran = HauteurEcran;
    return E; // C 19, Fx and Fy 3, V 17
}

TEST(TailleSelection, HeightForTheRowsWithinTheScreen)
{
    // Top and Lignes go into the input; Ecran is the screen height; Hauteur is the window height
    // the case expects.
    struct Cas {
        std::int32_t Top, Lignes, Ecran, Hauteur;
        const char* Pourquoi;
    };
    // The rows ask for 19 + 18 n + 27 + 6 + 8 = 60 + 18 n.
    const Cas Table[] = {
        {300, 3, 768, 114, "three rows at 300 on 768: what the rows ask"},
        {700, 3, 768, 90, "top 700 on 768: 768 - 700 - 10 = 58, too little room"},
        {653, 3, 768, 114, "653 + 114 = 767, still above the bottom"},
        {654, 3, 768, 90, "654 + 114 reaches the bottom, and 104 pixels are left"},
        {500, 20, 768, 258, "500 + 420 runs past the bottom: down to 10 above it"},
        {100, 40, 768, 512, "40 rows ask 780: two thirds of the screen"},
        {300, 40, 768, 458, "two thirds would run past the bottom: down to 10 above it"},
        {607, 40, 768, 151, "151 pixels of room are still used"},
        {608, 40, 768, 90, "150 are not"},
        {0, 25, 766, 510, "510 is below two thirds of 766 (510.67)"},
        {0, 25, 765, 510, "510 is not below two thirds of 765: two thirds, which is 510 too"},
        {0, 26, 766, 510, "528 asked: the whole part of two thirds"},
        {0, 0, 768, 60, "no row"},
    };
    // The table pins these rules: the rows ask 60 + 18 n; at or above two thirds of the screen the
    // whole part of two thirds is taken; if Top plus that height reaches the screen's height, the
    // room below (screen - Top - 10) is used when it is above 150, and 90 otherwise. For example,
    // top 500 with 20 rows asks 420, and 500 + 420 passes 768, so the result is 768 - 500 - 10 =
    // 258.
    for (const Cas& C : Table)
        EXPECT_EQ(HauteurSelection(Entree(C.Top, C.Lignes, C.Ecran)), C.Hauteur) << C.Pourquoi;
}

TEST(TailleSelection, LayoutForAHeight)
{
    struct Cas {
        std::int32_t Hauteur, Lignes, Colonnes;
        // The fields run: window width, window height, list width, list height, panel top, Annuler
        // width, Valider width.
        DispositionSelection Attendue;
        const char* Pourquoi;
    };
    // A height under 200 is raised to 200; the list then gets the height less 27 for the panel, 19
    // for the caption and 10, and the panel starts 2 below it. Rows need 17 each, and past the
    // list's height a 17-pixel scroll bar widens the list. The window is the list width plus 10,
    // and the two buttons split the list width.
    const Cas Table[] = {
        {114, 3, 160, {170, 200, 160, 144, 146, 80, 80}, "raised to 200; no scroll bar for 51 pixels of rows"},
        {90, 9, 160, {187, 200, 177, 144, 146, 88, 89}, "9 rows of 17 exceed 144: the scroll bar widens it"},
        {90, 8, 161, {171, 200, 161, 144, 146, 80, 81}, "8 rows fit; an odd width gives Valider the extra pixel"},
        {512, 40, 160, {187, 512, 177, 456, 458, 88, 89}, "40 rows in 456 pixels"},
        {200, 0, 0, {10, 200, 0, 144, 146, 0, 0}, "no column"},
    };
    // Only the row and column counts change between cases; the top is 0 and the screen 768.
    for (const Cas& C : Table) {
        EntreeTailleSelection E = Entree(0, C.Lignes, 768, C.Colonnes);
        EXPECT_EQ(DispositionPourHauteur(C.Hauteur, E), C.Attendue) << C.Pourquoi;
    }
    // The whole computation for the two screen cases: both end at 200.
    EXPECT_EQ(CalculerTailleFenetre(Entree(300, 3)).Hauteur, 200);
    EXPECT_EQ(CalculerTailleFenetre(Entree(700, 3)).Hauteur, 200);
}

TEST(TailleSelection, MetricsAreTheCallers)
{
    EntreeTailleSelection E = Entree(300, 3);
    // The four metrics stand where 19, 3, 3 and 17 stand by default: caption 30, horizontal frame
    // 4, vertical frame 5, scroll bar 20.
    E.Metriques = {30, 4, 5, 20};
    // 30 + 54 + 27 + 10 + 8 = 129, raised to 200.
    EXPECT_EQ(HauteurSelection(E), 129);
    const DispositionSelection D = DispositionPourHauteur(129, E);
    // The caption term follows the caller's 30 in the list height and panel top alike, while the
    // 10 and 8 stay as they are.
    EXPECT_EQ(D.HauteurListe, 200 - 27 - 30 - 10);
    EXPECT_EQ(D.HautPanneau, 200 - 27 - 30 - 8);
    // The width takes twice the horizontal frame (8) plus 4, where the defaults give 6 + 4 = 170.
    EXPECT_EQ(D.Largeur, 8 + 160 + 4);
    E.RowCount = 9; // 153 > 133: the scroll bar's width is the caller's too
    EXPECT_EQ(DispositionPourHauteur(129, E).LargeurListe, 180);
}

TEST(PlacementSelection, BesideTheAnchorOrCentred)
{
    struct Cas {
        TRect Ancre;
        std::int32_t Left, Top, HauteurPresente;
        std::int32_t AttenduLeft, AttenduTop;
        bool Centree;
        const char* Pourquoi;
    };
    // The placement computes against this screen given by the caller, not the one the tests happen
    // to run on.
    const QSize Ecran(1024, 768);
    // Three rows, one column of 160: the window is 170 x 200 wherever it opens.
    const Cas Table[] = {
        {{10, 300, 400, 500}, 55, 66, 200, 400, 288, false, "to the right of the anchor, 12 above its top"},
        {{0, 300, 400, 500}, 55, 66, 200, 55, 288, false, "an anchor at left 0 keeps the left edge"},
        {{10, 0, 400, 500}, 55, 66, 200, 400, 66, false, "an anchor at top 0 keeps the top"},
        {{10, -40, 400, 500}, 55, 66, 200, 400, 66, false, "so does a negative top"},
        {{700, 300, 900, 500}, 55, 66, 200, 530, 288, false, "near the right edge: to its left"},
        {{700, 300, 854, 500}, 55, 66, 200, 530, 288, false, "854 + 170 is the screen's width: no room"},
        {{700, 300, 853, 500}, 55, 66, 200, 853, 288, false, "853 + 170 leaves a pixel"},
        {{100, 300, 900, 500}, 55, 66, 200, 427, 284, true, "no room on either side: centred"},
        {{170, 300, 900, 500}, 55, 66, 200, 427, 284, true, "a left side starting at 0 counts as no room"},
        {{171, 300, 900, 500}, 55, 66, 200, 1, 288, false, "starting at 1 does not"},
        {{10, 600, 400, 700}, 55, 66, 200, 427, 284, true, "588 + 200 would run past the bottom: centred"},
        {{10, 580, 400, 700}, 55, 66, 200, 400, 568, false, "568 + 200 ends at the bottom"},
        {{0, 0, 0, 0}, 55, 700, 200, 427, 284, true, "the window's own top runs past the bottom"},
    };
    // The table pins these rules, with anchor fields as left, top, right, bottom. The window goes
    // at the anchor's right and 12 above its top. An anchor edge at 0 or below keeps the Left or
    // Top passed in. Without room on the right (right + 170 must stay under 1024), it goes at the
    // anchor's left less 170, which must be above 0. With no room on either side, or when the top
    // plus the present height would pass 768, it is centred at (1024 - 170) / 2 = 427 and (768 -
    // 200) / 2 = 284.
    for (const Cas& C : Table) {
        const PlacementSelection P =
            PlacerSelection(C.Ancre, C.Left, C.Top, C.HauteurPresente, Entree(0, 3), Ecran);
        EXPECT_EQ(P.Left, C.AttenduLeft) << C.Pourquoi;
        EXPECT_EQ(P.Top, C.AttenduTop) << C.Pourquoi;
        EXPECT_EQ(P.Centree, C.Centree) << C.Pourquoi;
        EXPECT_EQ(P.Disposition.Largeur, 170) << C.Pourquoi;
        EXPECT_EQ(P.Disposition.Hauteur, 200) << C.Pourquoi;
    }
}

TEST(PlacementSelection, TheHeightFollowsTheTopTheAnchorGives)
{
    // 40 rows: at top 288 two thirds of the screen would run past it.
    const PlacementSelection P =
        PlacerSelection({10, 300, 400, 500}, 0, 0, 200, Entree(0, 40), QSize(1024, 768));
    // The height is worked out from the anchor's top of 288 and not from the Top argument 0: 288 +
    // 512 passes 768, so 470 remain, which is more than 150.
    EXPECT_EQ(P.Top, 288);
    EXPECT_EQ(P.Disposition.Hauteur, 768 - 288 - 10);
}

// ---------------------------------------------------------------------------
// The window

void Cliquer(QWidget* Widget)
{
    // Press and release at the widget's centre, with the matching global point, both delivered
    // before Cliquer returns.
    const QPointF Point(Widget->width() / 2.0, Widget->height() / 2.0);
    const QPointF Global = Widget->mapToGlobal(Point);
    QMouseEvent Appui(QEvent::MouseButtonPress, Point, Global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Widget, &Appui);
    QMouseEvent Relache(QEvent::MouseButtonRelease, Point, Global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Widget, &Relache);
}

// Texte carries the typed character; the type-ahead and double Enter cases pass it, and the other
// callers leave it empty.
void Touche(QWidget* Widget, int Cle, const QString& Texte = {})
{
    QKeyEvent Appui(QEvent::KeyPress, Cle, Qt::NoModifier, Texte);
    QApplication::sendEvent(Widget, &Appui);
    QKeyEvent Relache(QEvent::KeyRelease, Cle, Qt::NoModifier, Texte);
    QApplication::sendEvent(Widget, &Relache);
}

void DessinerStatutTest(TZokCustomList* Sender, std::int32_t, std::int32_t ARow, TRect& Rect, TListZokDrawState)
{
    const char* const Textes[] = {"Modification", "Consultation prioritaire", "Consultation"};
    // Rows outside 0 to 2 are left undrawn, so lists of other lengths still paint without error.
    if (ARow >= 0 && ARow < 3)
        EcrireCellule(Sender->Canvas(), Rect, 2, 2, QString::fromLatin1(Textes[ARow]), DT_LEFT);
}

// Shows W and gives it the activation, as a user's click would.
void Activer(QWidget& W)
{
    W.show();
    W.activateWindow();
    // Activation is asynchronous on a real window system, hence the wait; an ASSERT here leaves
    // only this helper, and the failure stays recorded for the test.
    ASSERT_TRUE(test::Attendre([&W] { return W.isActiveWindow(); })) << "the window did not become active";
}

// What Qt delivers for a double click on a cell of the list: press,
// release, double click, release.
void DoubleCliquer(TZokCustomList* Liste, std::int32_t Col, std::int32_t Row)
{
    const TRect R = Liste->CellRect(Col, Row);
    // CellRect gives the cell in the client's coordinates, so its centre is used as is, with
    // integer halves.
    const QPointF P((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    QWidget* Client = Liste->Client();
    const QPointF G = Client->mapToGlobal(P);
    // Buttons held after each event: held after the press and the double click, none after each
    // release.
    const std::pair<QEvent::Type, Qt::MouseButtons> Suite[] = {
        {QEvent::MouseButtonPress, Qt::LeftButton},
        {QEvent::MouseButtonRelease, Qt::NoButton},
        {QEvent::MouseButtonDblClick, Qt::LeftButton},
        {QEvent::MouseButtonRelease, Qt::NoButton},
    };
    for (const auto& [Type, Boutons] : Suite) {
        QMouseEvent E(Type, P, G, Qt::LeftButton, Boutons, Qt::NoModifier);
        // The events go to the client widget, whose coordinates CellRect gives, not to the list
        // around it.
        QApplication::sendEvent(Client, &E);
    }
}

class FicheSelection : public testing::Test {
protected:
    void SetUp() override
    {
        // Fond stands for the window the user works in, the opener when a test names none.
        Fond.setWindowTitle("Fond");
        Fond.resize(200, 100);
        // The screen is imposed, so position and size match the placement tables whatever the real
        // screen is.
        Fiche.EcranImpose = QSize(1024, 768);
        Fiche.SrvListeSelection->ClearColumns();
        // One column 160 wide, drawn by DessinerStatutTest, with ValiderLigneSelection as its edit
        // procedure.
        Fiche.SrvListeSelection->AddColumn("1", 160, nullptr, nullptr, DessinerStatutTest, ValiderLigneSelection,
                                           QString());
    }

    // Runs the steps in turn while the list is shown and active, one for
    // each time it comes up, under a watchdog that ends the wait.
    std::int32_t Afficher(std::vector<std::function<void()>> Etapes, std::int32_t Lignes = 3,
                          TRect Ancre = {10, 300, 400, 500}, QWidget* Proprietaire = nullptr,
                          bool AutoriserVide = false, TSrvFicheSelection::TParseur Parseur = nullptr,
                          TSrvFicheSelection::TValidation Validation = nullptr)
    {
        // If a step stalls, the watchdog sets mrAbort, a result no test here expects, so a hang
        // fails as a wrong result instead of blocking the run.
        test::Scenario S(test::Scenario::Suite(
                             "the pick list shown", [this] { return Fiche.isVisible() && Fiche.isActiveWindow(); },
                             std::move(Etapes)),
                         test::AttenteMaximaleMs, [this] { Fiche.SetModalResult(mrAbort); });
        // The list opens from the window the user works in.
        if (Proprietaire == nullptr)
            Activer(Fond);
        // The call blocks until the list gets its answer; the steps run from inside that wait.
        const std::int32_t Resultat = Fiche.AfficherSelection(Ancre, Lignes, std::move(Validation),
                                                              std::move(Parseur), AutoriserVide, Proprietaire);
        // Every step must have run, and the wait must be over, so that the next call can wait
        // again.
        EXPECT_TRUE(S.Termine()) << "steps left undone";
        EXPECT_FALSE(Fiche.EnAttente());
        return Resultat;
    }

    QWidget Fond;
    TSrvFicheSelection Fiche;
};

TEST_F(FicheSelection, Layout)
{
    EXPECT_EQ(Fiche.windowTitle(), QString("Sélectionner"));
    EXPECT_TRUE(Fiche.isWindow());
    // The list stays on top and is not modal: it has to remain usable beside an application-modal
    // dialog, as the dialog tests below check.
    EXPECT_TRUE(Fiche.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(Fiche.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(Fiche.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(Fiche.windowModality(), Qt::NonModal);
    EXPECT_EQ(Fiche.font().pixelSize(), 11);
    EXPECT_TRUE(Fiche.font().bold());
    EXPECT_FALSE(Fiche.isVisible());

    TZokStringList* L = Fiche.SrvListeSelection;
    EXPECT_EQ(L->FixedRows(), 0);
    EXPECT_EQ(L->FixedCols(), 0);
    EXPECT_EQ(L->DefaultRowHeight(), 17);
    EXPECT_EQ(L->ZokOptions(), AvecModification);
    EXPECT_EQ(L->ScrollBars(), ssVertical);
    EXPECT_EQ(L->Font().Name(), QString("Arial"));
    EXPECT_EQ(L->Font().Height(), -12);
    EXPECT_TRUE(L->Font().Has(fsBold));
    EXPECT_EQ(L->Font().Color(), clBlack);

    EXPECT_EQ(Fiche.PanelBoutons->Color(), clSilver);
    EXPECT_EQ(Fiche.PanelBoutons->height(), HauteurPanneauBoutons);
    EXPECT_EQ(Fiche.BoutonAnnuler->text(), QString("Annuler"));
    EXPECT_EQ(Fiche.BoutonValider->text(), QString("Valider"));
    for (QPushButton* B : {Fiche.BoutonAnnuler, Fiche.BoutonValider}) {
        EXPECT_EQ(B->parentWidget(), Fiche.PanelBoutons);
        EXPECT_EQ(B->font().pixelSize(), 12);
        EXPECT_TRUE(B->font().bold());
    }
}

TEST_F(FicheSelection, SizedAndPlacedBesideTheAnchor)
{
    EXPECT_EQ(Afficher({[&] {
                  // The frame is 170 x 200 at the anchor's right (400) and 12 above its top (288),
                  // as in the placement table.
                  EXPECT_EQ(Fiche.pos(), QPoint(400, 288));
                  EXPECT_EQ(Fiche.Largeur(), 170);
                  EXPECT_EQ(Fiche.Hauteur(), 200) << "114 raised to 200";
                  // The client area is the frame less 6 across and less 19 + 6 down.
                  EXPECT_EQ(Fiche.size(), QSize(164, 175)) << "the client area inside the frame";
                  EXPECT_EQ(Fiche.SrvListeSelection->geometry(), QRect(0, 0, 160, 144));
                  EXPECT_EQ(Fiche.PanelBoutons->geometry(), QRect(0, 146, 160, 27));
                  EXPECT_EQ(Fiche.BoutonAnnuler->geometry(), QRect(0, 1, 80, 25));
                  EXPECT_EQ(Fiche.BoutonValider->geometry(), QRect(80, 1, 80, 25));
                  // As it shows: the list has the focus and its first row.
                  EXPECT_TRUE(Fiche.SrvListeSelection->hasFocus());
                  EXPECT_EQ(Fiche.SrvListeSelection->SelectionCount(), 1);
                  // Showing selects the first row, which reads back as 1 here.
                  EXPECT_EQ(Fiche.SrvListeSelection->SelectedRow(1), 1);
                  EXPECT_TRUE(Fiche.BoutonValider->isEnabled());
                  EXPECT_EQ(Fiche.SrvListeSelection->RowCount(), 3);
                  Cliquer(Fiche.BoutonValider);
              }}),
              mrOk);
    EXPECT_FALSE(Fiche.isVisible());
    EXPECT_EQ(Fiche.ModalResult(), mrOk);
}

TEST_F(FicheSelection, AWindowDraggedLowerComesBackTo200)
{
    EXPECT_EQ(Afficher({[&] {
                  // Dragging the client to 60 high brings the frame back to 200, and the extra 50
                  // of width is dropped since the width follows the columns.
                  Fiche.resize(Fiche.width() + 50, 60);
                  EXPECT_EQ(Fiche.Hauteur(), 200);
                  EXPECT_EQ(Fiche.Largeur(), 170) << "the width follows the columns";
                  // A client 275 high makes a 300-pixel frame: the list gets 300 - 27 - 19 - 10 =
                  // 244 and the panel starts at 246.
                  Fiche.resize(Fiche.width(), 300 - 25);
                  EXPECT_EQ(Fiche.SrvListeSelection->height(), 300 - 27 - 19 - 10);
                  EXPECT_EQ(Fiche.PanelBoutons->y(), 300 - 27 - 19 - 8);
                  Cliquer(Fiche.BoutonAnnuler);
              }}),
              mrCancel);
}

TEST_F(FicheSelection, EveryWayOfGivingUpAnswersCancel)
{
    struct Cas {
        const char* Comment;
        std::function<void(TSrvFicheSelection&)> Geste;
    };
    // Hiding by a program call ends the wait the same way the user's gestures do.
    const Cas Table[] = {
        {"the Annuler button", [](TSrvFicheSelection& F) { Cliquer(F.BoutonAnnuler); }},
        {"Escape in the list", [](TSrvFicheSelection& F) { Touche(F.SrvListeSelection, Qt::Key_Escape); }},
        {"Escape on a button",
         [](TSrvFicheSelection& F) {
             F.BoutonValider->setFocus();
             Touche(F.BoutonValider, Qt::Key_Escape);
         }},
        {"the close box (the window manager's close)", [](TSrvFicheSelection& F) { F.close(); }},
        {"hidden by a call", [](TSrvFicheSelection& F) { F.hide(); }},
    };
    for (const Cas& C : Table) {
        // The same window serves every case, so each case also checks that the list shows and
        // answers again after a Cancel.
        EXPECT_EQ(Afficher({[&] { C.Geste(Fiche); }}), mrCancel) << C.Comment;
        EXPECT_FALSE(Fiche.isVisible()) << C.Comment;
    }
}

TEST_F(FicheSelection, EnterOnTheFocusedValiderAnswersOK)
{
    EXPECT_EQ(Afficher({[&] {
                  Fiche.BoutonValider->setFocus();
                  Touche(Fiche.BoutonValider, Qt::Key_Return);
              }}),
              mrOk);
}

TEST_F(FicheSelection, ADoubleClickOnARowConfirmsThatRow)
{
    // A double click on the cell in CellRect row 1 confirms at once, and the selection reads back
    // as row 2.
    EXPECT_EQ(Afficher({[&] { DoubleCliquer(Fiche.SrvListeSelection, 0, 1); }}), mrOk);
    EXPECT_FALSE(Fiche.isVisible());
    ASSERT_EQ(Fiche.SrvListeSelection->SelectionCount(), 1);
    EXPECT_EQ(Fiche.SrvListeSelection->SelectedRow(1), 2);
    // ActionMode 0 once the double click has been confirmed.
    EXPECT_EQ(Fiche.SrvListeSelection->ActionMode(), 0) << "the edit procedure ended the modification loop";
}

TEST_F(FicheSelection, EnterTwiceConfirmsTheSelectedRow)
{
    EXPECT_EQ(Afficher({[&] {
                  // Down moves the selection to the second row before Enter.
                  Touche(Fiche.SrvListeSelection, Qt::Key_Down);
                  Touche(Fiche.SrvListeSelection, Qt::Key_Return, "\r");
                  EXPECT_TRUE(Fiche.BoutonValider->hasFocus()) << "the first Enter goes to Valider";
                  EXPECT_TRUE(Fiche.BoutonValider->isDefault()) << "which shows as the button Enter presses";
                  EXPECT_TRUE(Fiche.isVisible());
                  // The first Enter only moves the focus; the wait goes on with no result set.
                  EXPECT_EQ(Fiche.ModalResult(), mrNone);
                  Touche(Fiche.BoutonValider, Qt::Key_Return, "\r");
              }}),
              mrOk);
    EXPECT_EQ(Fiche.SrvListeSelection->SelectedRow(1), 2);
}

TEST_F(FicheSelection, TypeAheadAsksTheCallersParser)
{
    std::vector<QString> Demandes;
    // The parser gets each typed string; "c" gives row 3, "p" row 2, and anything else -1, which
    // leaves the selection where it was.
    const auto Parseur = [&Demandes](const QString& Chaine) -> std::int32_t {
        Demandes.push_back(Chaine);
        return Chaine == "c" ? 3 : Chaine == "p" ? 2 : -1;
    };
    EXPECT_EQ(Afficher({[&] {
                            Touche(Fiche.SrvListeSelection, Qt::Key_C, "c");
                            EXPECT_EQ(Fiche.SrvListeSelection->SelectedRow(1), 3);
                            Touche(Fiche.SrvListeSelection, Qt::Key_X, "x");
                            EXPECT_EQ(Fiche.SrvListeSelection->SelectedRow(1), 3) << "no row for x";
                            Touche(Fiche.SrvListeSelection, Qt::Key_Return, "\r");
                            Touche(Fiche.BoutonValider, Qt::Key_Return, "\r");
                        }},
                       3, {10, 300, 400, 500}, nullptr, false, Parseur),
              mrOk);
    // The parser got "x" alone and not "cx": each key is asked on its own.
    EXPECT_EQ(Demandes, (std::vector<QString>{"c", "x"}));
    EXPECT_EQ(Fiche.SrvListeSelection->SelectedRow(1), 3);
    // Without a parser the list answers no row.
    EXPECT_EQ(Afficher({[&] {
                  Touche(Fiche.SrvListeSelection, Qt::Key_C, "c");
                  // With no parser the typed key moves nothing, and row 1 stays selected.
                  EXPECT_EQ(Fiche.SrvListeSelection->SelectedRow(1), 1);
                  Cliquer(Fiche.BoutonAnnuler);
              }}),
              mrCancel);
}

TEST_F(FicheSelection, AnEmptyListIsRefusedWithAMessage)
{
    test::RepondeurMessages Messages;
    // Shown first, so that the test checks that the refusal hides the window again.
    Fiche.show();
    // Shown all the same, the empty list would wait for an answer.
    const test::Garde Garde("the empty list, to be refused", test::AttenteMaximaleMs,
                            [this] { Fiche.SetModalResult(mrAbort); });
    // mrNone, neither OK nor Cancel: the empty list is refused without waiting, and the message is
    // collected by the responder instead of being shown.
    EXPECT_EQ(Fiche.AfficherSelection({10, 300, 400, 500}, 0, nullptr, nullptr, false), mrNone);
    EXPECT_EQ(Messages.Textes, QStringList{QString::fromUtf8(MessageSelectionVide)});
    EXPECT_FALSE(Fiche.isVisible());
}

TEST_F(FicheSelection, AnEmptyListAllowedStillOffersRowOne)
{
    // With AutoriserVide the list has no row, yet row 1 is selected and Valider can still be
    // pressed.
    EXPECT_EQ(Afficher({[&] {
                            EXPECT_EQ(Fiche.SrvListeSelection->RowCount(), 0);
                            EXPECT_EQ(Fiche.SrvListeSelection->SelectedRow(1), 1);
                            EXPECT_TRUE(Fiche.BoutonValider->isEnabled());
                            Cliquer(Fiche.BoutonValider);
                        }},
                       0, {10, 300, 400, 500}, nullptr, true),
              mrOk);
}

TEST_F(FicheSelection, ReusedItKeepsTheCallersTextsAndStartsAfresh)
{
    // The title and the Cancel text are set by the caller before the first run and must survive
    // both runs.
    Fiche.setWindowTitle("Autorisations");
    Fiche.BoutonAnnuler->setText("Fermer");
    EXPECT_EQ(Afficher({[&] {
                  // The selection cleared in the first run must not carry over: the second run
                  // offers row 1 again.
                  Fiche.SrvListeSelection->ClearSelection();
                  Cliquer(Fiche.BoutonAnnuler);
              }}),
              mrCancel);
    // Again, with the anchor's left and top at 0: the window stays where it
    // was, the first row is offered again, and the texts are the caller's.
    const QPoint Avant = Fiche.pos();
    EXPECT_EQ(Afficher({[&] {
                           EXPECT_EQ(Fiche.pos(), Avant);
                           EXPECT_EQ(Fiche.SrvListeSelection->SelectedRow(1), 1);
                           EXPECT_EQ(Fiche.windowTitle(), QString("Autorisations"));
                           EXPECT_EQ(Fiche.BoutonAnnuler->text(), QString("Fermer"));
                           Cliquer(Fiche.BoutonValider);
                       }},
                       3, {0, 0, 0, 0}),
              mrOk);
}

TEST_F(FicheSelection, HidingClearsTheListsSelectionEvent)
{
    int Appels = 0;
    EXPECT_EQ(Afficher({[&] {
                  // The handler is installed while the list is shown; hiding must reset it to
                  // empty so that no later use calls back into this test's lambda.
                  Fiche.SrvListeSelection->SurSelection = [&](TZokCustomList*) { ++Appels; };
                  Cliquer(Fiche.BoutonAnnuler);
              }}),
              mrCancel);
    EXPECT_FALSE(Fiche.SrvListeSelection->SurSelection);
}

TEST_F(FicheSelection, ValidatingARowTheCallerRefusesKeepsTheListOpen)
{
    int Demandes = 0;
    // The validation refuses the first request and accepts the second, so one Valider is ignored
    // and the next one confirms.
    const auto Validation = [&Demandes] { return ++Demandes > 1; };
    EXPECT_EQ(Afficher({[&] { Cliquer(Fiche.BoutonValider); },
                        [&] {
                            // After the refusal the list is still shown and active, which is what
                            // lets this second step run.
                            EXPECT_TRUE(Fiche.isVisible()) << "the first choice was refused";
                            EXPECT_EQ(Fiche.ModalResult(), mrNone);
                            Cliquer(Fiche.BoutonValider);
                        }},
                       3, {10, 300, 400, 500}, nullptr, false, nullptr, Validation),
              mrOk);
    EXPECT_EQ(Demandes, 2);
}

// The administration that opens the list is an application-modal dialog:
// the list must not be blocked by it, and activating the dialog again means
// the user turned away from the list.
class FicheSelectionDepuisUnDialogue : public FicheSelection {
protected:
    // Runs Action inside the dialog's modal loop once the dialog is active,
    // then closes the dialog.
    void DansLeDialogue(const std::function<void()>& Action)
    {
        // exec() below makes the dialog application-modal, which is the case the list must work
        // beside.
        Dialogue.setWindowTitle("Administration");
        Dialogue.resize(300, 200);
        // Once the dialog is active, Action runs inside its loop and done(0) then ends that loop;
        // the watchdog is twice the list's own, so the inner one fires first and names its wait.
        test::Scenario S({{"the dialog active", [this] { return Dialogue.isActiveWindow(); },
                           [&] {
                               Action();
                               Dialogue.done(0);
                           }}},
                         // Beyond the pick list's own watchdog, which names its wait.
                         2 * test::AttenteMaximaleMs, [this] { Fiche.SetModalResult(mrAbort); });
        Dialogue.exec();
    }

    // Counts the times Qt tells a window that a modal window blocks it.
    struct Bloquages : QObject {
        int Nombre = 0;
        bool eventFilter(QObject*, QEvent* E) override
        {
            if (E->type() == QEvent::WindowBlocked)
                ++Nombre;
            // Returning false lets every event go on to the window as usual.
            return false;
        }
    };

    QDialog Dialogue;
};

TEST_F(FicheSelectionDepuisUnDialogue, IsAChildOfItsOpenerAndNotBlocked)
{
    Bloquages Fiches;
    Fiche.installEventFilter(&Fiches);
    DansLeDialogue([&] {
        ASSERT_EQ(QApplication::activeModalWidget(), &Dialogue);
        EXPECT_EQ(Afficher({[&] {
                      // While shown, the list's parent is the modal dialog, not Fond.
                      EXPECT_EQ(Fiche.parentWidget(), &Dialogue);
                      EXPECT_EQ(Fiches.Nombre, 0) << "blocked by the dialog";
                      EXPECT_TRUE(Fiche.isWindow());
                      EXPECT_TRUE(Fiche.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
                      Cliquer(Fiche.BoutonValider);
                  }}),
                  mrOk);
        // A window of no parent shown meanwhile is blocked: the count means
        // something.
        Bloquages Autres;
        // A window with no parent shown during the dialog does get WindowBlocked, so the zero
        // count above is not merely a filter that never fires.
        QWidget Autre;
        Autre.installEventFilter(&Autres);
        Autre.show();
        EXPECT_GT(Autres.Nombre, 0);
    });
    // Once the wait is over the list is given back with no parent.
    EXPECT_EQ(Fiche.parentWidget(), nullptr) << "given back, so that the opener does not take it with it";
}

TEST_F(FicheSelectionDepuisUnDialogue, ActivatingTheOpenerAnswersCancel)
{
    DansLeDialogue([&] {
        // Activating the opener ends the wait with Cancel, and the dialog keeps the activation.
        EXPECT_EQ(Afficher({[&] { Dialogue.activateWindow(); }}), mrCancel);
        EXPECT_FALSE(Fiche.isVisible());
        EXPECT_TRUE(Dialogue.isActiveWindow());
    });
}

// The window manager may minimise the list (openbox offers it on every
// window) and then gives the activation to the opener: the list gives up.
// Whichever of the two news comes first, the list stays hidden once its state
// is put back, and shows next time in its normal state, in its place, active.
TEST_F(FicheSelectionDepuisUnDialogue, MinimisedItGivesUpAndShowsNormalNextTime)
{
    // The state is set on the window handle, as a window manager's minimise would set it.
    const auto Minimiser = [this] { Fiche.windowHandle()->setWindowStates(Qt::WindowMinimized); };
    // Both orders are run: minimised before the opener is activated, and after.
    for (const bool EtatDAbord : {true, false}) {
        SCOPED_TRACE(EtatDAbord ? "minimised, then the opener active" : "the opener active, then minimised");
        DansLeDialogue([&] {
            const TRect Ancre{10, 300, 400, 500};
            EXPECT_EQ(Afficher({[&] {
                                   if (EtatDAbord)
                                       Minimiser();
                                   Dialogue.activateWindow();
                               }},
                               3, Ancre, &Dialogue),
                      mrCancel);
            if (!EtatDAbord)
                Minimiser();
            // Past the state put back.
            EXPECT_TRUE(test::Attendre([&] {
                return Fiche.windowState() == Qt::WindowNoState
                       && (Fiche.windowHandle() == nullptr || Fiche.windowHandle()->windowStates() == Qt::WindowNoState);
            }));
            EXPECT_FALSE(Fiche.isVisible());
            EXPECT_TRUE(Fiche.windowHandle() == nullptr || !Fiche.windowHandle()->isVisible());

            EXPECT_EQ(Afficher({[&] {
                                   EXPECT_EQ(Fiche.windowState(), Qt::WindowNoState);
                                   EXPECT_EQ(Fiche.windowHandle()->visibility(), QWindow::Windowed);
                                   // Shown again, the list is at the same place beside the anchor,
                                   // with the focus in the list.
                                   EXPECT_EQ(Fiche.pos(), QPoint(400, 288));
                                   EXPECT_TRUE(Fiche.SrvListeSelection->hasFocus());
                                   Cliquer(Fiche.BoutonValider);
                               }},
                               3, Ancre, &Dialogue),
                      mrOk);
        });
    }
}

TEST_F(FicheSelectionDepuisUnDialogue, TheOpenerGoingDoesNotTakeTheListWithIt)
{
    // The QPointer turns null if the list is deleted; the dialog is destroyed at the end of the
    // block, and with it any child it still held.
    QPointer<TSrvFicheSelection> Garde(&Fiche);
    {
        QDialog Ephemere;
        Activer(Ephemere);
        EXPECT_EQ(Afficher({[&] { Cliquer(Fiche.BoutonAnnuler); }}, 3, {10, 300, 400, 500}, &Ephemere),
                  mrCancel);
    }
    ASSERT_FALSE(Garde.isNull());
    EXPECT_EQ(Fiche.parentWidget(), nullptr);
}

// The application asked to quit ends every event loop, this wait's too: the
// answer is Cancel. The request stays until the application's own loop has
// run, which the test then lets happen so that later tests can wait again.
TEST_F(FicheSelection, TheApplicationQuittingAnswersCancel)
{
    EXPECT_EQ(Afficher({[] { QCoreApplication::exit(0); }}), mrCancel);
    EXPECT_EQ(Fiche.parentWidget(), nullptr) << "given back all the same";
    // An exit posted for the application's own exec() takes up the pending quit request.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    QEventLoop Boucle;
    QTimer::singleShot(0, &Boucle, [&] { Boucle.exit(7); });
    // The result 7, from this loop's own exit, shows that the new loop ran until told to stop and
    // was not ended by the earlier quit.
    EXPECT_EQ(Boucle.exec(), 7) << "event loops wait again";
}

} // namespace
} // namespace orvane
