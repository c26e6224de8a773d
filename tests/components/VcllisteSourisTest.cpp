// The row list's mouse: presses and the selection they make, drags armed
// and started, sizing and moving by the fixed areas, header hints, the
// wheel. Real mouse events are sent to the client area; the journal holds
// the list's events in the order they fired.

#include "VcllisteEntree.h"

#include "components/Saisies.h"
#include "components/Vclfanto.h"
#include "platform/Application.h"
#include "platform/BoiteSimple.h"
#include "support/Modale.h"

#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

using namespace orvane;
using namespace orvane::essai;

// ---------------------------------------------------------------------------
// Presses on data rows and the selection

// One plain click, in full: the selection, then the click notification, then
// the class library's mouse-down; the release fires OnMouseUp.
TEST(ListeSouris, UnClicSelectionneDansLOrdre)
{
    Banc banc;
    const QPoint p = banc.Centre(2, 3);
    banc.Cliquer(p);
    EXPECT_EQ(banc.Selection(), Lignes{3});
    EXPECT_EQ(banc.journal, (Journal{"RequeteSelection 2,3", "SurSelection", "SurAfficherInfos", "OnClick",
                                     "OnMouseDown 0 " + std::to_string(p.x()) + "," + std::to_string(p.y()),
                                     "OnMouseUp 0"}));
    EXPECT_EQ(banc.liste.Current(), (TListCoord{1, 1})) << "a click moves no current cell";
    EXPECT_EQ(banc.liste.ActionMode(), 0);
    EXPECT_TRUE(banc.liste.Options().Contains(goRangeSelect));
}

TEST(ListeSouris, LesCasDeSelection)
{
    struct Cas {
        const char* quoi;
        TZokOptions options;
        Lignes avant;
        std::set<std::int32_t> refusees;
        std::int32_t ligne;
        Qt::KeyboardModifiers touches;
        Lignes apres;
        int surSelection;
        int requetes;
    };
    const Qt::KeyboardModifiers aucune = Qt::NoModifier;
    const Cas cas[] = {
        {"plain click", AvecMultiSelec, {2, 5}, {}, 4, aucune, {4}, 1, 1},
        {"plain click on the only selected row", AvecMultiSelec, {4}, {}, 4, aucune, {4}, 1, 1},
        {"plain click refused", AvecMultiSelec, {2}, {4}, 4, aucune, {2}, 0, 1},
        {"Ctrl click adds", AvecMultiSelec, {2}, {}, 4, Qt::ControlModifier, {2, 4}, 1, 1},
        {"Ctrl click on a selected row removes it without asking", AvecMultiSelec, {2, 4}, {4}, 4,
         Qt::ControlModifier, {2}, 1, 0},
        {"Ctrl click refused still notifies", AvecMultiSelec, {2}, {4}, 4, Qt::ControlModifier, {2}, 1, 1},
        {"AvecToggle toggles on a plain click", AvecMultiSelec | AvecToggle, {2}, {}, 4, aucune, {2, 4}, 1, 1},
        {"Ctrl without AvecMultiSelec is a plain click", 0, {2}, {}, 4, Qt::ControlModifier, {4}, 1, 1},
        {"Shift with an empty selection", AvecMultiSelec, {}, {}, 4, Qt::ShiftModifier, {}, 0, 0},
        {"Shift past the last selected row", AvecMultiSelec, {2, 3, 4}, {}, 9, Qt::ShiftModifier,
         {2, 3, 4, 5, 6, 7, 8, 9}, 1, 8},
        {"Shift before the first", AvecMultiSelec, {2, 3, 4}, {}, 1, Qt::ShiftModifier, {1, 2, 3, 4}, 1, 4},
        {"Shift on a selected row", AvecMultiSelec, {2, 3, 4}, {}, 3, Qt::ShiftModifier, {2, 3, 4}, 0, 0},
        {"Shift between selected rows fills to the last", AvecMultiSelec, {2, 8}, {}, 5, Qt::ShiftModifier,
         {5, 6, 7, 8}, 1, 4},
        {"Shift skips refused rows", AvecMultiSelec, {2}, {4}, 6, Qt::ShiftModifier, {2, 3, 5, 6}, 1, 5},
        {"Shift without AvecMultiSelec is a plain click", 0, {2}, {}, 6, Qt::ShiftModifier, {6}, 1, 1},
        {"SansSelection", SansSelection, {}, {}, 4, aucune, {}, 0, 0},
        {"SansSelection with Ctrl", SansSelection, {}, {}, 4, Qt::ControlModifier, {}, 0, 0},
    };
    for (const Cas& c : cas) {
        Banc banc;
        banc.liste.SetZokOptions(c.options);
        banc.Selectionner(c.avant);
        banc.Refusees = c.refusees;
        banc.journal.clear();
        banc.Cliquer(banc.Centre(3, c.ligne), c.touches);
        EXPECT_EQ(banc.Selection(), c.apres) << c.quoi;
        EXPECT_EQ(banc.Nombre("SurSelection"), c.surSelection) << c.quoi;
        EXPECT_EQ(banc.Nombre("SurAfficherInfos"), c.surSelection) << c.quoi;
        EXPECT_EQ(banc.Nombre("RequeteSelection"), c.requetes) << c.quoi;
        EXPECT_EQ(banc.Nombre("OnClick"), 1) << c.quoi << ": every press on a data cell notifies a click";
        EXPECT_EQ(banc.Nombre("OnMouseDown"), 1) << c.quoi;
    }
}

// A selection change repaints the rows whose state changed and that show,
// each over the whole width; the selected rows off screen cost nothing.
TEST(ListeSouris, UnClicNeRepeintQueLesLignesEnCause)
{
    Banc banc(1000);
    banc.liste.SetTopLeft(1, 500);
    banc.Selectionner({2, 501, 503, 900});
    struct Peintures : QObject {
        QRegion zone;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                zone += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } peintures;
    Patienter(50);
    banc.liste.Client()->installEventFilter(&peintures);
    banc.Cliquer(banc.Centre(2, 505));
    ASSERT_TRUE(Attendre([&] { return !peintures.zone.isEmpty(); }));
    Patienter(20);
    for (const std::int32_t ligne : {501, 503, 505}) {
        EXPECT_TRUE(peintures.zone.contains(banc.Centre(1, ligne))) << ligne;
        EXPECT_TRUE(peintures.zone.contains(banc.Centre(4, ligne))) << ligne;
        EXPECT_TRUE(peintures.zone.contains(banc.Centre(0, ligne))) << ligne << ": the whole width";
    }
    for (const std::int32_t ligne : {500, 502, 504, 506})
        EXPECT_FALSE(peintures.zone.contains(banc.Centre(2, ligne))) << ligne;
    EXPECT_FALSE(peintures.zone.contains(QPoint(5, 5))) << "the header row";
}

// Selected rows the owner has since removed do not stretch a Shift click's
// range past the last row, however far they lie.
TEST(ListeSouris, ShiftCliqueNeDepassePasLesLignes)
{
    Banc banc(10);
    banc.Selectionner({2, 3'000'000});
    banc.Cliquer(banc.Centre(1, 5), Qt::ShiftModifier);
    EXPECT_EQ(banc.Selection(), (Lignes{5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(banc.Nombre("RequeteSelection"), 6);

    banc.Selectionner({50});
    banc.Cliquer(banc.Centre(1, 5), Qt::ShiftModifier);
    EXPECT_EQ(banc.Selection(), (Lignes{5, 6, 7, 8, 9, 10}));
}

TEST(ListeSouris, UnAppuiHorsDesLignesNeFaitRien)
{
    Banc banc(3);
    banc.Selectionner({2});
    const platform::TRect derniere = banc.liste.CellRect(1, 3);
    for (const QPoint p : {QPoint(90, derniere.Bottom + 5), QPoint(banc.liste.ClientWidth() - 2, 40)}) {
        banc.journal.clear();
        banc.Cliquer(p);
        EXPECT_EQ(banc.Selection(), Lignes{2});
        EXPECT_EQ(banc.journal, Journal{"OnMouseUp 0"}) << "no selection, no OnClick, no OnMouseDown";
    }
}

// The class library's capture: a press holds the mouse, and gives it up as
// soon as the pointer leaves the cells with nothing under way. What follows
// outside the list is then not the list's.
TEST(ListeSouris, LaCaptureSePerdHorsDesCellules)
{
    {
        Banc banc;
        banc.Appuyer(banc.Centre(2, 2));
        banc.Bouger(QPoint(-20, 40));
        banc.Bouger(QPoint(-30, 40));
        banc.Relacher(QPoint(-30, 40));
        EXPECT_EQ(banc.Seulement({"OnMouse"}), (Journal{"OnMouseDown 0 " + std::to_string(banc.Centre(2, 2).x()) +
                                                            "," + std::to_string(banc.Centre(2, 2).y()),
                                                        "OnMouseMove"}));
        // Back inside, the list has the mouse again.
        banc.Bouger(banc.Centre(2, 3), Qt::NoButton);
        EXPECT_EQ(banc.Nombre("OnMouseMove"), 2);
    }
    {
        // A sizing keeps it: the release outside still ends the sizing.
        Banc banc;
        banc.liste.SetOptions(TListOptions(banc.liste.Options()).Include(goColSizing));
        banc.Appuyer(QPoint(182, 10));
        banc.Bouger(QPoint(400, 10));
        banc.Relacher(QPoint(400, 10));
        EXPECT_EQ(banc.liste.ListState(), lsNormal);
        EXPECT_GT(banc.liste.ColWidths(2), 60);
    }
}

// While an edit procedure runs (here with no editor open), a press starts
// nothing: no selection, no loop, no drag, no notification.
TEST(ListeSouris, PendantUneEditionUnAppuiNeFaitRien)
{
    Banc banc;
    banc.liste.SetZokOptions(AvecMultiSelec | AvecSuppression | AvecModification);
    banc.Selectionner({2});
    banc.liste.Editer(true);
    banc.Cliquer(banc.Centre(2, 4));
    banc.DoubleCliquer(banc.Centre(2, 5));
    banc.Appuyer(banc.Centre(2, 6));
    banc.Bouger(banc.Centre(2, 6) + QPoint(0, 20));
    banc.Relacher(banc.Centre(2, 6) + QPoint(0, 20));
    EXPECT_EQ(banc.Selection(), Lignes{2});
    EXPECT_EQ(banc.Seulement({"Requete", "Sur", "OnClick", "OnMouseDown"}), Journal{});
    EXPECT_EQ(banc.liste.ActionMode(), 0);
    EXPECT_FALSE(banc.liste.GhostDragging());
}

// A press on the list while a cell edit is open closes the edit as
// validated and is otherwise used up: no selection, no click, no
// mouse-down. The next press is an ordinary one.
TEST(ListeSouris, UnAppuiFermeLaSaisieOuverte)
{
    Banc banc;
    banc.Selectionner({2});
    QTimer::singleShot(0, &banc.liste, [&] {
        if (ChampSaisie == nullptr)
            return;
        // The field lies over cell (2, 3): the press goes beside it.
        banc.Cliquer(banc.Centre(2, 5));
    });
    QString texte = QStringLiteral("abc");
    bool valide = false;
    {
        const test::Garde garde("the edit, to end on the press beside it", 3000, [] {
            if (ChampSaisie != nullptr)
                ChampSaisie->FermerSaisie(false);
        });
        valide = SaisirCellule(&banc.liste, 0, 2, 3, 20, false, false, texte);
        ASSERT_FALSE(garde.Expiree());
    }
    EXPECT_TRUE(valide);
    EXPECT_EQ(EtatSaisie, SaisieValidee);
    EXPECT_EQ(banc.Selection(), Lignes{2});
    EXPECT_EQ(banc.Seulement({"Requete", "Sur", "OnClick", "OnMouseDown"}), Journal{});

    banc.Cliquer(banc.Centre(2, 5));
    EXPECT_EQ(banc.Selection(), Lignes{5});
}

// Qt would give the focus to a clicked widget before the press reaches it,
// which would end an open cell edit as abandoned: the list takes the focus
// in its own press handling only, tab stop or not.
TEST(ListeSouris, LAppuiDonneLeFocusParLaListe)
{
    for (const bool tabStop : {true, false}) {
        Banc banc;
        banc.liste.SetTabStop(tabStop);
        EXPECT_FALSE(banc.liste.focusPolicy() & Qt::ClickFocus) << tabStop;
        EXPECT_EQ((banc.liste.focusPolicy() & Qt::TabFocus) != 0, tabStop);
        auto* autre = new QLineEdit(&banc.liste);
        autre->show();
        autre->setFocus();
        ASSERT_TRUE(Attendre([&] { return autre->hasFocus(); }));
        banc.Cliquer(banc.Centre(2, 3));
        EXPECT_TRUE(Attendre([&] { return banc.liste.hasFocus(); })) << tabStop;
        EXPECT_EQ(banc.Selection(), Lignes{3});
    }
}

// A double click modifies the row: the press logic runs once more with the
// double flag, selects the row and starts the modification loop.
TEST(ListeSouris, LeDoubleClicModifie)
{
    Banc banc;
    std::vector<std::string> editions;
    const TColumnEditProc edition = [&](TZokCustomList* l, std::int32_t c, std::int32_t r, std::int32_t&,
                                        bool& continuer) {
        editions.push_back(Cellule(c, r) + " mode " + std::to_string(l->ActionMode()));
        continuer = false;
    };
    ListeEntree& liste = banc.liste;
    liste.ClearColumns();
    for (int i = 0; i < 5; ++i)
        liste.AddColumn(QString::number(i + 1), 60, {}, {}, {}, edition, {});
    liste.SetFixedCols(1);
    liste.SetZokOptions(AvecMultiSelec | AvecModification);
    banc.journal.clear();
    banc.DoubleCliquer(banc.Centre(2, 4));
    EXPECT_EQ(editions, (std::vector<std::string>{"2,4 mode 8"}));
    EXPECT_EQ(banc.Selection(), Lignes{4});
    EXPECT_EQ(banc.Nombre("OnMouseDown"), 2);

    // Not editable: the double click is a press like another.
    editions.clear();
    liste.SetEditable(false);
    banc.DoubleCliquer(banc.Centre(2, 6));
    EXPECT_TRUE(editions.empty());
    EXPECT_EQ(banc.Selection(), Lignes{6});
}

// An edit procedure may close the form and free the list: the press that
// started the loop touches nothing of it afterwards.
TEST(ListeSouris, UneBoucleQuiLibereLaListe)
{
    for (const bool creation : {true, false}) {
        auto* liste = new TZokStringList;
        QPointer<TZokStringList> garde(liste);
        const TColumnEditProc liberer = [&](TZokCustomList* l, std::int32_t, std::int32_t, std::int32_t&, bool&) {
            delete l;
        };
        for (int i = 0; i < 3; ++i)
            liste->AddColumn(QString::number(i + 1), 60, {}, {}, {}, liberer, {});
        liste->SetFixedRows(2);
        liste->SetZokOptions(AvecCreation | AvecModification);
        liste->SetDataRowCount(5, 1);
        liste->show();
        ASSERT_TRUE(Attendre([&] { return liste->HandleAllocated(); }));
        int appuis = 0;
        liste->OnMouseDown = [&](QObject*, TMouseButton, TShiftState, int, int) { ++appuis; };
        const platform::TRect r = liste->CellRect(1, creation ? 1 : 3);
        const QPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        QWidget* client = liste->Client();
        const auto envoyer = [&](QEvent::Type type, Qt::MouseButtons boutons) {
            QMouseEvent e(type, QPointF(p), QPointF(client->mapToGlobal(p)), Qt::LeftButton, boutons, Qt::NoModifier);
            QApplication::sendEvent(client, &e);
        };
        if (!creation) {
            envoyer(QEvent::MouseButtonPress, Qt::LeftButton);
            envoyer(QEvent::MouseButtonRelease, Qt::NoButton);
        }
        envoyer(creation ? QEvent::MouseButtonPress : QEvent::MouseButtonDblClick, Qt::LeftButton);
        EXPECT_TRUE(garde.isNull()) << creation;
        EXPECT_EQ(appuis, creation ? 0 : 1) << "only the first press of the double click got through";
        delete garde.data();
    }
}

// The owner frees the list from its mouse-up handler (its form closes on
// the click): the release touches nothing of the list afterwards.
TEST(ListeSouris, UnRelachementQuiLibereLaListe)
{
    auto* liste = new TZokStringList;
    QPointer<TZokStringList> garde(liste);
    liste->resize(320, 200);
    liste->show();
    ASSERT_TRUE(Attendre([&] { return liste->HandleAllocated(); }));
    liste->OnMouseUp = [](QObject* l, TMouseButton, TShiftState, int, int) { delete l; };
    const QPoint p(100, 40);
    QWidget* client = liste->Client();
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(p), QPointF(client->mapToGlobal(p)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(client, &e);
    }
    EXPECT_TRUE(garde.isNull());
}

// ---------------------------------------------------------------------------
// Drags armed by a press

namespace {

struct BancSuppression : Banc {
    BancSuppression()
    {
        liste.SetZokOptions(AvecMultiSelec | AvecSuppression);
        journal.clear();
    }
};

} // namespace

TEST(ListeSouris, SeuilDuGlissement)
{
    struct Cas {
        QPoint decalage;
        bool glisse;
    } cas[] = {
        {{5, 0}, false}, {{0, 5}, false}, {{-5, -5}, false}, {{6, 0}, true}, {{0, -6}, true}, {{-6, 3}, true},
    };
    for (const Cas& c : cas) {
        BancSuppression banc;
        const QPoint p = banc.Centre(2, 3);
        banc.Appuyer(p);
        banc.Bouger(p + c.decalage);
        EXPECT_EQ(banc.Nombre("RequeteSuppression"), c.glisse ? 1 : 0) << c.decalage.x() << "," << c.decalage.y();
        EXPECT_EQ(banc.liste.GhostDragging(), c.glisse);
        banc.Relacher(p + c.decalage);
        EXPECT_FALSE(banc.liste.GhostDragging());
    }
}

TEST(ListeSouris, UnClicRapideNeDemandeJamaisLaSuppression)
{
    BancSuppression banc;
    const QPoint p = banc.Centre(2, 3);
    banc.Cliquer(p);
    EXPECT_EQ(banc.liste.ActionMode(), AvecSuppression) << "the press armed a drag";
    Patienter(600);
    EXPECT_EQ(banc.Nombre("RequeteSuppression"), 0);
    EXPECT_EQ(banc.Selection(), Lignes{3});
}

// A row the owner would not let be selected is never dragged out: the press
// arms no drag, so no move asks for its deletion.
TEST(ListeSouris, PasDeGlissementSurUneLigneRefusee)
{
    BancSuppression banc;
    banc.Refusees = {3};
    const QPoint p = banc.Centre(2, 3);
    banc.Appuyer(p);
    EXPECT_EQ(banc.liste.ActionMode(), 0);
    banc.Bouger(p + QPoint(0, 40));
    banc.Relacher(QPoint(-30, -30));
    EXPECT_EQ(banc.Seulement({"RequeteSuppression", "SurSuppression"}), Journal{});
}

// The paths that free the ghost also end the drag or the hint: a release
// afterwards deletes nothing, and no flag stays set.
TEST(ListeSouris, LibererLeFantomeTermineLeGlissement)
{
    const std::function<void(Banc&)> chemins[] = {
        [](Banc& b) { b.liste.InvalidateGrid(); },
        [](Banc& b) {
            auto* autre = new QLineEdit(&b.liste);
            autre->show();
            autre->setFocus();
            ASSERT_TRUE(Attendre([&] { return !b.liste.hasFocus(); }));
        },
    };
    for (const auto& chemin : chemins) {
        BancSuppression banc;
        const QPoint p = banc.Centre(2, 3);
        banc.Appuyer(p);
        banc.Bouger(p + QPoint(0, 10));
        ASSERT_TRUE(banc.liste.GhostDragging());
        ASSERT_NE(Fantome, nullptr);
        chemin(banc);
        EXPECT_EQ(Fantome, nullptr);
        EXPECT_FALSE(banc.liste.GhostDragging());
        banc.Bouger(QPoint(-40, -40));
        banc.Relacher(QPoint(-40, -40));
        EXPECT_EQ(banc.Nombre("SurSuppression"), 0);
    }
}

TEST(ListeSouris, LibererLeFantomeTermineLaBulle)
{
    Banc banc;
    banc.liste.SetShowZokHint(true);
    banc.Appuyer(banc.Centre(3, 0), Qt::NoModifier, Qt::RightButton);
    ASSERT_TRUE(banc.liste.HintShown());
    banc.liste.InvalidateGrid();
    EXPECT_EQ(Fantome, nullptr);
    EXPECT_FALSE(banc.liste.HintShown());
    banc.Relacher(banc.Centre(3, 0), Qt::NoModifier, Qt::RightButton);
    // The left button works again.
    banc.Cliquer(banc.Centre(3, 2));
    EXPECT_EQ(banc.Selection(), Lignes{2});
}

// An owner that goes detaches itself from its list first: nothing the list
// does afterwards, input and painting included, reaches the owner's
// handlers or its event filter.
TEST(ListeSouris, UnProprietaireDetacheNeRecoitPlusRien)
{
    struct Filtre : QObject {
        int Vus = 0;
        bool eventFilter(QObject*, QEvent*) override
        {
            ++Vus;
            return false;
        }
    } proprietaire;
    BancSuppression banc;
    ListeEntree& liste = banc.liste;
    liste.installEventFilter(&proprietaire);
    liste.Client()->installEventFilter(&proprietaire);
    liste.SurSauverPointeurs = [&](TZokCustomList*) { banc.Noter("SurSauverPointeurs"); };
    liste.OnDrawCell = [&](TZokCustomList*, std::int32_t, std::int32_t, platform::TRect&, TListZokDrawState) {
        banc.Noter("OnDrawCell");
    };
    liste.OnRowCountChanged = [&](TZokCustomList*) { banc.Noter("OnRowCountChanged"); };
    const auto agir = [&] {
        banc.Cliquer(banc.Centre(2, 3));
        banc.Touche(Qt::Key_Down);
        liste.SetDataRowCount(12, 2);
        liste.grab();
        banc.Appuyer(banc.Centre(2, 5));
        banc.Bouger(banc.Centre(2, 5) + QPoint(0, 10));
        banc.Relacher(QPoint(-40, -40));
    };
    agir();
    ASSERT_GT(banc.Nombre("OnDrawCell"), 0);
    ASSERT_EQ(banc.Nombre("SurSuppression"), 1);
    ASSERT_GT(proprietaire.Vus, 0);

    banc.journal.clear();
    proprietaire.Vus = 0;
    liste.DetacherProprietaire(&proprietaire);
    agir();
    EXPECT_EQ(banc.journal, Journal{});
    EXPECT_EQ(proprietaire.Vus, 0);
}

// A drag state left without a drag mode is no drop: nothing deleted or moved.
TEST(ListeSouris, UnRelachementSansModeNEstPasUnDepot)
{
    BancSuppression banc;
    const QPoint p = banc.Centre(2, 3);
    banc.Appuyer(p);
    banc.Bouger(p + QPoint(0, 10));
    ASSERT_TRUE(banc.liste.GhostDragging());
    banc.liste.Mode(0);
    banc.Relacher(QPoint(-40, -40));
    EXPECT_EQ(banc.Seulement({"SurSuppression", "SurDeplacement"}), Journal{});
    EXPECT_FALSE(banc.liste.GhostDragging());
    EXPECT_EQ(Fantome, nullptr);
}

// ---------------------------------------------------------------------------
// Sizing and moving by the fixed areas

namespace {

void AvecOption(TZokCustomList& liste, TListOption option)
{
    liste.SetOptions(TListOptions(liste.Options()).Include(option));
}

} // namespace

// Column 2 spans 122..182, its line at 182: the grip runs from 179 to 186.
TEST(ListeSouris, DimensionnerUneColonne)
{
    struct Cas {
        int relache;
        std::int32_t largeur;
        const char* quoi;
    } cas[] = {
        {222, 100, "40 pixels wider"},
        {150, 28, "narrower, above the minimum"},
        {130, 16, "below the minimum: the minimum"},
        {124, 16, "2 pixels wide: the minimum"},
        {123, 60, "1 pixel wide: kept"},
        {120, 60, "left of the column: kept"},
    };
    for (const Cas& c : cas) {
        Banc banc;
        AvecOption(banc.liste, goColSizing);
        banc.Appuyer(QPoint(182, 10));
        ASSERT_EQ(banc.liste.ListState(), lsColSizing);
        banc.Bouger(QPoint(c.relache, 10));
        banc.Relacher(QPoint(c.relache, 10));
        EXPECT_EQ(banc.liste.ColWidths(2), c.largeur) << c.quoi;
        EXPECT_EQ(banc.liste.ListState(), lsNormal);
        EXPECT_EQ(banc.Nombre("OnMouseDown"), 0) << "a press on the grip fires no mouse-down";
    }
}

// Only the left button ends a sizing or a move: a right click meanwhile
// changes nothing.
TEST(ListeSouris, SeulLeBoutonGaucheTermine)
{
    Banc banc;
    AvecOption(banc.liste, goColSizing);
    AvecOption(banc.liste, goColMoving);
    banc.Appuyer(QPoint(182, 10));
    banc.Bouger(QPoint(222, 10));
    banc.Souris(QEvent::MouseButtonPress, QPoint(222, 10), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    banc.Relacher(QPoint(222, 10), Qt::NoModifier, Qt::RightButton, Qt::LeftButton);
    EXPECT_EQ(banc.liste.ListState(), lsColSizing);
    EXPECT_EQ(banc.liste.ColWidths(2), 60);
    banc.Relacher(QPoint(222, 10));
    EXPECT_EQ(banc.liste.ColWidths(2), 100);

    banc.Appuyer(banc.Centre(1, 0));
    ASSERT_EQ(banc.liste.ListState(), lsColMoving);
    banc.Bouger(banc.Centre(3, 0));
    banc.Souris(QEvent::MouseButtonPress, banc.Centre(3, 0), Qt::MiddleButton, Qt::LeftButton | Qt::MiddleButton);
    banc.Relacher(banc.Centre(3, 0), Qt::NoModifier, Qt::MiddleButton, Qt::LeftButton);
    EXPECT_EQ(banc.liste.ListState(), lsColMoving);
    EXPECT_EQ(banc.Nombre("OnColumnMoved"), 0);
    banc.Relacher(banc.Centre(3, 0));
    EXPECT_EQ(banc.Seulement({"OnColumnMoved"}), Journal{"OnColumnMoved 1->3"});
    EXPECT_EQ(banc.liste.ListState(), lsNormal);
}

TEST(ListeSouris, DeplacerUneColonneRenumeroteCourantEtAncre)
{
    struct Cas {
        std::int32_t de, a, courant, attendu;
    } cas[] = {
        {1, 3, 1, 3}, {1, 3, 2, 1}, {1, 3, 3, 2}, {1, 3, 4, 4}, {3, 1, 3, 1}, {3, 1, 1, 2}, {3, 1, 2, 3},
    };
    for (const Cas& c : cas) {
        Banc banc;
        AvecOption(banc.liste, goColMoving);
        banc.liste.SetColWidths(c.de, 50 + c.de);
        banc.liste.MoveCurrent(c.courant, 2, true);
        banc.journal.clear();
        banc.Appuyer(banc.Centre(c.de, 0));
        banc.Bouger(banc.Centre(c.a, 0));
        banc.Relacher(banc.Centre(c.a, 0));
        EXPECT_EQ(banc.liste.Current().X, c.attendu) << c.de << "->" << c.a << " current " << c.courant;
        EXPECT_EQ(banc.liste.Anchor().X, c.attendu);
        EXPECT_EQ(banc.liste.ColWidths(c.a), 50 + c.de) << "the width moves with the column";
        EXPECT_EQ(banc.Seulement({"OnColumnMoved", "OnColWidthsChanged"}),
                  (Journal{"OnColumnMoved " + std::to_string(c.de) + "->" + std::to_string(c.a),
                           "OnColWidthsChanged"}));
    }
}

// An owner's mouse-down handler that throws under a press that began a
// column move: the move line goes and the move with it. Nothing the rest of
// that press does draws a line, moves a column, or leaves a line behind.
TEST(ListeSouris, UnAppuiQuiLeveAbandonneLeDeplacement)
{
    for (const bool bouge : {false, true}) {
        SCOPED_TRACE(bouge ? "moved before the release" : "released where pressed");
        Banc banc;
        AvecOption(banc.liste, goColMoving);
        const auto image = [&] {
            QImage i(banc.liste.Client()->size(), QImage::Format_RGB32);
            banc.liste.Client()->render(&i);
            return i;
        };
        const QImage avant = image();
        banc.liste.OnMouseDown = [](QObject*, TMouseButton, TShiftState, int, int) {
            throw std::runtime_error("table perdue");
        };
        QStringList montres;
        const auto ancien = platform::RemplacerGestionnaireException(
            [&](QObject*, const std::exception& e) { montres.push_back(QString::fromUtf8(e.what())); });
        banc.Appuyer(banc.Centre(1, 0));
        EXPECT_EQ(montres, QStringList{QStringLiteral("table perdue")});
        EXPECT_TRUE(image() == avant) << "the line is erased";
        if (bouge) {
            banc.Bouger(banc.Centre(2, 0));
            banc.Bouger(banc.Centre(3, 0));
            EXPECT_TRUE(image() == avant);
        }
        banc.Relacher(banc.Centre(bouge ? 3 : 1, 0));
        platform::RemplacerGestionnaireException(ancien);
        EXPECT_EQ(banc.liste.ListState(), lsNormal);
        EXPECT_EQ(banc.Nombre("OnColumnMoved"), 0);
        EXPECT_TRUE(image() == avant) << "no line left behind";
    }
}

TEST(ListeSouris, DeplacerUneLigne)
{
    Banc banc;
    AvecOption(banc.liste, goRowMoving);
    banc.liste.MoveCurrent(2, 4, true);
    banc.Appuyer(banc.Centre(0, 2));
    ASSERT_EQ(banc.liste.ListState(), lsRowMoving);
    // Above the data rows the drop line stays where it was.
    banc.Bouger(banc.Centre(0, 0));
    banc.Bouger(QPoint(30, 500));
    banc.Relacher(QPoint(30, 500));
    // Held to the client area: the row at its bottom edge.
    const std::int32_t bas = banc.liste.CellAtPoint(30, banc.liste.ClientHeight() - 1).Y;
    ASSERT_GT(bas, 4);
    EXPECT_EQ(banc.Seulement({"OnRowMoved"}), Journal{"OnRowMoved 2->" + std::to_string(bas)});
    EXPECT_EQ(banc.liste.Current().Y, 3);
}

// ---------------------------------------------------------------------------
// Header hints

TEST(ListeSouris, BulleDEnTete)
{
    Banc banc;
    ListeEntree& liste = banc.liste;
    liste.SetShowZokHint(true);

    // Column 3 has a hint; column 2 has none.
    banc.Cliquer(banc.Centre(2, 0), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(Fantome, nullptr);
    banc.journal.clear();
    banc.Appuyer(banc.Centre(3, 0), Qt::NoModifier, Qt::RightButton);
    ASSERT_NE(Fantome, nullptr);
    EXPECT_TRUE(liste.HintShown());
    EXPECT_TRUE(Fantome->isVisible());
    EXPECT_EQ(Fantome->Caption(), QStringLiteral("Aide"));
    EXPECT_EQ(Fantome->geometry().topLeft(),
              liste.Client()->mapToGlobal(QPoint(liste.CellRect(3, 1).Left, liste.CellRect(3, 1).Top)) +
                  QPoint(3, 3));
    // A left press while the hint shows is ignored.
    banc.Cliquer(banc.Centre(3, 4));
    EXPECT_EQ(banc.Selection(), Lignes{});
    banc.Relacher(banc.Centre(3, 0), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(Fantome, nullptr);
    EXPECT_FALSE(liste.HintShown());
    EXPECT_EQ(banc.Nombre("OnMouseUp 1"), 0) << "the hint's release is its own";

    // Without ShowZokHint, nothing.
    liste.SetShowZokHint(false);
    banc.Appuyer(banc.Centre(3, 0), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(Fantome, nullptr);
    banc.Relacher(banc.Centre(3, 0), Qt::NoModifier, Qt::RightButton);
}

// A hint and a drag of one list share its one ghost: whichever takes it
// ends the other, ghost and state together. No release afterwards deletes
// the row of a drag that no longer shows; the next drag deletes its own row.
TEST(ListeSouris, LaBulleEtLeGlissementSeRelaient)
{
    const Qt::MouseButtons deux = Qt::LeftButton | Qt::RightButton;
    struct Cas {
        const char* Nom;
        std::function<void(BancSuppression&)> Geste;
    };
    const Cas cas[] = {
        {"a hint during a drag",
         [&](BancSuppression& b) {
             b.Appuyer(b.Centre(2, 3));
             b.Bouger(b.Centre(2, 3) + QPoint(0, 10));
             ASSERT_TRUE(b.liste.GhostDragging());
             b.Souris(QEvent::MouseButtonPress, b.Centre(3, 0), Qt::RightButton, deux);
             ASSERT_TRUE(b.liste.HintShown());
             EXPECT_TRUE(Fantome->Bulle);
             EXPECT_FALSE(b.liste.GhostDragging());
             EXPECT_EQ(b.liste.ActionMode(), 0);
             EXPECT_EQ(b.liste.DragCell(), (TListCoord{-1, -1}));
             b.Relacher(b.Centre(3, 0), Qt::NoModifier, Qt::RightButton, Qt::LeftButton);
             b.Relacher(QPoint(-40, -40));
         }},
        {"a drag during a hint",
         [&](BancSuppression& b) {
             b.Appuyer(b.Centre(2, 3));
             b.Souris(QEvent::MouseButtonPress, b.Centre(3, 0), Qt::RightButton, deux);
             ASSERT_TRUE(b.liste.HintShown());
             b.Bouger(b.Centre(2, 3) + QPoint(0, 10), deux);
             ASSERT_TRUE(b.liste.GhostDragging());
             EXPECT_FALSE(Fantome->Bulle);
             EXPECT_FALSE(b.liste.HintShown());
             b.Relacher(b.Centre(3, 0), Qt::NoModifier, Qt::RightButton, Qt::LeftButton);
             b.Relacher(QPoint(-40, -40));
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        BancSuppression banc;
        banc.liste.SetShowZokHint(true);
        banc.liste.SurSuppression = [&](TZokCustomList* l) {
            banc.Noter("SurSuppression " + Cellule(l->DragCell()));
        };
        c.Geste(banc);
        EXPECT_FALSE(banc.liste.GhostDragging());
        EXPECT_FALSE(banc.liste.HintShown());
        EXPECT_EQ(Fantome, nullptr);

        banc.Appuyer(banc.Centre(2, 6));
        banc.Bouger(banc.Centre(2, 6) + QPoint(0, 10));
        banc.Relacher(QPoint(-40, -40));
        EXPECT_EQ(banc.Seulement({"SurSuppression"}), Journal{"SurSuppression 2,6"});
    }
}

TEST(ListeSouris, PasDeBulleSurLaLigneDeCreation)
{
    Banc banc;
    ListeEntree& liste = banc.liste;
    liste.SetShowZokHint(true);
    liste.SetFixedRows(2);
    liste.SetZokOptions(AvecCreation);
    liste.SetEditable(false);
    banc.Appuyer(banc.Centre(3, 1), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(Fantome, nullptr);
    EXPECT_FALSE(liste.HintShown());
    banc.Relacher(banc.Centre(3, 1), Qt::NoModifier, Qt::RightButton);
    banc.Appuyer(banc.Centre(3, 0), Qt::NoModifier, Qt::RightButton);
    EXPECT_NE(Fantome, nullptr);
    banc.Relacher(banc.Centre(3, 0), Qt::NoModifier, Qt::RightButton);
}

TEST(ListeSouris, CurseurDIndice)
{
    Banc banc;
    ListeEntree& liste = banc.liste;
    liste.SetShowZokHint(true);
    liste.SetCursor(crDrag);
    banc.Bouger(banc.Centre(3, 0), Qt::NoButton);
    EXPECT_EQ(liste.Cursor(), liste.HintCursor());
    EXPECT_EQ(liste.SavedCursor(), crDrag);
    banc.Bouger(banc.Centre(3, 3), Qt::NoButton);
    EXPECT_EQ(liste.Cursor(), crDrag);
    banc.Bouger(banc.Centre(2, 0), Qt::NoButton);
    EXPECT_EQ(liste.Cursor(), crDrag);
}

// ---------------------------------------------------------------------------
// The wheel

// A notch scrolls the desktop's wheel step in rows, whatever the row count,
// over the rows and over the bar alike; the bar never turns it into a thumb
// position.
TEST(ListeSouris, LaMoletteDefileParLignes)
{
    const int pas = QApplication::wheelScrollLines();
    ASSERT_GT(pas, 0);
    for (const std::int32_t lignes : {100, 100'000}) {
        Banc banc(lignes);
        ASSERT_TRUE(banc.liste.ScrollBarShown(1));
        banc.Molette(banc.liste.Client(), -1);
        EXPECT_EQ(banc.liste.TopLeft().Y, 1 + pas) << lignes;
        banc.Molette(banc.liste.Barre(1), -2);
        EXPECT_EQ(banc.liste.TopLeft().Y, 1 + 3 * pas) << lignes;
        banc.Molette(banc.liste.Barre(1), 1);
        EXPECT_EQ(banc.liste.TopLeft().Y, 1 + 2 * pas) << lignes;
        banc.Molette(banc.liste.Client(), 5);
        EXPECT_EQ(banc.liste.TopLeft().Y, 1) << lignes;
    }
}

TEST(ListeSouris, LaMoletteNeFaitRienPendantUneEdition)
{
    Banc banc(100);
    banc.liste.Editer(true);
    banc.Molette(banc.liste.Client(), -1);
    banc.Molette(banc.liste.Barre(1), -1);
    EXPECT_EQ(banc.liste.TopLeft().Y, 1);
    EXPECT_EQ(banc.liste.Barre(1)->value(), 0);
}

// An owner's handler that throws under the list's answer to an event reaches
// the application's handler, as anything thrown under the event loop does:
// an edit open at the time ends on its exception, not validated.
TEST(ListeSouris, UneExceptionDUnGestionnaireTermineLaSaisie)
{
    Banc banc;
    banc.liste.OnMouseMove = [](QObject*, TShiftState, int, int) { throw std::runtime_error("table perdue"); };
    QStringList montres;
    const auto ancienneBoite =
        platform::RemplacerBoiteSimple([&](const QString& texte) { montres.push_back(texte); });
    QTimer::singleShot(0, &banc.liste, [&] {
        if (ChampSaisie != nullptr)
            banc.Bouger(banc.Centre(2, 5), Qt::NoButton);
    });
    QString texte = QStringLiteral("abc");
    bool valide = false;
    bool expiree = false;
    {
        const test::Garde garde("the edit, to end on the handler's exception", 3000, [] {
            if (ChampSaisie != nullptr)
                ChampSaisie->FermerSaisie(false);
        });
        valide = SaisirCellule(&banc.liste, 0, 2, 3, 20, false, false, texte);
        expiree = garde.Expiree();
    }
    platform::RemplacerBoiteSimple(ancienneBoite);
    ASSERT_FALSE(expiree);
    EXPECT_FALSE(valide);
    EXPECT_EQ(EtatSaisie, SaisieException);
    EXPECT_EQ(texte, QStringLiteral("abc"));
    EXPECT_EQ(montres, QStringList{QStringLiteral("table perdue")});
}
