/*
 * Tests the indexed record table, whose handle is also its current-record buffer: index 0 orders
 * records by number and further indexes order them by key fields named by their address in that
 * buffer. Every call reports through the global StatutTable, and the tests check those statuses
 * along with the numbers given out (smallest free first), block growth and release, walks and
 * remembered positions, and bulk loads compared with adds one by one. VerifierCoherence reads the
 * header and the stored bytes directly to check the invariants between operations. Two models, a
 * map of records and a map of keys, replay random operations that the table must match exactly,
 * and file mode keeps each block in its own temporary file in a directory the tests choose.
 */
#include "base/TableInd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// A 54-byte record laid out as the user records are: a name, a code of at
// most three characters, a status byte.
#pragma pack(push, 1)
struct Fiche {
    std::uint8_t Nom[33];
    std::uint8_t Code[4];
    std::uint8_t Statut;
    // Reste[0] carries a mark, so records with equal keys still differ in their bytes.
    std::uint8_t Reste[16];
};
#pragma pack(pop)
// The packing keeps the record at 54 bytes, on which the 303 records per block in NewTable depend:
// 16384 / 54 = 303, with 22 bytes left over.
static_assert(sizeof(Fiche) == 54);

// Code is length-prefixed: byte 0 holds the length cut to 3 and the characters follow; zeroing
// first keeps stale characters out of comparisons and memcmp.
void EcrireCode(Fiche& fiche, std::string_view code)
{
    std::memset(fiche.Code, 0, sizeof fiche.Code);
    fiche.Code[0] = static_cast<std::uint8_t>(std::min<std::size_t>(code.size(), 3));
    std::memcpy(fiche.Code + 1, code.data(), fiche.Code[0]);
}

std::string LireCode(const Fiche& fiche)
{
    // At most 3 characters are read even if the length byte says more, so a buffer filled with
    // 0xFF stays inside Code.
    return std::string(reinterpret_cast<const char*>(fiche.Code + 1), std::min<int>(fiche.Code[0], 3));
}

// A distinct code for each i below 36^3.
std::string CodeNumero(int i)
{
    const char chiffres[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Base-36 digits, most significant first: i = 1297 gives 1297 / 1296 = 1, 1297 / 36 % 36 = 0
    // and 1297 % 36 = 1, so "101".
    return {chiffres[i / 1296 % 36], chiffres[i / 36 % 36], chiffres[i % 36]};
}

Fiche NouvelleFiche(std::string_view code, std::uint8_t statut = 0, std::uint8_t marque = 0)
{
    // Starting from an all-zero record makes two records built from the same arguments byte-equal.
    Fiche fiche{};
    EcrireCode(fiche, code);
    fiche.Statut = statut;
    fiche.Reste[0] = marque;
    return fiche;
}

bool EstVide(const void* tampon, std::size_t taille)
{
    const auto* octets = static_cast<const std::uint8_t*>(tampon);
    // The tests use this to see that failed moves and searches leave the buffer zeroed.
    return std::all_of(octets, octets + taille, [](std::uint8_t o) { return o == 0; });
}

std::vector<std::uint32_t> NumerosDeIndex(const void* tampon, std::uint32_t index)
{
    const TypeEnteteTable* e = EnteteTable(tampon);
    const std::uint32_t* numeros = e->TableIndex[index].Numeros;
    // Only the first NbRecords entries count; an index with no number array yet reads as empty.
    return numeros == nullptr ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>(numeros, numeros + e->NbRecords);
}

std::vector<std::uint32_t> LesLibres(const void* tampon)
{
    const TypeLongset& libres = EnteteTable(tampon)->Libres;
    // The free numbers in the table's own stored order, which FreeNumbersAreReusedSmallestFirst
    // compares against.
    return {libres.Elements, libres.Elements + libres.Nombre};
}

// The stored bytes of record `numero`, read behind the table's back.
std::vector<std::uint8_t> RecordBrut(const TypeEnteteTable& e, std::uint32_t numero)
{
    // Numbers start at 1, so record n is slot (n - 1) % RecordsParBloc of block (n - 1) /
    // RecordsParBloc; with 303 per block, record 304 is slot 0 of block 1.
    std::vector<std::uint8_t> octets(static_cast<std::size_t>(e.TailleRecord));
    const TypeBloc& bloc = *e.Blocs[(numero - 1) / e.RecordsParBloc];
    const std::size_t decalage = std::size_t{(numero - 1) % e.RecordsParBloc} * octets.size();
    if (e.EnMemoire) {
        std::memcpy(octets.data(), bloc.Zone + decalage, octets.size());
    } else {
        // In file mode each block is its own file, so the offset is counted from that file's
        // start.
        EXPECT_EQ(::pread(bloc.Fichier, octets.data(), octets.size(), static_cast<off_t>(decalage)),
                  static_cast<ssize_t>(octets.size()));
    }
    return octets;
}

std::int32_t ComparerSelonIndex(const TypeIndex& index, const std::uint8_t* a, const std::uint8_t* b)
{
    // Fields are compared in the index's order and the first non-zero result decides, the same
    // rule the index order is checked against.
    for (std::uint32_t c = 0; c < index.NbChamps; ++c) {
        const TypeChampCle& champ = index.Champs[c];
        const std::int32_t r = champ.Comparaison(a + champ.Decalage, b + champ.Decalage, champ.Longueur);
        if (r != 0)
            return r;
    }
    return 0;
}

// Every invariant the table keeps between two operations.
void VerifierCoherence(const void* tampon)
{
    const TypeEnteteTable& e = *EnteteTable(tampon);
    // Used and free numbers together must be exactly 1 to plusHaut with no overlap, and every free
    // number lies below plusHaut, so the highest number is always in use; deleting the top number
    // shrinks the range instead of freeing it.
    const std::uint32_t plusHaut = e.NbRecords + e.Libres.Nombre;
    const std::vector<std::uint32_t> utilises = NumerosDeIndex(tampon, 0);
    // Index 0 lists the numbers in use in ascending order, without repeats.
    ASSERT_TRUE(std::is_sorted(utilises.begin(), utilises.end()));
    ASSERT_TRUE(std::adjacent_find(utilises.begin(), utilises.end()) == utilises.end());
    std::set<std::uint32_t> tous(utilises.begin(), utilises.end());
    for (std::uint32_t libre : LesLibres(tampon)) {
        ASSERT_LT(libre, plusHaut);
        ASSERT_TRUE(tous.insert(libre).second) << "free number " << libre << " is in use";
    }
    ASSERT_EQ(tous.size(), plusHaut);
    if (plusHaut > 0) {
        ASSERT_EQ(*tous.begin(), 1u);
        ASSERT_EQ(*tous.rbegin(), plusHaut);
    }
    // Capacity is whole blocks and covers the highest number.
    ASSERT_EQ(e.Capacite, static_cast<std::uint32_t>(e.NbBlocs) * e.RecordsParBloc);
    ASSERT_GE(e.Capacite, plusHaut);
    for (std::int32_t b = 0; b < e.NbBlocs; ++b) {
        const auto premier = static_cast<std::uint32_t>(b) * e.RecordsParBloc + 1;
        const auto dansLeBloc = std::count_if(utilises.begin(), utilises.end(), [&](std::uint32_t n) {
            return n >= premier && n < premier + e.RecordsParBloc;
        });
        // Each block's NbUtilises must equal the used numbers falling inside its range.
        ASSERT_EQ(e.Blocs[b]->NbUtilises, dansLeBloc) << "block " << b;
    }
    if (e.NbBlocs > 0) {
        // Emptying the last block releases it, whereas an empty block followed by a used one
        // stays.
        ASSERT_GT(e.Blocs[e.NbBlocs - 1]->NbUtilises, 0) << "a trailing empty block is kept";
    }

    // Indexes run from 0 to NombreIndex inclusive, index 0 being the number order.
    for (std::uint32_t k = 0; k <= e.NombreIndex; ++k) {
        const TypeIndex& index = e.TableIndex[k];
        std::vector<std::uint32_t> numeros = NumerosDeIndex(tampon, k);
        for (std::uint32_t p = e.NbRecords; p < e.Capacite; ++p)
            ASSERT_EQ(index.Numeros[p], 0u) << "index " << k << " entry " << p;
        for (std::size_t p = 1; p < numeros.size(); ++p) {
            const auto a = RecordBrut(e, numeros[p - 1]);
            const auto b = RecordBrut(e, numeros[p]);
            const std::int32_t r = ComparerSelonIndex(index, a.data(), b.data());
            // Equal keys are ordered by record number, which makes the order total; a unique index
            // may hold no equal keys at all.
            ASSERT_TRUE(r < 0 || (r == 0 && numeros[p - 1] < numeros[p])) << "index " << k << " position " << p;
            if (index.Unique) {
                ASSERT_NE(r, 0) << "equal keys in unique index " << k;
            }
        }
        // Sorted, each index must hold exactly the numbers in use.
        std::sort(numeros.begin(), numeros.end());
        ASSERT_EQ(numeros, utilises) << "index " << k;
    }
}

// --- A table shaped like the user table ------------------------------------------

class TableFiches : public testing::Test {
protected:
    // Every test starts with an unlimited, memory-only table; tests that need a limit or a name
    // call Creer again.
    void SetUp() override { Creer(0, ""); }
    void TearDown() override { LibererTable(tampon); }

    // A record size above the record's own makes blocks of few records.
    void Creer(std::int32_t maxRecords, std::string_view nom, std::int32_t tailleRecord = sizeof(Fiche))
    {
        // Releasing first lets a test recreate the table in the middle of a test; on the first
        // call the handle is still null.
        LibererTable(tampon);
        // Index 1 is the code alone and unique; index 2 is status then code and not unique.
        CreerTable(tampon, maxRecords, tailleRecord, 2, nom);
        ASSERT_NE(tampon, nullptr);
        DefinirIndex(tampon, 1, 1, true);
        DefinirChampCle(tampon, 1, 1, &Tampon().Code, 4, ComparaisonString);
        DefinirIndex(tampon, 2, 2, false);
        // The status byte is compared as a plain byte, so status 0 sorts before status 2.
        DefinirChampCle(tampon, 2, 1, &Tampon().Statut, 1, ComparaisonCaracteres);
        DefinirChampCle(tampon, 2, 2, &Tampon().Code, 4, ComparaisonString);
    }

    // The handle points at the record buffer: it holds the record loaded by the last move and is
    // what adds and updates store.
    Fiche& Tampon() { return *static_cast<Fiche*>(tampon); }

    // Returns the add's status: 1 when added, -1 when the table is full, -2 for a duplicate key,
    // -6 when a block file cannot be written.
    std::int32_t Ajouter(std::string_view code, std::uint8_t statut = 0)
    {
        Tampon() = NouvelleFiche(code, statut);
        AjouterRecord(tampon);
        return StatutTable;
    }

    void AjouterCodes(std::initializer_list<std::string_view> codes)
    {
        for (std::string_view code : codes)
            ASSERT_EQ(Ajouter(code), 1) << code;
    }

    // Searches index 1 and gives the 1-based position of the first record whose code is not below
    // the one sought, or one past the count when there is none.
    std::uint32_t Chercher(std::string_view code)
    {
        Tampon() = NouvelleFiche(code);
        return ChercherCle(tampon, 1);
    }

    // The codes along an index, by the walk every caller uses.
    std::vector<std::string> Parcours(std::int32_t index)
    {
        std::vector<std::string> codes;
        AllerAuPremier(tampon, index);
        while (StatutTable > 0) {
            codes.push_back(LireCode(Tampon()));
            AllerAuSuivant(tampon, index);
        }
        return codes;
    }

    const TypeEnteteTable& Entete() const { return *EnteteTable(tampon); }

    void* tampon = nullptr;
};

using Codes = std::vector<std::string>;
using Numeros = std::vector<std::uint32_t>;

TEST_F(TableFiches, NewTable)
{
    EXPECT_EQ(StatutTable, 0);
    EXPECT_EQ(NumeroRecord(tampon), 0u);
    // NombreRecords sets StatutTable to 1 on a live handle, overwriting the 7.
    StatutTable = 7;
    EXPECT_EQ(NombreRecords(tampon), 0u);
    EXPECT_EQ(StatutTable, 1);
    // No index is current until the first walk or search.
    EXPECT_EQ(Entete().IndexCourant, -1);
    EXPECT_EQ(Entete().RecordsParBloc, 303u) << "16384-byte blocks of 54-byte records";

    // On an empty table a move to the first record gives 0, and a search gives position 1 with
    // status 0 and a zeroed buffer.
    AllerAuPremier(tampon, 1);
    EXPECT_EQ(StatutTable, 0);
    EXPECT_EQ(Chercher("ABC"), 1u);
    EXPECT_EQ(StatutTable, 0);
    EXPECT_TRUE(EstVide(tampon, sizeof(Fiche)));
}

TEST_F(TableFiches, AddsNumberRecordsFromOne)
{
    EXPECT_EQ(Ajouter("AAA"), 1);
    EXPECT_EQ(NumeroRecord(tampon), 1u);
    // An add loads nothing else: the new record stays in the buffer and becomes current.
    EXPECT_EQ(LireCode(Tampon()), "AAA") << "the buffer still holds the new record";
    EXPECT_EQ(Ajouter("BBB"), 1);
    EXPECT_EQ(NumeroRecord(tampon), 2u);
    EXPECT_EQ(NombreRecords(tampon), 2u);
    VerifierCoherence(tampon);
}

TEST_F(TableFiches, FreeNumbersAreReusedSmallestFirst)
{
    struct Cas {
        std::vector<std::uint32_t> supprimes;
        Numeros libres;
        std::uint32_t suivant;
    };
    // Each case deletes from records 1 to 5, then checks the free numbers and the next number
    // handed out; deleting the top number also drops free numbers left at the new top, so {4, 5}
    // frees nothing and {2, 5} leaves only 2.
    const Cas cas[] = {
        {{3}, {3}, 3},
        {{4, 5}, {}, 4},
        {{2, 4}, {2, 4}, 2},
        {{2, 5}, {2}, 2},
        {{5, 2}, {2}, 2},
        {{1, 2, 3, 4, 5}, {}, 1},
    };
    for (const Cas& c : cas) {
        Creer(0, "");
        AjouterCodes({"A", "B", "C", "D", "E"});
        for (std::uint32_t numero : c.supprimes) {
            AllerAuRecord(tampon, numero);
            SupprimerRecord(tampon);
            // A successful delete reports 0, not 1.
            ASSERT_EQ(StatutTable, 0);
        }
        EXPECT_EQ(LesLibres(tampon), c.libres) << "after deleting " << testing::PrintToString(c.supprimes);
        VerifierCoherence(tampon);
        ASSERT_EQ(Ajouter("X"), 1);
        EXPECT_EQ(NumeroRecord(tampon), c.suivant) << testing::PrintToString(c.supprimes);
        VerifierCoherence(tampon);
    }
    // Deleting 3 then adding gives 3 again and empties the free numbers.
    Creer(0, "");
    AjouterCodes({"A", "B", "C", "D", "E"});
    AllerAuRecord(tampon, 3);
    SupprimerRecord(tampon);
    ASSERT_EQ(Ajouter("X"), 1);
    EXPECT_EQ(NumeroRecord(tampon), 3u);
    EXPECT_TRUE(LesLibres(tampon).empty());
    EXPECT_EQ(NumerosDeIndex(tampon, 0), (Numeros{1, 2, 3, 4, 5}));
}

TEST_F(TableFiches, RefusedAddsChangeNothing)
{
    // With a limit of 2 the third add fails with -1 and leaves record 1 current, so ModifierRecord
    // then stores the buffer's C over record 1, which is why index 1 reads B, C.
    Creer(2, "");
    AjouterCodes({"A", "B"});
    AllerAuRecord(tampon, 1);
    Tampon() = NouvelleFiche("C");
    AjouterRecord(tampon);
    EXPECT_EQ(StatutTable, -1);
    EXPECT_EQ(NumeroRecord(tampon), 1u) << "the record current before the call";
    EXPECT_EQ(NombreRecords(tampon), 2u);
    ModifierRecord(tampon);
    EXPECT_EQ(StatutTable, 0) << "record 1 is still current";
    EXPECT_EQ(Parcours(1), (Codes{"B", "C"}));

    Creer(0, "");
    AjouterCodes({"A", "B"});
    EXPECT_EQ(Ajouter("b"), -2) << "codes are compared without case";
    EXPECT_EQ(NumeroRecord(tampon), 2u);
    EXPECT_EQ(NombreRecords(tampon), 2u);
    // The table-full test comes first.
    Creer(1, "");
    AjouterCodes({"A"});
    // 'a' also duplicates A, but the limit of 1 reports -1 rather than -2.
    EXPECT_EQ(Ajouter("a"), -1);
    VerifierCoherence(tampon);
}

TEST_F(TableFiches, MovingToANumberThatHoldsNoRecord)
{
    AjouterCodes({"A", "B", "C", "D", "E"});
    AllerAuRecord(tampon, 2);
    SupprimerRecord(tampon);
    // 0, a deleted number, one past the highest and one far beyond all give status 0 and an empty
    // buffer, and NumeroRecord gives back the number asked; no record is current, so delete gives
    // -3 and update -4.
    for (std::uint32_t numero : {0u, 2u, 6u, 400u}) {
        AllerAuRecord(tampon, 1);
        ASSERT_EQ(StatutTable, 1);
        AllerAuRecord(tampon, numero);
        EXPECT_EQ(StatutTable, 0) << numero;
        EXPECT_TRUE(EstVide(tampon, sizeof(Fiche))) << numero;
        EXPECT_EQ(NumeroRecord(tampon), numero);
        SupprimerRecord(tampon);
        EXPECT_EQ(StatutTable, -3) << numero;
        ModifierRecord(tampon);
        EXPECT_EQ(StatutTable, -4) << numero;
    }
    // Failed moves disturb no other record.
    AllerAuRecord(tampon, 4);
    EXPECT_EQ(StatutTable, 1);
    EXPECT_EQ(LireCode(Tampon()), "D");
}

TEST_F(TableFiches, DeleteAndUpdateNeedACurrentRecord)
{
    // -3 for a delete and -4 for an update whenever no record is loaded: after creation, after a
    // delete, and after a walk past the end.
    auto verifierRefus = [&](const char* quand) {
        SupprimerRecord(tampon);
        EXPECT_EQ(StatutTable, -3) << quand;
        ModifierRecord(tampon);
        EXPECT_EQ(StatutTable, -4) << quand;
    };
    verifierRefus("right after creation");
    AjouterCodes({"A", "B", "C"});
    AllerAuRecord(tampon, 2);
    SupprimerRecord(tampon);
    verifierRefus("after a delete");
    AllerAuPremier(tampon, 1);
    AllerAuSuivant(tampon, 1);
    AllerAuSuivant(tampon, 1);
    ASSERT_EQ(StatutTable, 0);
    verifierRefus("after a walk past the end");
    EXPECT_EQ(NombreRecords(tampon), 2u);
    EXPECT_EQ(Parcours(1), (Codes{"A", "C"}));
}

TEST_F(TableFiches, DeleteIgnoresTheBuffer)
{
    AjouterCodes({"E", "D", "C", "B", "A"});
    AllerAuRecord(tampon, 4);
    // A delete removes the current record by its stored bytes, not by the buffer, so the 0xFF fill
    // neither blocks it nor reaches the indexes; afterwards the buffer is zeroed and no record is
    // current.
    std::memset(tampon, 0xFF, sizeof(Fiche));
    SupprimerRecord(tampon);
    ASSERT_EQ(StatutTable, 0);
    EXPECT_TRUE(EstVide(tampon, sizeof(Fiche)));
    EXPECT_EQ(NumeroRecord(tampon), 0u);
    // Index 0 walks by number and skips record 4, which held B; indexes 1 and 2 walk by code
    // because every status is 0.
    EXPECT_EQ(Parcours(0), (Codes{"E", "D", "C", "A"}));
    EXPECT_EQ(Parcours(1), (Codes{"A", "C", "D", "E"}));
    EXPECT_EQ(Parcours(2), (Codes{"A", "C", "D", "E"}));
    VerifierCoherence(tampon);
}

TEST_F(TableFiches, BlocksGrowAndShrinkAtTheBoundary)
{
    // 303 records fill the first 16384-byte block exactly.
    for (int i = 0; i < 303; ++i)
        ASSERT_EQ(Ajouter(std::to_string(i)), 1);
    EXPECT_EQ(Entete().NbBlocs, 1);
    EXPECT_EQ(Entete().Capacite, 303u);

    // The 304th opens a second block and the capacity doubles to 606.
    ASSERT_EQ(Ajouter("304"), 1);
    EXPECT_EQ(NumeroRecord(tampon), 304u);
    EXPECT_EQ(Entete().NbBlocs, 2);
    EXPECT_EQ(Entete().Capacite, 606u);
    VerifierCoherence(tampon);

    // An empty block followed by a used one stays.
    AllerAuRecord(tampon, 10);
    SupprimerRecord(tampon);
    EXPECT_EQ(Entete().Capacite, 606u);

    // Deleting 304 empties the last block, which is released.
    AllerAuRecord(tampon, 304);
    SupprimerRecord(tampon);
    EXPECT_EQ(Entete().NbBlocs, 1);
    EXPECT_EQ(Entete().Capacite, 303u);
    VerifierCoherence(tampon);

    // The free number 10 is handed out first; the next add needs 304 and grows the table back to
    // two blocks.
    ASSERT_EQ(Ajouter("abc"), 1);
    EXPECT_EQ(NumeroRecord(tampon), 10u);
    ASSERT_EQ(Ajouter("abd"), 1);
    EXPECT_EQ(NumeroRecord(tampon), 304u);
    EXPECT_EQ(Entete().Capacite, 606u);
    VerifierCoherence(tampon);
}

TEST_F(TableFiches, UpdateMovesTheRecordInTheChangedIndexesOnly)
{
    AjouterCodes({"A", "B", "C", "D", "E"});

    // Changes outside the key fields leave index 1 untouched but are stored, as the reload shows.
    AllerAuRecord(tampon, 3);
    Tampon().Nom[0] = 5;
    Tampon().Reste[3] = 9;
    const Numeros avant1 = NumerosDeIndex(tampon, 1);
    ModifierRecord(tampon);
    EXPECT_EQ(StatutTable, 0);
    EXPECT_EQ(NumeroRecord(tampon), 3u);
    EXPECT_EQ(NumerosDeIndex(tampon, 1), avant1);
    AllerAuRecord(tampon, 3);
    EXPECT_EQ(Tampon().Reste[3], 9);

    // The first record by code gets a key that sorts last.
    AllerAuPremier(tampon, 1);
    EcrireCode(Tampon(), "Z");
    ModifierRecord(tampon);
    ASSERT_EQ(StatutTable, 0);
    // The record moves to position 5 of index 1 and stays current there.
    EXPECT_EQ(PositionDansIndex(tampon, 1), 5u);
    EXPECT_EQ(Parcours(1), (Codes{"B", "C", "D", "E", "Z"}));
    EXPECT_EQ(NumerosDeIndex(tampon, 1), (Numeros{2, 3, 4, 5, 1}));

    // And back to the front, through the other index too.
    AllerAuRecord(tampon, 1);
    // Code "0" sorts before letters, so record 1 returns to the front of index 1.
    EcrireCode(Tampon(), "0");
    Tampon().Statut = 0;
    ModifierRecord(tampon);
    EXPECT_EQ(NumerosDeIndex(tampon, 1), (Numeros{1, 2, 3, 4, 5}));
    AllerAuRecord(tampon, 4);
    // Index 2 sorts by status first, so record 4 with status 2 goes after every record with status
    // 0, while index 0 stays in number order.
    Tampon().Statut = 2;
    ModifierRecord(tampon);
    EXPECT_EQ(NumerosDeIndex(tampon, 2), (Numeros{1, 2, 3, 5, 4}));
    EXPECT_EQ(NumerosDeIndex(tampon, 0), (Numeros{1, 2, 3, 4, 5}));
    VerifierCoherence(tampon);
}

TEST_F(TableFiches, UniqueIndexOnUpdate)
{
    AjouterCodes({"A", "B", "C"});
    AllerAuRecord(tampon, 2);
    // Codes are compared without case, so "b" equals the record's own "B"; the uniqueness check
    // passes over the record being updated.
    EcrireCode(Tampon(), "b");
    ModifierRecord(tampon);
    EXPECT_EQ(StatutTable, 0) << "its own key is no duplicate";

    AllerAuRecord(tampon, 2);
    // "c" collides with record 3: -5, and neither the stored record nor the index changes.
    EcrireCode(Tampon(), "c");
    ModifierRecord(tampon);
    EXPECT_EQ(StatutTable, -5);
    AllerAuRecord(tampon, 2);
    EXPECT_EQ(LireCode(Tampon()), "b");
    EXPECT_EQ(Parcours(1), (Codes{"A", "b", "C"}));
}

TEST_F(TableFiches, SearchByKey)
{
    AjouterCodes({"D", "B"});
    struct Cas {
        const char* cle;
        std::uint32_t position;
        std::int32_t statut;
        const char* charge;
    };
    // With D and B stored, a search lands on the first key not below the one sought: status 1 for
    // an equal key (case ignored), 2 for a greater one, 0 past the end; "C" lands on D at position
    // 2 with status 2.
    const Cas cas[] = {
        {"C", 2, 2, "D"}, {"E", 3, 0, ""}, {"b", 1, 1, "B"}, {"A", 1, 2, "B"}, {"d", 2, 1, "D"},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(Chercher(c.cle), c.position) << c.cle;
        EXPECT_EQ(StatutTable, c.statut) << c.cle;
        EXPECT_EQ(LireCode(Tampon()), c.charge) << c.cle;
    }
    Chercher("E");
    EXPECT_TRUE(EstVide(tampon, sizeof(Fiche)));
    EXPECT_EQ(NumeroRecord(tampon), 0u);

    // Index 0 is not searched by key: position 0 and status 0.
    Tampon() = NouvelleFiche("B");
    EXPECT_EQ(ChercherCle(tampon, 0), 0u);
    EXPECT_EQ(StatutTable, 0);
}

TEST_F(TableFiches, WalkStatusesAndRestarts)
{
    AjouterCodes({"C", "A", "B"});
    // Index 0 walks in insertion number order; after the end the status is 0 and no position is
    // current.
    EXPECT_EQ(Parcours(0), (Codes{"C", "A", "B"}));
    EXPECT_EQ(StatutTable, 0);
    EXPECT_EQ(PositionDansIndex(tampon, 0), 0u);

    // Past the end, the next step starts again at the first record.
    AllerAuSuivant(tampon, 1);
    // Status 2 because the zeroed buffer's key differs from the first record's.
    EXPECT_EQ(StatutTable, 2) << "the key changed from the zeroed buffer";
    EXPECT_EQ(LireCode(Tampon()), "A");

    // A move to a number holding no record likewise makes the next step start at the first record.
    AllerAuRecord(tampon, 9);
    AllerAuSuivant(tampon, 1);
    EXPECT_EQ(LireCode(Tampon()), "A");

    // The usual walk: remember, walk, come back.
    AllerAuRecord(tampon, 2);
    const std::uint32_t memoire = NumeroRecord(tampon);
    Parcours(1);
    AllerAuRecord(tampon, memoire);
    EXPECT_EQ(LireCode(Tampon()), "A");
}

TEST_F(TableFiches, PositionQueries)
{
    AjouterCodes({"E", "C", "A", "D", "B"});
    // Positions are 1-based; position 3 of index 1 is C.
    AllerALaPosition(tampon, 1, 3);
    EXPECT_EQ(LireCode(Tampon()), "C");
    // The position is remembered by the table, not read from the buffer, so zeroing the buffer
    // leaves it at 3.
    std::memset(tampon, 0, sizeof(Fiche));
    EXPECT_EQ(PositionDansIndex(tampon, 1), 3u);

    AllerAuRecord(tampon, 1);
    EXPECT_EQ(PositionDansIndex(tampon, 1), 5u);
    EXPECT_EQ(PositionDansIndex(tampon, 0), 1u);
    AllerAuSuivant(tampon, 1);
    EXPECT_EQ(StatutTable, 0) << "E is last by code";

    AllerAuRecord(tampon, 4);
    EcrireCode(Tampon(), "zzz");
    EXPECT_EQ(PositionDansIndex(tampon, 1), 4u) << "found by the stored record, not the buffer";

    // Position 0 and one past the count load nothing and leave no position.
    for (std::uint32_t position : {0u, 6u}) {
        AllerALaPosition(tampon, 1, position);
        EXPECT_EQ(StatutTable, 0);
        EXPECT_EQ(NumeroRecord(tampon), 0u);
        EXPECT_EQ(PositionDansIndex(tampon, 1), 0u);
    }
}

TEST_F(TableFiches, ChangesDuringAWalk)
{
    AjouterCodes({"A", "B", "C", "D", "E"});
    AllerAuPremier(tampon, 1);
    AllerAuSuivant(tampon, 1);
    ASSERT_EQ(LireCode(Tampon()), "B");
    // Deleting B at position 2 shifts C into that position, but the next step moves on from
    // position 2, so C is passed over.
    SupprimerRecord(tampon);
    AllerAuSuivant(tampon, 1);
    EXPECT_EQ(LireCode(Tampon()), "D") << "the record after the deleted one is skipped";

    // Moving to the same position instead visits every record.
    AllerALaPosition(tampon, 1, 2);
    ASSERT_EQ(LireCode(Tampon()), "C");
    SupprimerRecord(tampon);
    AllerALaPosition(tampon, 1, 2);
    EXPECT_EQ(LireCode(Tampon()), "D");

    // After an add the walk goes on after the new record's place.
    AllerAuPremier(tampon, 1);
    ASSERT_EQ(LireCode(Tampon()), "A");
    // DA sorts between D and E, so stepping on from DA's place reaches E.
    Ajouter("DA");
    AllerAuSuivant(tampon, 1);
    EXPECT_EQ(LireCode(Tampon()), "E");

    // After an update, after the record's new place.
    AllerAuPremier(tampon, 1);
    // A becomes DB, which sorts after DA, so the next step also reaches E.
    EcrireCode(Tampon(), "DB");
    ModifierRecord(tampon);
    AllerAuSuivant(tampon, 1);
    EXPECT_EQ(LireCode(Tampon()), "E");
    VerifierCoherence(tampon);
}

TEST(TableInd, CreationRefusals)
{
    struct Cas {
        const char* nom;
        std::int32_t maxRecords;
        std::int32_t tailleRecord;
        std::int32_t nombreIndex;
        std::string_view nomTable;
    };
    // Each case is refused with -6 and a nulled handle: names may hold no slash, no double dot and
    // no zero character, and the rounded record size must be positive and fit one 16384-byte
    // memory block.
    const Cas cas[] = {
        {"record size 0", 0, 0, 0, ""},
        {"negative record size", 0, -6, 0, ""},
        {"record larger than a memory block", 0, 16385, 0, ""},
        {"MaxRecords below -1", -2, 54, 0, ""},
        {"negative index count", 0, 54, -1, ""},
        {"slash in the name", 0, 54, 0, "../x"},
        {"slash alone", 0, 54, 0, "a/b"},
        {"parent reference", 0, 54, 0, "a..b"},
        {"zero character", 0, 54, 0, std::string_view("a\0b", 3)},
        {"largest record size", 0, 0x7FFFFFFF, 0, "x"},
    };
    for (const Cas& c : cas) {
        // The handle starts non-null so the test can see CreerTable null it.
        void* tampon = &StatutTable;
        StatutTable = 5;
        CreerTable(tampon, c.maxRecords, c.tailleRecord, c.nombreIndex, c.nomTable);
        EXPECT_EQ(tampon, nullptr) << c.nom;
        EXPECT_EQ(StatutTable, -6) << c.nom;
        LibererTable(tampon);
    }
    // On a null handle NombreRecords gives 0 without touching the status, AjouterRecord ends with
    // -6, and SupprimerRecord reports no current record.
    EXPECT_EQ(NombreRecords(nullptr), 0u);
    EXPECT_EQ(StatutTable, -6) << "untouched for a nil handle";
    AjouterRecord(nullptr);
    EXPECT_EQ(StatutTable, -6);
    SupprimerRecord(nullptr);
    EXPECT_EQ(StatutTable, -3);

    void* tampon = nullptr;
    // 16383 rounds up to 16384, one record per block, the largest size accepted.
    CreerTable(tampon, 0, 16383, 0, "");
    ASSERT_NE(tampon, nullptr);
    EXPECT_EQ(EnteteTable(tampon)->TailleRecord, 16384);
    EXPECT_EQ(EnteteTable(tampon)->RecordsParBloc, 1u);
    LibererTable(tampon);
}

TEST(TableInd, OddRecordSizeAndLimitAsBlockFactor)
{
    void* tampon = nullptr;
    // Size 7 rounds up to 8, and with a limit of 3 a block holds exactly 3 records.
    CreerTable(tampon, 3, 7, 0, "");
    ASSERT_NE(tampon, nullptr);
    const TypeEnteteTable& e = *EnteteTable(tampon);
    EXPECT_EQ(e.TailleRecord, 8);
    EXPECT_EQ(e.RecordsParBloc, 3u);
    EXPECT_EQ(e.MaxRecords, 3);
    for (std::uint8_t i = 1; i <= 3; ++i) {
        // Each record fills its 7 bytes with its own number, so a wrong slot or stride would show
        // as mixed bytes when read back.
        std::memset(tampon, i, 7);
        AjouterRecord(tampon);
        ASSERT_EQ(StatutTable, 1);
    }
    AjouterRecord(tampon);
    EXPECT_EQ(StatutTable, -1);
    for (std::uint8_t i = 1; i <= 3; ++i) {
        AllerAuRecord(tampon, i);
        const auto* octets = static_cast<const std::uint8_t*>(tampon);
        EXPECT_TRUE(std::all_of(octets, octets + 7, [&](std::uint8_t o) { return o == i; })) << int{i};
    }
    LibererTable(tampon);
}

// --- A table with one non-unique key byte --------------------------------------

std::int32_t comparaisonsComptees = 0;

// Counts calls so tests can tell a walk or a remembered position from a search.
std::int32_t ComparaisonComptee(const void* A, const void* B, std::int32_t Len)
{
    ++comparaisonsComptees;
    return ComparaisonCaracteres(A, B, Len);
}

class TableOctets : public testing::Test {
protected:
    void SetUp() override
    {
        // 8-byte records with one non-unique index on byte 0; byte 1 can carry a mark.
        CreerTable(tampon, 0, 8, 1, "");
        DefinirIndex(tampon, 1, 1, false);
        DefinirChampCle(tampon, 1, 1, tampon, 1, ComparaisonComptee);
    }
    void TearDown() override { LibererTable(tampon); }

    std::uint8_t* Octets() { return static_cast<std::uint8_t*>(tampon); }

    void Ajouter(std::uint8_t cle, std::uint8_t marque = 0)
    {
        std::memset(tampon, 0, 8);
        Octets()[0] = cle;
        Octets()[1] = marque;
        AjouterRecord(tampon);
        ASSERT_EQ(StatutTable, 1);
    }

    void* tampon = nullptr;
};

TEST_F(TableOctets, EqualKeysFollowRecordNumbers)
{
    for (std::uint8_t cle : {1, 9, 1, 1, 9, 1, 9})
        Ajouter(cle);
    // Equal keys sort by record number: key 1 at numbers 1, 3, 4, 6, then key 9 at 2, 5, 7.
    EXPECT_EQ(NumerosDeIndex(tampon, 1), (Numeros{1, 3, 4, 6, 2, 5, 7}));

    AllerAuRecord(tampon, 3);
    SupprimerRecord(tampon);
    // The reused number 3, now with key 9, takes its place between 2 and 5.
    Ajouter(9);
    EXPECT_EQ(NumeroRecord(tampon), 3u);
    EXPECT_EQ(NumerosDeIndex(tampon, 1), (Numeros{1, 4, 6, 2, 3, 5, 7}));

    std::memset(tampon, 0, 8);
    Octets()[0] = 9;
    // A search for 9 lands at position 4, the first 9, whose record is number 2.
    EXPECT_EQ(ChercherCle(tampon, 1), 4u);
    EXPECT_EQ(StatutTable, 1);
    EXPECT_EQ(NumeroRecord(tampon), 2u) << "the lowest number among equal keys";
    VerifierCoherence(tampon);
}

TEST_F(TableOctets, WalkGivesOneWhileTheKeyStaysAndTwoWhereItChanges)
{
    Ajouter('A');
    Ajouter('B');
    Ajouter('A');
    std::vector<std::int32_t> statuts;
    // The buffer holds key A before the walk, so the first step compares equal.
    Octets()[0] = 'A';
    AllerAuPremier(tampon, 1);
    while (true) {
        statuts.push_back(StatutTable);
        if (StatutTable <= 0)
            break;
        AllerAuSuivant(tampon, 1);
    }
    // 1 at the two A records, 2 at B where the key changes, then 0 past the end.
    EXPECT_EQ(statuts, (std::vector<std::int32_t>{1, 1, 2, 0}));

    std::vector<std::int32_t> statutsIndex0;
    AllerAuPremier(tampon, 0);
    while (StatutTable > 0) {
        statutsIndex0.push_back(StatutTable);
        AllerAuSuivant(tampon, 0);
    }
    // Index 0 has no key, so every step gives 1.
    EXPECT_EQ(statutsIndex0, (std::vector<std::int32_t>{1, 1, 1}));
}

TEST_F(TableOctets, AWalkSearchesNothing)
{
    // (i * 37) % 11 spreads the 200 records over 11 key values, so ties are common.
    for (int i = 0; i < 200; ++i)
        Ajouter(static_cast<std::uint8_t>((i * 37) % 11));
    comparaisonsComptees = 0;
    std::uint32_t vus = 0;
    AllerAuPremier(tampon, 1);
    while (StatutTable > 0) {
        ++vus;
        AllerAuSuivant(tampon, 1);
    }
    EXPECT_EQ(vus, 200u);
    EXPECT_EQ(comparaisonsComptees, 200) << "one key comparison per step, for its status";

    // After a move to a position, the position query answers from memory without comparing keys.
    AllerALaPosition(tampon, 1, 3);
    comparaisonsComptees = 0;
    EXPECT_EQ(PositionDansIndex(tampon, 1), 3u);
    EXPECT_EQ(comparaisonsComptees, 0);
    // The index remembers the position last moved to.
    AllerAuRecord(tampon, NumeroRecord(tampon));
    EXPECT_EQ(PositionDansIndex(tampon, 1), 3u);
    // A move by number does not give the place in index 1, so the next position query searches;
    // the bound of 9 comparisons allows for a binary search over 200 entries.
    AllerAuRecord(tampon, 57);
    EXPECT_EQ(comparaisonsComptees, 0);
    const std::uint32_t position = PositionDansIndex(tampon, 1);
    EXPECT_GT(comparaisonsComptees, 0);
    EXPECT_LE(comparaisonsComptees, 9) << "a binary search";
    EXPECT_EQ(NumerosDeIndex(tampon, 1)[position - 1], 57u);
}

// A NaN date compares equal to every date, so an index on dates from a
// damaged file has no consistent order. Searches may then land anywhere, but
// the indexes must still hold each record exactly once.
TEST(TableInd, InconsistentKeysNeverCorruptTheIndexes)
{
    void* tampon = nullptr;
    CreerTable(tampon, 0, 16, 1, "");
    DefinirIndex(tampon, 1, 1, false);
    // An 8-byte date at offset 0, drawn from NaN and four ordinary values.
    DefinirChampCle(tampon, 1, 1, tampon, 8, ComparaisonDates);
    std::mt19937 aleatoire(7);
    const double cles[] = {std::numeric_limits<double>::quiet_NaN(), 1.0, 2.0, 3.0, 4.0};
    // Random adds, deletes and updates of records picked through index 0; after each, index 1 must
    // hold the same numbers as index 0, whatever order it ended in.
    for (int op = 0; op < 3000; ++op) {
        const std::uint32_t nombre = NombreRecords(tampon);
        const unsigned choix = aleatoire() % 3;
        if (choix == 0 || nombre == 0) {
            std::memset(tampon, 0, 16);
            std::memcpy(tampon, &cles[aleatoire() % 5], 8);
            AjouterRecord(tampon);
        } else {
            AllerAuRecord(tampon, NumerosDeIndex(tampon, 0)[aleatoire() % nombre]);
            if (choix == 1) {
                SupprimerRecord(tampon);
            } else {
                std::memcpy(tampon, &cles[aleatoire() % 5], 8);
                ModifierRecord(tampon);
            }
        }
        std::vector<std::uint32_t> numeros = NumerosDeIndex(tampon, 1);
        std::sort(numeros.begin(), numeros.end());
        ASSERT_EQ(numeros, NumerosDeIndex(tampon, 0)) << op;
    }
    LibererTable(tampon);
}

// --- Against a plain model -------------------------------------------------------

// The observable behaviour, written the plain way: records by number, the
// smallest unused number next, indexes as sorted copies.
struct Modele {
    // -1 means no limit, as in the table.
    std::int32_t maxRecords = -1;
    std::map<std::uint32_t, Fiche> records;

    // The lower-cased code, matching the table's case-insensitive comparison of codes.
    static std::string Cle(const Fiche& f)
    {
        std::string code = LireCode(f);
        for (char& c : code)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return code;
    }

    // The first gap in the numbers, or one past the highest: {1, 2, 4} gives 3 and {2, 3} gives 1.
    std::uint32_t ProchainNumero() const
    {
        std::uint32_t n = 1;
        for (const auto& [numero, fiche] : records) {
            if (numero != n)
                break;
            ++n;
        }
        return n;
    }

    // sauf excludes the record being updated; record numbers start at 1, so adds pass 0 to exclude
    // nothing.
    bool Doublon(const Fiche& f, std::uint32_t sauf) const
    {
        return std::any_of(records.begin(), records.end(),
                           [&](const auto& r) { return r.first != sauf && Cle(r.second) == Cle(f); });
    }

    // Index 0 is number order; index 2 prefixes 1000 + Statut so every prefix has four digits and
    // compares in numeric order, and stable_sort over ascending numbers breaks ties by number as
    // the table does.
    Numeros Index(int k) const
    {
        Numeros numeros;
        for (const auto& r : records)
            numeros.push_back(r.first);
        auto cle = [&](std::uint32_t n) {
            const Fiche& f = records.at(n);
            return k == 2 ? std::to_string(1000 + f.Statut) + Cle(f) : Cle(f);
        };
        if (k > 0)
            std::stable_sort(numeros.begin(), numeros.end(), [&](auto a, auto b) { return cle(a) < cle(b); });
        return numeros;
    }
};

struct Variante {
    const char* nom;
    std::int32_t maxRecords;
    bool enFichier;
    // 5000 gives blocks of three records (16384 / 5000), so block growth and release happen often.
    std::int32_t tailleRecord = sizeof(Fiche);
};

class TableContreModele : public TableFiches, public testing::WithParamInterface<Variante> {
protected:
    void SetUp() override
    {
        char modele[] = "/tmp/orvane-tables-XXXXXX";
        ASSERT_NE(::mkdtemp(modele), nullptr);
        repertoire = modele;
        // Each run gets its own temporary directory, so TearDown can require that no block file
        // remains.
        DefinirRepertoireTemporaire(repertoire);
        Creer(GetParam().maxRecords, GetParam().enFichier ? "modele" : "", GetParam().tailleRecord);
        // A table limit of 0 means no limit, which the model writes as -1.
        modele_.maxRecords = GetParam().maxRecords == 0 ? -1 : GetParam().maxRecords;
    }
    void TearDown() override
    {
        // The table is released before the check, so its block files should be gone by then.
        TableFiches::TearDown();
        tampon = nullptr;
        std::error_code ignoree;
        EXPECT_TRUE(fs::is_empty(repertoire, ignoree)) << "temporary files left behind";
        fs::remove_all(repertoire, ignoree);
    }

    void ComparerAuModele()
    {
        // After every operation the count, all three indexes and the invariants must match the
        // model.
        ASSERT_EQ(NombreRecords(tampon), modele_.records.size());
        for (int k = 0; k <= 2; ++k)
            ASSERT_EQ(NumerosDeIndex(tampon, static_cast<std::uint32_t>(k)), modele_.Index(k)) << "index " << k;
        VerifierCoherence(tampon);
    }

    fs::path repertoire;
    Modele modele_;
};

TEST_P(TableContreModele, RandomOperations)
{
    std::mt19937 aleatoire(20240611);
    // Mixed-case letters make case-insensitive duplicates frequent.
    const char lettres[] = "aAbBcC";
    auto codeAuHasard = [&] {
        std::string code(1 + aleatoire() % 3, ' ');
        for (char& c : code)
            c = lettres[aleatoire() % 6];
        return code;
    };
    const int operations = GetParam().enFichier ? 1500 : 4000;
    for (int op = 0; op < operations; ++op) {
        // 4 in 10 add, 2 delete, 2 update and 2 search; a delete or update drawn on an empty model
        // falls through to a search.
        const unsigned choix = aleatoire() % 10;
        // The number current before the call, which a refused add must leave in place.
        const std::uint32_t precedent = NumeroRecord(tampon);
        if (choix < 4) {
            const Fiche f = NouvelleFiche(codeAuHasard(), static_cast<std::uint8_t>(aleatoire() % 3),
                                          static_cast<std::uint8_t>(op));
            Tampon() = f;
            AjouterRecord(tampon);
            // The full check comes before the duplicate check, as RefusedAddsChangeNothing shows.
            const bool plein = modele_.maxRecords != -1
                               && modele_.records.size() == static_cast<std::size_t>(modele_.maxRecords);
            if (plein || modele_.Doublon(f, 0)) {
                ASSERT_EQ(StatutTable, plein ? -1 : -2) << op;
                ASSERT_EQ(NumeroRecord(tampon), precedent) << op;
            } else {
                ASSERT_EQ(StatutTable, 1) << op;
                ASSERT_EQ(NumeroRecord(tampon), modele_.ProchainNumero()) << op;
                modele_.records[NumeroRecord(tampon)] = f;
            }
        } else if (choix < 6 && !modele_.records.empty()) {
            auto it = std::next(modele_.records.begin(), aleatoire() % modele_.records.size());
            AllerAuRecord(tampon, it->first);
            ASSERT_EQ(StatutTable, 1);
            // The loaded record must be byte-equal to the model's copy, mark and status included.
            ASSERT_EQ(std::memcmp(tampon, &it->second, sizeof(Fiche)), 0);
            SupprimerRecord(tampon);
            ASSERT_EQ(StatutTable, 0) << op;
            modele_.records.erase(it);
        } else if (choix < 8 && !modele_.records.empty()) {
            auto it = std::next(modele_.records.begin(), aleatoire() % modele_.records.size());
            AllerAuRecord(tampon, it->first);
            Fiche f = Tampon();
            EcrireCode(f, codeAuHasard());
            f.Statut = static_cast<std::uint8_t>(aleatoire() % 3);
            Tampon() = f;
            ModifierRecord(tampon);
            if (modele_.Doublon(f, it->first)) {
                ASSERT_EQ(StatutTable, -5) << op;
            } else {
                ASSERT_EQ(StatutTable, 0) << op;
                it->second = f;
            }
        } else {
            const std::string code = codeAuHasard();
            // The expected search result is the first record in index 1 whose lower-cased code is
            // not below the one sought.
            const Numeros ordre = modele_.Index(1);
            const auto trouve = std::find_if(ordre.begin(), ordre.end(), [&](std::uint32_t n) {
                return Modele::Cle(modele_.records.at(n)) >= Modele::Cle(NouvelleFiche(code));
            });
            const std::uint32_t position = Chercher(code);
            ASSERT_EQ(position, static_cast<std::uint32_t>(trouve - ordre.begin()) + 1) << op;
            if (trouve == ordre.end()) {
                ASSERT_EQ(StatutTable, 0);
            } else {
                ASSERT_EQ(NumeroRecord(tampon), *trouve);
                ASSERT_EQ(StatutTable, Modele::Cle(modele_.records.at(*trouve)) == Modele::Cle(NouvelleFiche(code)) ? 1 : 2);
            }
        }
        ComparerAuModele();
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, TableContreModele,
                         testing::Values(Variante{"EnMemoire", 0, false}, Variante{"EnMemoireLimitee", 23, false},
                                         Variante{"EnMemoireBlocsDeTrois", 0, false, 5000},
                                         Variante{"EnFichier", 0, true}, Variante{"EnFichierLimitee", 23, true}),
                         [](const testing::TestParamInfo<Variante>& info) { return info.param.nom; });

// Few distinct keys in a non-unique index, over more than two blocks of
// 54-byte records, with free numbers: equal keys stay in number order through
// adds, deletes and updates, and every record's position is found again in
// index 0 (whose search is narrowed by the count of free numbers) and in the
// key index.
TEST(TableInd, EqualKeysAgainstAModel)
{
    void* tampon = nullptr;
    // 54-byte records keyed on a single byte at offset 20 that takes four values, so equal keys
    // are the rule.
    CreerTable(tampon, 0, 54, 1, "");
    auto* octets = static_cast<std::uint8_t*>(tampon);
    DefinirIndex(tampon, 1, 1, false);
    DefinirChampCle(tampon, 1, 1, octets + 20, 1, ComparaisonCaracteres);
    std::map<std::uint32_t, std::uint8_t> modele;
    auto indexModele = [&] {
        std::vector<std::pair<std::uint8_t, std::uint32_t>> paires;
        for (const auto& [numero, cle] : modele)
            paires.emplace_back(cle, numero);
        std::sort(paires.begin(), paires.end());
        Numeros numeros;
        for (const auto& paire : paires)
            numeros.push_back(paire.second);
        return numeros;
    };
    auto positionDe = [](const Numeros& numeros, std::uint32_t numero) {
        return static_cast<std::uint32_t>(std::find(numeros.begin(), numeros.end(), numero) - numeros.begin()) + 1;
    };
    std::mt19937 aleatoire(303);
    std::int32_t blocsAuPlus = 0;
    for (int op = 0; op < 5000; ++op) {
        const unsigned choix = aleatoire() % 20;
        // Adds take 11 draws in 20 during the first 2500 operations and 4 after, so the table
        // grows past several blocks and then shrinks, leaving free numbers behind.
        const bool remplir = op < 2500;
        const std::uint8_t cle = static_cast<std::uint8_t>(aleatoire() % 4);
        if (modele.empty() || choix < (remplir ? 11u : 4u)) {
            std::uint32_t attendu = 1;
            while (modele.count(attendu) != 0)
                ++attendu;
            std::memset(tampon, 0, 54);
            octets[20] = cle;
            AjouterRecord(tampon);
            ASSERT_EQ(StatutTable, 1) << op;
            ASSERT_EQ(NumeroRecord(tampon), attendu) << op;
            modele[attendu] = cle;
        } else {
            const std::uint32_t numero = std::next(modele.begin(), aleatoire() % modele.size())->first;
            AllerAuRecord(tampon, numero);
            ASSERT_EQ(StatutTable, 1) << op;
            // Of the remaining draws, those below 14 delete, 14 to 17 update and the rest search.
            if (choix < 14) {
                SupprimerRecord(tampon);
                ASSERT_EQ(StatutTable, 0) << op;
                modele.erase(numero);
            } else if (choix < 18) {
                octets[20] = cle;
                ModifierRecord(tampon);
                ASSERT_EQ(StatutTable, 0) << op;
                modele[numero] = cle;
                ASSERT_EQ(PositionDansIndex(tampon, 1), positionDe(indexModele(), numero)) << op;
            } else {
                std::memset(tampon, 0, 54);
                octets[20] = cle;
                const Numeros ordre = indexModele();
                const auto trouve = std::find_if(ordre.begin(), ordre.end(),
                                                 [&](std::uint32_t n) { return modele[n] >= cle; });
                ASSERT_EQ(ChercherCle(tampon, 1), static_cast<std::uint32_t>(trouve - ordre.begin()) + 1) << op;
                const std::int32_t statut = trouve == ordre.end() ? 0 : (modele[*trouve] == cle ? 1 : 2);
                ASSERT_EQ(StatutTable, statut) << op;
                ASSERT_EQ(NumeroRecord(tampon), trouve == ordre.end() ? 0u : *trouve) << op;
            }
        }
        const Numeros ordre = indexModele();
        ASSERT_EQ(NumerosDeIndex(tampon, 1), ordre) << op;
        blocsAuPlus = std::max(blocsAuPlus, EnteteTable(tampon)->NbBlocs);
        // Every 100 operations, check the invariants and that each record's position in index 0
        // and in index 1 matches its place in the model's orders.
        if (op % 100 == 0) {
            VerifierCoherence(tampon);
            std::map<std::uint32_t, std::uint32_t> positions[2];
            const Numeros parNumero = NumerosDeIndex(tampon, 0);
            for (std::uint32_t p = 1; p <= ordre.size(); ++p) {
                positions[0][parNumero[p - 1]] = p;
                positions[1][ordre[p - 1]] = p;
            }
            for (const auto& [numero, c] : modele) {
                AllerAuRecord(tampon, numero);
                ASSERT_EQ(PositionDansIndex(tampon, 0), positions[0][numero]) << op << " record " << numero;
                ASSERT_EQ(PositionDansIndex(tampon, 1), positions[1][numero]) << op << " record " << numero;
            }
        }
    }
    // At some point the table held more than two blocks of 303 records.
    EXPECT_GE(blocsAuPlus, 3);
    LibererTable(tampon);
}

// --- Loading many records at once ----------------------------------------------

class Chargement : public testing::TestWithParam<std::int32_t> {};

// Fills two tables, one record at a time and all at once, and expects no
// observable difference.
void ComparerChargements(std::int32_t maxRecords, const std::vector<Fiche>& fiches, bool deuxIndexUniques,
                         std::size_t dejaLa = 0)
{
    void* tables[2] = {nullptr, nullptr};
    std::uint32_t ajoutes[2] = {0, 0};
    std::int32_t statuts[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        CreerTable(tables[t], maxRecords, sizeof(Fiche), 2, "");
        Fiche& tampon = *static_cast<Fiche*>(tables[t]);
        DefinirIndex(tables[t], 1, 1, true);
        DefinirChampCle(tables[t], 1, 1, &tampon.Code, 4, ComparaisonString);
        // Index 2 is status then the first Nom byte, unique or not, giving a second source of
        // refusals.
        DefinirIndex(tables[t], 2, 2, deuxIndexUniques);
        DefinirChampCle(tables[t], 2, 1, &tampon.Statut, 1, ComparaisonCaracteres);
        DefinirChampCle(tables[t], 2, 2, &tampon.Nom, 1, ComparaisonCaracteres);
        // The first dejaLa records go in one by one on both tables, so the bulk load starts from a
        // non-empty table.
        for (std::size_t i = 0; i < dejaLa; ++i) {
            tampon = fiches[i];
            AjouterRecord(tables[t]);
        }
        if (t == 0) {
            for (std::size_t i = dejaLa; i < fiches.size(); ++i) {
                tampon = fiches[i];
                AjouterRecord(tables[t]);
                if (StatutTable == 1)
                    ++ajoutes[t];
            }
        } else {
            // AjouterRecords gives the number of records kept; the stride here is the record size.
            ajoutes[t] = AjouterRecords(tables[t], fiches.data() + dejaLa,
                                        static_cast<std::uint32_t>(fiches.size() - dejaLa), sizeof(Fiche));
        }
        statuts[t] = StatutTable;
    }
    EXPECT_EQ(ajoutes[1], ajoutes[0]);
    EXPECT_EQ(statuts[1], statuts[0]);
    EXPECT_EQ(NumeroRecord(tables[1]), NumeroRecord(tables[0]));
    // After the last add the two buffers must hold the same bytes, whether that add was kept or
    // refused.
    EXPECT_EQ(std::memcmp(tables[0], tables[1], sizeof(Fiche)), 0) << "the buffers";
    EXPECT_EQ(EnteteTable(tables[1])->Capacite, EnteteTable(tables[0])->Capacite);
    for (std::uint32_t k = 0; k <= 2; ++k)
        EXPECT_EQ(NumerosDeIndex(tables[1], k), NumerosDeIndex(tables[0], k)) << "index " << k;
    VerifierCoherence(tables[1]);
    // The current record is the same and is really loaded.
    ModifierRecord(tables[0]);
    const std::int32_t modification = StatutTable;
    ModifierRecord(tables[1]);
    EXPECT_EQ(StatutTable, modification);
    for (std::uint32_t numero = 1; numero <= NombreRecords(tables[0]); ++numero) {
        AllerAuRecord(tables[0], numero);
        AllerAuRecord(tables[1], numero);
        ASSERT_EQ(std::memcmp(tables[0], tables[1], sizeof(Fiche)), 0) << "record " << numero;
    }
    LibererTable(tables[0]);
    LibererTable(tables[1]);
}

std::vector<Fiche> FichesAuHasard(std::size_t nombre, unsigned graine, int variete)
{
    std::mt19937 aleatoire(graine);
    std::vector<Fiche> fiches;
    for (std::size_t i = 0; i < nombre; ++i) {
        std::string code;
        for (int c = 0; c < 3; ++c)
            code += "aAbBcCdD"[aleatoire() % static_cast<unsigned>(variete)];
        Fiche f = NouvelleFiche(code, static_cast<std::uint8_t>(aleatoire() % 4), static_cast<std::uint8_t>(i));
        f.Nom[0] = static_cast<std::uint8_t>(aleatoire() % 5);
        fiches.push_back(f);
    }
    return fiches;
}

TEST_P(Chargement, AllAtOnceGivesWhatOneByOneGives)
{
    const std::int32_t limite = GetParam();
    // 700 records exceed both limits and span more than two 303-record blocks.
    ComparerChargements(limite, FichesAuHasard(700, 1, 8), false);
    ComparerChargements(limite, FichesAuHasard(400, 2, 4), false);
    ComparerChargements(limite, FichesAuHasard(400, 3, 8), true);
    ComparerChargements(limite, FichesAuHasard(300, 4, 8), false, 50);
    ComparerChargements(limite, FichesAuHasard(1, 5, 8), false);
    // The last record refused, as a duplicate or because the table is full.
    std::vector<Fiche> fiches = FichesAuHasard(320, 6, 8);
    fiches.push_back(fiches.front());
    ComparerChargements(limite, fiches, false);
}

// 0 means no limit; 40 and 250 stop every run short.
INSTANTIATE_TEST_SUITE_P(Limites, Chargement, testing::Values(0, 40, 250));

TEST(TableInd, LoadingAllAtOnceWithAnOddStride)
{
    void* tampon = nullptr;
    // Record size 5 rounds up to 6, but the stride given below is 4, so each record takes 4 source
    // bytes followed by zeros.
    CreerTable(tampon, 0, 5, 1, "");
    DefinirIndex(tampon, 1, 1, true);
    DefinirChampCle(tampon, 1, 1, tampon, 2, ComparaisonChaines);
    const char records[] = "ab12" "aa34" "ab56" "ba78";
    // "ab56" repeats "ab" in the unique index and is refused, so 3 of 4 are kept and number 3 goes
    // to "ba78"; "aa" sorts first, giving 2, 1, 3.
    EXPECT_EQ(AjouterRecords(tampon, records, 4, 4), 3u);
    EXPECT_EQ(StatutTable, 1);
    EXPECT_EQ(NumerosDeIndex(tampon, 1), (Numeros{2, 1, 3}));
    const auto* octets = static_cast<const std::uint8_t*>(tampon);
    EXPECT_EQ(std::memcmp(octets, "ba78\0\0", 6), 0) << "the stride's bytes, then zeros";
    // Loading zero records gives 0 and leaves StatutTable as it was.
    StatutTable = 9;
    EXPECT_EQ(AjouterRecords(tampon, records, 0, 4), 0u);
    EXPECT_EQ(StatutTable, 9);
    LibererTable(tampon);
}

TEST(TableInd, LoadingAllAtOnceWithAWideStrideOrFromTheBuffer)
{
    void* tampon = nullptr;
    CreerTable(tampon, 0, 4, 1, "");
    DefinirIndex(tampon, 1, 1, true);
    DefinirChampCle(tampon, 1, 1, tampon, 2, ComparaisonCaracteres);
    // A stride of 6 over 4-byte records skips the two dashes after each one.
    const char records[] = "ab12--" "aa34--" "ab56--" "ba78--";
    EXPECT_EQ(AjouterRecords(tampon, records, 4, 6), 3u);
    EXPECT_EQ(StatutTable, 1);
    EXPECT_EQ(NumerosDeIndex(tampon, 1), (Numeros{2, 1, 3}));
    EXPECT_EQ(std::memcmp(tampon, "ba78", 4), 0);
    AllerAuRecord(tampon, 1);
    EXPECT_EQ(std::memcmp(tampon, "ab12", 4), 0) << "only a record's size taken from each";
    LibererTable(tampon);

    CreerTable(tampon, 0, 4, 1, "");
    DefinirIndex(tampon, 1, 1, true);
    DefinirChampCle(tampon, 1, 1, tampon, 2, ComparaisonCaracteres);
    // The source may be the handle's own buffer.
    std::memcpy(tampon, "xy90", 4);
    EXPECT_EQ(AjouterRecords(tampon, tampon, 1, 4), 1u);
    EXPECT_EQ(StatutTable, 1);
    AllerAuRecord(tampon, 1);
    EXPECT_EQ(std::memcmp(tampon, "xy90", 4), 0);
    LibererTable(tampon);
}

// Records of any layout loaded into two tables, one at a time and all at
// once: no observable difference is allowed.
struct ChampCle {
    // Comparator, byte offset within the record, and key length for one field.
    TypeComparaison comparaison;
    std::int32_t decalage;
    std::int32_t longueur;
};
struct IndexCle {
    std::vector<ChampCle> champs;
    bool unique;
};

// Gives how many records the adds one by one kept. Keys without an order
// leave no index sorted, so the invariants are checked only where asked.
std::uint32_t ComparerChargementsBruts(const std::vector<std::uint8_t>& records, std::int32_t taille,
                                       const std::vector<IndexCle>& index, std::int32_t limite, const std::string& cas,
                                       bool verifierInvariants = false)
{
    // Trailing bytes that do not make a whole record are ignored.
    const auto nombre = static_cast<std::uint32_t>(records.size() / static_cast<std::size_t>(taille));
    const auto octets = static_cast<std::size_t>(taille);
    void* tables[2] = {nullptr, nullptr};
    std::uint32_t ajoutes[2] = {0, 0};
    std::int32_t statuts[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        CreerTable(tables[t], limite, taille, static_cast<std::int32_t>(index.size()), "");
        for (std::size_t k = 0; k < index.size(); ++k) {
            const std::vector<ChampCle>& champs = index[k].champs;
            const auto numero = static_cast<std::int32_t>(k + 1);
            DefinirIndex(tables[t], numero, static_cast<std::int32_t>(champs.size()), index[k].unique);
            // Each field is named by its offset within that table's own buffer.
            for (std::size_t c = 0; c < champs.size(); ++c)
                DefinirChampCle(tables[t], numero, static_cast<std::int32_t>(c + 1),
                                static_cast<std::uint8_t*>(tables[t]) + champs[c].decalage, champs[c].longueur,
                                champs[c].comparaison);
        }
        if (t == 0) {
            for (std::uint32_t i = 0; i < nombre; ++i) {
                std::memcpy(tables[t], records.data() + std::size_t{i} * octets, octets);
                AjouterRecord(tables[t]);
                ajoutes[t] += StatutTable == 1 ? 1 : 0;
            }
        } else {
            ajoutes[t] = AjouterRecords(tables[t], records.data(), nombre, static_cast<std::uint32_t>(taille));
        }
        statuts[t] = StatutTable;
    }
    EXPECT_EQ(ajoutes[1], ajoutes[0]) << cas;
    EXPECT_EQ(statuts[1], statuts[0]) << cas;
    EXPECT_EQ(NumeroRecord(tables[1]), NumeroRecord(tables[0])) << cas;
    EXPECT_EQ(std::memcmp(tables[0], tables[1], octets), 0) << cas << ": the buffers";
    for (std::uint32_t k = 0; k <= index.size(); ++k)
        EXPECT_EQ(NumerosDeIndex(tables[1], k), NumerosDeIndex(tables[0], k)) << cas << ", index " << k;
    if (verifierInvariants)
        VerifierCoherence(tables[1]);
    // Only the numbers kept one by one are compared; when both ways match, these are the numbers
    // in use.
    for (std::uint32_t numero = 1; numero <= ajoutes[0]; ++numero) {
        AllerAuRecord(tables[0], numero);
        AllerAuRecord(tables[1], numero);
        EXPECT_EQ(std::memcmp(tables[0], tables[1], octets), 0) << cas << ", record " << numero;
    }
    LibererTable(tables[0]);
    LibererTable(tables[1]);
    return ajoutes[0];
}

// An 80-bit real whose exponent is all ones and whose significand is not the
// bare integer bit: not a number.
void EcrireReelNan(std::uint8_t* r)
{
    std::memset(r, 0, 10);
    r[7] = 0xC0;
    r[8] = 0xFF;
    r[9] = 0x7F;
}

void EcrireReel(std::uint8_t* r, std::uint64_t mantisse, std::uint16_t exposant)
{
    // The significand fills bytes 0 to 7 and the exponent bytes 8 and 9; the caller sets the
    // integer bit and exponent 16383, giving three nearby ordinary values.
    std::memcpy(r, &mantisse, 8);
    std::memcpy(r + 8, &exposant, 2);
}

std::int32_t ComparaisonDeTest(const void* a, const void* b, std::int32_t len)
{
    // Behaves like ComparaisonCaracteres but is a different function, so the table cannot treat it
    // as a comparator it knows.
    return ComparaisonCaracteres(a, b, len);
}

// A date or a real that is not a number compares equal to everything, and two
// different true booleans each after the other, so keys loaded from a damaged
// file may have no order at all; the records kept, their numbers and the
// order of the indexes are still those of the adds one by one.
TEST(TableInd, LoadingAllAtOnceWithUnorderedKeysGivesWhatOneByOneGives)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 16-byte records: a date at 0, a byte at 9, the record's rank at 8.
    auto enregistrements = [](const std::vector<double>& dates, const std::vector<std::uint8_t>& octets) {
        std::vector<std::uint8_t> records(dates.size() * 16, 0);
        for (std::size_t i = 0; i < dates.size(); ++i) {
            std::memcpy(records.data() + i * 16, &dates[i], 8);
            records[i * 16 + 8] = static_cast<std::uint8_t>(i + 1);
            records[i * 16 + 9] = i < octets.size() ? octets[i] : 0;
        }
        return records;
    };
    // dates[0] is unique and dates[1] is not; dateEtOctet adds byte 9 after the date and is
    // unique.
    const IndexCle dates[2] = {{{{ComparaisonDates, 0, 8}}, true}, {{{ComparaisonDates, 0, 8}}, false}};
    const IndexCle dateEtOctet{{{ComparaisonDates, 0, 8}, {ComparaisonCaracteres, 9, 1}}, true};

    // Layouts where sorting, and checking each key against its neighbours
    // only, once kept other records or another order than the adds.
    ComparerChargementsBruts(enregistrements({nan, 2, nan, 1, nan}, {}), 16, {dates[1]}, 0,
                             "a run of undefined dates around two others");
    ComparerChargementsBruts(enregistrements({1, nan, 2}, {2, 1, 1}), 16, {dateEtOctet}, 0,
                             "an undefined date between two keys that differ by their byte");
    ComparerChargementsBruts(enregistrements({nan, 2, 2, 1}, {0, 0, 2, 1}), 16, {dateEtOctet}, 0,
                             "an undefined date first, before keys that differ by their byte");

    std::vector<std::vector<double>> jeux = {
        {1.0, nan, 2.0, 3.0}, {nan, 1.0, 2.0}, {3.0, 2.0, nan, 1.0, nan, 4.0}, {2.0, 1.0, 2.0, nan}, {nan, nan},
    };
    std::mt19937 aleatoire(54);
    const double valeurs[] = {nan, 1.0, 2.0, 3.0, 4.0, 5.0};
    for (int jeu = 0; jeu < 400; ++jeu) {
        // From 2 to 10 keys drawn from NaN and five ordinary dates.
        std::vector<double> cles(2 + aleatoire() % 9);
        for (double& cle : cles)
            cle = valeurs[aleatoire() % 6];
        jeux.push_back(cles);
    }
    for (const std::vector<double>& cles : jeux) {
        std::vector<std::uint8_t> octets(cles.size());
        for (std::uint8_t& o : octets)
            o = static_cast<std::uint8_t>(aleatoire() % 3);
        const std::vector<std::uint8_t> records = enregistrements(cles, octets);
        const std::string cas = testing::PrintToString(cles) + " " + testing::PrintToString(octets);
        ComparerChargementsBruts(records, 16, {dates[0]}, 0, cas + " unique");
        ComparerChargementsBruts(records, 16, {dates[1]}, 0, cas + " not unique");
        ComparerChargementsBruts(records, 16, {dateEtOctet}, 0, cas + " with the byte, unique");
    }

    // Booleans above 1, undefined reals, and a comparator the table does not
    // know, in a key index each, next to one that sorts well.
    for (int tirage = 0; tirage < 200; ++tirage) {
        const std::size_t nombre = 2 + aleatoire() % 12;
        // 32-byte records: a boolean byte at 0 with values up to 3, a byte at 1, an 80-bit real at
        // 4 that is NaN one time in four, a byte at 14 and the rank at 16.
        std::vector<std::uint8_t> records(nombre * 32, 0);
        for (std::size_t i = 0; i < nombre; ++i) {
            std::uint8_t* r = records.data() + i * 32;
            r[0] = static_cast<std::uint8_t>(aleatoire() % 4);
            r[1] = static_cast<std::uint8_t>(aleatoire() % 3);
            if (aleatoire() % 4 == 0)
                EcrireReelNan(r + 4);
            else
                EcrireReel(r + 4, (std::uint64_t{1} << 63) | (aleatoire() % 3), static_cast<std::uint16_t>(16383));
            r[14] = static_cast<std::uint8_t>(aleatoire() % 3);
            r[16] = static_cast<std::uint8_t>(i);
        }
        const std::string cas = "draw " + std::to_string(tirage);
        for (bool unique : {true, false}) {
            const IndexCle suite{{{ComparaisonCaracteres, 14, 1}}, unique};
            // The boolean index here reads 2 bytes from offset 0, so byte 1 also takes part.
            ComparerChargementsBruts(records, 32, {{{{ComparaisonBooleens, 0, 2}}, unique}, suite}, 0,
                                     cas + " booleans");
            ComparerChargementsBruts(records, 32, {suite, {{{ComparaisonBooleensInverses, 0, 1}}, unique}}, 0,
                                     cas + " booleans reversed");
            const IndexCle reels{{{ComparaisonReels, 4, 10}, {ComparaisonCaracteres, 1, 1}}, unique};
            ComparerChargementsBruts(records, 32, {reels}, 0, cas + " reals");
            // The limit of 7 also brings table-full refusals into the comparison.
            ComparerChargementsBruts(records, 32, {{{{ComparaisonDeTest, 14, 1}}, unique}}, 7, cas + " own comparator");
        }
    }
}

// The bulk load sorts the keys of most comparators as bytes; whatever the
// comparators, the lengths and the bytes, it must give what the adds one by
// one give.
TEST(TableInd, LoadingAllAtOnceOnEveryKindOfKeyGivesWhatOneByOneGives)
{
    struct Disposition {
        const char* nom;
        std::vector<IndexCle> index;
    };
    // 32-byte records: a short string at 0, booleans at 5, dates at 8 and 24.
    const std::vector<Disposition> dispositions = {
        {"users",
         {{{{ComparaisonString, 0, 4}}, true}, {{{ComparaisonCaracteres, 4, 1}, {ComparaisonString, 0, 4}}, false}}},
        {"connections", {{{{ComparaisonDates, 8, 8}}, true}, {{{ComparaisonString, 0, 4}}, false}}},
        {"the same key twice, unique the second time",
         {{{{ComparaisonString, 0, 4}, {ComparaisonCaracteres, 4, 1}}, false},
          {{{ComparaisonString, 0, 4}, {ComparaisonCaracteres, 4, 1}}, true}}},
        {"a key ending as another, unique",
         {{{{ComparaisonCaracteres, 4, 1}}, false}, {{{ComparaisonDates, 8, 8}, {ComparaisonCaracteres, 4, 1}}, true}}},
        {"a key ending with another's field at another length",
         {{{{ComparaisonString, 0, 4}}, true}, {{{ComparaisonCaracteres, 4, 1}, {ComparaisonString, 0, 3}}, false}}},
        {"short string, whole record", {{{{ComparaisonString, 0, 32}}, false}, {{{ComparaisonString, 0, 2}}, true}}},
        {"reversed and integers",
         {{{{ComparaisonDatesInverses, 24, 8}, {ComparaisonCardinauxInverses, 16, 4}}, true},
          {{{ComparaisonEntiers, 16, 4}, {ComparaisonMots, 20, 2}, {ComparaisonCaracteresInverses, 1, 2}}, true}}},
        {"booleans and long integers",
         {{{{ComparaisonBooleens, 5, 1}, {ComparaisonEntiersLongs, 12, 4}}, false},
          {{{ComparaisonBooleensInverses, 5, 1}, {ComparaisonEntiersLongsInverses, 16, 4}}, true}}},
        {"no sort image: any capacity, zero-terminated",
         {{{{ComparaisonString, 0, 0}}, true}, {{{ComparaisonChaines, 1, 3}, {ComparaisonCaracteres, 4, 1}}, false}}},
        {"the widest key sorted as bytes, and one wider",
         {{{{ComparaisonCaracteres, 0, 24}, {ComparaisonDates, 24, 8}}, false},
          {{{ComparaisonCaracteres, 0, 22}, {ComparaisonDates, 24, 8}, {ComparaisonCaracteres, 20, 4}}, true}}},
    };
    // Bytes drawn near the edges: zero, one, both cases of two letters, and high bytes.
    const std::uint8_t octets[] = {0, 1, 'a', 'A', 'b', 'B', 0x80, 0xFF};
    // Length bytes for the short string at 0, including 0 and 200, beyond the 3 characters a
    // 4-byte field holds.
    const std::uint8_t longueurs[] = {0, 1, 2, 3, 3, 3, 4, 200};
    // Both zeros and infinity but no NaN, so every key here has an order and the invariants can be
    // checked.
    const double dates[] = {0.0, -0.0, 1.0, -1.0, 2.5, std::numeric_limits<double>::infinity()};
    std::mt19937 aleatoire(1966);
    for (const Disposition& d : dispositions) {
        for (std::int32_t limite : {0, 60}) {
            for (int tirage = 0; tirage < 6; ++tirage) {
                std::vector<std::uint8_t> records(static_cast<std::size_t>(40 + tirage * 50) * 32);
                for (std::size_t i = 0; i < records.size(); i += 32) {
                    std::uint8_t* r = records.data() + i;
                    for (std::size_t o = 0; o < 32; ++o)
                        r[o] = octets[aleatoire() % std::size(octets)];
                    r[0] = longueurs[aleatoire() % std::size(longueurs)];
                    r[5] = static_cast<std::uint8_t>(aleatoire() % 2);
                    for (std::size_t o : {8, 24}) {
                        const double date = dates[aleatoire() % std::size(dates)];
                        std::memcpy(r + o, &date, 8);
                    }
                }
                const std::string cas = std::string(d.nom) + ", limit " + std::to_string(limite) + ", draw "
                                        + std::to_string(tirage);
                // Each draw must keep more than one record, so the comparison of the two tables is
                // not empty.
                EXPECT_GT(ComparerChargementsBruts(records, 32, d.index, limite, cas, true), 1u) << cas;
            }
        }
    }
}

// --- File mode ---------------------------------------------------------------------

class TableEnFichier : public TableFiches {
protected:
    void SetUp() override
    {
        char modele[] = "/tmp/orvane-tables-XXXXXX";
        ASSERT_NE(::mkdtemp(modele), nullptr);
        repertoire = modele;
        // Block files are made in this directory, and TearDown removes it with whatever is left.
        DefinirRepertoireTemporaire(repertoire);
    }
    void TearDown() override
    {
        TableFiches::TearDown();
        std::error_code ignoree;
        fs::remove_all(repertoire, ignoree);
    }

    fs::path repertoire;
};

TEST_F(TableEnFichier, BlocksLiveInTemporaryFilesOfTheirOwn)
{
    // The name is stored as UTILISATEURS, and block files are named from it with a three-digit
    // block number and .tmp.
    Creer(0, "UTILISATEURS-DE-TEST");
    EXPECT_FALSE(Entete().EnMemoire);
    EXPECT_STREQ(Entete().Nom, "UTILISATEURS");
    EXPECT_EQ(Entete().RecordsParBloc, 1024u) << "file blocks are not capped";
    AjouterCodes({"A", "B"});
    const fs::path premier = repertoire / "UTILISATEURS001.tmp";
    ASSERT_TRUE(fs::exists(premier));
    struct stat etat {};
    ASSERT_EQ(::lstat(premier.c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 0777, 0600u);
    // A block file grows with its records, two 54-byte records making 108 bytes, and only its
    // owner may read and write it.
    EXPECT_EQ(fs::file_size(premier), 2 * sizeof(Fiche));

    // 1025 records overflow the first 1024-record block into a second file.
    for (int i = 3; i <= 1025; ++i)
        ASSERT_EQ(Ajouter(CodeNumero(i)), 1);
    EXPECT_TRUE(fs::exists(repertoire / "UTILISATEURS002.tmp"));
    AllerAuRecord(tampon, 1025);
    SupprimerRecord(tampon);
    EXPECT_FALSE(fs::exists(repertoire / "UTILISATEURS002.tmp")) << "the released block's file goes";

    AllerAuRecord(tampon, 2);
    EXPECT_EQ(LireCode(Tampon()), "B");
    LibererTable(tampon);
    tampon = nullptr;
    // Releasing the table removes every block file it made.
    EXPECT_TRUE(fs::is_empty(repertoire));
}

TEST_F(TableEnFichier, FilesTheTableDidNotMakeAreLeftAlone)
{
    const fs::path pris = repertoire / "T001.tmp";
    std::ofstream(pris) << "someone else's";
    const fs::path cible = repertoire / "cible";
    std::ofstream(cible) << "target";
    // T001 is another file and T002 a symbolic link, so the table passes over both and makes T003;
    // releasing it removes T003 only, leaving the file, the link and the link's target as they
    // were.
    fs::create_symlink(cible, repertoire / "T002.tmp");

    Creer(0, "T");
    AjouterCodes({"A"});
    EXPECT_EQ(Entete().Blocs[0]->NumeroFichier, 3);
    EXPECT_TRUE(fs::exists(repertoire / "T003.tmp"));
    LibererTable(tampon);
    tampon = nullptr;

    std::ifstream lu(pris);
    std::string contenu;
    std::getline(lu, contenu);
    EXPECT_EQ(contenu, "someone else's");
    EXPECT_TRUE(fs::is_symlink(repertoire / "T002.tmp"));
    EXPECT_EQ(fs::file_size(cible), 6u);
    EXPECT_FALSE(fs::exists(repertoire / "T003.tmp"));
}

TEST_F(TableEnFichier, NoFileCanBeMadeForABlock)
{
    Creer(0, "T");
    // With the directory gone the first add cannot make a block file: -6, no record and no block;
    // once it is restored the same add succeeds with number 1.
    DefinirRepertoireTemporaire(repertoire / "absent");
    EXPECT_EQ(Ajouter("A"), -6);
    EXPECT_EQ(NombreRecords(tampon), 0u);
    EXPECT_EQ(Entete().NbBlocs, 0);
    DefinirRepertoireTemporaire(repertoire);
    EXPECT_EQ(Ajouter("A"), 1);
    EXPECT_EQ(NumeroRecord(tampon), 1u);
    VerifierCoherence(tampon);
}

TEST_F(TableEnFichier, AFailedWriteChangesNothing)
{
    Creer(0, "T");
    AjouterCodes({"A", "B"});
    AllerAuRecord(tampon, 1);
    // The block's file becomes one that refuses writes.
    const int lectureSeule = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(lectureSeule, 0);
    // The block file's descriptor now refers to a read-only file, so every write to that block
    // fails.
    ASSERT_GE(::dup2(lectureSeule, Entete().Blocs[0]->Fichier), 0);
    ::close(lectureSeule);

    Tampon().Reste[5] = 42;
    ModifierRecord(tampon);
    EXPECT_EQ(StatutTable, -6);
    // The failed update leaves the Reste[5] byte in RecordStocke at 0 and record 1 current.
    EXPECT_EQ(Entete().RecordStocke[offsetof(Fiche, Reste) + 5], 0);
    EXPECT_EQ(NumeroRecord(tampon), 1u);

    // An add that cannot write fails the same way and leaves the count, the current record and
    // index 1 as before.
    EXPECT_EQ(Ajouter("C"), -6);
    EXPECT_EQ(NombreRecords(tampon), 2u);
    EXPECT_EQ(NumeroRecord(tampon), 1u);
    EXPECT_EQ(NumerosDeIndex(tampon, 1), (Numeros{1, 2}));
}

TEST_F(TableEnFichier, AShortReadLoadsNoRecord)
{
    Creer(0, "T");
    AjouterCodes({"A", "B", "C"});
    // Truncated to one record and 10 bytes, the file leaves record 2 short and record 3 past its
    // end.
    fs::resize_file(repertoire / "T001.tmp", sizeof(Fiche) + 10);

    AllerAuRecord(tampon, 2);
    // A short read gives -7, an empty buffer and no current record, so a delete and an update are
    // then refused as with no record.
    EXPECT_EQ(StatutTable, -7);
    EXPECT_TRUE(EstVide(tampon, sizeof(Fiche)));
    EXPECT_EQ(NumeroRecord(tampon), 0u);
    SupprimerRecord(tampon);
    EXPECT_EQ(StatutTable, -3);
    ModifierRecord(tampon);
    EXPECT_EQ(StatutTable, -4);
    EXPECT_EQ(NombreRecords(tampon), 3u);

    AllerAuRecord(tampon, 1);
    EXPECT_EQ(StatutTable, 1);
    EXPECT_EQ(LireCode(Tampon()), "A");
    // Stepping from record 1 to record 2 along index 0 hits the same short read.
    AllerAuSuivant(tampon, 0);
    EXPECT_EQ(StatutTable, -7);

    // A search that cannot read its probes finds nothing.
    EXPECT_EQ(Chercher("C"), 0u);
    EXPECT_EQ(StatutTable, 0);
}

} // namespace
} // namespace orvane
