#include "base/TableInd.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/Memoire.h"
#include "platform/SansInterruption.h"

namespace orvane {

std::int32_t StatutTable = 0;

namespace {

using Octet = std::uint8_t;

constexpr std::uint64_t TailleBlocEnMemoire = 16384;
constexpr std::uint32_t FacteurSansLimite = 1024;
constexpr std::size_t LongueurNom = 12;
constexpr std::int32_t NombreFichiersTemporaires = 1000;

// The buffer starts at the first aligned address after the control block, so
// that a caller may read its own record type straight from the handle.
constexpr std::size_t DebutTampon =
    (sizeof(TypeEnteteTable) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

// Control block, buffer, and in file mode the stored copy and the scratch record.
std::size_t TailleAllocation(bool enMemoire, std::size_t tailleRecord)
{
    return DebutTampon + (enMemoire ? 1 : 3) * tailleRecord;
}

std::optional<std::filesystem::path>& RepertoireDefini()
{
    static std::optional<std::filesystem::path> repertoire;
    return repertoire;
}

TypeEnteteTable* Table(void* Tampon)
{
    if (Tampon == nullptr)
        return nullptr;
    return std::launder(reinterpret_cast<TypeEnteteTable*>(static_cast<Octet*>(Tampon) - DebutTampon));
}

std::size_t TailleRecord(const TypeEnteteTable& t)
{
    return static_cast<std::size_t>(t.TailleRecord);
}

std::size_t OctetsNumeros(std::uint32_t entrees)
{
    return std::size_t{entrees} * sizeof(std::uint32_t);
}

// --- Storage -----------------------------------------------------------------

TypeBloc& BlocDe(const TypeEnteteTable& t, std::uint32_t numero)
{
    return *t.Blocs[(numero - 1) / t.RecordsParBloc];
}

std::uint64_t DecalageDansBloc(const TypeEnteteTable& t, std::uint32_t numero)
{
    return std::uint64_t{(numero - 1) % t.RecordsParBloc} * static_cast<std::uint64_t>(t.TailleRecord);
}

Octet* Emplacement(const TypeEnteteTable& t, std::uint32_t numero)
{
    return BlocDe(t, numero).Zone + DecalageDansBloc(t, numero);
}

Octet* CopieStockee(const TypeEnteteTable& t)
{
    return t.Tampon + TailleRecord(t);
}

std::filesystem::path NomDeFichier(const TypeEnteteTable& t, std::int32_t numeroFichier)
{
    char numero[8];
    std::snprintf(numero, sizeof numero, "%.3d", static_cast<int>(numeroFichier));
    return RepertoireTemporaire() / (std::string(t.Nom) + numero + ".tmp");
}

// A short read is a failure too: a slot of a record in use always lies
// inside its block's file, so a short read means the file was cut behind our
// back, and its bytes must not pass for the record.
bool LireEmplacement(const TypeEnteteTable& t, std::uint32_t numero, Octet* destination)
{
    const int fichier = BlocDe(t, numero).Fichier;
    const std::size_t taille = TailleRecord(t);
    std::size_t lus = 0;
    while (lus < taille) {
        const off_t position = static_cast<off_t>(DecalageDansBloc(t, numero) + lus);
        const ssize_t n =
            platform::SansInterruption([&] { return ::pread(fichier, destination + lus, taille - lus, position); });
        if (n <= 0)
            return false;
        lus += static_cast<std::size_t>(n);
    }
    return true;
}

bool EcrireEmplacement(const TypeEnteteTable& t, std::uint32_t numero, const Octet* source)
{
    const int fichier = BlocDe(t, numero).Fichier;
    const std::size_t taille = TailleRecord(t);
    std::size_t ecrits = 0;
    while (ecrits < taille) {
        const off_t position = static_cast<off_t>(DecalageDansBloc(t, numero) + ecrits);
        const ssize_t n =
            platform::SansInterruption([&] { return ::pwrite(fichier, source + ecrits, taille - ecrits, position); });
        if (n <= 0)
            return false;
        ecrits += static_cast<std::size_t>(n);
    }
    return true;
}

// The record's bytes for a comparison during a search; nullptr when it cannot
// be read. In file mode the current record is taken from its stored copy,
// which is what its slot holds, so that an update compares the old key.
const Octet* RecordAComparer(const TypeEnteteTable& t, std::uint32_t numero)
{
    if (t.EnMemoire)
        return Emplacement(t, numero);
    if (numero == t.NumeroCourant && t.RecordStocke != nullptr)
        return t.RecordStocke;
    return LireEmplacement(t, numero, t.RecordTravail) ? t.RecordTravail : nullptr;
}

// Creates the block's temporary file under the next free number. A name
// already taken, by whoever, is left alone and the next number is tried;
// the file is ours alone and is never reached through a symbolic link.
int CreerFichierTemporaire(const TypeEnteteTable& t, std::int32_t& numeroFichier)
{
    for (std::int32_t essai = 0; essai < NombreFichiersTemporaires; ++essai) {
        numeroFichier = (numeroFichier + 1) % NombreFichiersTemporaires;
        const std::filesystem::path nom = NomDeFichier(t, numeroFichier);
        const int fichier = platform::SansInterruption(
            [&] { return ::open(nom.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600); });
        if (fichier >= 0)
            return fichier;
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

void LibererBloc(const TypeEnteteTable& t, TypeBloc* bloc)
{
    if (t.EnMemoire) {
        LibererMemoire(bloc->Zone, t.TailleBloc);
    } else if (bloc->Fichier >= 0) {
        ::close(bloc->Fichier);
        std::error_code ignoree;
        std::filesystem::remove(NomDeFichier(t, bloc->NumeroFichier), ignoree);
    }
    delete bloc;
}

void RedimensionnerIndex(TypeEnteteTable& t, std::uint32_t ancienneCapacite)
{
    for (std::uint32_t k = 0; k <= t.NombreIndex; ++k)
        RedimensionnerMemoire(t.TableIndex[k].Numeros, OctetsNumeros(ancienneCapacite), OctetsNumeros(t.Capacite));
}

void RetirerDernierBloc(TypeEnteteTable& t)
{
    LibererBloc(t, t.Blocs[t.NbBlocs - 1]);
    RedimensionnerMemoire(t.Blocs, sizeof(TypeBloc*) * static_cast<std::size_t>(t.NbBlocs),
                          sizeof(TypeBloc*) * static_cast<std::size_t>(t.NbBlocs - 1));
    --t.NbBlocs;
    t.Capacite -= t.RecordsParBloc;
}

// Adds `nombre` blocks, then grows the index arrays once. On failure (file
// mode) the blocks made by this call are released and nothing has changed.
bool AjouterBlocs(TypeEnteteTable& t, std::uint32_t nombre)
{
    const std::uint32_t ancienneCapacite = t.Capacite;
    const std::int32_t anciensBlocs = t.NbBlocs;
    const std::uint64_t capaciteVoulue = std::uint64_t{t.Capacite} + std::uint64_t{nombre} * t.RecordsParBloc;
    if (capaciteVoulue > std::numeric_limits<std::uint32_t>::max())
        return false;
    for (std::uint32_t b = 0; b < nombre; ++b) {
        auto* bloc = new TypeBloc{};
        if (t.EnMemoire) {
            bloc->Zone = static_cast<Octet*>(AllouerMemoire(t.TailleBloc));
        } else {
            bloc->NumeroFichier = t.NbBlocs > 0 ? t.Blocs[t.NbBlocs - 1]->NumeroFichier : 0;
            bloc->Fichier = CreerFichierTemporaire(t, bloc->NumeroFichier);
            if (bloc->Fichier < 0) {
                delete bloc;
                while (t.NbBlocs > anciensBlocs)
                    RetirerDernierBloc(t);
                return false;
            }
        }
        RedimensionnerMemoire(t.Blocs, sizeof(TypeBloc*) * static_cast<std::size_t>(t.NbBlocs),
                              sizeof(TypeBloc*) * static_cast<std::size_t>(t.NbBlocs + 1));
        t.Blocs[t.NbBlocs++] = bloc;
        t.Capacite += t.RecordsParBloc;
    }
    RedimensionnerIndex(t, ancienneCapacite);
    return true;
}

void LibererBlocsVides(TypeEnteteTable& t)
{
    const std::uint32_t ancienneCapacite = t.Capacite;
    while (t.NbBlocs > 0 && t.Blocs[t.NbBlocs - 1]->NbUtilises == 0)
        RetirerDernierBloc(t);
    if (t.Capacite != ancienneCapacite)
        RedimensionnerIndex(t, ancienneCapacite);
}

// --- Records ---------------------------------------------------------------

std::uint32_t PlusHautNumero(const TypeEnteteTable& t)
{
    return t.NbRecords + t.Libres.Nombre;
}

bool SansRecord(const TypeEnteteTable& t, std::uint32_t numero)
{
    std::uint32_t position = 0;
    return numero == 0 || numero > PlusHautNumero(t) || ChercherDansLongset(numero, t.Libres, position);
}

// No valid current record: none loaded (a failed read in file mode loads
// none), or its number holds no record.
bool RecordInvalide(const TypeEnteteTable& t)
{
    return t.RecordStocke == nullptr || SansRecord(t, t.NumeroCourant);
}

void ViderTampon(TypeEnteteTable& t)
{
    std::memset(t.Tampon, 0, TailleRecord(t));
}

std::int32_t ComparerCles(const TypeIndex& index, const Octet* a, const Octet* b)
{
    for (std::uint32_t c = 0; c < index.NbChamps; ++c) {
        const TypeChampCle& champ = index.Champs[c];
        if (champ.Comparaison == nullptr)
            continue;
        const std::int32_t r = champ.Comparaison(a + champ.Decalage, b + champ.Decalage, champ.Longueur);
        if (r != 0)
            return r;
    }
    return 0;
}

void ChargerRecord(TypeEnteteTable& t, std::uint32_t numero, bool verifier)
{
    t.NumeroCourant = numero;
    // Validity is checked before reading, so that a number holding no
    // record reads nothing (in file mode it may lie past the file's end).
    if ((verifier && SansRecord(t, numero)) || numero == 0 || numero > t.Capacite) {
        t.RecordStocke = nullptr;
        ViderTampon(t);
        StatutTable = StatutAucunRecord;
        return;
    }
    if (t.EnMemoire) {
        t.RecordStocke = Emplacement(t, numero);
    } else {
        t.RecordStocke = CopieStockee(t);
        if (!LireEmplacement(t, numero, t.RecordStocke)) {
            t.RecordStocke = nullptr;
            t.NumeroCourant = 0;
            ViderTampon(t);
            StatutTable = StatutErreurLecture;
            return;
        }
    }
    StatutTable = StatutTrouve;
    if (t.IndexCourant >= 0 && ComparerCles(t.TableIndex[t.IndexCourant], t.Tampon, t.RecordStocke) != 0)
        StatutTable = StatutCleSuivante;
    std::memcpy(t.Tampon, t.RecordStocke, TailleRecord(t));
}

// --- Index search ------------------------------------------------------------

// The first position whose record does not come before (cle's key, numero)
// in the index's order; 0 when a record could not be read (file mode).
std::uint32_t ChercherPosition(TypeEnteteTable& t, std::uint32_t k, const Octet* cle, std::uint32_t numero,
                               bool parNumero, bool sansBornes)
{
    TypeIndex& index = t.TableIndex[k];
    if (parNumero && index.DernierePosition >= 1 && index.DernierePosition <= t.NbRecords
        && index.Numeros[index.DernierePosition - 1] == numero)
        return index.DernierePosition;

    std::uint32_t bas = 0;
    std::uint32_t haut = t.NbRecords + 1;
    const bool bornesIndexZero = k == 0 && !sansBornes;
    if (bornesIndexZero) {
        // A record's position in index 0 lies between its number less the
        // count of free numbers and its number.
        const std::uint32_t libres = t.Libres.Nombre;
        haut = numero <= t.NbRecords ? numero : t.NbRecords + 1;
        bas = libres < numero ? numero - libres - 1 : 0;
    }
    bool compare = false;
    bool derniereEgale = false;
    bool arreteSurNumero = false;
    while (bas + 1 < haut) {
        const std::uint32_t milieu = bas + (haut - bas) / 2;
        const std::uint32_t sonde = index.Numeros[milieu - 1];
        if (parNumero && sonde == numero) {
            haut = milieu;
            arreteSurNumero = true;
            break;
        }
        const Octet* record = RecordAComparer(t, sonde);
        if (record == nullptr)
            return 0;
        const std::int32_t r = ComparerCles(index, record, cle);
        compare = true;
        derniereEgale = r == 0;
        if (r > 0 || (r == 0 && sonde >= numero))
            haut = milieu;
        else
            bas = milieu;
    }
    if (derniereEgale || arreteSurNumero || (bornesIndexZero && !compare))
        index.DernierePosition = haut;
    return haut;
}

// The position of record `numero`, whose stored keys are `cle`. The binary
// search finds it whenever the comparators order keys consistently; a scan
// backs it up, so that a comparator that does not (a NaN date), or a failed
// read, can never leave an index holding a stale entry.
std::uint32_t PositionDuNumero(TypeEnteteTable& t, std::uint32_t k, const Octet* cle, std::uint32_t numero,
                               bool sansBornes)
{
    const std::uint32_t* numeros = t.TableIndex[k].Numeros;
    const std::uint32_t position = ChercherPosition(t, k, cle, numero, true, sansBornes);
    if (position >= 1 && position <= t.NbRecords && numeros[position - 1] == numero)
        return position;
    // Index 0 compares numbers only: there, only a failed read may miss.
    assert((k != 0 || position == 0) && "index 0 search missed its record");
    const std::uint32_t* trouve = std::find(numeros, numeros + t.NbRecords, numero);
    return trouve == numeros + t.NbRecords ? 0 : static_cast<std::uint32_t>(trouve - numeros) + 1;
}

bool DoublonCle(TypeEnteteTable& t)
{
    for (std::uint32_t k = 1; k <= t.NombreIndex; ++k) {
        const TypeIndex& index = t.TableIndex[k];
        if (!index.Unique)
            continue;
        const std::uint32_t position = ChercherPosition(t, k, t.Tampon, 0, false, false);
        if (position < 1 || position > t.NbRecords)
            continue;
        const std::uint32_t numero = index.Numeros[position - 1];
        const Octet* record = RecordAComparer(t, numero);
        if (record != nullptr && ComparerCles(index, record, t.Tampon) == 0 && numero != t.NumeroCourant)
            return true;
    }
    return false;
}

void InsererNumero(TypeEnteteTable& t, std::uint32_t k, std::uint32_t position, std::uint32_t numero)
{
    std::uint32_t* numeros = t.TableIndex[k].Numeros;
    std::memmove(numeros + position, numeros + position - 1, OctetsNumeros(t.NbRecords - (position - 1)));
    numeros[position - 1] = numero;
}

void RetirerNumero(TypeEnteteTable& t, std::uint32_t k, std::uint32_t position)
{
    std::uint32_t* numeros = t.TableIndex[k].Numeros;
    std::memmove(numeros + position - 1, numeros + position, OctetsNumeros(t.NbRecords - position));
    numeros[t.NbRecords - 1] = 0;
}

void DeplacerNumero(TypeEnteteTable& t, std::uint32_t k, std::uint32_t ancienne, std::uint32_t nouvelle,
                    std::uint32_t numero)
{
    std::uint32_t* numeros = t.TableIndex[k].Numeros;
    if (nouvelle > ancienne) {
        --nouvelle;
        std::memmove(numeros + ancienne - 1, numeros + ancienne, OctetsNumeros(nouvelle - ancienne));
    } else {
        std::memmove(numeros + nouvelle, numeros + nouvelle - 1, OctetsNumeros(ancienne - nouvelle));
    }
    numeros[nouvelle - 1] = numero;
}

void DeclarerIndex(TypeEnteteTable& t, std::uint32_t k, std::uint32_t nombreChamps, bool unique)
{
    TypeIndex& index = t.TableIndex[k];
    delete[] index.Champs;
    LibererMemoire(index.Numeros, OctetsNumeros(t.Capacite));
    index.NbChamps = nombreChamps;
    index.Champs = nombreChamps > 0 ? new TypeChampCle[nombreChamps]{} : nullptr;
    index.Numeros = static_cast<std::uint32_t*>(AllouerMemoire(OctetsNumeros(t.Capacite)));
    index.Unique = unique;
    index.DernierePosition = 0;
}

bool IndexValide(const TypeEnteteTable& t, std::int32_t index)
{
    return index >= 0 && static_cast<std::uint32_t>(index) <= t.NombreIndex;
}

// File names are made from the table's name inside the temporary directory:
// nothing in the name may lead elsewhere.
bool NomSur(std::string_view nom)
{
    return nom.find('/') == std::string_view::npos && nom.find('\0') == std::string_view::npos
           && nom.find("..") == std::string_view::npos;
}

// Merge sort of record ranks: stable, so that equal keys keep the ranks'
// ascending order, and safe with any comparator, consistent or not.
template <class Avant>
void TrierStable(std::vector<std::uint32_t>& rangs, Avant avant)
{
    std::vector<std::uint32_t> fusion(rangs.size());
    const std::size_t n = rangs.size();
    for (std::size_t largeur = 1; largeur < n; largeur *= 2) {
        for (std::size_t debut = 0; debut < n; debut += 2 * largeur) {
            const std::size_t milieu = std::min(debut + largeur, n);
            const std::size_t fin = std::min(debut + 2 * largeur, n);
            std::size_t i = debut;
            std::size_t j = milieu;
            std::size_t sortie = debut;
            while (i < milieu && j < fin)
                fusion[sortie++] = avant(rangs[j], rangs[i]) ? rangs[j++] : rangs[i++];
            while (i < milieu)
                fusion[sortie++] = rangs[i++];
            while (j < fin)
                fusion[sortie++] = rangs[j++];
        }
        rangs.swap(fusion);
    }
}

// Numbers the runs of equal keys of an index sorted by TrierStable:
// groupe[rang] is the run of record `rang`. The keys have been checked to
// have a consistent order (OrdreCoherent), so comparing each key with its
// neighbour is enough.
template <class Record>
void GrouperClesEgales(const TypeIndex& index, const std::vector<std::uint32_t>& ordre, Record record,
                       std::vector<std::uint32_t>& groupe)
{
    groupe.assign(ordre.size(), 0);
    std::uint32_t suite = 0;
    for (std::size_t p = 1; p < ordre.size(); ++p) {
        if (ComparerCles(index, record(ordre[p - 1]), record(ordre[p])) != 0)
            ++suite;
        groupe[ordre[p]] = suite;
    }
}

// Whether a sort of every key index gives what the adds one by one give:
// each key field lies inside the record and orders its values consistently.
bool ClesTriables(const TypeEnteteTable& t, const Octet* records, std::size_t ecart, std::uint32_t nombre)
{
    for (std::uint32_t k = 1; k <= t.NombreIndex; ++k) {
        const TypeIndex& index = t.TableIndex[k];
        for (std::uint32_t c = 0; c < index.NbChamps; ++c) {
            const TypeChampCle& champ = index.Champs[c];
            if (champ.Comparaison == nullptr)
                continue;
            if (champ.Longueur > t.TailleRecord - champ.Decalage
                || !OrdreCoherent(champ.Comparaison, champ.Longueur, records + champ.Decalage, ecart, nombre))
                return false;
        }
    }
    return true;
}

std::vector<const TypeChampCle*> ChampsDefinis(const TypeIndex& index)
{
    std::vector<const TypeChampCle*> champs;
    for (std::uint32_t c = 0; c < index.NbChamps; ++c) {
        if (index.Champs[c].Comparaison != nullptr)
            champs.push_back(&index.Champs[c]);
    }
    return champs;
}

// How many fields `fin` has when they are, in the same order, the last
// fields of `index`; 0 otherwise.
std::size_t ChampsEnFin(const TypeIndex& fin, const TypeIndex& index)
{
    const std::vector<const TypeChampCle*> a = ChampsDefinis(fin);
    const std::vector<const TypeChampCle*> b = ChampsDefinis(index);
    if (a.size() > b.size())
        return 0;
    const std::size_t decalage = b.size() - a.size();
    for (std::size_t c = 0; c < a.size(); ++c) {
        const TypeChampCle& x = *a[c];
        const TypeChampCle& y = *b[decalage + c];
        if (x.Comparaison != y.Comparaison || x.Decalage != y.Decalage || x.Longueur != y.Longueur)
            return 0;
    }
    return a.size();
}

// An index already sorted by TrierParImages.
struct TriFait {
    const std::vector<std::uint32_t>* ordre = nullptr;
    const std::vector<std::uint32_t>* groupe = nullptr;
    std::size_t champs = 0; // its fields, the last ones of the index to sort
};

// Sorts an index on its fields' sort images (see EcrireImagesTriables) when
// every field has one: a radix sort on the image bytes, last byte first,
// each pass stable, so that equal keys keep the ranks' ascending order. The
// order and runs are exactly those that TrierStable and GrouperClesEgales
// give, but each key is read once instead of at every compare. When the
// last fields are those of an index already sorted (`fait`), the passes on
// their bytes would give that index's order: the sort starts from it. False,
// having decided nothing, when the comparators must do it.
bool TrierParImages(const TypeIndex& index, std::int32_t tailleRecord, const Octet* records, std::size_t ecart,
                    std::uint32_t nombre, const TriFait& fait, std::vector<std::uint32_t>& ordre,
                    std::vector<std::uint32_t>& groupe)
{
    // Beyond this a pass per byte costs more than comparing.
    constexpr std::int32_t LargeurMax = 32;
    const std::vector<const TypeChampCle*> champs = ChampsDefinis(index);
    std::int32_t largeur = 0;
    for (const TypeChampCle* champ : champs) {
        const std::int32_t l = LongueurImageTriable(champ->Comparaison, champ->Longueur);
        if (l < 0 || l > tailleRecord - champ->Decalage)
            return false;
        largeur += l;
        if (largeur > LargeurMax)
            return false;
    }

    assert(fait.champs <= champs.size());
    const std::size_t aTrier = champs.size() - fait.champs;
    std::size_t pas = 0;
    for (std::size_t c = 0; c < aTrier; ++c)
        pas += static_cast<std::size_t>(LongueurImageTriable(champs[c]->Comparaison, champs[c]->Longueur));
    std::vector<Octet> images(std::size_t{nombre} * pas);
    std::size_t debut = 0;
    for (std::size_t c = 0; c < aTrier; ++c) {
        const TypeChampCle& champ = *champs[c];
        if (!EcrireImagesTriables(champ.Comparaison, champ.Longueur, records + champ.Decalage, ecart, nombre,
                                  images.data() + debut, pas))
            return false;
        debut += static_cast<std::size_t>(LongueurImageTriable(champ.Comparaison, champ.Longueur));
    }

    if (fait.ordre != nullptr) {
        ordre = *fait.ordre;
    } else {
        ordre.resize(nombre);
        for (std::uint32_t rang = 0; rang < nombre; ++rang)
            ordre[rang] = rang;
    }
    std::vector<std::uint32_t> suivant(nombre);
    for (std::size_t octet = pas; octet-- > 0;) {
        std::uint32_t compte[257] = {};
        for (std::uint32_t rang = 0; rang < nombre; ++rang)
            ++compte[images[rang * pas + octet] + 1];
        if (std::find(compte + 1, compte + 257, nombre) != compte + 257)
            continue; // one value everywhere: this byte orders nothing
        for (std::size_t v = 1; v < 257; ++v)
            compte[v] += compte[v - 1];
        for (std::uint32_t rang : ordre)
            suivant[compte[images[rang * pas + octet]]++] = rang;
        ordre.swap(suivant);
    }

    groupe.assign(nombre, 0);
    std::uint32_t suite = 0;
    for (std::uint32_t p = 1; p < nombre; ++p) {
        const std::uint32_t a = ordre[p - 1];
        const std::uint32_t b = ordre[p];
        if ((pas > 0 && std::memcmp(images.data() + a * pas, images.data() + b * pas, pas) != 0)
            || (fait.groupe != nullptr && (*fait.groupe)[a] != (*fait.groupe)[b]))
            ++suite;
        groupe[b] = suite;
    }
    return true;
}

} // namespace

// --- Creation and release ----------------------------------------------------

void CreerTable(void*& Tampon, std::int32_t MaxRecords, std::int32_t TailleRecord, std::int32_t NombreIndex,
                std::string_view Nom)
{
    Tampon = nullptr;
    const bool enMemoire = Nom.empty();
    const std::int64_t tailleRecord = (std::int64_t{TailleRecord} + 1) / 2 * 2;
    const bool refusee = TailleRecord <= 0 || tailleRecord > std::numeric_limits<std::int32_t>::max()
                         || (enMemoire && static_cast<std::uint64_t>(tailleRecord) > TailleBlocEnMemoire)
                         || MaxRecords < -1 || NombreIndex < 0 || !NomSur(Nom);
    if (refusee) {
        StatutTable = StatutErreurEcriture;
        return;
    }

    void* allocation = AllouerMemoire(TailleAllocation(enMemoire, static_cast<std::size_t>(tailleRecord)));
    auto* t = new (allocation) TypeEnteteTable{};
    t->EnMemoire = enMemoire;
    const std::string_view nom = Nom.substr(0, LongueurNom);
    std::memcpy(t->Nom, nom.data(), nom.size());
    t->TailleRecord = static_cast<std::int32_t>(tailleRecord);

    std::uint32_t facteur = FacteurSansLimite;
    if (MaxRecords == 0 || MaxRecords == -1)
        t->MaxRecords = -1;
    else {
        t->MaxRecords = MaxRecords;
        facteur = static_cast<std::uint32_t>(MaxRecords);
    }
    t->TailleBloc = static_cast<std::uint64_t>(tailleRecord) * facteur;
    if (enMemoire)
        t->TailleBloc = std::min(t->TailleBloc, TailleBlocEnMemoire);
    t->RecordsParBloc = static_cast<std::uint32_t>(t->TailleBloc / static_cast<std::uint64_t>(tailleRecord));

    t->NombreIndex = static_cast<std::uint32_t>(NombreIndex);
    t->IndexCourant = -1;
    t->Tampon = static_cast<Octet*>(allocation) + DebutTampon;
    if (!enMemoire)
        t->RecordTravail = t->Tampon + 2 * static_cast<std::size_t>(tailleRecord);
    InitialiserLongset(t->Libres);
    t->TableIndex = new TypeIndex[t->NombreIndex + std::size_t{1}]{};
    DeclarerIndex(*t, 0, 0, false);

    Tampon = t->Tampon;
    StatutTable = StatutAucunRecord;
}

void LibererTable(void* Tampon)
{
    TypeEnteteTable* t = Table(Tampon);
    if (t == nullptr)
        return;
    for (std::uint32_t k = 0; k <= t->NombreIndex; ++k) {
        LibererMemoire(t->TableIndex[k].Numeros, OctetsNumeros(t->Capacite));
        delete[] t->TableIndex[k].Champs;
    }
    delete[] t->TableIndex;
    LibererLongset(t->Libres);
    for (std::int32_t b = 0; b < t->NbBlocs; ++b)
        LibererBloc(*t, t->Blocs[b]);
    LibererMemoire(t->Blocs, sizeof(TypeBloc*) * static_cast<std::size_t>(t->NbBlocs));
    void* allocation = t;
    const std::size_t taille = TailleAllocation(t->EnMemoire, TailleRecord(*t));
    t->~TypeEnteteTable();
    LibererMemoire(allocation, taille);
}

void DefinirIndex(void* Tampon, std::int32_t Index, std::int32_t NombreChamps, bool Unique)
{
    TypeEnteteTable* t = Table(Tampon);
    if (t == nullptr)
        return;
    assert(Index >= 1 && IndexValide(*t, Index));
    assert(NombreChamps >= 0);
    assert(t->NbRecords == 0 && "key indexes are declared before the first add");
    if (Index < 1 || !IndexValide(*t, Index) || NombreChamps < 0 || t->NbRecords != 0)
        return;
    DeclarerIndex(*t, static_cast<std::uint32_t>(Index), static_cast<std::uint32_t>(NombreChamps), Unique);
}

void DefinirChampCle(void* Tampon, std::int32_t Index, std::int32_t NumeroChamp, const void* AdresseChamp,
                     std::int32_t Longueur, TypeComparaison Comparaison)
{
    TypeEnteteTable* t = Table(Tampon);
    if (t == nullptr)
        return;
    assert(Index >= 1 && IndexValide(*t, Index));
    if (Index < 1 || !IndexValide(*t, Index))
        return;
    TypeIndex& index = t->TableIndex[Index];
    assert(NumeroChamp >= 1 && static_cast<std::uint32_t>(NumeroChamp) <= index.NbChamps);
    if (NumeroChamp < 1 || static_cast<std::uint32_t>(NumeroChamp) > index.NbChamps)
        return;
    const std::ptrdiff_t decalage = static_cast<const Octet*>(AdresseChamp) - t->Tampon;
    assert(decalage >= 0 && decalage < t->TailleRecord && "the key field lies inside the record");
    TypeChampCle& champ = index.Champs[NumeroChamp - 1];
    champ.Decalage = static_cast<std::int32_t>(decalage);
    champ.Longueur = Longueur;
    champ.Comparaison = Comparaison;
}

// --- Changes ----------------------------------------------------------------

void AjouterRecord(void* Tampon)
{
    TypeEnteteTable* t = Table(Tampon);
    if (t == nullptr) {
        StatutTable = StatutErreurEcriture;
        return;
    }
    const std::uint32_t precedent = t->NumeroCourant;
    const bool reprisDesLibres = t->Libres.Nombre > 0;
    const std::uint32_t numero = reprisDesLibres ? t->Libres.Elements[0] : t->NbRecords + 1;
    t->NumeroCourant = numero;
    if (t->MaxRecords != -1 && t->NbRecords == static_cast<std::uint32_t>(t->MaxRecords)) {
        t->NumeroCourant = precedent;
        StatutTable = StatutTablePleine;
        return;
    }
    if (DoublonCle(*t)) {
        t->NumeroCourant = precedent;
        StatutTable = StatutDoublonAjout;
        return;
    }

    // Every place is found before anything changes: in file mode a search
    // may fail to read, and the table must then be left as it was.
    std::vector<std::uint32_t> positions(t->NombreIndex + std::size_t{1});
    positions[0] = numero;
    for (std::uint32_t k = 1; k <= t->NombreIndex; ++k) {
        positions[k] = ChercherPosition(*t, k, t->Tampon, numero, false, false);
        if (positions[k] == 0) {
            t->NumeroCourant = precedent;
            StatutTable = StatutErreurEcriture;
            return;
        }
    }
    if (numero > t->Capacite && !AjouterBlocs(*t, 1)) {
        t->NumeroCourant = precedent;
        StatutTable = StatutErreurEcriture;
        return;
    }
    if (t->EnMemoire) {
        t->RecordStocke = Emplacement(*t, numero);
        std::memcpy(t->RecordStocke, t->Tampon, TailleRecord(*t));
    } else {
        if (!EcrireEmplacement(*t, numero, t->Tampon)) {
            LibererBlocsVides(*t);
            t->NumeroCourant = precedent;
            StatutTable = StatutErreurEcriture;
            return;
        }
        t->RecordStocke = CopieStockee(*t);
        std::memcpy(t->RecordStocke, t->Tampon, TailleRecord(*t));
    }

    if (reprisDesLibres)
        SupprimerDeLongset(1, t->Libres);
    ++BlocDe(*t, numero).NbUtilises;
    for (std::uint32_t k = 0; k <= t->NombreIndex; ++k)
        InsererNumero(*t, k, positions[k], numero);
    ++t->NbRecords;
    t->IndexCourant = -1;
    StatutTable = StatutTrouve;
}

std::uint32_t AjouterRecords(void* Tampon, const void* Records, std::uint32_t Nombre, std::uint32_t Pas)
{
    TypeEnteteTable* t = Table(Tampon);
    if (Nombre == 0)
        return 0;
    if (t == nullptr) {
        StatutTable = StatutErreurEcriture;
        return 0;
    }
    const std::size_t taille = TailleRecord(*t);
    const std::size_t copie = std::min<std::size_t>(Pas, taille);
    const auto* source = static_cast<const Octet*>(Records);
    auto versTampon = [&](std::uint32_t rang, Octet* destination) {
        std::memmove(destination, source + std::size_t{rang} * Pas, copie);
        if (copie < taille)
            std::memset(destination + copie, 0, taille - copie);
    };

    auto unParUn = [&] {
        std::uint32_t ajoutes = 0;
        for (std::uint32_t rang = 0; rang < Nombre; ++rang) {
            versTampon(rang, t->Tampon);
            AjouterRecord(Tampon);
            if (StatutTable == StatutTrouve)
                ++ajoutes;
        }
        return ajoutes;
    };
    if (!t->EnMemoire || t->NbRecords != 0)
        return unParUn();

    // An empty table in memory: each key index is sorted once, and the
    // records that the adds one by one would refuse are found from the sorted
    // runs of equal keys. Records given at least a record's size apart are
    // read where they lie; closer ones are staged, each padded with zeros.
    std::unique_ptr<Octet[]> lot;
    const Octet* premier = source;
    std::size_t ecart = Pas;
    if (Pas < taille) {
        lot = std::make_unique_for_overwrite<Octet[]>(std::size_t{Nombre} * taille);
        for (std::uint32_t rang = 0; rang < Nombre; ++rang)
            versTampon(rang, lot.get() + std::size_t{rang} * taille);
        premier = lot.get();
        ecart = taille;
    }
    auto record = [&](std::uint32_t rang) { return premier + std::size_t{rang} * ecart; };
    if (!ClesTriables(*t, premier, ecart, Nombre))
        return unParUn();

    std::vector<std::vector<std::uint32_t>> ordres(t->NombreIndex + std::size_t{1});
    std::vector<std::vector<std::uint32_t>> groupes(t->NombreIndex + std::size_t{1});
    std::vector<bool> parImages(t->NombreIndex + std::size_t{1}, false);
    for (std::uint32_t k = 1; k <= t->NombreIndex; ++k) {
        const TypeIndex& index = t->TableIndex[k];
        std::vector<std::uint32_t>& ordre = ordres[k];
        TriFait fait;
        for (std::uint32_t j = 1; j < k; ++j) {
            const std::size_t champs = parImages[j] ? ChampsEnFin(t->TableIndex[j], index) : 0;
            if (champs > fait.champs)
                fait = {&ordres[j], &groupes[j], champs};
        }
        if (TrierParImages(index, t->TailleRecord, premier, ecart, Nombre, fait, ordre, groupes[k])) {
            parImages[k] = true;
            continue;
        }
        ordre.resize(Nombre);
        for (std::uint32_t rang = 0; rang < Nombre; ++rang)
            ordre[rang] = rang;
        TrierStable(ordre, [&](std::uint32_t a, std::uint32_t b) {
            return ComparerCles(index, record(a), record(b)) < 0;
        });
        GrouperClesEgales(index, ordre, record, groupes[k]);
    }

    // Decided in the order of the adds: a record is refused when the table
    // is full, or when a unique index already holds its key.
    const std::uint32_t limite =
        t->MaxRecords == -1 ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(t->MaxRecords);
    std::vector<std::vector<std::uint8_t>> pris(t->NombreIndex + std::size_t{1});
    for (std::uint32_t k = 1; k <= t->NombreIndex; ++k) {
        if (t->TableIndex[k].Unique)
            pris[k].assign(Nombre, 0);
    }
    std::vector<std::uint32_t> nouveauNumero(Nombre, 0);
    std::uint32_t gardes = 0;
    std::int32_t statutDernier = StatutTrouve;
    for (std::uint32_t rang = 0; rang < Nombre; ++rang) {
        if (gardes == limite) {
            statutDernier = StatutTablePleine;
            continue;
        }
        bool doublon = false;
        for (std::uint32_t k = 1; k <= t->NombreIndex && !doublon; ++k)
            doublon = t->TableIndex[k].Unique && pris[k][groupes[k][rang]];
        if (doublon) {
            statutDernier = StatutDoublonAjout;
            continue;
        }
        for (std::uint32_t k = 1; k <= t->NombreIndex; ++k) {
            if (t->TableIndex[k].Unique)
                pris[k][groupes[k][rang]] = 1;
        }
        nouveauNumero[rang] = ++gardes;
        statutDernier = StatutTrouve;
    }

    if (gardes > 0) {
        const std::uint32_t blocs = (gardes + t->RecordsParBloc - 1) / t->RecordsParBloc;
        if (!AjouterBlocs(*t, blocs)) {
            StatutTable = StatutErreurEcriture;
            return 0;
        }
        for (std::uint32_t rang = 0; rang < Nombre; ++rang) {
            const std::uint32_t numero = nouveauNumero[rang];
            if (numero == 0)
                continue;
            std::memcpy(Emplacement(*t, numero), record(rang), taille);
            ++BlocDe(*t, numero).NbUtilises;
        }
        std::uint32_t* index0 = t->TableIndex[0].Numeros;
        for (std::uint32_t numero = 1; numero <= gardes; ++numero)
            index0[numero - 1] = numero;
        for (std::uint32_t k = 1; k <= t->NombreIndex; ++k) {
            std::uint32_t* numeros = t->TableIndex[k].Numeros;
            std::uint32_t p = 0;
            for (std::uint32_t rang : ordres[k]) {
                if (nouveauNumero[rang] != 0)
                    numeros[p++] = nouveauNumero[rang];
            }
        }
        t->NbRecords = gardes;
        t->NumeroCourant = gardes;
        t->RecordStocke = Emplacement(*t, gardes);
        t->IndexCourant = -1;
    }
    // The records given may be the buffer itself.
    std::memmove(t->Tampon, record(Nombre - 1), taille);
    StatutTable = statutDernier;
    return gardes;
}

void SupprimerRecord(void* Tampon)
{
    TypeEnteteTable* t = Table(Tampon);
    if (t == nullptr || RecordInvalide(*t)) {
        StatutTable = StatutRienASupprimer;
        return;
    }
    const std::uint32_t numero = t->NumeroCourant;
    const std::uint32_t* index0 = t->TableIndex[0].Numeros;
    const std::uint32_t plusHaut = index0[t->NbRecords - 1];
    if (numero < plusHaut) {
        InclureDansLongset(numero, t->Libres);
    } else {
        const std::uint32_t nouveauPlusHaut = t->NbRecords >= 2 ? index0[t->NbRecords - 2] : 0;
        while (t->Libres.Nombre > 0 && t->Libres.Elements[t->Libres.Nombre - 1] > nouveauPlusHaut)
            SupprimerDeLongset(t->Libres.Nombre, t->Libres);
    }

    // The record is found in the indexes by its stored keys, whatever the
    // caller left in the buffer.
    std::memcpy(t->Tampon, t->RecordStocke, TailleRecord(*t));
    for (std::uint32_t k = 0; k <= t->NombreIndex; ++k) {
        const std::uint32_t position = PositionDuNumero(*t, k, t->Tampon, numero, true);
        assert(position != 0);
        if (position != 0)
            RetirerNumero(*t, k, position);
    }
    --t->NbRecords;

    std::memset(t->RecordStocke, 0, TailleRecord(*t));
    --BlocDe(*t, numero).NbUtilises;
    LibererBlocsVides(*t);
    t->NumeroCourant = 0;
    t->RecordStocke = nullptr;
    ViderTampon(*t);
    StatutTable = StatutAucunRecord;
}

void ModifierRecord(void* Tampon)
{
    TypeEnteteTable* t = Table(Tampon);
    if (t == nullptr || RecordInvalide(*t)) {
        StatutTable = StatutRienAModifier;
        return;
    }
    if (DoublonCle(*t)) {
        StatutTable = StatutDoublonModification;
        return;
    }
    const std::uint32_t numero = t->NumeroCourant;

    struct Deplacement {
        std::uint32_t index;
        std::uint32_t ancienne;
        std::uint32_t nouvelle;
    };
    std::vector<Deplacement> deplacements;
    for (std::uint32_t k = 1; k <= t->NombreIndex; ++k) {
        if (ComparerCles(t->TableIndex[k], t->RecordStocke, t->Tampon) == 0)
            continue;
        const std::uint32_t ancienne = PositionDuNumero(*t, k, t->RecordStocke, numero, false);
        const std::uint32_t nouvelle = ChercherPosition(*t, k, t->Tampon, numero, false, false);
        if (ancienne == 0 || nouvelle == 0) {
            StatutTable = StatutErreurEcriture;
            return;
        }
        deplacements.push_back({k, ancienne, nouvelle});
    }
    // In file mode the new content goes to the slot before any index moves,
    // so that a failed write leaves the table as it was.
    if (!t->EnMemoire && !EcrireEmplacement(*t, numero, t->Tampon)) {
        EcrireEmplacement(*t, numero, t->RecordStocke);
        StatutTable = StatutErreurEcriture;
        return;
    }
    for (const Deplacement& d : deplacements)
        DeplacerNumero(*t, d.index, d.ancienne, d.nouvelle, numero);
    std::memcpy(t->RecordStocke, t->Tampon, TailleRecord(*t));
    t->IndexCourant = -1;
    StatutTable = StatutAucunRecord;
}

// --- Moves and queries ---------------------------------------------------------

void AllerAuRecord(void* Tampon, std::uint32_t Numero)
{
    TypeEnteteTable* t = Table(Tampon);
    if (t == nullptr) {
        StatutTable = StatutAucunRecord;
        return;
    }
    t->IndexCourant = -1;
    ChargerRecord(*t, Numero, true);
}

void AllerALaPosition(void* Tampon, std::int32_t Index, std::uint32_t Position)
{
    TypeEnteteTable* t = Table(Tampon);
    if (t == nullptr) {
        StatutTable = StatutAucunRecord;
        return;
    }
    assert(IndexValide(*t, Index));
    if (!IndexValide(*t, Index))
        Index = 0;
    TypeIndex& index = t->TableIndex[Index];
    t->IndexCourant = Index;
    std::uint32_t numero = 0;
    if (Position >= 1 && Position <= t->NbRecords) {
        t->PositionCourante = Position;
        numero = index.Numeros[Position - 1];
        index.DernierePosition = Position;
    } else {
        t->PositionCourante = 0;
        index.DernierePosition = 0;
    }
    ChargerRecord(*t, numero, false);
}

std::uint32_t ChercherCle(void* Tampon, std::int32_t Index)
{
    TypeEnteteTable* t = Table(Tampon);
    if (t == nullptr) {
        StatutTable = StatutAucunRecord;
        return 0;
    }
    assert(IndexValide(*t, Index));
    if (!IndexValide(*t, Index))
        Index = 0;
    const std::uint32_t position = ChercherPosition(*t, static_cast<std::uint32_t>(Index), t->Tampon, 0, false, false);
    AllerALaPosition(Tampon, Index, position);
    return position;
}

void AllerAuPremier(void* Tampon, std::int32_t Index)
{
    AllerALaPosition(Tampon, Index, 1);
}

std::uint32_t PositionDansIndex(void* Tampon, std::int32_t Index)
{
    TypeEnteteTable* t = Table(Tampon);
    if (t == nullptr)
        return 0;
    assert(IndexValide(*t, Index));
    if (!IndexValide(*t, Index))
        return 0;
    if (t->IndexCourant == Index)
        return t->PositionCourante;
    t->PositionCourante = t->RecordStocke != nullptr
                              ? PositionDuNumero(*t, static_cast<std::uint32_t>(Index), t->RecordStocke,
                                                 t->NumeroCourant, false)
                              : 0;
    t->IndexCourant = Index;
    return t->PositionCourante;
}

void AllerAuSuivant(void* Tampon, std::int32_t Index)
{
    AllerALaPosition(Tampon, Index, PositionDansIndex(Tampon, Index) + 1);
}

std::uint32_t NumeroRecord(const void* Tampon)
{
    const TypeEnteteTable* t = EnteteTable(Tampon);
    return t == nullptr ? 0 : t->NumeroCourant;
}

std::uint32_t NombreRecords(const void* Tampon)
{
    const TypeEnteteTable* t = EnteteTable(Tampon);
    if (t == nullptr)
        return 0;
    StatutTable = StatutTrouve;
    return t->NbRecords;
}

const TypeEnteteTable* EnteteTable(const void* Tampon)
{
    return Table(const_cast<void*>(Tampon));
}

std::filesystem::path RepertoireTemporaire()
{
    std::optional<std::filesystem::path>& repertoire = RepertoireDefini();
    if (!repertoire) {
        std::error_code erreur;
        std::filesystem::path systeme = std::filesystem::temp_directory_path(erreur);
        repertoire = erreur ? std::filesystem::path("/tmp") : systeme;
    }
    return *repertoire;
}

void DefinirRepertoireTemporaire(const std::filesystem::path& Repertoire)
{
    RepertoireDefini() = Repertoire;
}

} // namespace orvane
