// The indexed table against std::map / std::multimap on the same workload:
// 54-byte records with a unique case-insensitive code and a second,
// non-unique index (status, then code), as the user table has; loaded in
// random key order, then looked up by key and walked in key order.
// Each figure is printed at the end as a ratio to the standard containers;
// on a busy machine run it with --benchmark_repetitions=3 (about 30 s).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/TableInd.h"

namespace {

using namespace orvane;

#pragma pack(push, 1)
// Laid out byte for byte by pack(1) so that the table can take sizeof(Fiche) as its record size:
// Code is a length byte followed by the characters, Statut keys the second index, and Reste pads
// the record to 54 bytes, with only Reste[0] ever read (by the walks).
struct Fiche {
    std::uint8_t Code[8]; // short string, up to 7 characters
    std::uint8_t Statut;
    std::uint8_t Reste[45];
};
#pragma pack(pop)
static_assert(sizeof(Fiche) == 54);


// Folds only ASCII A to Z; any other byte, including those above 127, is returned unchanged.
char Minuscule(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The map's order is the table's: ASCII letters without case, then bytes.
struct SansCasse {
    // Compares the folded bytes as unsigned, so "K0a" and "k0A" are equivalent keys, bytes above
    // 127 sort after ASCII, and a prefix sorts before the longer code.
    bool operator()(const std::string& a, const std::string& b) const
    {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(Minuscule(x)) < static_cast<unsigned char>(Minuscule(y));
        });
    }
};

std::string LireCode(const Fiche& f)
{
    // The length byte is capped at 7, so a larger value still reads only the seven character bytes
    // of Code; a length of 5 gives the five bytes after it.
    return std::string(reinterpret_cast<const char*>(f.Code + 1), std::min<int>(f.Code[0], 7));
}

// Distinct codes in random order, in mixed case.
struct Donnees {
    // The records in shuffled key order, as the loads take them.
    std::vector<Fiche> fiches;
    std::vector<std::string> cles; // the codes again, shuffled, for lookups
};

// Each size is built once and cached; the generator is seeded with the size, so a size gives the
// same records and keys on every run, and std::map keeps the returned reference valid as other
// sizes are added.
const Donnees& DonneesDe(std::size_t nombre)
{
    static std::map<std::size_t, Donnees> cache;
    Donnees& d = cache[nombre];
    if (!d.fiches.empty())
        return d;
    std::mt19937 aleatoire(static_cast<unsigned>(nombre));
    const char chiffres[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (std::size_t i = 0; i < nombre; ++i) {
        std::string code = "K";
        // "K" then the base-36 digits of i, least significant first, until the code has five
        // characters: i = 37 gives 37 % 36 = 1, then 1, then 0 twice, so "K1100". Four digits give
        // 36^4 = 1,679,616 distinct codes, far above the largest size run.
        for (std::size_t n = i; code.size() < 5; n /= 36)
            code += chiffres[n % 36];
        for (char& c : code) {
            // One draw per character, letter or not; each lowercase letter becomes uppercase on an
            // odd draw, so the case-insensitive comparisons see mixed case.
            if (aleatoire() % 2 != 0 && c >= 'a' && c <= 'z')
                c = static_cast<char>(c - ('a' - 'A'));
        }
        Fiche f{};
        f.Code[0] = static_cast<std::uint8_t>(code.size());
        std::memcpy(f.Code + 1, code.data(), code.size());
        // Only three statuses, so the second index holds long runs of equal Statut ordered by
        // code.
        f.Statut = static_cast<std::uint8_t>(aleatoire() % 3);
        // The low byte of the creation number is what both walks add up, so the table and the maps
        // sum the same values.
        f.Reste[0] = static_cast<std::uint8_t>(i);
        d.fiches.push_back(f);
        d.cles.push_back(code);
    }
    // Records and keys are shuffled separately, so the lookups come in an order unrelated to the
    // load order.
    std::shuffle(d.fiches.begin(), d.fiches.end(), aleatoire);
    std::shuffle(d.cles.begin(), d.cles.end(), aleatoire);
    return d;
}

// With parImages false the codes are declared without their capacity, a key
// the bulk load cannot sort as bytes: it then sorts with the comparators.
void* NouvelleTable(bool parImages = true)
{
    // sizeof(Fiche::Code) is 8: the length byte plus the seven characters.
    const std::int32_t longueurCode = parImages ? static_cast<std::int32_t>(sizeof(Fiche::Code)) : 0;
    void* table = nullptr;
    CreerTable(table, 0, sizeof(Fiche), 2, "");
    // The handle is used as the record buffer itself: the key fields are declared on its address,
    // and the lookups and walks write and read through it.
    Fiche& tampon = *static_cast<Fiche*>(table);
    DefinirIndex(table, 1, 1, true);
    DefinirChampCle(table, 1, 1, &tampon.Code, longueurCode, ComparaisonString);
    // The second index is not unique and has two key fields, Statut then Code, the order
    // PlusPetitParStatut gives the multimap.
    DefinirIndex(table, 2, 2, false);
    DefinirChampCle(table, 2, 1, &tampon.Statut, 1, ComparaisonCaracteres);
    DefinirChampCle(table, 2, 2, &tampon.Code, longueurCode, ComparaisonString);
    return table;
}

void* TableChargee(const Donnees& d, bool parImages = true)
{
    void* table = NouvelleTable(parImages);
    // All the records in one call, one every sizeof(Fiche) bytes.
    AjouterRecords(table, d.fiches.data(), static_cast<std::uint32_t>(d.fiches.size()), sizeof(Fiche));
    return table;
}

// Status first, then the code without case: (0, "KZZZZ") comes before (1, "K0000").
struct PlusPetitParStatut {
    bool operator()(const std::pair<std::uint8_t, std::string>& a, const std::pair<std::uint8_t, std::string>& b) const
    {
        if (a.first != b.first)
            return a.first < b.first;
        return SansCasse{}(a.second, b.second);
    }
};

// parStatut points at the records held in parCode's nodes, which do not move as others are
// inserted; declared after parCode, it is destroyed first.
struct Maps {
    std::map<std::string, Fiche, SansCasse> parCode;
    std::multimap<std::pair<std::uint8_t, std::string>, const Fiche*, PlusPetitParStatut> parStatut;
};

void Charger(Maps& m, const Donnees& d)
{
    for (const Fiche& f : d.fiches) {
        // try_emplace keeps the first record of codes equal without case, and a record only enters
        // the second map when it was new, keyed on the stored code.
        auto [place, nouveau] = m.parCode.try_emplace(LireCode(f), f);
        if (nouveau)
            m.parStatut.emplace(std::make_pair(f.Statut, place->first), &place->second);
    }
}

// Creation, bulk load and freeing are timed together, as the map load also pays for destroying its
// maps.
void Chargement_Table(benchmark::State& state)
{
    const Donnees& d = DonneesDe(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        void* table = TableChargee(d);
        benchmark::DoNotOptimize(NombreRecords(table));
        LibererTable(table);
    }
}

// Declared with a key length of 0, so the bulk load takes its comparator path.
void ChargementParComparaisons_Table(benchmark::State& state)
{
    const Donnees& d = DonneesDe(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        void* table = TableChargee(d, false);
        benchmark::DoNotOptimize(NombreRecords(table));
        LibererTable(table);
    }
}

void ChargementUnParUn_Table(benchmark::State& state)
{
    const Donnees& d = DonneesDe(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        void* table = NouvelleTable();
        for (const Fiche& f : d.fiches) {
            *static_cast<Fiche*>(table) = f;
            AjouterRecord(table);
        }
        benchmark::DoNotOptimize(NombreRecords(table));
        LibererTable(table);
    }
}

void Chargement_Map(benchmark::State& state)
{
    const Donnees& d = DonneesDe(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        Maps m;
        Charger(m, d);
        benchmark::DoNotOptimize(m.parCode.size());
    }
}

void Recherche_Table(benchmark::State& state)
{
    const Donnees& d = DonneesDe(static_cast<std::size_t>(state.range(0)));
    void* table = TableChargee(d);
    Fiche& tampon = *static_cast<Fiche*>(table);
    for (auto _ : state) {
        std::size_t trouves = 0;
        for (const std::string& cle : d.cles) {
            // Only the length byte and the characters are written; every code has five characters,
            // so no stale bytes from an earlier key fall inside the length.
            tampon.Code[0] = static_cast<std::uint8_t>(cle.size());
            std::memcpy(tampon.Code + 1, cle.data(), cle.size());
            ChercherCle(table, 1);
            // Counts the lookups that leave StatutTable at 1, so the search is not optimised away.
            trouves += StatutTable == 1;
        }
        benchmark::DoNotOptimize(trouves);
    }
    LibererTable(table);
}

void Recherche_Map(benchmark::State& state)
{
    const Donnees& d = DonneesDe(static_cast<std::size_t>(state.range(0)));
    Maps m;
    Charger(m, d);
    for (auto _ : state) {
        std::size_t trouves = 0;
        for (const std::string& cle : d.cles)
            trouves += m.parCode.find(cle) != m.parCode.end();
        benchmark::DoNotOptimize(trouves);
    }
}

void Parcours_Table(benchmark::State& state)
{
    const Donnees& d = DonneesDe(static_cast<std::size_t>(state.range(0)));
    void* table = TableChargee(d);
    const Fiche& tampon = *static_cast<Fiche*>(table);
    for (auto _ : state) {
        std::uint64_t somme = 0;
        // Both indexes are walked, each from its first record until StatutTable falls to 0 or
        // below, reading Reste[0] from the buffer after each move.
        for (std::int32_t index = 1; index <= 2; ++index) {
            AllerAuPremier(table, index);
            while (StatutTable > 0) {
                somme += tampon.Reste[0];
                AllerAuSuivant(table, index);
            }
        }
        benchmark::DoNotOptimize(somme);
    }
    LibererTable(table);
}

void Parcours_Map(benchmark::State& state)
{
    const Donnees& d = DonneesDe(static_cast<std::size_t>(state.range(0)));
    Maps m;
    Charger(m, d);
    for (auto _ : state) {
        std::uint64_t somme = 0;
        // Both maps, to match the table's two indexes.
        for (const auto& [code, fiche] : m.parCode)
            somme += fiche.Reste[0];
        for (const auto& [cle, fiche] : m.parStatut)
            somme += fiche->Reste[0];
        benchmark::DoNotOptimize(somme);
    }
}

void Tailles(benchmark::internal::Benchmark* b)
{
    // MinTime(0.2) runs each size for at least 0.2 s of measured time.
    b->Arg(500)->Arg(10000)->Arg(65535)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
}

BENCHMARK(Chargement_Table)->Apply(Tailles);
BENCHMARK(ChargementParComparaisons_Table)->Apply(Tailles);
BENCHMARK(ChargementUnParUn_Table)->Apply(Tailles);
BENCHMARK(Chargement_Map)->Apply(Tailles);
BENCHMARK(Recherche_Table)->Apply(Tailles);
BENCHMARK(Recherche_Map)->Apply(Tailles);
BENCHMARK(Parcours_Table)->Apply(Tailles);
BENCHMARK(Parcours_Map)->Apply(Tailles);

// Prints the usual console report, then each table figure as a ratio to the
// map figure of the same workload and size (below 1: the table is faster).
class RapportRatios : public benchmark::ConsoleReporter {
public:
    // Keeps the best time per iteration under the name function/args, such as
    // "Recherche_Table/10000"; aggregate rows are skipped, and the vector keeps first-seen order,
    // so the ratio table follows registration order.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration)
                continue;
            // With --benchmark_repetitions the best run counts: the others
            // only measure what else the machine was doing.
            const std::string nom = run.run_name.function_name + "/" + run.run_name.args;
            const double temps = run.real_accumulated_time / static_cast<double>(run.iterations);
            auto deja = std::find_if(temps_.begin(), temps_.end(), [&](const auto& t) { return t.first == nom; });
            if (deja == temps_.end())
                temps_.emplace_back(nom, temps);
            else
                deja->second = std::min(deja->second, temps);
        }
    }

    void ImprimerRatios() const
    {
        std::printf("\nRatio to std::map/std::multimap on the same workload (below 1: the table is faster)\n");
        std::printf("%-36s %14s %14s %8s\n", "workload", "table (us)", "map (us)", "ratio");
        for (const auto& [nom, temps] : temps_) {
            // A table figure such as "ChargementUnParUn_Table/500" splits into "ChargementUnParUn"
            // and "500" (7 is the length of "_Table/"); every load variant is set against
            // "Chargement_Map/500", and a figure without its map figure is left out.
            const std::size_t marque = nom.find("_Table/");
            if (marque == std::string::npos)
                continue;
            const std::string travail = nom.substr(0, marque);
            const std::string taille = nom.substr(marque + 7);
            const std::string base = (travail.rfind("Chargement", 0) == 0 ? "Chargement" : travail) + "_Map/" + taille;
            const auto reference = std::find_if(temps_.begin(), temps_.end(), [&](const auto& t) { return t.first == base; });
            if (reference == temps_.end())
                continue;
            std::printf("%-36s %14.1f %14.1f %8.2f\n", (travail + "/" + taille).c_str(), temps * 1e6,
                        reference->second * 1e6, temps / reference->second);
        }
    }

private:
    std::vector<std::pair<std::string, double>> temps_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Stops with status 1 when flags the library did not recognise remain, before any run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RapportRatios rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    rapport.ImprimerRatios();
    benchmark::Shutdown();
    return 0;
}
