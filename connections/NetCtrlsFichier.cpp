// The control file: the text of its records, its image, its opening,
// reading and write-back.

#include "connections/NetCtrls.h"
#include "connections/NetCtrlsInterne.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/TableInd.h"
#include "connections/Netuser.h"
#include "platform/SansInterruption.h"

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
// the static objects have gone.
std::vector<std::uint8_t>& TamponLecture()
{
    static auto& Tampon = *new std::vector<std::uint8_t>;
    return Tampon;
}

} // namespace

const std::vector<std::uint8_t>& ImageFichierReseau()
{
    if (SurEcrireEntete)
        SurEcrireEntete();
    static auto& Image = *new std::vector<std::uint8_t>;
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
    const int Descripteur = platform::SansInterruption(
        [&] { return ::open(Repertoire.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (Descripteur >= 0) {
        platform::SansInterruption([&] { return ::fsync(Descripteur); });
        ::close(Descripteur);
    }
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

platform::FichierVerrouille::Resultat OuvrirFichier(bool Attendre)
{
    if (!FichierReseauExiste())
        return platform::FichierVerrouille::Resultat::Absent;
    return OuvrirFluxAttente(NomFichierReseau, ModeFichierReseau, 1, Attendre, FluxReseau, AttenteFichierReseau);
}

TypeLecture LireFichier()
{
    if (!EstTransactionOuverte())
        return TypeLecture::Echec;
    platform::FichierVerrouille& Fichier = *FluxReseau.Flux;

    // What the file holds is its size on disk, which nobody changes while we
    // hold the lock; a read that brings back less than that was cut short.
    const std::int64_t Taille = Fichier.Taille();
    if (Taille < 0 || Fichier.Positionner(0, platform::FichierVerrouille::Origine::Debut) != 0)
        return TypeLecture::Echec;
    SurDisque.Taille = Taille;
    if (Taille < TailleEntete)
        return TypeLecture::TropCourt;
    TypeEntete Lu;
    if (Fichier.Lire(&Lu, TailleEntete) != TailleEntete)
        return TypeLecture::Echec;

    // Only what the counts announce is read: the bytes behind are a stale
    // tail of an earlier, longer content.
    const std::int64_t Annonce =
        TailleUtilisateur * Lu.NbUtilisateurs + TailleConnexion * std::int64_t{Lu.NbConnexions};
    const std::int64_t ALire = std::min(Taille - TailleEntete, Annonce);
    std::vector<std::uint8_t>& Records = TamponLecture();
    if (Records.size() < static_cast<std::size_t>(ALire))
        Records.resize(static_cast<std::size_t>(ALire));
    if (Fichier.Lire(Records.data(), ALire) != ALire)
        return TypeLecture::Echec;

    LectureReseau Lecture{std::span<const std::uint8_t>(Records.data(), static_cast<std::size_t>(ALire)), 0};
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

bool FichierReseauExiste()
{
    // The name itself, not what a link there points to: a link, dangling or
    // not, is a name taken, which the opening then refuses; it is neither a
    // missing file nor a place to create one through.
    struct stat Etat {};
    return !NomFichierReseau.isEmpty() && ::lstat(QFile::encodeName(NomFichierReseau).constData(), &Etat) == 0;
}

bool OuvrirFichierReseau(bool Attendre)
{
    return OuvrirFichier(Attendre) == platform::FichierVerrouille::Resultat::Ouvert;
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

    // The records first, the header last. A connection that moves (one
    // removed before it, a duplicate dropped) only ever moves towards the
    // start of the file, so a write stopped at any record (the program
    // killed, the disk full) leaves the old counts over records that are
    // whole: moved, not yet moved, or both, and a load keeps the first of two
    // equal idents. New records past the old counts stay unread until the
    // header counts them. (Users dropped at a start-up shift the connections
    // by a user's size, which no order of writing can make safe.)
    //
    // Users added in the administration push every connection back by a
    // user's size: overwritten in place, the old counts would fall on
    // records cut in the middle. So a file that grows first gets its new
    // room, written past its present end: when the room cannot be had (the
    // disk full, a size limit), nothing of the old file has been touched.
    const std::int64_t Taille = static_cast<std::int64_t>(Image.size());
    const std::int64_t FinPresente = SurDisque.Taille;
    const std::int64_t Place = std::clamp<std::int64_t>(FinPresente, TailleEntete, Taille);
    if (Place < Taille && (Fichier.Positionner(Place, platform::FichierVerrouille::Origine::Debut) != Place ||
                           Fichier.Ecrire(Image.data() + Place, Taille - Place) != Taille - Place))
        return false;
    const std::int64_t Records = Place - TailleEntete;
    if (Fichier.Positionner(TailleEntete, platform::FichierVerrouille::Origine::Debut) != TailleEntete ||
        Fichier.Ecrire(Image.data() + TailleEntete, Records) != Records)
        return false;
    // The page cache goes to disk in any order: where the counts change, the
    // records are flushed first, so that a power cut cannot leave new counts
    // over old records.
    TypeEntete Nouvelle;
    std::memcpy(&Nouvelle, Image.data(), sizeof Nouvelle);
    const bool ComptesChanges = Nouvelle.NbUtilisateurs != SurDisque.NbUtilisateurs ||
                                Nouvelle.NbConnexions != SurDisque.NbConnexions;
    if (ComptesChanges && !Fichier.Synchroniser())
        return false;
    if (Fichier.Positionner(0, platform::FichierVerrouille::Origine::Debut) != 0 ||
        Fichier.Ecrire(Image.data(), TailleEntete) != TailleEntete || !Fichier.Synchroniser())
        return false;
    SurDisque = {std::max(FinPresente, Taille), Nouvelle.NbUtilisateurs, Nouvelle.NbConnexions};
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
