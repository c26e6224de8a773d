// The row list's shape, sizes, options, selection, permission hooks, current
// cell and named columns. Painting and scrolling: VcllisteAffichageTest.

#include "components/Vclliste.h"

#include "platform/BoiteSimple.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace orvane;
using platform::TRect;

namespace {

// Opens the protected hooks to the tests.
class ListeEssai : public TZokStringList {
public:
    using TZokStringList::TZokStringList;
    using TZokCustomList::CanEdit;
    using TZokCustomList::RequeteCreation;
    using TZokCustomList::RequeteDeplacement;
    using TZokCustomList::RequeteModification;
    using TZokCustomList::RequeteSelection;
    using TZokCustomList::RequeteSuppression;
    using TZokCustomList::SetGridSize;
    using TZokStringList::ColumnMoved;
};

// The plain message box, recorded instead of shown.
class BoiteEnregistree {
public:
    // The recording lambda captures this, so the texts land in this very object's Messages.
    // RemplacerBoiteSimple hands back the function it replaced, which is kept in ancienne_.
    BoiteEnregistree()
        : ancienne_(platform::RemplacerBoiteSimple([this](const QString& texte) { Messages.push_back(texte); }))
    {
    }
    // Puts back the function saved at construction, so the recording does not outlive the object
    // and later tests get the plain box again.
    ~BoiteEnregistree() { platform::RemplacerBoiteSimple(ancienne_); }
    // Every text the box received, in the order of the calls.
    std::vector<QString> Messages;

private:
    platform::FonctionBoiteSimple ancienne_;
};

// Runs f and gives the message of the list error it raised ("" when none).
QString ErreurDe(const std::function<void()>& f)
{
    // Only EInvalidListOperation is caught here. Any other exception leaves ErreurDe and fails the
    // test as an error rather than as a wrong message.
    try {
        f();
    } catch (const EInvalidListOperation& erreur) {
        return erreur.Message();
    }
    return {};
}

// The expected texts come from the same resource strings the list raises, so the tests compare
// messages without copying their wording.
const QString IndexHorsLimites = QString::fromUtf8(SIndexOutOfRange);
const QString ColonnesFixes = QString::fromUtf8(SFixedColTooBig);
const QString LignesFixes = QString::fromUtf8(SFixedRowTooBig);
const QString TropSupprimees = QString::fromUtf8(STooManyDeleted);
const QString TropGrande = QString::fromUtf8(SGridTooLarge);

} // namespace

// ---------------------------------------------------------------------------
// Construction

TEST(ListeConstruction, UneListeNeuveALesValeursParDefaut)
{
    // A fresh list with no setter called. Every later test starts from these values, for example 5
    // columns with 1 fixed and 5 rows with 1 fixed.
    ListeEssai liste;
    EXPECT_EQ(liste.ColCount(), 5);
    EXPECT_EQ(liste.RowCount(), 5);
    EXPECT_EQ(liste.FixedCols(), 1);
    EXPECT_EQ(liste.RightFixedCols(), 0);
    EXPECT_EQ(liste.FixedRows(), 1);
    EXPECT_EQ(liste.width(), 320);
    EXPECT_EQ(liste.height(), 120);
    EXPECT_EQ(liste.Current(), (TListCoord{1, 1}));
    EXPECT_EQ(liste.TopLeft(), (TListCoord{1, 1}));
    EXPECT_EQ(liste.Anchor(), (TListCoord{1, 1}));
    EXPECT_EQ(liste.ZokOptions(), AvecMultiSelec);
    EXPECT_EQ(liste.Options().Bits(), 31);
    EXPECT_EQ(liste.SelectionCount(), 0);
    EXPECT_EQ(liste.SelectedRow(1), 0);
    EXPECT_EQ(liste.DefaultMinColWidth(), 16);
    EXPECT_EQ(liste.DefaultColWidth(), 64);
    EXPECT_EQ(liste.DefaultRowHeight(), 24);
    EXPECT_EQ(liste.ListLineWidth(), 1);
    EXPECT_EQ(liste.CreateColor(), 0xFFFF80u);
    EXPECT_EQ(liste.FixedColor(), platform::clBtnFace);
    EXPECT_EQ(liste.CreateBitmap(), cbIndicators);
    EXPECT_TRUE(liste.DefaulTZokDrawing());
    EXPECT_TRUE(liste.Editable());
    EXPECT_TRUE(liste.TabStop());
    EXPECT_EQ(liste.BorderStyle(), bsSingle);
    EXPECT_EQ(liste.ScrollBars(), ssBoth);
    EXPECT_FALSE(liste.ShowZokHint());
    EXPECT_FALSE(liste.ShowZokLigne());
    EXPECT_EQ(liste.Color(), platform::clWindow);
    EXPECT_EQ(liste.ActionMode(), 0);
    EXPECT_EQ(liste.ListState(), lsNormal);
    EXPECT_EQ(liste.HintCursor(), CurseurIndice);
    EXPECT_EQ(liste.ColumnCount(), 0);
    EXPECT_FALSE(liste.HasColWidths());
    EXPECT_FALSE(liste.HasRowHeights());
    // Client area: the single border takes 2 pixels a side; no bar yet.
    EXPECT_EQ(liste.ClientWidth(), 316);
    EXPECT_EQ(liste.ClientHeight(), 116);
}

// ---------------------------------------------------------------------------
// Shape setters

TEST(ListeForme, ReglesDesNombresDeColonnesEtDeLignes)
{
    {
        // RowCount is FixedRows plus the data count. Here 2 + 0 = 2, and further down 1 + 3 = 4
        // and 1 + 10 = 11.
        ListeEssai liste;
        liste.SetFixedRows(2);
        liste.SetDataRowCount(0, 1);
        EXPECT_EQ(liste.RowCount(), 2);
        EXPECT_EQ(liste.FixedRows(), 2);
    }
    {
        ListeEssai liste;
        // A row count of 0 is raised to 1, and the fixed rows drop to fit.
        liste.SetRowCount(0);
        EXPECT_EQ(liste.RowCount(), 1);
        EXPECT_LE(liste.FixedRows(), 1);
    }
    {
        ListeEssai liste;
        // FixedRows may equal RowCount (5 of 5), but 6 raises SFixedRowTooBig and keeps 5. A
        // negative count raises the index error instead.
        liste.SetFixedRows(liste.RowCount());
        EXPECT_EQ(liste.FixedRows(), 5);
        EXPECT_EQ(ErreurDe([&] { liste.SetFixedRows(6); }), LignesFixes);
        EXPECT_EQ(liste.FixedRows(), 5);
        EXPECT_EQ(ErreurDe([&] { liste.SetFixedRows(-1); }), IndexHorsLimites);
    }
    {
        ListeEssai liste;
        // On 5 columns with 1 left fixed column, 4 right fixed columns are accepted (1 + 4 = 5).
        liste.SetRightFixedCols(4);
        EXPECT_EQ(liste.RightFixedCols(), 4);
    }
    {
        ListeEssai liste;
        liste.SetRightFixedCols(1);
        // Here 4 left plus 1 right also reaches 5 but is refused, and FixedCols stays 1. Negative
        // counts on either side give the index error, and 1 + 5 = 6 gives SFixedColTooBig.
        EXPECT_EQ(ErreurDe([&] { liste.SetFixedCols(4); }), ColonnesFixes);
        EXPECT_EQ(liste.FixedCols(), 1);
        EXPECT_EQ(ErreurDe([&] { liste.SetFixedCols(-1); }), IndexHorsLimites);
        EXPECT_EQ(ErreurDe([&] { liste.SetRightFixedCols(-1); }), IndexHorsLimites);
        EXPECT_EQ(ErreurDe([&] { liste.SetRightFixedCols(5); }), ColonnesFixes);
    }
    {
        ListeEssai liste;
        // ColCount 0 is kept and drops both fixed counts to 0, but a negative count becomes 1.
        liste.SetColCount(0);
        EXPECT_EQ(liste.ColCount(), 0);
        EXPECT_EQ(liste.FixedCols(), 0);
        EXPECT_EQ(liste.RightFixedCols(), 0);
        liste.SetColCount(-3);
        EXPECT_EQ(liste.ColCount(), 1);
    }
    {
        ListeEssai liste;
        liste.SetFixedCols(3);
        // Shrinking to 2 columns lowers FixedCols from 3 to 1, one less than the new count.
        liste.SetColCount(2);
        EXPECT_EQ(liste.FixedCols(), 1);
        EXPECT_EQ(liste.ColCount(), 2);
    }
}

TEST(ListeForme, LesNombresFixesRemettentLesPositionsAuDebut)
{
    // Changing a fixed count sends Current, Anchor and TopLeft back to the first non-fixed cell.
    // After 2 fixed rows that cell is (1, 2), and after 0 fixed columns it becomes (0, 2).
    ListeEssai liste;
    liste.SetRowCount(20);
    liste.MoveCurrent(3, 7, true);
    liste.SetFixedRows(2);
    EXPECT_EQ(liste.Current(), (TListCoord{1, 2}));
    EXPECT_EQ(liste.Anchor(), (TListCoord{1, 2}));
    EXPECT_EQ(liste.TopLeft(), (TListCoord{1, 2}));
    liste.SetFixedCols(0);
    EXPECT_EQ(liste.Current(), (TListCoord{0, 2}));
}

TEST(ListeForme, RowCountPrevientToujoursLeProprietaire)
{
    // The hook fires on each call, even SetRowCount(5) on a list that already has 5 rows. So three
    // calls give 3, and the last call leaves 1 fixed + 3 data = 4 rows.
    ListeEssai liste;
    int fois = 0;
    liste.OnRowCountChanged = [&](TZokCustomList*) { ++fois; };
    liste.SetRowCount(5);
    liste.SetRowCount(8);
    liste.SetDataRowCount(3, 1);
    EXPECT_EQ(fois, 3);
    EXPECT_EQ(liste.RowCount(), 4);
}

TEST(ListeForme, ReduireLaGrilleAbaisseLesNombresFixesSansDeplacerLaCelluleCourante)
{
    ListeEssai liste;
    liste.SetRowCount(10);
    liste.MoveCurrent(4, 9, true);
    // SetGridSize takes columns then rows. A zero count drops the matching fixed counts, yet
    // Current stays at (4, 9) even though it now lies outside the grid.
    liste.SetGridSize(0, 10);
    EXPECT_EQ(liste.FixedCols(), 0);
    EXPECT_EQ(liste.RightFixedCols(), 0);
    liste.SetGridSize(5, 0);
    EXPECT_EQ(liste.FixedRows(), 0);
    EXPECT_EQ(liste.Current(), (TListCoord{4, 9}));
}

// ---------------------------------------------------------------------------
// Sizes

TEST(ListeTailles, LargeursEtHauteurs)
{
    ListeEssai liste;
    int changements = 0;
    liste.OnColWidthsChanged = [&](TZokCustomList*) { ++changements; };

    // A width of 5 is below DefaultMinColWidth (16) and is stored as 16.
    liste.SetColWidths(0, 5);
    EXPECT_EQ(liste.ColWidths(0), 16);
    EXPECT_EQ(liste.ColWidths(1), 64);
    liste.SetColWidths(0, 16);
    EXPECT_EQ(changements, 2) << "the hook fires also for an unchanged width";
    EXPECT_EQ(ErreurDe([&] { liste.SetColWidths(5, 50); }), IndexHorsLimites);
    EXPECT_EQ(ErreurDe([&] { liste.SetColWidths(-1, 50); }), IndexHorsLimites);
    // Reading an index outside the grid gives the default width instead of raising.
    EXPECT_EQ(liste.ColWidths(5), 64);
    EXPECT_EQ(liste.ColWidths(-1), 64);

    // Heights have no minimum.
    liste.SetRowHeights(2, 3);
    EXPECT_EQ(liste.RowHeights(2), 3);
    EXPECT_EQ(ErreurDe([&] { liste.SetRowHeights(5, 10); }), IndexHorsLimites);

    // The default releases every own size, also when it does not change.
    liste.SetDefaultColWidth(10);
    // The default is clamped to the minimum too: 10 becomes 16.
    EXPECT_EQ(liste.DefaultColWidth(), 16);
    EXPECT_FALSE(liste.HasColWidths());
    EXPECT_EQ(liste.ColWidths(0), 16);
    liste.SetColWidths(2, 40);
    liste.SetDefaultColWidth(16);
    EXPECT_EQ(liste.ColWidths(2), 16);
    // A new default row height drops every own height, so row 2 goes from 3 to 12.
    liste.SetDefaultRowHeight(12);
    EXPECT_FALSE(liste.HasRowHeights());
    EXPECT_EQ(liste.RowHeights(2), 12);
}

TEST(ListeTailles, LaLargeurMinimaleRattrapeLesColonnes)
{
    ListeEssai liste;
    liste.SetColCount(3);
    liste.SetDefaultMinColWidth(10);
    liste.SetDefaultColWidth(20);
    liste.SetColWidths(1, 40);
    liste.SetColWidths(2, 25);
    // Raising the minimum to 30 lifts every narrower width, both default and own: column 0 (20)
    // and column 2 (25) become 30, while column 1 (40) keeps its width. The default rises to 30 as
    // well.
    liste.SetDefaultMinColWidth(30);
    EXPECT_EQ(liste.ColWidths(0), 30);
    EXPECT_EQ(liste.ColWidths(1), 40);
    EXPECT_EQ(liste.ColWidths(2), 30);
    EXPECT_EQ(liste.DefaultColWidth(), 30);
}

TEST(ListeTailles, LesTableauxSuiventLaForme)
{
    // Growing keeps the stored widths and gives the new columns the default. Shrinking discards
    // the dropped entries.
    ListeEssai liste;
    liste.SetColWidths(1, 30);
    liste.SetColCount(8);
    EXPECT_EQ(liste.ColWidths(1), 30);
    EXPECT_EQ(liste.ColWidths(7), 64);
    liste.SetColCount(2);
    liste.SetColCount(8);
    EXPECT_EQ(liste.ColWidths(1), 30);
    EXPECT_EQ(liste.ColWidths(4), 64) << "a column dropped and added again has the default";
}

TEST(TableauxDeTailles, Operations)
{
    TSizeArray tailles;
    // The third argument fills only the new entries; existing ones are kept, for example 7,9,7
    // grown to 5 with 1 gives 7,9,7,1,1.
    SetSizeArrayCount(tailles, 3, 7);
    EXPECT_EQ(tailles, (TSizeArray{7, 7, 7}));
    tailles[1] = 9;
    SetSizeArrayCount(tailles, 5, 1);
    EXPECT_EQ(tailles, (TSizeArray{7, 9, 7, 1, 1}));
    // MoveSizeEntry removes the entry and inserts it at the target: moving index 1 (9) to 4 shifts
    // 7,1,1 left and yields 7,7,1,1,9.
    MoveSizeEntry(tailles, 1, 4);
    EXPECT_EQ(tailles, (TSizeArray{7, 7, 1, 1, 9}));
    MoveSizeEntry(tailles, 4, 0);
    EXPECT_EQ(tailles, (TSizeArray{9, 7, 7, 1, 1}));
    SetSizeArrayCount(tailles, 0, 0);
    EXPECT_TRUE(tailles.empty());
    MoveSizeEntry(tailles, 0, 1); // absent: nothing

    // Each refused call leaves the array as it was (still empty). The second argument past the end
    // gives SIndexOutOfRange, a negative third SToManyDeleted-style STooManyDeleted, and
    // MaxSizeArrayCount gives SGridTooLarge.
    EXPECT_EQ(ErreurDe([&] { ResizeSizeArray(tailles, 1, 2, 0); }), IndexHorsLimites);
    EXPECT_EQ(ErreurDe([&] { ResizeSizeArray(tailles, 0, -1, 0); }), TropSupprimees);
    EXPECT_EQ(ErreurDe([&] { ResizeSizeArray(tailles, 0, MaxSizeArrayCount, 0); }), TropGrande);
    EXPECT_TRUE(tailles.empty());

    // Arrays are equal only when their lengths and all their entries match.
    EXPECT_TRUE(SameSizeArrays({}, {}));
    EXPECT_FALSE(SameSizeArrays({}, {1}));
    EXPECT_FALSE(SameSizeArrays({1, 2}, {1, 3}));
    EXPECT_TRUE(SameSizeArrays({1, 2}, {1, 2}));
}

TEST(ListeTailles, UneGrilleTropGrandeEstRefuseeEtLaFormeRevient)
{
    ListeEssai liste;
    liste.SetRowHeights(1, 30);
    // The refused count leaves the shape and the own heights as they were before the call.
    EXPECT_EQ(ErreurDe([&] { liste.SetRowCount(MaxSizeArrayCount + 1); }), TropGrande);
    EXPECT_EQ(liste.RowCount(), 5);
    EXPECT_EQ(liste.RowHeights(1), 30);
}

// A whole-list repaint tells the owner's status display (SurAfficherInfos);
// the setters that only store a value tell nothing, and a setter given the
// value it holds does nothing.
TEST(ListeForme, QuelsSettersRepeignentToutLaListe)
{
    // quoi names the case in failure output. repeints is the expected number of SurAfficherInfos
    // calls and largeursChangees the expected number of OnColWidthsChanged calls.
    struct Cas {
        const char* quoi;
        std::function<void(ListeEssai&)> affecter;
        int repeints;
        int largeursChangees;
    } cas[] = {
        {"ListLineWidth", [](ListeEssai& l) { l.SetListLineWidth(2); }, 1, 0},
        {"ListLineWidth unchanged", [](ListeEssai& l) { l.SetListLineWidth(1); }, 0, 0},
        {"CreateColor", [](ListeEssai& l) { l.SetCreateColor(platform::clRed); }, 1, 0},
        {"CreateColor unchanged", [](ListeEssai& l) { l.SetCreateColor(0xFFFF80); }, 0, 0},
        {"FixedColor", [](ListeEssai& l) { l.SetFixedColor(platform::clRed); }, 1, 0},
        {"CreateBitmap", [](ListeEssai& l) { l.SetCreateBitmap(cbPlus); }, 1, 0},
        {"Options", [](ListeEssai& l) { l.SetOptions(TListOptions{goVertLine}); }, 1, 0},
        {"Options unchanged", [](ListeEssai& l) { l.SetOptions(DefaultListOptions); }, 0, 0},
        {"ZokOptions", [](ListeEssai& l) { l.SetZokOptions(AvecCreation | AvecModification); }, 0, 0},
        {"DefaulTZokDrawing", [](ListeEssai& l) { l.SetDefaulTZokDrawing(false); }, 0, 0},
        {"Editable", [](ListeEssai& l) { l.SetEditable(false); }, 0, 0},
        {"FixedCols", [](ListeEssai& l) { l.SetFixedCols(2); }, 1, 0},
        {"FixedCols unchanged", [](ListeEssai& l) { l.SetFixedCols(1); }, 0, 0},
        {"RightFixedCols", [](ListeEssai& l) { l.SetRightFixedCols(1); }, 1, 0},
        {"FixedRows", [](ListeEssai& l) { l.SetFixedRows(2); }, 1, 0},
        {"ColWidths, before and after the width is stored", [](ListeEssai& l) { l.SetColWidths(1, 30); }, 1, 1},
        {"ColWidths unchanged", [](ListeEssai& l) { l.SetColWidths(1, 64); }, 1, 1},
        {"DefaultColWidth unchanged", [](ListeEssai& l) { l.SetDefaultColWidth(64); }, 1, 1},
        {"DefaultRowHeight", [](ListeEssai& l) { l.SetDefaultRowHeight(30); }, 1, 0},
        {"DefaultMinColWidth", [](ListeEssai& l) { l.SetDefaultMinColWidth(20); }, 1, 1},
        {"DefaultMinColWidth unchanged", [](ListeEssai& l) { l.SetDefaultMinColWidth(16); }, 0, 0},
    };
    // Each case gets a fresh list, so counts and settings never carry over from one case to the
    // next.
    for (const Cas& c : cas) {
        ListeEssai liste;
        int repeints = 0;
        int largeursChangees = 0;
        liste.SurAfficherInfos = [&](TZokCustomList*) { ++repeints; };
        liste.OnColWidthsChanged = [&](TZokCustomList*) { ++largeursChangees; };
        c.affecter(liste);
        EXPECT_EQ(repeints, c.repeints) << c.quoi;
        EXPECT_EQ(largeursChangees, c.largeursChangees) << c.quoi;
    }
}

// ---------------------------------------------------------------------------
// Options

TEST(ListeOptions, SansSelectionRetireLaMultiSelectionEtLaCreationDonneUneLigneFixe)
{
    ListeEssai liste;
    // SansSelection wins: AvecMultiSelec is dropped from the stored options.
    liste.SetZokOptions(SansSelection | AvecMultiSelec);
    EXPECT_EQ(liste.ZokOptions(), SansSelection);

    ListeEssai sansLigneFixe;
    sansLigneFixe.SetFixedRows(0);
    // Turning on AvecCreation with no fixed row gives the list one fixed row.
    sansLigneFixe.SetZokOptions(AvecCreation);
    EXPECT_EQ(sansLigneFixe.FixedRows(), 1);
    EXPECT_EQ(sansLigneFixe.ZokOptions(), AvecCreation);
    EXPECT_TRUE(sansLigneFixe.CanEdit());
}

// ---------------------------------------------------------------------------
// Selection

TEST(ListeSelection, AjoutsEtLectures)
{
    ListeEssai liste;
    liste.SetDataRowCount(10, 1);
    int notifications = 0;
    liste.SurSelection = [&](TZokCustomList*) { ++notifications; };
    // AddToSelection returns true only for a new row. A row already selected, row 0 and negative
    // rows are refused.
    EXPECT_TRUE(liste.AddToSelection(3));
    EXPECT_FALSE(liste.AddToSelection(3));
    EXPECT_FALSE(liste.AddToSelection(0));
    EXPECT_FALSE(liste.AddToSelection(-4));
    EXPECT_TRUE(liste.AddToSelection(1));
    EXPECT_EQ(liste.SelectionCount(), 2);
    // SelectedRow is 1-based and sorted by row: 1 comes before 3 although 3 was added first.
    // Positions outside 1..count give 0.
    EXPECT_EQ(liste.SelectedRow(1), 1);
    EXPECT_EQ(liste.SelectedRow(2), 3);
    EXPECT_EQ(liste.SelectedRow(3), 0);
    EXPECT_EQ(liste.SelectedRow(0), 0);
    // Neither AddToSelection nor ResetSelection calls SurSelection, unlike ClearSelection below.
    EXPECT_EQ(notifications, 0);
    liste.ResetSelection();
    EXPECT_EQ(liste.SelectionCount(), 0);
    EXPECT_EQ(notifications, 0);
}

TEST(ListeSelection, ClearSelectionPrevientPuisAfficheLesInfos)
{
    ListeEssai liste;
    std::vector<std::string> ordre;
    liste.SurSelection = [&](TZokCustomList*) { ordre.push_back("selection"); };
    liste.SurAfficherInfos = [&](TZokCustomList*) { ordre.push_back("infos"); };
    liste.AddToSelection(2);
    // ClearSelection calls SurSelection first, then SurAfficherInfos.
    liste.ClearSelection();
    EXPECT_EQ(liste.SelectionCount(), 0);
    EXPECT_EQ(ordre, (std::vector<std::string>{"selection", "infos"}));
}

TEST(ListeSelection, SetDataRowCountRefuseUnNombreNegatifEtOublieLesLignesDisparues)
{
    ListeEssai liste;
    liste.SetDataRowCount(10, 1);
    liste.AddToSelection(2);
    liste.AddToSelection(7);
    liste.AddToSelection(9);
    // A negative data count raises STooManyDeleted and leaves both the rows and the selection
    // untouched.
    EXPECT_EQ(ErreurDe([&] { liste.SetDataRowCount(-1, 1); }), TropSupprimees);
    EXPECT_EQ(liste.RowCount(), 11);
    EXPECT_EQ(liste.SelectionCount(), 3);

    // Down to 7 data rows, row 9 leaves the selection while 2 and 7 stay. Zero data rows empties
    // it.
    liste.SetDataRowCount(7, 2);
    EXPECT_EQ(liste.RowCount(), 8);
    ASSERT_EQ(liste.SelectionCount(), 2);
    EXPECT_EQ(liste.SelectedRow(2), 7);
    liste.SetDataRowCount(0, 2);
    EXPECT_EQ(liste.SelectionCount(), 0);
}

// ---------------------------------------------------------------------------
// Permission hooks

TEST(ListePermissions, SelectionCreationModificationSuppressionDeplacement)
{
    ListeEssai liste;
    liste.SetFixedRows(2);
    int demandesSelection = 0;
    liste.SurRequeteSelection = [&](TZokCustomList*, TListCoord) {
        ++demandesSelection;
        return true;
    };
    // With 2 fixed rows, cells in a fixed row or fixed column are refused without asking the hook,
    // and so is every cell under SansSelection.
    EXPECT_TRUE(liste.RequeteSelection({1, 2}));
    EXPECT_FALSE(liste.RequeteSelection({1, 1})) << "fixed row";
    EXPECT_FALSE(liste.RequeteSelection({0, 3})) << "fixed column";
    EXPECT_EQ(demandesSelection, 1);
    liste.SetZokOptions(SansSelection);
    EXPECT_FALSE(liste.RequeteSelection({1, 2}));
    EXPECT_EQ(demandesSelection, 1);

    std::vector<TListCoord> demandesCreation;
    liste.SurRequeteCreation = [&](TZokCustomList*, TListCoord c) {
        demandesCreation.push_back(c);
        return false;
    };
    // Creation is refused without AvecCreation. With the option, only row 1 reaches the hook here,
    // and a cleared hook means consent.
    EXPECT_FALSE(liste.RequeteCreation({1, 1})) << "without AvecCreation";
    liste.SetZokOptions(AvecCreation);
    EXPECT_FALSE(liste.RequeteCreation({1, 1}));
    EXPECT_FALSE(liste.RequeteCreation({1, 0}));
    EXPECT_FALSE(liste.RequeteCreation({1, 2}));
    ASSERT_EQ(demandesCreation.size(), 1u);
    EXPECT_EQ(demandesCreation[0], (TListCoord{1, 1}));
    liste.SurRequeteCreation = nullptr;
    EXPECT_TRUE(liste.RequeteCreation({3, 1}));

    // Without their options these three refuse. Modification ignores the cell, suppression still
    // refuses a fixed column, moving refuses fixed row 1, and a hook returning false refuses.
    EXPECT_FALSE(liste.RequeteModification({1, 3}));
    EXPECT_FALSE(liste.RequeteSuppression({1, 3}));
    EXPECT_FALSE(liste.RequeteDeplacement({1, 3}));
    liste.SetZokOptions(AvecModification | AvecSuppression | AvecDeplacement);
    EXPECT_TRUE(liste.RequeteModification({0, 0})) << "the cell is not looked at";
    EXPECT_TRUE(liste.RequeteSuppression({1, 3}));
    EXPECT_FALSE(liste.RequeteSuppression({0, 3}));
    EXPECT_FALSE(liste.RequeteDeplacement({1, 1}));
    liste.SurRequeteSuppression = [](TZokCustomList*, TListCoord) { return false; };
    EXPECT_FALSE(liste.RequeteSuppression({1, 3}));
}

// ---------------------------------------------------------------------------
// Current cell

TEST(ListeCelluleCourante, MoveCurrentEtAncre)
{
    ListeEssai liste;
    liste.SetRowCount(10);
    bool autoriser = true;
    std::vector<TListCoord> demandes;
    liste.OnSelectCell = [&](TZokCustomList*, std::int32_t c, std::int32_t r, bool& peut) {
        demandes.push_back({c, r});
        peut = autoriser;
    };

    // The last argument says whether the anchor moves along. The default options contain
    // goRangeSelect, so with false the anchor stays and the selection spans anchor to current.
    liste.MoveCurrent(3, 4, false);
    EXPECT_EQ(liste.Current(), (TListCoord{3, 4}));
    EXPECT_EQ(liste.Anchor(), (TListCoord{1, 1})) << "goRangeSelect keeps the anchor";
    EXPECT_EQ(liste.SelectionRect(), (TListRect{1, 1, 3, 4}));
    liste.MoveCurrent(2, 2, true);
    EXPECT_EQ(liste.Anchor(), (TListCoord{2, 2}));

    autoriser = false;
    // OnSelectCell refused, so Current does not move.
    liste.MoveCurrent(4, 9, true);
    EXPECT_EQ(liste.Current(), (TListCoord{2, 2}));
    const size_t avant = demandes.size();
    // Column 5 on a 5-column grid and row -1 both lie outside, and raise before OnSelectCell is
    // asked.
    EXPECT_EQ(ErreurDe([&] { liste.MoveCurrent(5, 1, true); }), IndexHorsLimites);
    EXPECT_EQ(ErreurDe([&] { liste.MoveCurrent(1, -1, true); }), IndexHorsLimites);
    EXPECT_EQ(demandes.size(), avant) << "the grid is checked before asking";

    autoriser = true;
    liste.SetOptions(TListOptions{goVertLine});
    liste.MoveCurrent(4, 6, false);
    EXPECT_EQ(liste.Anchor(), (TListCoord{4, 6})) << "without goRangeSelect the anchor follows";

    liste.SetOptions(DefaultListOptions);
    // MoveAnchorTo moves only the anchor and leaves Current where it was.
    liste.MoveAnchorTo({1, 8});
    EXPECT_EQ(liste.Anchor(), (TListCoord{1, 8}));
    EXPECT_EQ(liste.Current(), (TListCoord{4, 6}));

    int clics = 0;
    liste.OnClick = [&](QObject* emetteur) {
        EXPECT_EQ(emetteur, &liste);
        ++clics;
    };
    // FocusCell moves Current and fires OnClick once, with the list as sender.
    liste.FocusCell(2, 3, true);
    EXPECT_EQ(clics, 1);
    EXPECT_EQ(liste.Current(), (TListCoord{2, 3}));
}

// ---------------------------------------------------------------------------
// Cell blocks

TEST(BlocsDeCellules, ListRectOfEtCellInListRect)
{
    // The two corners come in any order: (4,1) and (2,7) give left 2, top 1, right 4, bottom 7.
    // Both bounds count as inside.
    EXPECT_EQ(ListRectOf({4, 1}, {2, 7}), (TListRect{2, 1, 4, 7}));
    const TListRect bloc{2, 1, 4, 7};
    EXPECT_TRUE(CellInListRect(2, 1, bloc));
    EXPECT_TRUE(CellInListRect(4, 7, bloc));
    EXPECT_FALSE(CellInListRect(5, 3, bloc));
    EXPECT_FALSE(CellInListRect(3, 0, bloc));
}

// Whatever two rectangles, the parts cover the points in exactly one of them
// and nothing else.
TEST(BlocsDeCellules, ListRectDifferenceCouvreLaDifferenceSymetrique)
{
    // A fixed seed makes every run draw the same 2000 pairs.
    std::mt19937 hasard(17);
    std::uniform_int_distribution<int> bord(0, 12);
    const auto rectangle = [&] {
        int a = bord(hasard), b = bord(hasard), c = bord(hasard), d = bord(hasard);
        // The + 1 keeps each rectangle at least one unit wide and high. The scan from -1 to 14
        // reaches past the largest edge, 13.
        return TRect{std::min(a, b), std::min(c, d), std::max(a, b) + 1, std::max(c, d) + 1};
    };
    for (int essai = 0; essai < 2000; ++essai) {
        const TRect r1 = rectangle();
        const TRect r2 = rectangle();
        const auto parties = ListRectDifference(r1, r2);
        for (int y = -1; y < 15; ++y) {
            for (int x = -1; x < 15; ++x) {
                const platform::TPoint p{x, y};
                const bool dans1 = r1.Contains(p), dans2 = r2.Contains(p);
                int couvertures = 0;
                for (const TRect& partie : parties)
                    couvertures += partie.Contains(p) ? 1 : 0;
                if (dans1 != dans2) {
                    // Parts may overlap, so a point only needs at least one covering part.
                    ASSERT_GE(couvertures, 1) << essai << " (" << x << ", " << y << ")";
                }
                if (!dans1 && !dans2) {
                    ASSERT_EQ(couvertures, 0) << essai << " (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Named columns

namespace {

// The returned procedure logs the name, the cell and the rectangle's Left and Right into journal,
// which must outlive every draw.
TColumnDrawProc Dessin(std::vector<std::string>* journal, const std::string& nom)
{
    return [journal, nom](TZokCustomList*, std::int32_t c, std::int32_t r, TRect& rect, TListZokDrawState) {
        journal->push_back(nom + " " + std::to_string(c) + "," + std::to_string(r) + " [" +
                           std::to_string(rect.Left) + "," + std::to_string(rect.Right) + "]");
    };
}

// The warnings of the column names never open a window during the tests.
class ColonnesNommees : public testing::Test {
protected:
    // Built before each test body and destroyed after it, so every test starts with an empty
    // Messages and leaves the old box in place.
    BoiteEnregistree boite;
};

} // namespace

TEST_F(ColonnesNommees, AvertissementsDesNomsVidesEtEnDouble)
{
    ListeEssai liste;
    // An empty name warns on each add but is still added. The second one also warns as a
    // duplicate, which gives three messages and Ids 1 and 2.
    EXPECT_EQ(liste.AddColumn("", 50, {}, {}, {}, {}, {}), 1);
    ASSERT_EQ(boite.Messages.size(), 1u);
    EXPECT_EQ(boite.Messages[0], QString::fromUtf8("ATTENTION : impossible de gérer une colonne nommée '' "));
    EXPECT_EQ(liste.AddColumn("", 50, {}, {}, {}, {}, {}), 2);
    ASSERT_EQ(boite.Messages.size(), 3u);
    EXPECT_EQ(boite.Messages[1], boite.Messages[0]);
    EXPECT_EQ(boite.Messages[2], QString::fromUtf8("ATTENTION : la colonne nommée '' existe déjà "));
    liste.AddColumn("Nom", 50, {}, {}, {}, {}, {});
    liste.AddColumn("Nom", 50, {}, {}, {}, {}, {});
    ASSERT_EQ(boite.Messages.size(), 4u);
    EXPECT_EQ(boite.Messages[3], QString::fromUtf8("ATTENTION : la colonne nommée 'Nom' existe déjà "));
    // Duplicates are all kept (4 columns), and FindColumn returns the first match: 3 for "Nom", 1
    // for "".
    EXPECT_EQ(liste.ColumnCount(), 4);
    EXPECT_EQ(liste.FindColumn("Nom"), 3);
    EXPECT_EQ(liste.FindColumn(""), 1);
}

TEST_F(ColonnesNommees, NomsCoupesA30CaracteresEtComparesALaLettre)
{
    ListeEssai liste;
    const QString long35 = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345678");
    liste.AddColumn("Code", 40, {}, {}, {}, {}, {});
    liste.AddColumn(long35, 40, {}, {}, {}, {}, {});
    // Only the first 30 characters are stored. FindColumn cuts the searched name the same way,
    // matches case exactly and does no prefix match.
    EXPECT_EQ(liste.Column(2)->Nom, long35.left(30));
    EXPECT_EQ(liste.FindColumn(long35), 2);
    EXPECT_EQ(liste.FindColumn(long35.left(30)), 2);
    EXPECT_EQ(liste.FindColumn("code"), -1);
    EXPECT_EQ(liste.FindColumn("Cod"), -1);
    EXPECT_TRUE(boite.Messages.empty());
}

TEST_F(ColonnesNommees, LaGrilleSuitLesColonnes)
{
    ListeEssai liste;
    liste.SetRightFixedCols(1);
    // AddColumn rebuilds the grid to one grid column per named column, which sets the fixed counts
    // to 0 here.
    EXPECT_EQ(liste.AddColumn("1", 10, {}, {}, {}, {}, {}), 1);
    EXPECT_EQ(liste.ColCount(), 1);
    EXPECT_EQ(liste.FixedCols(), 0);
    EXPECT_EQ(liste.RightFixedCols(), 0);
    EXPECT_EQ(liste.ColWidths(0), 16) << "the grid column is clamped";
    EXPECT_EQ(liste.ColumnWidth(1), 10) << "the column keeps its own width";
    liste.AddColumn("2", 80, {}, {}, {}, {}, {});
    EXPECT_EQ(liste.ColCount(), 2);
    EXPECT_EQ(liste.ColWidths(1), 80);
    // ColumnIdAt takes a 1-based display position and gives -1 outside 1..ColumnCount.
    EXPECT_EQ(liste.ColumnWidth(3), 64) << "no such column: the grid's width";
    EXPECT_EQ(liste.ColumnIdAt(2), 2);
    EXPECT_EQ(liste.ColumnIdAt(3), -1);
    EXPECT_EQ(liste.ColumnIdAt(0), -1);
}

TEST_F(ColonnesNommees, TotalWidth)
{
    ListeEssai liste;
    for (int largeur : {42, 160, 160, 120})
        liste.AddColumn(QString::number(largeur), largeur, {}, {}, {}, {}, {});
    // The widths add to 482. Dropping the vertical lines takes 4, one per column, and bsNone takes
    // another 4, the 2-pixel border on each side.
    EXPECT_EQ(liste.TotalWidth(), 491);
    liste.SetRowCount(6);
    EXPECT_EQ(liste.TotalWidth(), 491 + ListScrollBarSize) << "the rows no longer fit the height";
    liste.SetRowCount(5);
    liste.SetOptions(TListOptions{goFixedHorzLine, goHorzLine});
    EXPECT_EQ(liste.TotalWidth(), 487);
    liste.SetBorderStyle(bsNone);
    EXPECT_EQ(liste.TotalWidth(), 483);
}

TEST_F(ColonnesNommees, ClearColumnsGardeLaForme)
{
    ListeEssai liste;
    std::vector<std::string> journal;
    liste.AddColumn("1", 50, Dessin(&journal, "titre"), {}, Dessin(&journal, "donnee"), {}, {});
    liste.AddColumn("2", 50, Dessin(&journal, "titre"), {}, Dessin(&journal, "donnee"), {}, {});
    // The columns and their drawing procedures go, but the grid keeps 2 columns. Rendering
    // therefore calls none of the procedures.
    liste.ClearColumns();
    EXPECT_EQ(liste.ColCount(), 2);
    EXPECT_EQ(liste.ColumnCount(), 0);
    EXPECT_EQ(liste.ColumnIdAt(1), -1);
    QImage image(liste.Client()->size(), QImage::Format_RGB32);
    liste.Client()->render(&image);
    EXPECT_TRUE(journal.empty());
    // A new column takes Id 1 again.
    EXPECT_EQ(liste.AddColumn("A", 30, {}, {}, {}, {}, {}), 1);
    EXPECT_EQ(liste.ColCount(), 1);
}

TEST_F(ColonnesNommees, LesLargeursDeLaGrilleReviennentDansLesColonnes)
{
    ListeEssai liste;
    std::vector<std::int32_t> changees;
    liste.SurTailleColonneChangee = [&](TZokCustomList*, std::int32_t id) { changees.push_back(id); };
    liste.AddColumn("a", 40, {}, {}, {}, {}, {});
    liste.AddColumn("b", 50, {}, {}, {}, {}, {});
    liste.AddColumn("c", 60, {}, {}, {}, {}, {});
    // Grid column 2 holds Id 3, so its new width is reported under Id 3 and stored back in that
    // column.
    EXPECT_TRUE(changees.empty()) << "rebuilding reports nothing";
    liste.SetColWidths(2, 75);
    EXPECT_EQ(changees, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(liste.ColumnWidth(3), 75);
    // Moved to the front, column 3 is now the one shown in grid column 0.
    liste.SetColumnPosition(3, 1);
    EXPECT_EQ(liste.ColumnIdAt(1), 3);
    EXPECT_EQ(liste.ColWidths(0), 75);
    changees.clear();
    // Raising the minimum to 55 reports only the columns it widened: Ids 1 (40) and 2 (50), not Id
    // 3 (75).
    liste.SetDefaultMinColWidth(55);
    EXPECT_EQ(changees, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(liste.ColumnWidth(1), 55);
}

TEST_F(ColonnesNommees, SetColumnPositionSuitDansLOrdreAffiche)
{
    ListeEssai liste;
    // The widths come out as A 30, B 40, C 50, D 60.
    for (const char* nom : {"A", "B", "C", "D"})
        liste.AddColumn(nom, 30 + 10 * liste.ColumnCount(), {}, {}, {}, {}, {});
    const auto affichage = [&] {
        std::string s;
        for (int p = 1; p <= liste.ColumnCount(); ++p)
            s += liste.Column(liste.ColumnIdAt(p))->Nom.toStdString();
        return s;
    };
    // SetColumnPosition takes an Id and a 1-based position. A goes to position 3, and grid column
    // 2 now holds A's 30.
    liste.SetColumnPosition(1, 3);
    EXPECT_EQ(affichage(), "BCAD");
    EXPECT_EQ(liste.ColWidths(2), 30) << "the widths follow the display order";
    liste.SetColumnPosition(4, 2);
    EXPECT_EQ(affichage(), "BDCA");
    liste.SetColumnPosition(2, 0); // nothing
    EXPECT_EQ(affichage(), "BDCA");
    // A position past the end places the column last: B moves from first to fourth.
    liste.SetColumnPosition(2, 9);
    EXPECT_EQ(affichage(), "DCAB");
}

TEST_F(ColonnesNommees, UnDeplacementParLaSourisSuitDansLOrdreLogique)
{
    ListeEssai liste;
    for (const char* nom : {"A", "B", "C"})
        liste.AddColumn(nom, 40, {}, {}, {}, {}, {});
    std::vector<std::pair<int, int>> deplacements;
    liste.OnColumnMoved = [&](TZokCustomList*, std::int32_t de, std::int32_t vers) {
        deplacements.push_back({de, vers});
    };
    // ColumnMoved takes 0-based grid columns. Moving 0 to 2 turns ABC into BCA and passes the same
    // indices to OnColumnMoved.
    liste.ColumnMoved(0, 2);
    EXPECT_EQ(liste.ColumnIdAt(3), 1);
    EXPECT_EQ(liste.ColumnIdAt(1), 2);
    EXPECT_EQ(deplacements, (std::vector<std::pair<int, int>>{{0, 2}}));
    // The logical order follows: moving column 2 ("B") now places it after A.
    liste.SetColumnPosition(2, 3);
    EXPECT_EQ(liste.ColumnIdAt(3), 2);
    EXPECT_EQ(liste.ColumnIdAt(2), 1);
}

TEST_F(ColonnesNommees, ColumnHasHintIgnoreLesBlancs)
{
    ListeEssai liste;
    // A hint made only of spaces and tabs counts as no hint. An Id without a column gives false.
    liste.AddColumn("a", 40, {}, {}, {}, {}, QStringLiteral(" \t "));
    liste.AddColumn("b", 40, {}, {}, {}, {}, QStringLiteral("\tAide "));
    EXPECT_FALSE(liste.ColumnHasHint(1));
    EXPECT_TRUE(liste.ColumnHasHint(2));
    EXPECT_FALSE(liste.ColumnHasHint(3));
}
