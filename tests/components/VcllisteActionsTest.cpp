// The row list's four actions: the creation and modification loops driven by
// scripted edit procedures, and the deletion and move drags driven by mouse
// events on the list's client area.

#include "components/Vclliste.h"

#include "components/Saisies.h"
#include "components/Vclfanto.h"
#include "support/Modale.h"
#include "support/SourisSysteme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace orvane;
using platform::TRect;

namespace {

class ListeActions : public TZokStringList {
public:
    using TZokStringList::TZokStringList;
    using TZokCustomList::RunCreation;
    using TZokCustomList::RunModification;
};

// What an edit procedure saw when it was called.
struct Appel {
    std::int32_t Col;
    std::int32_t Row;
    TZokOptions Mode;
    bool Editing;
    TListCoord Current;
    std::vector<std::int32_t> Selection;
    TListOptions Options;
};

// What it answers: Pas and Continuer, after an optional action on the list;
// or it throws.
struct Reponse {
    std::int32_t Pas = 1;
    bool Continuer = true;
    std::function<void(TZokCustomList&)> Action = {};
    bool Lever = false;
};

Reponse Stop()
{
    return Reponse{1, false};
}

std::vector<std::int32_t> SelectionDe(const TZokCustomList& liste)
{
    std::vector<std::int32_t> lignes;
    for (std::int32_t i = 1; i <= liste.SelectionCount(); ++i)
        lignes.push_back(liste.SelectedRow(i));
    return lignes;
}

// Edit procedures that record each call and answer from a queue; an empty
// queue stops the loop, and so does a runaway loop, which fails the test.
class Script {
public:
    std::deque<Reponse> Reponses;
    std::vector<Appel> Appels;
    std::vector<std::string>* Journal = nullptr;

    TColumnEditProc Procedure()
    {
        return [this](TZokCustomList* liste, std::int32_t col, std::int32_t row, std::int32_t& pas,
                      bool& continuer) {
            EXPECT_EQ(pas, 1);
            EXPECT_TRUE(continuer);
            Appels.push_back(Appel{col, row, liste->ActionMode(), liste->Editing(), liste->Current(),
                                   SelectionDe(*liste), liste->Options()});
            if (Journal != nullptr)
                Journal->push_back("edit " + std::to_string(col) + "," + std::to_string(row));
            if (Appels.size() > 50) {
                ADD_FAILURE() << "the loop does not end";
                continuer = false;
                return;
            }
            if (Reponses.empty()) {
                continuer = false;
                return;
            }
            const Reponse reponse = Reponses.front();
            Reponses.pop_front();
            if (reponse.Action)
                reponse.Action(*liste);
            if (reponse.Lever)
                throw std::runtime_error("edit failed");
            pas = reponse.Pas;
            continuer = reponse.Continuer;
        };
    }

    std::vector<std::int32_t> Colonnes() const
    {
        std::vector<std::int32_t> c;
        for (const Appel& a : Appels)
            c.push_back(a.Col);
        return c;
    }
    std::vector<std::int32_t> Lignes() const
    {
        std::vector<std::int32_t> r;
        for (const Appel& a : Appels)
            r.push_back(a.Row);
        return r;
    }
};

// A list as the user administration has it: a header row, the creation
// row, no fixed column, four named columns of 60 pixels, five data rows
// (grid rows 2 to 6). Events are written to the journal.
struct Banc {
    ListeActions liste;
    Script script;
    std::vector<std::string> journal;

    explicit Banc(const std::vector<int>& sansProcedure = {}, TZokOptions options = AvecCreation | AvecModification)
    {
        script.Journal = &journal;
        liste.resize(400, 300);
        liste.SetZokOptions(options);
        liste.SetFixedCols(0);
        liste.SetFixedRows(2);
        for (int i = 0; i < 4; ++i) {
            const bool sans = std::find(sansProcedure.begin(), sansProcedure.end(), i) != sansProcedure.end();
            liste.AddColumn(QString::number(i + 1), 60, {}, {}, {}, sans ? TColumnEditProc() : script.Procedure(),
                            {});
        }
        liste.SetDataRowCount(5, 1);
        liste.SurSelection = [this](TZokCustomList*) { journal.push_back("Selection"); };
        liste.OnClick = [this](QObject*) { journal.push_back("Click"); };
        liste.OnDblClick = [this](QObject*) { journal.push_back("DblClick"); };
        liste.SurModification = [this](TZokCustomList*) { journal.push_back("Modification"); };
    }

    QPoint Centre(std::int32_t col, std::int32_t row) const
    {
        const TRect r = liste.CellRect(col, row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    void Creer(std::int32_t col = 0)
    {
        const QPoint p = Centre(col, 1);
        liste.RunCreation(p.x(), p.y());
    }
    void Modifier(std::int32_t col, std::int32_t row)
    {
        const QPoint p = Centre(col, row);
        liste.RunModification(p.x(), p.y());
    }
    int Nombre(const std::string& ligne) const
    {
        return static_cast<int>(std::count(journal.begin(), journal.end(), ligne));
    }
};

// At rest after a loop, whichever way it ended.
void AuRepos(const TZokCustomList& liste)
{
    EXPECT_EQ(liste.ActionMode(), 0);
    EXPECT_FALSE(liste.Editing());
    EXPECT_TRUE(liste.Options().Contains(goRangeSelect));
    EXPECT_FALSE(liste.Options().Contains(goEditing));
}

bool Attendre(const std::function<bool()>& condition, int ms = 3000)
{
    QElapsedTimer chrono;
    chrono.start();
    while (chrono.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (condition())
            return true;
    }
    return condition();
}

QRgb Rgb(TColor couleur)
{
    return platform::VersQColor(couleur).rgb();
}

} // namespace

// ---------------------------------------------------------------------------
// Creation loop

TEST(BoucleDeCreation, PasEtContinuer)
{
    struct Cas {
        const char* Nom;
        std::vector<int> SansProcedure;
        std::vector<int> Desactivees;
        std::vector<Reponse> Reponses;
        std::vector<std::int32_t> Colonnes; // edited, in order
        int Passes;                         // ClearSelection once per pass
    };
    const Reponse suite{};
    const std::vector<Cas> cas = {
        {"one pass per new row until Continuer is false", {}, {}, {suite, suite, suite, suite, suite, Stop()},
         {0, 1, 2, 3, 0, 1}, 2},
        {"columns without EditProc or EditEnabled are skipped", {1}, {2}, {suite, suite, Stop()}, {0, 3, 0}, 2},
        {"Pas 0 edits the same column again", {}, {}, {{0, true}, {0, true}, suite, Stop()}, {0, 0, 0, 1}, 1},
        {"a negative Pas goes back", {}, {}, {suite, suite, {-1, true}, suite, Stop()}, {0, 1, 2, 1, 2}, 1},
        {"going back past the first column starts a new row", {}, {}, {{-1, true}, Stop()}, {0, 0}, 2},
        {"stepping past the last column starts a new row", {}, {}, {{7, true}, Stop()}, {0, 0}, 2},
        {"a list whose columns cannot be edited makes one pass", {0, 1, 2, 3}, {}, {}, {}, 1},
        {"Continuer false on the last column ends the loop", {}, {}, {suite, suite, suite, Stop()}, {0, 1, 2, 3}, 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        Banc banc(c.SansProcedure);
        for (int id : c.Desactivees)
            const_cast<TListColumn*>(banc.liste.Column(id + 1))->EditEnabled = false;
        banc.script.Reponses.assign(c.Reponses.begin(), c.Reponses.end());
        banc.liste.AddToSelection(2);
        banc.liste.MoveCurrent(2, 4, true);

        banc.Creer();

        EXPECT_EQ(banc.script.Colonnes(), c.Colonnes);
        EXPECT_EQ(banc.Nombre("Selection"), c.Passes);
        // The selection is cleared before the first edit; no click follows.
        if (!banc.journal.empty()) {
            EXPECT_EQ(banc.journal.front(), "Selection");
        }
        EXPECT_EQ(banc.Nombre("Click"), 0);
        for (const Appel& a : banc.script.Appels) {
            EXPECT_EQ(a.Row, 1);
            EXPECT_EQ(a.Mode, AvecCreation);
            EXPECT_TRUE(a.Editing);
            EXPECT_EQ(a.Current, (TListCoord{a.Col, 1}));
            EXPECT_TRUE(a.Selection.empty());
            EXPECT_TRUE(a.Options.Contains(goEditing));
            EXPECT_FALSE(a.Options.Contains(goRangeSelect));
        }
        AuRepos(banc.liste);
        EXPECT_EQ(banc.liste.Current(), (TListCoord{2, 4}));
        EXPECT_EQ(banc.liste.SelectionCount(), 0);
    }
}

TEST(BoucleDeCreation, UnRefusNeDonneQueLeClic)
{
    Banc banc;
    banc.liste.SurRequeteCreation = [](TZokCustomList*, TListCoord) { return false; };
    banc.liste.AddToSelection(3);
    banc.Creer();
    EXPECT_EQ(banc.journal, (std::vector<std::string>{"Click"}));
    EXPECT_EQ(banc.liste.SelectionCount(), 1);
    AuRepos(banc.liste);

    // Only the creation row may start a creation.
    Banc autre;
    const QPoint p = autre.Centre(0, 3);
    autre.liste.RunCreation(p.x(), p.y());
    EXPECT_EQ(autre.journal, (std::vector<std::string>{"Click"}));
}

// Without named columns the owner edits by itself: the list clears the
// selection, says a creation is under way, and leaves it so.
TEST(BoucleDeCreation, SansColonnesNommeesLeModeReste)
{
    ListeActions liste;
    liste.resize(400, 300);
    liste.SetZokOptions(AvecCreation);
    liste.SetFixedRows(2);
    liste.SetDataRowCount(5, 1);
    liste.AddToSelection(1);
    std::vector<std::string> journal;
    liste.SurSelection = [&](TZokCustomList*) { journal.push_back("Selection"); };
    liste.OnClick = [&](QObject*) { journal.push_back("Click"); };
    const TRect r = liste.CellRect(2, 1);
    liste.RunCreation(r.Left + 5, r.Top + 5);
    EXPECT_EQ(journal, (std::vector<std::string>{"Selection", "Click"}));
    EXPECT_EQ(liste.ActionMode(), AvecCreation);
    EXPECT_TRUE(liste.Options().Contains(goEditing));
    EXPECT_FALSE(liste.Options().Contains(goRangeSelect));
    EXPECT_EQ(liste.Current(), (TListCoord{2, 1}));
    EXPECT_EQ(liste.SelectionCount(), 0);
}

// ---------------------------------------------------------------------------
// Modification loop

TEST(BoucleDeModification, PasEtContinuer)
{
    struct Cas {
        const char* Nom;
        std::int32_t Col, Row;
        std::vector<int> SansProcedure;
        std::vector<Reponse> Reponses;
        std::vector<std::int32_t> Lignes; // edited, in order
        std::int32_t Selectionnee;        // the data row selected at the end
    };
    const Reponse suite{};
    const std::vector<Cas> cas = {
        {"down the clicked column until Continuer is false", 1, 3, {}, {suite, suite, Stop()}, {3, 4, 5}, 4},
        {"Pas 1 on the last row ends after it", 2, 6, {}, {suite}, {6}, 5},
        {"a negative Pas on the first data row ends", 0, 2, {}, {{-1, true}}, {2}, 1},
        {"a negative Pas goes up", 0, 6, {}, {{-2, true}, {-2, true}, {-2, true}}, {6, 4, 2}, 1},
        {"Pas 0 edits the same row again", 3, 4, {}, {{0, true}, {0, true}, Stop()}, {4, 4, 4}, 3},
        {"a step past the end ends", 0, 3, {}, {{10, true}}, {3}, 2},
        {"a column without EditProc edits nothing", 1, 3, {1}, {}, {}, 2},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        Banc banc(c.SansProcedure);
        banc.script.Reponses.assign(c.Reponses.begin(), c.Reponses.end());
        // The press before the double click has selected the row.
        banc.liste.AddToSelection(c.Row - 1);

        banc.Modifier(c.Col, c.Row);

        EXPECT_EQ(banc.script.Lignes(), c.Lignes);
        EXPECT_EQ(banc.journal.front(), "Modification");
        EXPECT_EQ(banc.journal.back(), "DblClick");
        // One SurSelection for each step the loop takes, Pas 0 included.
        const int pas = banc.script.Appels.empty() ? 0 : static_cast<int>(banc.script.Appels.size()) - 1;
        EXPECT_EQ(banc.Nombre("Selection"), pas);
        for (const Appel& a : banc.script.Appels) {
            EXPECT_EQ(a.Col, c.Col);
            EXPECT_EQ(a.Mode, AvecModification);
            EXPECT_TRUE(a.Editing);
            EXPECT_EQ(a.Current, (TListCoord{c.Col, a.Row}));
            EXPECT_EQ(a.Selection, (std::vector<std::int32_t>{a.Row - 1}));
            EXPECT_TRUE(a.Options.Contains(goEditing));
            EXPECT_FALSE(a.Options.Contains(goRangeSelect));
        }
        EXPECT_EQ(SelectionDe(banc.liste), (std::vector<std::int32_t>{c.Selectionnee}));
        AuRepos(banc.liste);
    }
}

TEST(BoucleDeModification, UnRefusNeDonneQueLeDoubleClic)
{
    Banc banc;
    banc.liste.SurRequeteModification = [](TZokCustomList*, TListCoord) { return false; };
    banc.Modifier(1, 3);
    EXPECT_EQ(banc.journal, (std::vector<std::string>{"DblClick"}));
    EXPECT_TRUE(banc.script.Appels.empty());
    AuRepos(banc.liste);

    // A column whose edits are switched off is not edited either.
    Banc autre;
    const_cast<TListColumn*>(autre.liste.Column(2))->EditEnabled = false;
    autre.Modifier(1, 3);
    EXPECT_EQ(autre.journal, (std::vector<std::string>{"Modification", "DblClick"}));
}

TEST(BoucleDeModification, SansColonnesNommeesLaLigneSeuleEstSelectionnee)
{
    for (const bool sansSelection : {false, true}) {
        SCOPED_TRACE(sansSelection ? "SansSelection" : "with selection");
        ListeActions liste;
        liste.resize(400, 300);
        liste.SetZokOptions(static_cast<TZokOptions>(AvecModification | (sansSelection ? SansSelection : 0)));
        liste.SetDataRowCount(5, 1);
        liste.AddToSelection(1);
        liste.AddToSelection(4);
        std::vector<std::string> journal;
        liste.SurSelection = [&](TZokCustomList*) { journal.push_back("Selection"); };
        liste.OnDblClick = [&](QObject*) { journal.push_back("DblClick"); };
        liste.SurModification = [&](TZokCustomList*) { journal.push_back("Modification"); };
        const TRect r = liste.CellRect(2, 3);
        liste.RunModification(r.Left + 5, r.Top + 5);
        EXPECT_EQ(liste.ActionMode(), AvecModification);
        EXPECT_EQ(liste.Current(), (TListCoord{2, 3}));
        if (sansSelection) {
            EXPECT_EQ(journal, (std::vector<std::string>{"Modification", "DblClick"}));
            EXPECT_EQ(SelectionDe(liste), (std::vector<std::int32_t>{1, 4}));
        } else {
            EXPECT_EQ(journal, (std::vector<std::string>{"Modification", "Selection", "DblClick"}));
            EXPECT_EQ(SelectionDe(liste), (std::vector<std::int32_t>{3}));
        }
    }
}

// A list without selection keeps the selection its owner gave it while the
// loop walks the rows, and tells no one of a selection.
TEST(BoucleDeModification, SansSelectionAucuneLigneNEstSelectionnee)
{
    Banc banc({}, AvecCreation | AvecModification | SansSelection);
    banc.liste.AddToSelection(5);
    banc.script.Reponses = {Reponse{}, Reponse{}, Stop()};
    banc.Modifier(0, 2);
    EXPECT_EQ(banc.script.Lignes(), (std::vector<std::int32_t>{2, 3, 4}));
    for (const Appel& a : banc.script.Appels)
        EXPECT_EQ(a.Selection, (std::vector<std::int32_t>{5}));
    EXPECT_EQ(banc.Nombre("Selection"), 0);
    EXPECT_EQ(SelectionDe(banc.liste), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(banc.liste.Current(), (TListCoord{0, 4}));
}

// ---------------------------------------------------------------------------
// The mouse starts the loops

TEST(BouclesDEdition, UnClicSurLaLigneDeCreationEtUnDoubleClicSurUneLigne)
{
    Banc banc;
    banc.liste.show();
    banc.liste.activateWindow();
    ASSERT_TRUE(Attendre([&] { return banc.liste.isActiveWindow(); }));
    QWidget* client = banc.liste.Client();
    const auto souris = [&](QEvent::Type type, QPoint p) {
        const Qt::MouseButtons boutons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(p), QPointF(client->mapToGlobal(p)), Qt::LeftButton, boutons, Qt::NoModifier);
        QApplication::sendEvent(client, &e);
    };

    banc.script.Reponses = {Reponse{}, Stop()};
    souris(QEvent::MouseButtonPress, banc.Centre(2, 1));
    souris(QEvent::MouseButtonRelease, banc.Centre(2, 1));
    ASSERT_EQ(banc.script.Appels.size(), 2u);
    EXPECT_EQ(banc.script.Appels[0].Mode, AvecCreation);
    EXPECT_EQ(banc.script.Colonnes(), (std::vector<std::int32_t>{0, 1}));
    AuRepos(banc.liste);

    banc.script.Appels.clear();
    banc.journal.clear();
    banc.script.Reponses = {Reponse{}, Stop()};
    const QPoint p = banc.Centre(2, 4);
    souris(QEvent::MouseButtonPress, p);
    souris(QEvent::MouseButtonRelease, p);
    souris(QEvent::MouseButtonDblClick, p);
    souris(QEvent::MouseButtonRelease, p);
    EXPECT_EQ(banc.script.Lignes(), (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(banc.script.Appels[0].Selection, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(banc.script.Appels[0].Mode, AvecModification);
    EXPECT_EQ(banc.Nombre("Modification"), 1);
    EXPECT_EQ(banc.Nombre("DblClick"), 1);
    AuRepos(banc.liste);
}

// ---------------------------------------------------------------------------
// The loops with the real cell editor

namespace {

// Plays one step on each edit's field as it opens; the watchdog fails the
// test and ends the open edit instead of hanging.
class PiloteDeChamps {
public:
    explicit PiloteDeChamps(std::vector<std::function<void(TChampsSaisieSimple*)>> etapes)
        : etapes_(etapes.begin(), etapes.end())
    {
        tic_.setInterval(5);
        QObject::connect(&tic_, &QTimer::timeout, [this] {
            if (ChampSaisie == nullptr || ChampSaisie == dernier_ || etapes_.empty())
                return;
            dernier_ = ChampSaisie;
            const auto etape = etapes_.front();
            etapes_.pop_front();
            etape(ChampSaisie);
        });
        tic_.start();
    }
    bool Termine() const { return etapes_.empty(); }

private:
    std::deque<std::function<void(TChampsSaisieSimple*)>> etapes_;
    QPointer<TChampsSaisieSimple> dernier_;
    QTimer tic_;
    test::Garde garde_{[this] { return "an edit, with " + std::to_string(etapes_.size()) + " steps left"; }, 5000,
                       [this] {
                           etapes_.clear();
                           if (ChampSaisie != nullptr)
                               ChampSaisie->AjouterEtat(SaisieNonValidee);
                       }};
};

std::function<void(TChampsSaisieSimple*)> Saisie(const QString& texte, int touche)
{
    return [texte, touche](TChampsSaisieSimple* champ) {
        const auto poster = [champ](int code, const QString& t) {
            QCoreApplication::postEvent(champ, new QKeyEvent(QEvent::KeyPress, code, Qt::NoModifier, t));
            QCoreApplication::postEvent(champ, new QKeyEvent(QEvent::KeyRelease, code, Qt::NoModifier, t));
        };
        for (QChar c : texte)
            poster(c.toUpper().unicode(), QString(c));
        poster(touche, touche == Qt::Key_Escape ? QStringLiteral("\x1b") : QStringLiteral("\r"));
    };
}

} // namespace

// As the user administration edits: each edit procedure opens the editor on
// its cell and goes on while the user validates.
TEST(BouclesDEdition, AvecLEditeurDeCellules)
{
    Banc banc({0, 1, 2, 3});
    std::vector<std::string> saisis;
    const TColumnEditProc saisir = [&](TZokCustomList* l, std::int32_t col, std::int32_t row, std::int32_t&,
                                       bool& continuer) {
        EXPECT_TRUE(l->Editing());
        QString texte;
        if (SaisirCellule(l, 0, col, row, 20, false, true, texte))
            saisis.push_back(std::to_string(col) + "," + std::to_string(row) + " " + texte.toStdString());
        else
            continuer = false;
    };
    for (std::int32_t id : {1, 2})
        const_cast<TListColumn*>(banc.liste.Column(id))->EditProc = saisir;
    banc.liste.show();
    banc.liste.activateWindow();
    ASSERT_TRUE(Attendre([&] { return banc.liste.isActiveWindow(); }));

    {
        PiloteDeChamps pilote({Saisie(QStringLiteral("dupont"), Qt::Key_Return),
                               Saisie(QStringLiteral("jean"), Qt::Key_Return), Saisie({}, Qt::Key_Escape)});
        banc.Creer();
        EXPECT_TRUE(pilote.Termine());
    }
    EXPECT_EQ(saisis, (std::vector<std::string>{"0,1 dupont", "1,1 jean"}));
    EXPECT_EQ(ChampSaisie, nullptr);
    AuRepos(banc.liste);

    // A press on the list closes the open edit as Enter would; it starts
    // nothing else.
    saisis.clear();
    banc.journal.clear();
    {
        QWidget* client = banc.liste.Client();
        const QPoint ailleurs = banc.Centre(3, 5);
        const auto appuyer = [client, ailleurs](TChampsSaisieSimple* champ) {
            QCoreApplication::postEvent(champ, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
            for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QCoreApplication::postEvent(client, new QMouseEvent(type, QPointF(ailleurs),
                                                                    QPointF(client->mapToGlobal(ailleurs)),
                                                                    Qt::LeftButton,
                                                                    type == QEvent::MouseButtonPress
                                                                        ? Qt::MouseButtons(Qt::LeftButton)
                                                                        : Qt::MouseButtons(Qt::NoButton),
                                                                    Qt::NoModifier));
            }
        };
        PiloteDeChamps pilote({appuyer, Saisie({}, Qt::Key_Escape)});
        banc.Creer();
        EXPECT_TRUE(pilote.Termine());
    }
    EXPECT_EQ(saisis, (std::vector<std::string>{"0,1 a"}));
    EXPECT_EQ(banc.Nombre("Click"), 0);
    EXPECT_EQ(banc.liste.SelectionCount(), 0);
    AuRepos(banc.liste);

    saisis.clear();
    banc.liste.AddToSelection(2);
    {
        PiloteDeChamps pilote({Saisie(QStringLiteral("x"), Qt::Key_Return), Saisie({}, Qt::Key_Escape)});
        banc.Modifier(1, 3);
        EXPECT_TRUE(pilote.Termine());
    }
    EXPECT_EQ(saisis, (std::vector<std::string>{"1,3 x"}));
    EXPECT_EQ(SelectionDe(banc.liste), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(banc.liste.Current(), (TListCoord{1, 4}));
    AuRepos(banc.liste);
}

// ---------------------------------------------------------------------------
// Both loops: every way out puts the list back

TEST(BouclesDEdition, UneExceptionRemetLaListeEnEtat)
{
    for (const bool creation : {true, false}) {
        SCOPED_TRACE(creation ? "creation" : "modification");
        Banc banc;
        banc.script.Reponses = {Reponse{}, Reponse{1, true, {}, true}};
        EXPECT_THROW(creation ? banc.Creer() : banc.Modifier(1, 3), std::runtime_error);
        EXPECT_EQ(banc.script.Appels.size(), 2u);
        AuRepos(banc.liste);
        EXPECT_EQ(banc.Nombre("DblClick"), 0);
        // The list is not stuck: the next loop runs.
        banc.script.Appels.clear();
        banc.script.Reponses = {Stop()};
        creation ? banc.Creer() : banc.Modifier(1, 3);
        EXPECT_EQ(banc.script.Appels.size(), 1u);
        AuRepos(banc.liste);
    }
}

// The owner removes rows from an edit procedure (a deletion, a reload): the
// loops go on within the rows left, and never ask for a cell outside them.
TEST(BouclesDEdition, UneListeQuiRetrecitPendantUneEdition)
{
    const auto retrecir = [](std::int32_t lignes) {
        return [lignes](TZokCustomList& l) { l.SetDataRowCount(lignes, 1); };
    };
    {
        SCOPED_TRACE("modification going up from a row that no longer exists");
        Banc banc;
        banc.script.Reponses = {Reponse{-1, true, retrecir(2)}};
        EXPECT_NO_THROW(banc.Modifier(1, 6));
        EXPECT_EQ(banc.script.Lignes(), (std::vector<std::int32_t>{6}));
        AuRepos(banc.liste);
        EXPECT_EQ(banc.journal.back(), "DblClick");
    }
    {
        SCOPED_TRACE("modification going down into rows that no longer exist");
        Banc banc;
        banc.script.Reponses = {Reponse{1, true, retrecir(2)}};
        EXPECT_NO_THROW(banc.Modifier(1, 3));
        EXPECT_EQ(banc.script.Lignes(), (std::vector<std::int32_t>{3}));
        AuRepos(banc.liste);
    }
    {
        SCOPED_TRACE("creation started with the current cell on a row that goes away");
        Banc banc;
        banc.liste.MoveCurrent(3, 6, true);
        banc.script.Reponses = {Reponse{1, false, retrecir(1)}};
        EXPECT_NO_THROW(banc.Creer());
        EXPECT_EQ(banc.liste.Current(), (TListCoord{3, 2}));
        AuRepos(banc.liste);
    }
    {
        SCOPED_TRACE("creation whose owner removes the columns");
        Banc banc;
        banc.liste.MoveCurrent(3, 4, true);
        banc.script.Reponses = {
            Reponse{1, true, [](TZokCustomList& l) { static_cast<ListeActions&>(l).SetColCount(2); }}, Stop()};
        EXPECT_NO_THROW(banc.Creer());
        AuRepos(banc.liste);
        EXPECT_EQ(banc.liste.Current(), (TListCoord{1, 4}));
    }
    {
        SCOPED_TRACE("creation whose owner removes every column");
        Banc banc;
        banc.script.Reponses = {
            Reponse{1, true, [](TZokCustomList& l) { static_cast<ListeActions&>(l).SetColCount(0); }}};
        EXPECT_NO_THROW(banc.Creer());
        EXPECT_EQ(banc.script.Colonnes(), (std::vector<std::int32_t>{0}));
        AuRepos(banc.liste);
    }
    {
        SCOPED_TRACE("modification whose owner removes the edited column");
        Banc banc;
        banc.script.Reponses = {
            Reponse{1, true, [](TZokCustomList& l) { static_cast<ListeActions&>(l).SetColCount(2); }}};
        EXPECT_NO_THROW(banc.Modifier(3, 3));
        EXPECT_EQ(banc.script.Lignes(), (std::vector<std::int32_t>{3}));
        AuRepos(banc.liste);
        EXPECT_EQ(banc.journal.back(), "DblClick");
    }
}

// The window that holds the list is closed while an edit procedure runs
// (the editor's loop ends when its list goes): the loop touches nothing of
// the list once the procedure returns.
TEST(BouclesDEdition, UneListeLibereePendantUneEdition)
{
    for (const bool creation : {true, false}) {
        SCOPED_TRACE(creation ? "creation" : "modification");
        auto banc = std::make_unique<Banc>();
        Banc* b = banc.get();
        b->script.Reponses = {Reponse{1, true, [&](TZokCustomList&) { banc.reset(); }}};
        creation ? b->Creer() : b->Modifier(1, 3);
        EXPECT_EQ(banc, nullptr);
    }
}

// The cell an edit procedure works on is white under the editor, and only
// while it runs.
TEST(BouclesDEdition, LaCelluleEditeeEstBlanche)
{
    Banc banc;
    banc.liste.show();
    ASSERT_TRUE(Attendre([&] { return banc.liste.Client()->isVisible(); }));
    const auto couleur = [&](std::int32_t col, std::int32_t row) {
        QImage image(banc.liste.Client()->size(), QImage::Format_RGB32);
        banc.liste.Client()->render(&image);
        const QPoint p = banc.Centre(col, row);
        return image.pixel(p);
    };
    std::vector<QRgb> pendant;
    banc.script.Reponses = {
        Reponse{1, true, [&](TZokCustomList&) { pendant.push_back(couleur(0, 1)); }},
        Reponse{1, false, [&](TZokCustomList&) { pendant.push_back(couleur(1, 1)); }},
    };
    banc.Creer();
    EXPECT_EQ(pendant, (std::vector<QRgb>{Rgb(0xFFFFFF), Rgb(0xFFFFFF)}));
    EXPECT_EQ(couleur(0, 1), Rgb(banc.liste.CreateColor()));

    pendant.clear();
    banc.script.Reponses = {Reponse{1, false, [&](TZokCustomList&) { pendant.push_back(couleur(2, 3)); }}};
    banc.Modifier(2, 3);
    EXPECT_EQ(pendant, (std::vector<QRgb>{Rgb(0xFFFFFF)}));
    EXPECT_EQ(couleur(2, 3), Rgb(banc.liste.Color()));
}

// ---------------------------------------------------------------------------
// Drags, driven by the mouse

namespace {

// A shown list of 30 data rows with both bars (client area 300 x 180 in a
// list of 320 x 200), whose owner records the drag events.
struct BancGlisser {
    ListeActions liste;
    std::vector<TListCoord> demandesSuppression;
    std::vector<TListCoord> demandesDeplacement;
    std::vector<TListCoord> suppressions; // DragCell while SurSuppression runs
    struct Deplacement {
        TMouseButton Bouton;
        TShiftState Shift;
        int X, Y;
        TListCoord Cellule; // DragCell
    };
    std::vector<Deplacement> deplacements;

    explicit BancGlisser(TZokOptions options = AvecSuppression | AvecDeplacement)
    {
        liste.resize(320, 200);
        liste.SetZokOptions(options);
        liste.SetDataRowCount(30, 1);
        liste.SurRequeteSuppression = [this](TZokCustomList*, TListCoord c) {
            demandesSuppression.push_back(c);
            return true;
        };
        liste.SurRequeteDeplacement = [this](TZokCustomList*, TListCoord c) {
            demandesDeplacement.push_back(c);
            return true;
        };
        liste.SurSuppression = [this](TZokCustomList* l) { suppressions.push_back(l->DragCell()); };
        liste.SurDeplacement = [this](TZokCustomList* l, TMouseButton b, TShiftState s, int x, int y) {
            deplacements.push_back({b, s, x, y, l->DragCell()});
        };
        liste.show();
        liste.activateWindow();
        EXPECT_TRUE(Attendre([this] { return liste.isActiveWindow() && liste.ScrollBarShown(1); }));
    }

    QPoint Centre(std::int32_t col, std::int32_t row) const
    {
        const TRect r = liste.CellRect(col, row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // Through the window system, so that a press is held for as long as Qt
    // knows the button to be down; straight to the list for presses one
    // mouse could not make (on two windows at once).
    bool ParLeSysteme = true;
    void Souris(QEvent::Type type, QPoint p, Qt::MouseButtons boutons, Qt::KeyboardModifiers touches)
    {
        const Qt::MouseButton bouton = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        if (ParLeSysteme) {
            test::SourisSysteme(liste.Client(), type, p, bouton, boutons, touches);
            return;
        }
        QWidget* client = liste.Client();
        QMouseEvent evenement(type, QPointF(p), QPointF(client->mapToGlobal(p)), bouton, boutons, touches);
        QApplication::sendEvent(client, &evenement);
    }
    void Appuyer(QPoint p, Qt::KeyboardModifiers touches = Qt::NoModifier)
    {
        Souris(QEvent::MouseButtonPress, p, Qt::LeftButton, touches);
    }
    void Bouger(QPoint p, Qt::KeyboardModifiers touches = Qt::NoModifier)
    {
        Souris(QEvent::MouseMove, p, Qt::LeftButton, touches);
    }
    void Relacher(QPoint p, Qt::KeyboardModifiers touches = Qt::NoModifier)
    {
        Souris(QEvent::MouseButtonRelease, p, Qt::NoButton, touches);
    }
    // A press on a row that a move of 6 pixels turns into a drag at once.
    void Tirer(std::int32_t row, Qt::KeyboardModifiers touches = Qt::NoModifier)
    {
        const QPoint p = Centre(2, row);
        Appuyer(p, touches);
        Bouger(p + QPoint(6, 0), touches);
    }
    bool FantomeVisible() const { return Fantome != nullptr && Fantome->isVisible(); }
};

} // namespace

TEST(GlisserPourSupprimer, TenirLAppuiPlusDe400ms)
{
    BancGlisser banc;
    // Released before the delay, without moving: a click, never a drag.
    banc.Appuyer(banc.Centre(2, 5));
    banc.Relacher(banc.Centre(2, 5));
    Attendre([] { return false; }, 450);
    EXPECT_TRUE(banc.demandesSuppression.empty());
    EXPECT_EQ(Fantome, nullptr);

    QElapsedTimer chrono;
    chrono.start();
    banc.Appuyer(banc.Centre(2, 3));
    ASSERT_TRUE(Attendre([&] { return banc.FantomeVisible(); }));
    EXPECT_GE(chrono.elapsed(), 399);
    EXPECT_EQ(banc.demandesSuppression, (std::vector<TListCoord>{{2, 3}}));
    EXPECT_TRUE(banc.liste.GhostDragging());
    EXPECT_EQ(banc.liste.ActionMode(), AvecSuppression);
    EXPECT_EQ(banc.liste.DragCell(), (TListCoord{2, 3}));
    // No SurAccederInfoFantome: twelve blanks. The pointer is on the list.
    EXPECT_EQ(Fantome->Caption(), QString(12, QLatin1Char(' ')));
    EXPECT_EQ(Fantome->Color(), platform::clNavy);
    EXPECT_EQ(Fantome->FontColor(), platform::clWhite);
    // Held longer, it is not asked again.
    Attendre([] { return false; }, 100);
    EXPECT_EQ(banc.demandesSuppression.size(), 1u);

    banc.Relacher(QPoint(-40, 60));
    EXPECT_EQ(banc.suppressions, (std::vector<TListCoord>{{2, 3}}));
    EXPECT_EQ(Fantome, nullptr);
    EXPECT_FALSE(banc.liste.GhostDragging());
    EXPECT_EQ(banc.liste.ActionMode(), 0);
    EXPECT_EQ(banc.liste.DragCell(), (TListCoord{-1, -1}));
}

// Where the pointer is decides both the ghost's colour and whether the
// release deletes, by the one rectangle of the whole list: its border and
// its scroll bars are on the list.
TEST(GlisserPourSupprimer, LeRelachementEtLaCouleurDuFantome)
{
    struct Cas {
        const char* Nom;
        std::function<QPoint(const TZokCustomList&)> Point; // client coordinates
        bool Supprime;
    };
    const std::vector<Cas> cas = {
        {"on a cell", [](const TZokCustomList&) { return QPoint(150, 100); }, false},
        {"over the vertical bar", [](const TZokCustomList& l) { return QPoint(l.ClientWidth() + 8, 60); }, false},
        {"over the horizontal bar", [](const TZokCustomList& l) { return QPoint(100, l.ClientHeight() + 8); },
         false},
        {"over the left border", [](const TZokCustomList&) { return QPoint(-1, 60); }, false},
        {"over the bottom right corner",
         [](const TZokCustomList& l) { return QPoint(l.width() - 3, l.height() - 3); }, false},
        {"just left of the list", [](const TZokCustomList&) { return QPoint(-3, 60); }, true},
        {"just right of the list", [](const TZokCustomList& l) { return QPoint(l.width() - 2, 60); }, true},
        {"just below the list", [](const TZokCustomList& l) { return QPoint(100, l.height() - 2); }, true},
        {"above the list", [](const TZokCustomList&) { return QPoint(100, -40); }, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        BancGlisser banc;
        banc.Tirer(4);
        ASSERT_TRUE(banc.FantomeVisible());
        const QPoint p = c.Point(banc.liste);
        banc.Bouger(p);
        EXPECT_EQ(Fantome->Color(), c.Supprime ? platform::clRed : platform::clNavy);
        banc.Relacher(p);
        const std::vector<TListCoord> attendues = c.Supprime ? std::vector<TListCoord>{{2, 4}} : std::vector<TListCoord>{};
        EXPECT_EQ(banc.suppressions, attendues);
        EXPECT_EQ(Fantome, nullptr);
    }
}

// A quick move may leave the list in the one step that starts the drag: the
// ghost shows at once what a release there would do.
TEST(GlisserPourSupprimer, UnGlisserQuiCommenceHorsDeLaListe)
{
    BancGlisser banc;
    const QPoint appui = banc.Centre(2, 3);
    banc.Appuyer(appui);
    banc.Bouger(QPoint(-40, appui.y()));
    ASSERT_TRUE(banc.FantomeVisible());
    EXPECT_EQ(Fantome->Color(), platform::clRed);
    banc.Relacher(QPoint(-40, appui.y()));
    EXPECT_EQ(banc.suppressions, (std::vector<TListCoord>{{2, 3}}));
}

// In line mode the ghost shows the hovered row's text; the owner positions
// its table for each, yet the row deleted is the one pressed.
TEST(GlisserPourSupprimer, EnModeLigneLaSuppressionNommeLaLigneAppuyee)
{
    BancGlisser banc;
    banc.liste.SetShowZokLigne(true);
    std::vector<TListCoord> demandees;
    banc.liste.SurAccederInfoFantome = [&](TZokCustomList*, std::int32_t col, std::int32_t row) {
        demandees.push_back({col, row});
        return row == 5 ? QString() : QStringLiteral("ligne %1").arg(row);
    };
    banc.Appuyer(banc.Centre(2, 3));
    ASSERT_TRUE(Attendre([&] { return banc.FantomeVisible(); }));
    EXPECT_EQ(Fantome->Caption(), QStringLiteral("ligne 3"));
    EXPECT_EQ(Fantome->Color(), platform::clYellow);

    struct Etape {
        QPoint Point;
        QString Legende;
        TColor Fond;
    };
    const std::vector<Etape> etapes = {
        {banc.Centre(2, 4), QStringLiteral("ligne 4"), platform::clYellow},
        {banc.Centre(3, 4), QStringLiteral("ligne 4"), platform::clYellow},
        {banc.Centre(3, 5), QString(12, QLatin1Char(' ')), platform::clYellow},
        {QPoint(banc.liste.ClientWidth() + 8, 60), QStringLiteral("ligne -1"), platform::clYellow},
        {QPoint(-3, 60), QStringLiteral("ligne -1"), platform::clRed},
    };
    for (const Etape& e : etapes) {
        banc.Bouger(e.Point);
        EXPECT_EQ(Fantome->Caption(), e.Legende);
        EXPECT_EQ(Fantome->Color(), e.Fond);
        EXPECT_TRUE(Fantome->isVisible());
    }
    // Each cell is asked for once, as the pointer enters it.
    EXPECT_EQ(demandees, (std::vector<TListCoord>{{2, 3}, {2, 4}, {3, 4}, {3, 5}, {-1, -1}}));
    banc.Relacher(QPoint(-3, 60));
    EXPECT_EQ(banc.suppressions, (std::vector<TListCoord>{{2, 3}}));
}

TEST(GlisserPourSupprimer, LesCouleursDuProprietaire)
{
    BancGlisser banc;
    std::vector<std::pair<TColor, TColor>> recues;
    banc.liste.SurAccederCouleursFantome = [&](TZokCustomList*, TColor& fond, TColor& forme) {
        recues.push_back({fond, forme});
        fond = 0x123456;
        forme = 0x654321;
    };
    banc.Tirer(3);
    ASSERT_TRUE(banc.FantomeVisible());
    EXPECT_EQ(Fantome->Color(), 0x123456u);
    EXPECT_EQ(Fantome->FontColor(), 0x654321u);
    banc.Bouger(QPoint(-20, 60));
    // The first call starts from the colours of a new deletion ghost, the
    // next from the ghost's current ones.
    EXPECT_EQ(recues, (std::vector<std::pair<TColor, TColor>>{{platform::clRed, platform::clWhite},
                                                               {0x123456, 0x654321}}));
    banc.Relacher(QPoint(-20, 60));
}

TEST(GlisserPourDeplacer, CtrlAltEtRelacherNImporteOu)
{
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    for (const bool dedans : {true, false}) {
        SCOPED_TRACE(dedans ? "released on the list" : "released outside");
        BancGlisser banc;
        banc.liste.AddToSelection(7);
        banc.Appuyer(banc.Centre(2, 3), ctrlAlt);
        ASSERT_TRUE(Attendre([&] { return banc.FantomeVisible(); }, 1000));
        EXPECT_EQ(banc.demandesDeplacement, (std::vector<TListCoord>{{2, 3}}));
        EXPECT_TRUE(banc.demandesSuppression.empty());
        EXPECT_EQ(banc.liste.ActionMode(), AvecDeplacement);
        EXPECT_EQ(SelectionDe(banc.liste), (std::vector<std::int32_t>{7}));
        const QPoint p = dedans ? banc.Centre(1, 5) : QPoint(400, -30);
        banc.Bouger(p, ctrlAlt);
        EXPECT_EQ(Fantome->Color(), dedans ? platform::clNavy : platform::clGreen);
        banc.Relacher(p, ctrlAlt);
        ASSERT_EQ(banc.deplacements.size(), 1u);
        const auto& d = banc.deplacements.front();
        EXPECT_EQ(d.Bouton, mbLeft);
        EXPECT_EQ(d.Shift & (ssCtrl | ssAlt), ssCtrl | ssAlt);
        EXPECT_EQ(QPoint(d.X, d.Y), p);
        EXPECT_EQ(d.Cellule, (TListCoord{2, 3}));
        EXPECT_TRUE(banc.suppressions.empty());
        EXPECT_EQ(Fantome, nullptr);
        EXPECT_EQ(banc.liste.ActionMode(), 0);
    }
}

// The owner's permission handler opens a window of its own, and the user
// lets go meanwhile: the press is over, so no drag starts after it.
TEST(GlisserPourSupprimer, UnRelachementPendantLaDemandeDePermission)
{
    for (const bool dehors : {false, true}) {
        SCOPED_TRACE(dehors ? "released outside" : "released on the list");
        BancGlisser banc;
        const QPoint appui = banc.Centre(2, 3);
        const QPoint relache = dehors ? QPoint(-30, 50) : appui;
        int demandes = 0;
        banc.liste.SurRequeteSuppression = [&](TZokCustomList*, TListCoord) {
            ++demandes;
            QEventLoop boucle;
            QTimer::singleShot(0, &boucle, [&] {
                banc.Relacher(relache);
                boucle.quit();
            });
            const test::Garde garde("the owner's window, to close", 2000, [&] { boucle.quit(); });
            boucle.exec();
            return true;
        };
        banc.Appuyer(appui);
        ASSERT_TRUE(Attendre([&] { return demandes == 1; }));
        Attendre([] { return false; }, 50);
        EXPECT_FALSE(banc.liste.GhostDragging());
        EXPECT_EQ(Fantome, nullptr);
        // Nothing of that press is left: moves and another release do nothing.
        banc.Bouger(QPoint(-50, 50));
        banc.Relacher(QPoint(-50, 50));
        EXPECT_EQ(demandes, 1);
        EXPECT_TRUE(banc.suppressions.empty());
        EXPECT_EQ(Fantome, nullptr);
    }
}

namespace {

// A modal window of the owner's, open for a moment: Pendant runs once it
// shows, and it closes 20 ms after, under a watchdog.
void FenetreModale(const std::function<void()>& Pendant = {})
{
    QDialog boite;
    QTimer::singleShot(0, &boite, [&] {
        if (Pendant)
            Pendant();
        QTimer::singleShot(20, &boite, [&] { boite.accept(); });
    });
    const test::Garde garde("the owner's window, to close", 2000);
    boite.exec();
}

// What the owner's handler does, once: open a modal window in which the
// user lets go at Appui, a release that Qt drops.
std::function<void()> LacherDansUneFenetreModale(BancGlisser& Banc, QPoint Appui, bool& Ouverte)
{
    return [&Banc, Appui, &Ouverte] {
        if (std::exchange(Ouverte, true))
            return;
        FenetreModale([&Banc, Appui] { Banc.Relacher(Appui); });
    };
}

} // namespace

// The owner's handler asks through a modal window: the list's window is
// blocked meanwhile and the release the user makes there never reaches the
// list, so the press cannot be trusted to be still held.
TEST(GlisserPourSupprimer, UneFenetreModaleDansLaDemandeDePermission)
{
    BancGlisser banc;
    int demandes = 0;
    banc.liste.SurRequeteSuppression = [&](TZokCustomList*, TListCoord) {
        ++demandes;
        FenetreModale();
        return true;
    };
    banc.Appuyer(banc.Centre(2, 3));
    ASSERT_TRUE(Attendre([&] { return demandes == 1; }));
    Attendre([] { return false; }, 50);
    EXPECT_FALSE(banc.liste.GhostDragging());
    EXPECT_EQ(Fantome, nullptr);
}

// The owner opens a modal window while the press waits for its delay, and
// the user lets go meanwhile: Qt drops that release, aimed at a blocked
// window. The press is over all the same: no ghost comes when the delay
// ends, and the user's next drag deletes the row it drags, not this one.
TEST(GlisserPourSupprimer, UneFenetreModalePendantLeDelai)
{
    struct Cas {
        const char* Nom;
        std::function<void(BancGlisser&, const std::function<void()>&)> Armer;
    };
    const std::vector<Cas> cas = {
        {"OnClick", [](BancGlisser& b, const std::function<void()>& f) { b.liste.OnClick = [f](QObject*) { f(); }; }},
        {"OnMouseDown",
         [](BancGlisser& b, const std::function<void()>& f) {
             b.liste.OnMouseDown = [f](QObject*, TMouseButton, TShiftState, int, int) { f(); };
         }},
        {"SurSelection",
         [](BancGlisser& b, const std::function<void()>& f) { b.liste.SurSelection = [f](TZokCustomList*) { f(); }; }},
        {"a timer", [](BancGlisser&, const std::function<void()>& f) { QTimer::singleShot(50, f); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        BancGlisser banc;
        const QPoint appui = banc.Centre(2, 3);
        bool ouverte = false;
        c.Armer(banc, LacherDansUneFenetreModale(banc, appui, ouverte));
        banc.Appuyer(appui);
        ASSERT_TRUE(Attendre([&] { return ouverte; }));
        Attendre([] { return false; }, 450);
        EXPECT_TRUE(banc.demandesSuppression.empty());
        EXPECT_FALSE(banc.liste.GhostDragging());
        EXPECT_EQ(Fantome, nullptr);

        banc.Tirer(6);
        ASSERT_TRUE(banc.FantomeVisible());
        banc.Relacher(QPoint(-30, 50));
        EXPECT_EQ(banc.suppressions, (std::vector<TListCoord>{{2, 6}}));
    }
}

namespace {

// The user lets go while another widget of the list's window holds the
// mouse: the release goes to that widget, and the focus stays on the list.
void RelacherAilleurs(BancGlisser& b, QPoint appui)
{
    QWidget autre(&b.liste);
    autre.show();
    autre.grabMouse();
    b.Relacher(appui);
    autre.releaseMouse();
    EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
    EXPECT_TRUE(b.liste.hasFocus());
}

} // namespace

// Each way an armed press can end unseen ends it: the focus gone to another
// control, the window blocked by a modal window that leaves the focus where
// it was, the release taken by another widget (then the pointer back over
// the list, the button up).
TEST(GlisserPourSupprimer, UnAppuiArmeQuiSeTermineAilleurs)
{
    struct Cas {
        const char* Nom;
        std::function<void(BancGlisser&, QPoint appui)> Pendant;
        bool Tenu; // the button still down when the delay ends
    };
    const std::vector<Cas> cas = {
        {"the focus goes to another control",
         [](BancGlisser& b, QPoint) {
             auto* autre = new QLineEdit(&b.liste);
             autre->show();
             autre->setFocus();
             ASSERT_TRUE(Attendre([&] { return !b.liste.hasFocus(); }));
         },
         true},
        {"a modal window that takes no focus",
         [](BancGlisser& b, QPoint) {
             QWidget modale(nullptr, Qt::ToolTip);
             modale.setWindowModality(Qt::ApplicationModal);
             modale.setAttribute(Qt::WA_ShowWithoutActivating);
             modale.show();
             Attendre([] { return false; }, 20);
             EXPECT_TRUE(b.liste.hasFocus());
         },
         true},
        {"the release taken by another widget",
         [](BancGlisser& b, QPoint appui) { RelacherAilleurs(b, appui); }, false},
        {"then the pointer over the list, the button up",
         [](BancGlisser& b, QPoint appui) {
             RelacherAilleurs(b, appui);
             test::SourisSysteme(b.liste.Client(), QEvent::MouseMove, appui + QPoint(0, 30), Qt::NoButton,
                                 Qt::NoButton);
         },
         false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        BancGlisser banc;
        const QPoint appui = banc.Centre(2, 3);
        banc.Appuyer(appui);
        ASSERT_EQ(banc.liste.ActionMode(), AvecSuppression);
        c.Pendant(banc, appui);
        Attendre([] { return false; }, 450);
        EXPECT_EQ(QGuiApplication::mouseButtons().testFlag(Qt::LeftButton), c.Tenu);
        EXPECT_TRUE(banc.demandesSuppression.empty());
        EXPECT_FALSE(banc.liste.GhostDragging());
        EXPECT_EQ(Fantome, nullptr);
        if (c.Tenu) {
            // Nor does a move start a drag for it.
            banc.Bouger(appui + QPoint(0, 30));
            EXPECT_TRUE(banc.demandesSuppression.empty());
            banc.Relacher(QPoint(-30, 50));
        }
        EXPECT_TRUE(banc.suppressions.empty());
    }
}

// The owner asks through a modal window while the drag's ghost is between
// its creation and its showing, or hidden for a new text in line mode, and
// the user lets go meanwhile: the drag ends with the press, so no ghost is
// left following a pointer with no button held, and the user's next drag
// deletes its own row.
TEST(GlisserPourSupprimer, UneFenetreModaleQuandLeFantomeEstCache)
{
    struct Cas {
        const char* Nom;
        bool ModeLigne;
        std::function<void(BancGlisser&, const std::function<void()>&)> Armer;
    };
    const std::vector<Cas> cas = {
        {"the ghost's text as the drag starts", false,
         [](BancGlisser& b, const std::function<void()>& f) {
             b.liste.SurAccederInfoFantome = [f](TZokCustomList*, std::int32_t, std::int32_t) {
                 f();
                 return QStringLiteral("ligne");
             };
         }},
        {"the ghost's colours as the drag starts", false,
         [](BancGlisser& b, const std::function<void()>& f) {
             b.liste.SurAccederCouleursFantome = [f](TZokCustomList*, TColor&, TColor&) { f(); };
         }},
        {"the text of a row hovered in line mode", true,
         [](BancGlisser& b, const std::function<void()>& f) {
             b.liste.SurAccederInfoFantome = [f](TZokCustomList*, std::int32_t, std::int32_t row) {
                 if (row == 4)
                     f();
                 return QStringLiteral("ligne %1").arg(row);
             };
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        BancGlisser banc;
        banc.liste.SetShowZokLigne(c.ModeLigne);
        const QPoint appui = banc.Centre(2, 3);
        bool ouverte = false;
        c.Armer(banc, LacherDansUneFenetreModale(banc, appui, ouverte));
        banc.Appuyer(appui);
        banc.Bouger(appui + QPoint(6, 0));
        if (c.ModeLigne)
            banc.Bouger(banc.Centre(2, 4));
        ASSERT_TRUE(ouverte);
        EXPECT_FALSE(QGuiApplication::mouseButtons().testFlag(Qt::LeftButton));
        EXPECT_FALSE(banc.liste.GhostDragging());
        EXPECT_EQ(Fantome, nullptr);

        ouverte = true;
        banc.Tirer(6);
        ASSERT_TRUE(banc.FantomeVisible());
        banc.Relacher(QPoint(-30, 50));
        EXPECT_EQ(banc.suppressions, (std::vector<TListCoord>{{2, 6}}));
    }
}

// One ghost for the whole program: the list whose drag loses it to another
// list's drag, or is cancelled, drags nothing any more.
TEST(GlisserPourSupprimer, UnGlisserAnnuleNeSupprimeRien)
{
    {
        SCOPED_TRACE("another list's drag");
        BancGlisser a;
        BancGlisser b;
        a.ParLeSysteme = b.ParLeSysteme = false;
        a.Tirer(3);
        ASSERT_TRUE(a.liste.GhostDragging());
        b.Tirer(4);
        ASSERT_TRUE(b.FantomeVisible());
        EXPECT_FALSE(a.liste.GhostDragging());
        EXPECT_EQ(a.liste.DragCell(), (TListCoord{-1, -1}));
        a.Relacher(QPoint(-30, 50));
        EXPECT_TRUE(a.suppressions.empty());
        EXPECT_TRUE(b.FantomeVisible());
        b.Relacher(QPoint(-30, 50));
        EXPECT_EQ(b.suppressions, (std::vector<TListCoord>{{2, 4}}));
    }
    {
        SCOPED_TRACE("CancelDrag");
        BancGlisser banc;
        banc.Tirer(3);
        ASSERT_TRUE(banc.FantomeVisible());
        banc.liste.CancelDrag();
        EXPECT_FALSE(banc.liste.GhostDragging());
        EXPECT_EQ(Fantome, nullptr);
        EXPECT_EQ(banc.liste.ActionMode(), 0);
        banc.Bouger(QPoint(-30, 50));
        banc.Relacher(QPoint(-30, 50));
        EXPECT_TRUE(banc.suppressions.empty());
    }
    {
        SCOPED_TRACE("the list freed during its drag");
        auto banc = std::make_unique<BancGlisser>();
        banc->Tirer(3);
        ASSERT_TRUE(banc->FantomeVisible());
        banc.reset();
        EXPECT_EQ(Fantome, nullptr);
    }
    {
        SCOPED_TRACE("CancelDrag of an armed press");
        BancGlisser banc;
        banc.Appuyer(banc.Centre(2, 3));
        banc.liste.CancelDrag();
        Attendre([] { return false; }, 450);
        EXPECT_TRUE(banc.demandesSuppression.empty());
        EXPECT_EQ(Fantome, nullptr);
        banc.Relacher(banc.Centre(2, 3));
    }
}
