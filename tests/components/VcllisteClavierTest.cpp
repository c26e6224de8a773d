// The row list's keyboard: the arrow, page, Home and End keys on the
// selection, the current cell and the scroll position, and type-ahead
// through SurParseur. Real key events are sent to the list.

#include "VcllisteEntree.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <limits>

using namespace orvane;
using namespace orvane::essai;

// One key, in full: the class library's key-down, the selection, the
// current cell (its notifications), then the typed character.
TEST(ListeClavier, UneToucheDansLOrdre)
{
    Banc banc;
    banc.Selectionner({3});
    banc.Touche(Qt::Key_Down);
    EXPECT_EQ(banc.Selection(), Lignes{4});
    EXPECT_EQ(banc.journal, (Journal{"OnKeyDown 40", "RequeteSelection 1,4", "SurSelection", "SurAfficherInfos",
                                     "OnSelectCell 1,4", "OnClick"}));
    EXPECT_EQ(banc.liste.Current(), (TListCoord{1, 4}));

    banc.journal.clear();
    banc.Touche(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_EQ(banc.journal, (Journal{"OnKeyDown 65", "OnKeyPress a"}));
}

// 20 data rows, ten shown whole (a page of 10), the largest top row 11.
TEST(ListeClavier, LesTouchesSurLaSelection)
{
    struct Cas {
        const char* quoi;
        Lignes avant;
        int touche;
        Qt::KeyboardModifiers touches;
        Lignes apres;
        int surSelection;
        std::int32_t haut; // TopLeft.Y afterwards
        std::int32_t courant; // Current.Y afterwards
    };
    const Qt::KeyboardModifiers aucune = Qt::NoModifier;
    const Cas cas[] = {
        {"Down from rows 3 and 7 starts at the first", {3, 7}, Qt::Key_Down, aucune, {4}, 1, 1, 4},
        {"Up", {5}, Qt::Key_Up, aucune, {4}, 1, 1, 4},
        {"Down on the last row", {20}, Qt::Key_Down, aucune, {20}, 0, 1, 20},
        {"Up on the first row", {1}, Qt::Key_Up, aucune, {1}, 0, 1, 1},
        {"Down with no selection starts at Current", {}, Qt::Key_Down, aucune, {2}, 1, 1, 2},
        {"Home", {9}, Qt::Key_Home, aucune, {1}, 1, 1, 1},
        {"End", {2}, Qt::Key_End, aucune, {20}, 1, 11, 20},
        {"Page Down", {2}, Qt::Key_PageDown, aucune, {12}, 1, 11, 12},
        {"Page Down near the end", {15}, Qt::Key_PageDown, aucune, {20}, 1, 11, 20},
        {"Page Up", {15}, Qt::Key_PageUp, aucune, {5}, 1, 1, 5},
        {"Page Up near the top", {8}, Qt::Key_PageUp, aucune, {1}, 1, 1, 1},
        {"Left selects nothing, the current cell goes to the first selected row", {6}, Qt::Key_Left, aucune,
         {6}, 0, 1, 6},
        {"Ctrl+Down scrolls one row", {6}, Qt::Key_Down, Qt::ControlModifier, {6}, 0, 2, 1},
        {"Ctrl+End goes to the last cell", {6}, Qt::Key_End, Qt::ControlModifier, {6}, 0, 1, 20},
        {"Ctrl+Page Down: the last row shown whole", {6}, Qt::Key_PageDown, Qt::ControlModifier, {6}, 0, 1, 10},
    };
    for (const Cas& c : cas) {
        Banc banc;
        banc.Selectionner(c.avant);
        banc.journal.clear();
        banc.Touche(c.touche, c.touches);
        EXPECT_EQ(banc.Selection(), c.apres) << c.quoi;
        EXPECT_EQ(banc.Nombre("SurSelection"), c.surSelection) << c.quoi;
        EXPECT_EQ(banc.liste.TopLeft().Y, c.haut) << c.quoi;
        EXPECT_EQ(banc.liste.Current().Y, c.courant) << c.quoi;
    }
}

// With Shift held the anchor stays; without, it follows.
TEST(ListeClavier, ShiftGardeLAncre)
{
    Banc banc;
    banc.Selectionner({3});
    banc.Touche(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(banc.liste.Current().Y, 4);
    EXPECT_EQ(banc.liste.Anchor().Y, 1);
    banc.Touche(Qt::Key_Down);
    EXPECT_EQ(banc.liste.Anchor().Y, 5);
}

// A list that allows creation or modification keeps its current row: only
// the column follows the keys.
TEST(ListeClavier, AvecEditionLeCourantGardeSaLigne)
{
    Banc banc;
    banc.liste.SetZokOptions(AvecMultiSelec | AvecModification);
    banc.Selectionner({3});
    banc.Touche(Qt::Key_Down);
    EXPECT_EQ(banc.Selection(), Lignes{4});
    EXPECT_EQ(banc.liste.Current().Y, 1);
    EXPECT_EQ(banc.Nombre("OnSelectCell"), 0);
}

TEST(ListeClavier, SansSelectionNiLignes)
{
    {
        Banc banc;
        banc.liste.SetZokOptions(SansSelection);
        for (int touche : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown})
            banc.Touche(touche);
        EXPECT_EQ(banc.Selection(), Lignes{});
        EXPECT_EQ(banc.Nombre("SurSelection"), 0);
    }
    {
        Banc banc(0);
        int parseur = 0;
        banc.liste.SurParseur = [&](TZokCustomList*, const QString&) {
            ++parseur;
            return 1;
        };
        for (int touche : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageUp})
            banc.Touche(touche);
        banc.Touche(Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
        EXPECT_EQ(banc.Seulement({"RequeteSelection", "SurSelection", "OnSelectCell", "OnClick"}), Journal{});
        EXPECT_EQ(parseur, 0) << "no data row: type-ahead is not consulted";
        EXPECT_EQ(banc.liste.TopLeft().Y, 1);
    }
}

// Escape notifies the selection of a list that allows editing while its
// current row is row 1, and goes on to the form.
TEST(ListeClavier, Echap)
{
    QWidget fiche;
    auto* disposition = new QVBoxLayout(&fiche);
    Banc banc;
    banc.liste.setParent(&fiche);
    disposition->addWidget(&banc.liste);
    int echapsDeLaFiche = 0;
    struct Filtre : QObject {
        int& compte;
        explicit Filtre(int& c) : compte(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                ++compte;
            return false;
        }
    } filtre(echapsDeLaFiche);
    fiche.installEventFilter(&filtre);
    fiche.show();
    banc.liste.setFocus();

    banc.Touche(Qt::Key_Escape);
    EXPECT_EQ(banc.Nombre("SurSelection"), 0) << "without CanEdit";
    banc.liste.SetZokOptions(AvecMultiSelec | AvecCreation);
    banc.Touche(Qt::Key_Escape);
    EXPECT_EQ(banc.Nombre("SurSelection"), 1);
    EXPECT_EQ(echapsDeLaFiche, 2);
    banc.liste.setParent(nullptr);
}

// The form's cancel and default buttons take Escape and Enter before the
// list sees them.
TEST(ListeClavier, LesBoutonsDeLaFichePassentDAbord)
{
    QWidget fiche;
    Banc banc;
    banc.liste.setParent(&fiche);
    auto* annuler = new TZokSpeedButton(&fiche);
    annuler->SetCancel(true);
    auto* ok = new TZokSpeedButton(&fiche);
    ok->SetDefault(true);
    int clics = 0;
    annuler->OnClick = [&](QObject*) { ++clics; };
    ok->OnClick = [&](QObject*) { ++clics; };
    fiche.show();
    banc.liste.SetZokOptions(AvecMultiSelec | AvecCreation);
    banc.journal.clear();
    banc.Touche(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    banc.Touche(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(clics, 2);
    EXPECT_EQ(banc.Seulement({"OnKeyDown", "OnKeyPress", "SurSelection"}), Journal{});
    banc.liste.setParent(nullptr);
}

// A selected row the owner has since removed is no target: the key reaches
// a row that exists.
TEST(ListeClavier, LaCibleResteDansLesLignes)
{
    struct Cas {
        int touche;
        Lignes apres;
    } cas[] = {{Qt::Key_PageUp, {20}}, {Qt::Key_Up, {20}}, {Qt::Key_Home, {1}}, {Qt::Key_Down, {50}}};
    for (const Cas& c : cas) {
        Banc banc;
        banc.Selectionner({50});
        banc.Touche(c.touche);
        EXPECT_EQ(banc.Selection(), c.apres) << c.touche;
        EXPECT_LE(banc.liste.Current().Y, 20) << c.touche;
    }
}

TEST(ListeClavier, RechercheAuClavier)
{
    struct Cas {
        const char* quoi;
        QString texte;
        std::int32_t reponse;
        Lignes apres;
        int demandes;
    } cas[] = {
        {"a row", "k", 7, {7}, 1},
        {"a digit", "4", 3, {3}, 1},
        {"beyond the last row: the last", "z", 900, {20}, 1},
        {"far beyond", "z", std::numeric_limits<std::int32_t>::max(), {20}, 1},
        {"0: the first row", "a", 0, {1}, 1},
        {"negative: nothing", "q", -1, {5}, 1},
        {"the selected row itself: no new selection", "e", 5, {5}, 1},
        {"not a letter or digit: not asked", "-", 7, {5}, 0},
        {"an accented letter", QStringLiteral("é"), 9, {9}, 1},
    };
    for (const Cas& c : cas) {
        Banc banc;
        banc.Selectionner({5});
        std::vector<QString> chaines;
        banc.liste.SurParseur = [&](TZokCustomList*, const QString& chaine) {
            chaines.push_back(chaine);
            return c.reponse;
        };
        banc.journal.clear();
        banc.Touche(0, Qt::NoModifier, c.texte);
        EXPECT_EQ(banc.Selection(), c.apres) << c.quoi;
        ASSERT_EQ(static_cast<int>(chaines.size()), c.demandes) << c.quoi;
        if (c.demandes == 1) {
            EXPECT_EQ(chaines[0], c.texte) << c.quoi << ": the one character";
        }
        EXPECT_EQ(banc.Nombre("SurSelection"), c.apres == Lignes{5} ? 0 : 1) << c.quoi;
    }
}

// The row found becomes the top row when it lies off the page, and the
// anchor follows.
TEST(ListeClavier, LaRechercheMontreLaLigne)
{
    Banc banc(200);
    banc.liste.SurParseur = [](TZokCustomList*, const QString&) { return 150; };
    banc.Touche(0, Qt::NoModifier, QStringLiteral("m"));
    EXPECT_EQ(banc.Selection(), Lignes{150});
    EXPECT_EQ(banc.liste.TopLeft().Y, 150);
    EXPECT_EQ(banc.liste.Current().Y, 150);
    EXPECT_EQ(banc.liste.Anchor().Y, 150);
}

// Enter is used up by a list that allows editing; otherwise it goes on.
TEST(ListeClavier, EntreeEtTabulation)
{
    Banc banc;
    QChar vue;
    banc.liste.OnKeyPress = [&](QObject*, QChar& c) { vue = c; };
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(&banc.liste, &entree);
    EXPECT_EQ(vue, QChar(13));
    EXPECT_FALSE(entree.isAccepted());
    banc.liste.SetZokOptions(AvecCreation);
    QKeyEvent encore(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(&banc.liste, &encore);
    EXPECT_TRUE(encore.isAccepted());

    // Tab moves the focus on and never reaches the list's keys.
    auto* voisin = new QLineEdit(&banc.liste);
    voisin->show();
    banc.liste.setFocus();
    banc.journal.clear();
    banc.Touche(Qt::Key_Tab);
    EXPECT_EQ(banc.Nombre("OnKeyDown"), 0);
}
