// Painting cost of the row list.
//
// One full paint of a window of 20 rows and 4 columns, over an owner table of
// 100 and of 1,000,000 records, scrolled to the top and to the bottom. The
// list holds no rows: its owner positions the table on each painted row, so
// the cost must not depend on the rows off screen (large/small near 1).
// The peer is what a Qt developer would reach for: a QTableView over a
// QAbstractTableModel of the same records, painting the same page.
//
// The input must cost what the visible rows cost too: a key of a keyboard
// walk (Page Down to the end and back), a click, a Shift click over ten rows
// near the end and a move of a deletion drag, on 100 and on 1,000,000 rows.
// A Shift click from the first row to the last puts every row in the
// selection, so that one is timed per row.
//
// Run: bench/rowlist (the offscreen platform is used unless another is set).
// The ratios are printed after the timings.

#include "components/Cellules.h"
#include "components/Vclliste.h"
#include "platform/Application.h"

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace orvane;

namespace {

constexpr int LignesVisibles = 20;
constexpr int HauteurLigne = 20;
constexpr std::array<int, 4> Largeurs{42, 160, 160, 120};
const std::array<const char*, 4> Titres{"Code", "Nom", "Statut", "Mot de passe"};

// The owner's table: fixed-size records and a current record, as the forms
// keep theirs.
struct Fiche {
    char Code[8];
    char Nom[24];
    unsigned char Statut;
};

struct Table {
    std::vector<Fiche> Fiches;
    int Courant = 0;
    int Sauve = 0;

    explicit Table(int nombre) : Fiches(static_cast<size_t>(nombre))
    {
        for (int i = 0; i < nombre; ++i) {
            Fiche& f = Fiches[static_cast<size_t>(i)];
            std::snprintf(f.Code, sizeof f.Code, "U%05d", i % 100000);
            std::snprintf(f.Nom, sizeof f.Nom, "Utilisateur %d", i + 1);
            f.Statut = static_cast<unsigned char>(i % 3);
        }
    }

    QString Texte(int numero, int colonne) const
    {
        const Fiche& f = Fiches[static_cast<size_t>(numero)];
        switch (colonne) {
        case 0: return QString::fromLatin1(f.Code);
        case 1: return QString::fromLatin1(f.Nom);
        case 2: return f.Statut == 0 ? QStringLiteral("Modification") : QStringLiteral("Consultation");
        default: return QStringLiteral("******");
        }
    }
};

std::map<int, std::unique_ptr<Table>>& Tables()
{
    static std::map<int, std::unique_ptr<Table>> tables;
    return tables;
}

Table& TableDe(int nombre)
{
    auto& t = Tables()[nombre];
    if (!t)
        t = std::make_unique<Table>(nombre);
    return *t;
}

// --- Our list, wired as the forms wire theirs --------------------------------

std::unique_ptr<TZokStringList> ListeSur(Table& table)
{
    auto liste = std::make_unique<TZokStringList>();
    liste->SetDefaultRowHeight(HauteurLigne);
    liste->SetFixedCols(0);
    for (size_t c = 0; c < Largeurs.size(); ++c) {
        const auto titre = [](TZokCustomList* l, std::int32_t col, std::int32_t, platform::TRect& r,
                              TListZokDrawState) {
            platform::Canvas& toile = l->Canvas();
            const platform::TFontStyles style = toile.Font.Style();
            toile.Font.SetStyle(style | platform::fsBold);
            EcrireCellule(toile, r, 2, 2, QString::fromLatin1(Titres[static_cast<size_t>(col)]), 1);
            toile.Font.SetStyle(style);
        };
        const auto donnee = [&table](TZokCustomList* l, std::int32_t col, std::int32_t, platform::TRect& r,
                                     TListZokDrawState) {
            platform::Canvas& toile = l->Canvas();
            const platform::TFontStyles style = toile.Font.Style();
            toile.Font.SetStyle(style | platform::fsBold);
            EcrireCellule(toile, r, 2, 2, table.Texte(table.Courant, col), 0);
            toile.Font.SetStyle(style);
        };
        liste->AddColumn(QString::number(c + 1), Largeurs[c], titre, {}, donnee, {}, {});
    }
    liste->SurSauverPointeurs = [&table](TZokCustomList*) { table.Sauve = table.Courant; };
    liste->SurAccederAuPremier = [&table](TZokCustomList*, TListCoord c) {
        table.Courant = c.Y - 1;
        return true;
    };
    liste->SurAvancer = liste->SurAccederAuPremier;
    liste->SurRestaurerPointeurs = [&table](TZokCustomList*) { table.Courant = table.Sauve; };
    liste->SetDataRowCount(static_cast<std::int32_t>(table.Fiches.size()), 1);
    // The header row and 20 data rows, each with its line, inside the border.
    // TotalWidth counts the vertical bar from the height.
    liste->resize(liste->width(), (LignesVisibles + 1) * (HauteurLigne + 1) + 4);
    liste->resize(liste->TotalWidth(), liste->height());
    liste->show();
    QCoreApplication::processEvents();
    return liste;
}

void Peindre(QWidget& widget, QImage& image, benchmark::State& etat)
{
    for (auto _ : etat) {
        widget.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_Liste(benchmark::State& etat)
{
    Table& table = TableDe(static_cast<int>(etat.range(0)));
    auto liste = ListeSur(table);
    liste->ScrollByBar(1, etat.range(1) == 0 ? SB_TOP : SB_BOTTOM, 0);
    QImage image(liste->size(), QImage::Format_ARGB32_Premultiplied);
    Peindre(*liste, image, etat);
}

// --- Input ------------------------------------------------------------------

void Touche(QWidget& cible, int touche)
{
    QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier);
    QCoreApplication::sendEvent(&cible, &appui);
}

void Souris(TZokCustomList& liste, QEvent::Type type, QPoint p, Qt::MouseButtons boutons,
            Qt::KeyboardModifiers touches = Qt::NoModifier)
{
    QWidget* client = liste.Client();
    const Qt::MouseButton bouton = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent evenement(type, QPointF(p), QPointF(client->mapToGlobal(p)), bouton, boutons, touches);
    QCoreApplication::sendEvent(client, &evenement);
}

void Cliquer(TZokCustomList& liste, QPoint p, Qt::KeyboardModifiers touches = Qt::NoModifier)
{
    Souris(liste, QEvent::MouseButtonPress, p, Qt::LeftButton, touches);
    Souris(liste, QEvent::MouseButtonRelease, p, Qt::NoButton, touches);
}

// The middle of a data row shown at the bottom of the list, `depuisLeBas`
// rows up from the last one.
QPoint LigneDuBas(const TZokCustomList& liste, int depuisLeBas)
{
    const platform::TRect r = liste.CellRect(1, liste.RowCount() - 1 - depuisLeBas);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// One key per iteration, Page Down until the last row, then Page Up until
// the first, and again.
void BM_MarcheAuClavier(benchmark::State& etat)
{
    Table& table = TableDe(static_cast<int>(etat.range(0)));
    auto liste = ListeSur(table);
    liste->AddToSelection(1);
    bool descend = true;
    for (auto _ : etat) {
        Touche(*liste, descend ? Qt::Key_PageDown : Qt::Key_PageUp);
        const std::int32_t ligne = liste->SelectedRow(1);
        if (ligne == liste->RowCount() - 1 || ligne == 1)
            descend = ligne == 1;
    }
    QCoreApplication::processEvents();
}

// A plain click on one of two rows near the end, in turn.
void BM_Clic(benchmark::State& etat)
{
    Table& table = TableDe(static_cast<int>(etat.range(0)));
    auto liste = ListeSur(table);
    liste->ScrollByBar(1, SB_BOTTOM, 0);
    const QPoint lignes[2] = {LigneDuBas(*liste, 12), LigneDuBas(*liste, 2)};
    int n = 0;
    for (auto _ : etat)
        Cliquer(*liste, lignes[n++ % 2]);
    QCoreApplication::processEvents();
}

// A click, then a Shift click ten rows further down, near the end.
void BM_ShiftClicDixLignes(benchmark::State& etat)
{
    Table& table = TableDe(static_cast<int>(etat.range(0)));
    auto liste = ListeSur(table);
    liste->ScrollByBar(1, SB_BOTTOM, 0);
    const QPoint haut = LigneDuBas(*liste, 12);
    const QPoint bas = LigneDuBas(*liste, 2);
    for (auto _ : etat) {
        Cliquer(*liste, haut);
        Cliquer(*liste, bas, Qt::ShiftModifier);
    }
    QCoreApplication::processEvents();
}

// The first row selected, then a Shift click on the last: every row of the
// list goes into the selection. Timed per row selected.
void BM_ShiftClicToutes(benchmark::State& etat)
{
    Table& table = TableDe(static_cast<int>(etat.range(0)));
    auto liste = ListeSur(table);
    liste->ScrollByBar(1, SB_BOTTOM, 0);
    const QPoint derniere = LigneDuBas(*liste, 0);
    for (auto _ : etat) {
        etat.PauseTiming();
        liste->ResetSelection();
        liste->AddToSelection(1);
        etat.ResumeTiming();
        Cliquer(*liste, derniere, Qt::ShiftModifier);
    }
    etat.SetItemsProcessed(etat.iterations() * etat.range(0));
    QCoreApplication::processEvents();
}

// A plain click near the end while every row is selected: the old
// selection is repainted where it shows, not walked.
void BM_ClicSurToutes(benchmark::State& etat)
{
    Table& table = TableDe(static_cast<int>(etat.range(0)));
    auto liste = ListeSur(table);
    liste->ScrollByBar(1, SB_BOTTOM, 0);
    const QPoint derniere = LigneDuBas(*liste, 0);
    const QPoint ligne = LigneDuBas(*liste, 3);
    for (auto _ : etat) {
        etat.PauseTiming();
        liste->ResetSelection();
        liste->AddToSelection(1);
        Cliquer(*liste, derniere, Qt::ShiftModifier);
        etat.ResumeTiming();
        Cliquer(*liste, ligne);
    }
    QCoreApplication::processEvents();
}

// The moves of a deletion drag over the list, the ghost following.
void BM_MouvementDeGlissement(benchmark::State& etat)
{
    Table& table = TableDe(static_cast<int>(etat.range(0)));
    auto liste = ListeSur(table);
    liste->SetZokOptions(AvecMultiSelec | AvecSuppression);
    liste->ScrollByBar(1, SB_BOTTOM, 0);
    const QPoint depart = LigneDuBas(*liste, 5);
    Souris(*liste, QEvent::MouseButtonPress, depart, Qt::LeftButton);
    Souris(*liste, QEvent::MouseMove, depart + QPoint(0, 20), Qt::LeftButton);
    if (!liste->GhostDragging())
        etat.SkipWithError("the drag did not start");
    int n = 0;
    for (auto _ : etat)
        Souris(*liste, QEvent::MouseMove, depart + QPoint(n++ % 40, 30), Qt::LeftButton);
    Souris(*liste, QEvent::MouseButtonRelease, depart, Qt::NoButton);
    QCoreApplication::processEvents();
}

void ArgumentsEntree(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"lignes"});
    for (int lignes : {100, 1'000'000})
        b->Args({lignes});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_MarcheAuClavier)->Apply(ArgumentsEntree);
BENCHMARK(BM_Clic)->Apply(ArgumentsEntree);
BENCHMARK(BM_ClicSurToutes)->Apply(ArgumentsEntree);
BENCHMARK(BM_ShiftClicDixLignes)->Apply(ArgumentsEntree);
BENCHMARK(BM_MouvementDeGlissement)->Apply(ArgumentsEntree);
BENCHMARK(BM_ShiftClicToutes)->Apply(ArgumentsEntree)->Unit(benchmark::kMillisecond);

// --- The peer: QTableView over a model of the same records ------------------

class Modele : public QAbstractTableModel {
public:
    explicit Modele(const Table& table) : table_(table) {}
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(table_.Fiches.size());
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(Largeurs.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return table_.Texte(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return QString::fromLatin1(Titres[static_cast<size_t>(section)]);
    }

private:
    const Table& table_;
};

void BM_QTableView(benchmark::State& etat)
{
    Table& table = TableDe(static_cast<int>(etat.range(0)));
    Modele modele(table);
    QTableView vue;
    vue.setModel(&modele);
    vue.verticalHeader()->hide();
    vue.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    vue.verticalHeader()->setDefaultSectionSize(HauteurLigne + 1);
    vue.horizontalHeader()->setFixedHeight(HauteurLigne + 1);
    QFont gras = vue.font();
    gras.setBold(true);
    vue.setFont(gras);
    int largeur = 0;
    for (size_t c = 0; c < Largeurs.size(); ++c) {
        vue.setColumnWidth(static_cast<int>(c), Largeurs[c] + 1);
        largeur += Largeurs[c] + 1;
    }
    vue.resize(largeur + 4 + vue.verticalScrollBar()->sizeHint().width(),
               (LignesVisibles + 1) * (HauteurLigne + 1) + 4);
    vue.show();
    QCoreApplication::processEvents();
    if (etat.range(1) == 0)
        vue.scrollToTop();
    else
        vue.scrollToBottom();
    QCoreApplication::processEvents();
    QImage image(vue.size(), QImage::Format_ARGB32_Premultiplied);
    Peindre(vue, image, etat);
}

void Arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"lignes", "bas"});
    for (int lignes : {100, 1'000'000})
        for (int bas : {0, 1})
            b->Args({lignes, bas});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Liste)->Apply(Arguments);
BENCHMARK(BM_QTableView)->Apply(Arguments);

// Keeps each run's time so that the ratios can be printed at the end.
class Rapporteur : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions, the median stands for the runs.
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string nom = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                Medianes[nom] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                Temps[nom] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Temps;
    std::map<std::string, double> Medianes;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::PreparerPolices();
    benchmark::Initialize(&argc, argv);
    Rapporteur rapporteur;
    benchmark::RunSpecifiedBenchmarks(&rapporteur);

    // The median when there were repetitions, else the one run; 0 for a run
    // that did not take place.
    const auto mesure = [&](const std::string& nom) {
        if (const auto m = rapporteur.Medianes.find(nom); m != rapporteur.Medianes.end())
            return m->second;
        const auto it = rapporteur.Temps.find(nom);
        return it == rapporteur.Temps.end() ? 0.0 : it->second;
    };
    const auto temps = [&](const char* banc, int lignes, int bas) {
        return mesure(std::string(banc) + "/lignes:" + std::to_string(lignes) + "/bas:" + std::to_string(bas));
    };
    const auto rapport = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("\nRatios (time / time)\n");
    for (int bas : {0, 1}) {
        const char* ou = bas ? "bottom" : "top";
        std::printf("  row list, 1,000,000 / 100 rows, %-6s: %.2f\n", ou,
                    rapport(temps("BM_Liste", 1'000'000, bas), temps("BM_Liste", 100, bas)));
        std::printf("  QTableView, 1,000,000 / 100 rows, %-6s: %.2f\n", ou,
                    rapport(temps("BM_QTableView", 1'000'000, bas), temps("BM_QTableView", 100, bas)));
        for (int lignes : {100, 1'000'000})
            std::printf("  row list / QTableView, %7d rows, %-6s: %.2f\n", lignes, ou,
                        rapport(temps("BM_Liste", lignes, bas), temps("BM_QTableView", lignes, bas)));
    }
    const auto entree = [&](const char* banc, int lignes) {
        return mesure(std::string(banc) + "/lignes:" + std::to_string(lignes));
    };
    const std::pair<const char*, const char*> entrees[] = {
        {"BM_MarcheAuClavier", "a key of the Page Down / Page Up walk"},
        {"BM_Clic", "a click"},
        {"BM_ClicSurToutes", "a click with every row selected"},
        {"BM_ShiftClicDixLignes", "a click and a Shift click over 10 rows"},
        {"BM_MouvementDeGlissement", "a move of a deletion drag"},
    };
    for (const auto& [banc, quoi] : entrees)
        std::printf("  row list input, 1,000,000 / 100 rows, %s: %.2f\n", quoi,
                    rapport(entree(banc, 1'000'000), entree(banc, 100)));
    const double toutes = entree("BM_ShiftClicToutes", 1'000'000);
    std::printf("  row list input, a Shift click over all 1,000,000 rows: %.1f ms (%.1f ns a row); "
                "per row against 100 rows: %.2f\n",
                toutes, toutes * 1e6 / 1'000'000, rapport(toutes / 1'000'000, entree("BM_ShiftClicToutes", 100) / 100));
    benchmark::Shutdown();
    return 0;
}
