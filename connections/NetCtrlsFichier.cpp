// The control file: the text of its records, its image, its opening,
// reading and write-back.

#include "connections/NetCtrls.h"
#include "connections/NetCtrlsInterne.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

#include <sys/stat.h>

#include "base/TableInd.h"
#include "connections/Netuser.h"

namespace orvane {

QString NomFichierReseau;
TypeFlux FluxReseau;
TypeEntete Entete{};
TypeProcedure SurEcrireEntete = PreparerEntete;
std::chrono::milliseconds AttenteFichierReseau = AttenteMaximaleFlux;

// ---------------------------------------------------------------------------
// Text of the records.

QString TexteDepuisAnsi(std::string_view Octets)
{
    QStringDecoder Decodeur("windows-1252");
    if (!Decodeur.isValid())
        return QString::fromLatin1(Octets.data(), static_cast<qsizetype>(Octets.size()));
    return Decodeur(QByteArrayView(Octets.data(), static_cast<qsizetype>(Octets.size())));
}

QByteArray AnsiDepuisTexte(const QString& Texte)
{
    QStringEncoder Encodeur("windows-1252");
    if (!Encodeur.isValid())
        return Texte.toLatin1();
    return Encodeur(Texte);
}

// ---------------------------------------------------------------------------
// The image, the opening and the reading.

namespace reseau {

EtatDisque SurDisque;

namespace {

constexpr std::int32_t ModeFichierReseau = ModeLectureEcriture | PartageExclusif;

// Every pass reads and writes the whole file; at the largest sizes that is
// megabytes, and fresh buffers each time would cost their page faults again
// at every pass. Both buffers are kept from one transaction to the next, and
// never destroyed: the exit routine of a workstation still disconnects after
// the static objects have gone. Each keeps its part, the one the read and the
// other the image, so that every pass reads into the buffer it read into
// before.
std::vector<std::uint8_t>& TamponDisque()
{
    static auto& Tampon = *new std::vector<std::uint8_t>;
    return Tampon;
}

std::vector<std::uint8_t>& TamponImage()
{
    static auto& Tampon = *new std::vector<std::uint8_t>;
    return Tampon;
}

// How many bytes of TamponDisque hold the file's first bytes.
std::size_t OctetsConnus = 0;

// The keys of the records on disk, in file order: all that a write-back
// must know of the old records to tell whether it moves one. Noted while
// the bytes just read are at hand; going back over the old records at the
// write-back, megabytes at the largest sizes, would bring them all into the
// cache again at every pass (and into the cache of another core, when the
// pass is woken elsewhere after its flush), only to compare a few bytes of
// each.
template <typename Cle>
struct TypeCles {
    // Only the first Nombre are keys on disk: the vector keeps its size
    // from one reading to the next, so that noting the keys again clears
    // nothing first.
    std::vector<Cle> Valeurs;
    std::size_t Nombre = 0;
};

struct TypeClesDisque {
    TypeCles<std::uint32_t> Codes;  // users' Code, whole records only
    TypeCles<std::uint64_t> Idents; // connections' Ident, whole records only
};

TypeClesDisque& ClesDisque()
{
    static auto& Cles = *new TypeClesDisque;
    return Cles;
}

// Makes Cles the keys of the first Fin records laid out Pas bytes apart
// from byte Debut of Octets, the key Decalage bytes into each, keeping the
// first Depuis of those it holds.
template <typename Cle>
void CopierCles(TypeCles<Cle>& Cles, const std::uint8_t* Octets, std::int64_t Debut, std::int64_t Pas,
                std::size_t Decalage, std::size_t Depuis, std::size_t Fin)
{
    if (Cles.Valeurs.size() < Fin)
        Cles.Valeurs.resize(Fin);
    Cle* const Vers = Cles.Valeurs.data();
    for (std::size_t i = std::min({Depuis, Cles.Nombre, Fin}); i < Fin; ++i)
        std::memcpy(Vers + i, Octets + Debut + static_cast<std::int64_t>(i) * Pas + Decalage, sizeof(Cle));
    Cles.Nombre = Fin;
}

// Whether the records laid out as above hold those keys, in that order;
// every key is looked at, with no branch a record, since a difference is the
// rare case.
template <typename Cle>
bool MemesCles(const TypeCles<Cle>& Cles, const std::uint8_t* Octets, std::int64_t Debut, std::int64_t Pas,
               std::size_t Decalage)
{
    Cle Difference = 0;
    const Cle* const Attendues = Cles.Valeurs.data();
    for (std::size_t i = 0; i < Cles.Nombre; ++i) {
        Cle Lue;
        std::memcpy(&Lue, Octets + Debut + static_cast<std::int64_t>(i) * Pas + Decalage, sizeof Lue);
        Difference |= Lue ^ Attendues[i];
    }
    return Difference == 0;
}

// Notes the keys of the records that Octets holds whole, laid out as in
// the file over Taille bytes (header included), U users then C
// connections, from user DepuisU and connection DepuisC on; the ones before
// are kept.
void NoterCles(const std::uint8_t* Octets, std::int64_t Taille, std::int64_t U, std::int64_t C,
               std::size_t DepuisU, std::size_t DepuisC)
{
    TypeClesDisque& Cles = ClesDisque();
    const std::int64_t Records = std::max<std::int64_t>(Taille - TailleEntete, 0);
    const std::int64_t UEntiers = std::min(U, Records / TailleUtilisateur);
    const std::int64_t CEntieres =
        UEntiers < U ? 0 : std::min(C, (Records - U * TailleUtilisateur) / TailleConnexion);
    CopierCles(Cles.Codes, Octets, TailleEntete, TailleUtilisateur, offsetof(TypeUtilisateur, Code), DepuisU,
               static_cast<std::size_t>(UEntiers));
    CopierCles(Cles.Idents, Octets, TailleEntete + U * TailleUtilisateur, TailleConnexion,
               offsetof(TypeConnexion, Ident), DepuisC, static_cast<std::size_t>(CEntieres));
}

// Whether the write-back of Image puts a record where the header on disk
// counts another one, or moves one that it counts: each record the old
// counts cover must keep its key at its offset (users by code, connections
// by ident), and new records may only follow them. Then a write-back stopped
// anywhere leaves the old header over records that are whole, old or new;
// otherwise it needs the journal. A file too short for a header has none to
// protect, but a header half written over it would count garbage. Nor has a
// file shorter than its counts announce: the old header counts the place of
// a record it holds in part, and new bytes written there would complete it
// into a record that nobody wrote.
bool DeplaceDesRecords(const std::vector<std::uint8_t>& Image)
{
    if (SurDisque.Taille < TailleEntete)
        return true;
    TypeEntete Nouvelle;
    std::memcpy(&Nouvelle, Image.data(), sizeof Nouvelle);
    const std::int64_t U = SurDisque.NbUtilisateurs;
    const std::int64_t C = SurDisque.NbConnexions;
    if (Nouvelle.NbUtilisateurs < U || Nouvelle.NbConnexions < C || (C > 0 && Nouvelle.NbUtilisateurs != U))
        return true;
    // The keys noted are those of the whole records on disk: fewer than the
    // counts when the file is shorter than they announce.
    const TypeClesDisque& Cles = ClesDisque();
    if (Cles.Codes.Nombre != static_cast<std::size_t>(U) || Cles.Idents.Nombre != static_cast<std::size_t>(C))
        return true;
    return !MemesCles(Cles.Codes, Image.data(), TailleEntete, TailleUtilisateur, offsetof(TypeUtilisateur, Code)) ||
           !MemesCles(Cles.Idents, Image.data(), TailleEntete + U * TailleUtilisateur, TailleConnexion,
                      offsetof(TypeConnexion, Ident));
}

// The records first, the header last, each where the image puts it; the
// file is never truncated. A file that grows first gets its new room,
// written past its present end, so that when the room cannot be had (the
// disk full, a size limit) the old content has not been touched. The page
// cache goes to disk in any order: where the counts change, the records are
// flushed before the header that counts them, so that a power cut cannot
// leave new counts over old records.
bool EcrireEnPlace(platform::FichierVerrouille& Fichier, const std::vector<std::uint8_t>& Image)
{
    const std::int64_t Taille = static_cast<std::int64_t>(Image.size());
    const std::int64_t Place = std::clamp<std::int64_t>(SurDisque.Taille, TailleEntete, Taille);
    if (Place < Taille && (Fichier.Positionner(Place, platform::FichierVerrouille::Origine::Debut) != Place ||
                           Fichier.Ecrire(Image.data() + Place, Taille - Place) != Taille - Place))
        return false;
    const std::int64_t Records = Place - TailleEntete;
    if (Fichier.Positionner(TailleEntete, platform::FichierVerrouille::Origine::Debut) != TailleEntete ||
        Fichier.Ecrire(Image.data() + TailleEntete, Records) != Records)
        return false;
    TypeEntete Nouvelle;
    std::memcpy(&Nouvelle, Image.data(), sizeof Nouvelle);
    const bool ComptesChanges = Nouvelle.NbUtilisateurs != SurDisque.NbUtilisateurs ||
                                Nouvelle.NbConnexions != SurDisque.NbConnexions;
    if (ComptesChanges && !Fichier.Synchroniser())
        return false;
    return Fichier.Positionner(0, platform::FichierVerrouille::Origine::Debut) == 0 &&
           Fichier.Ecrire(Image.data(), TailleEntete) == TailleEntete && Fichier.Synchroniser();
}

} // namespace

std::span<const std::uint8_t> OctetsSurDisque()
{
    return {TamponDisque().data(), OctetsConnus};
}

const std::vector<std::uint8_t>& ImageFichierReseau()
{
    if (SurEcrireEntete)
        SurEcrireEntete();
    std::vector<std::uint8_t>& Image = TamponImage();
    Image.clear();
    Image.reserve(static_cast<std::size_t>(TailleEntete + TailleUtilisateur * NombreRecords(TableUtilisateurs) +
                                           TailleConnexion * NombreRecords(TableConnexions)));
    const auto* OctetsEntete = reinterpret_cast<const std::uint8_t*>(&Entete);
    Image.insert(Image.end(), OctetsEntete, OctetsEntete + sizeof Entete);
    EcrireUtilisateurs(Image);
    EcrireConnexions(Image);
    return Image;
}

void SynchroniserRepertoire(const QByteArray& Repertoire)
{
    platform::SynchroniserRepertoire(QFile::decodeName(Repertoire));
}

bool EcrireImage(platform::FichierVerrouille& Fichier, const std::vector<std::uint8_t>& Image)
{
    const auto Taille = static_cast<std::int64_t>(Image.size());
    return Fichier.Ecrire(Image.data(), Taille) == Taille && Fichier.Synchroniser();
}

bool EstTransactionOuverte()
{
    return FluxReseau.Flux != nullptr;
}

platform::FichierVerrouille::Resultat OuvrirFichier(bool Attendre, bool& RechercheRefusee)
{
    RechercheRefusee = false;
    switch (PresenceFichierReseau()) {
    case TypePresence::Absent:
        return platform::FichierVerrouille::Resultat::Absent;
    case TypePresence::Inconnue:
        ErreurFlux = errno;
        RechercheRefusee = true;
        return platform::FichierVerrouille::Resultat::Refuse;
    case TypePresence::Present:
        break;
    }
    return OuvrirFluxAttente(NomFichierReseau, ModeFichierReseau, 1, Attendre, FluxReseau, AttenteFichierReseau);
}

TypeLecture LireFichier()
{
    if (!EstTransactionOuverte())
        return TypeLecture::Echec;
    platform::FichierVerrouille& Fichier = *FluxReseau.Flux;

    // A write-back stopped half way is undone before anyone reads it; one
    // that cannot be undone leaves nothing worth reading.
    if (RejouerJournal(Fichier) == TypeReprise::Echec)
        return TypeLecture::Reprise;
    // Looking for a journal that is not there leaves ENOENT behind, which
    // a read stopped short without an error of its own must not pass on.
    errno = 0;

    // What the file holds is its size on disk, which nobody changes while we
    // hold the lock; a read that brings back less than that was cut short.
    const std::int64_t Taille = Fichier.Taille();
    if (Taille < 0 || Fichier.Positionner(0, platform::FichierVerrouille::Origine::Debut) != 0)
        return TypeLecture::Echec;
    SurDisque.Taille = Taille;
    OctetsConnus = 0;
    ClesDisque().Codes.Nombre = 0;
    ClesDisque().Idents.Nombre = 0;
    if (Taille < TailleEntete)
        return TypeLecture::TropCourt;
    std::vector<std::uint8_t>& Octets = TamponDisque();
    if (Octets.size() < static_cast<std::size_t>(TailleEntete))
        Octets.resize(static_cast<std::size_t>(TailleEntete));
    if (Fichier.Lire(Octets.data(), TailleEntete) != TailleEntete)
        return TypeLecture::Echec;
    TypeEntete Lu;
    std::memcpy(&Lu, Octets.data(), sizeof Lu);

    // Only what the counts announce is read: the bytes behind are a stale
    // tail of an earlier, longer content.
    const std::int64_t Annonce =
        TailleUtilisateur * Lu.NbUtilisateurs + TailleConnexion * std::int64_t{Lu.NbConnexions};
    const std::int64_t ALire = std::min(Taille - TailleEntete, Annonce);
    const auto Fin = static_cast<std::size_t>(TailleEntete + ALire);
    if (Octets.size() < Fin)
        Octets.resize(Fin);
    if (Fichier.Lire(Octets.data() + TailleEntete, ALire) != ALire)
        return TypeLecture::Echec;
    OctetsConnus = Fin;
    NoterCles(Octets.data(), static_cast<std::int64_t>(Fin), Lu.NbUtilisateurs, Lu.NbConnexions, 0, 0);

    LectureReseau Lecture{std::span<const std::uint8_t>(Octets.data() + TailleEntete, static_cast<std::size_t>(ALire)),
                          0};
    if (!LireUtilisateurs(Lecture, Lu.NbUtilisateurs))
        return TypeLecture::Endommage;
    LireConnexions(Lecture, Lu.NbConnexions);
    Entete = Lu;
    SurDisque.NbUtilisateurs = Lu.NbUtilisateurs;
    SurDisque.NbConnexions = Lu.NbConnexions;
    return TypeLecture::Lu;
}

} // namespace reseau

// ---------------------------------------------------------------------------
// The control file.

using namespace reseau;

TypePresence reseau::PresenceFichierReseau()
{
    // The name itself, not what a link there points to: a link, dangling or
    // not, is a name taken, which the opening then refuses; it is neither a
    // missing file nor a place to create one through. A lookup that failed
    // for another reason says nothing of the name: taken for absent, it
    // would be told as a missing file, or created anew over one that is
    // there.
    struct stat Etat {};
    if (platform::EtatDuNom(NomFichierReseau, Etat) == 0)
        return TypePresence::Present;
    return errno == ENOENT || errno == ENOTDIR ? TypePresence::Absent : TypePresence::Inconnue;
}

bool OuvrirFichierReseau(bool Attendre)
{
    bool RechercheRefusee = false;
    return OuvrirFichier(Attendre, RechercheRefusee) == platform::FichierVerrouille::Resultat::Ouvert;
}

void FermerFichierReseau()
{
    FermerFlux(FluxReseau);
}

bool LireFichierReseau()
{
    return LireFichier() == TypeLecture::Lu;
}

bool EcrireFichierReseau()
{
    if (TableUtilisateurs == nullptr)
        return true;
    if (!EstTransactionOuverte())
        return false;
    const std::vector<std::uint8_t>& Image = ImageFichierReseau();
    platform::FichierVerrouille& Fichier = *FluxReseau.Flux;
    const auto Taille = static_cast<std::int64_t>(Image.size());

    const bool Journal = DeplaceDesRecords(Image);
    if (Journal && !EcrireJournal(Fichier))
        return false;
    if (!EcrireEnPlace(Fichier, Image) || (Journal && !ValiderJournal())) {
        // The old file comes back at once, so that this transaction's
        // failure leaves it as it was; when even that fails, the journal
        // stays for the next opening.
        if (Journal) {
            // The cause told is the write's, not what the playback met.
            const int Erreur = errno;
            const TypeEchecReseau Cause = EchecJournal;
            RejouerJournal(Fichier);
            errno = Erreur;
            EchecJournal = Cause;
        }
        return false;
    }
    // The keys the old counts cover stayed where they were unless the
    // journal was needed; the records behind them are new.
    TypeEntete Nouvelle;
    std::memcpy(&Nouvelle, Image.data(), sizeof Nouvelle);
    NoterCles(Image.data(), Taille, Nouvelle.NbUtilisateurs, Nouvelle.NbConnexions,
              Journal ? 0 : SurDisque.NbUtilisateurs, Journal ? 0 : SurDisque.NbConnexions);
    SurDisque = {std::max(SurDisque.Taille, Taille), Nouvelle.NbUtilisateurs, Nouvelle.NbConnexions};
    // The bytes read are no longer what the file holds; a journal made
    // before the next reading takes them from the file.
    OctetsConnus = 0;
    return true;
}

void PreparerEntete()
{
    Entete.VersionFichier = 2;
    Entete.SousVersionFichier = 2;
    // The tables refuse a record beyond what 16 bits count.
    Entete.NbUtilisateurs = static_cast<std::uint16_t>(std::min(NombreRecords(TableUtilisateurs), MaxEnregistrements));
    Entete.NbConnexions = static_cast<std::uint16_t>(std::min(NombreRecords(TableConnexions), MaxEnregistrements));
    Entete.RevisionFichier = 3;
}

} // namespace orvane
