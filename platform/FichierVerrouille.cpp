#include "platform/FichierVerrouille.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/SansInterruption.h"

// What the share lock guarantees, and where it stops.
//
// The server and the workstations exclude one another only by the exclusive
// opening of the shared file; on Windows the file system refuses the second
// open. POSIX has no share modes, so every opener of the file here takes a
// lock over the whole file right after open(): a write lock for an exclusive
// opener, a read lock for a sharing one, always with F_OFD_SETLK, which never
// waits. Callers that want to wait retry, so that a program that hangs while
// holding the file cannot hang us with it.
//
// Why open-file-description locks and not the classic fcntl (F_SETLK) locks:
// classic locks belong to the process, so two opens of the same file in one
// process never conflict, and closing ANY descriptor of the file silently
// drops every lock the process holds on it, even one taken through another
// descriptor (a library that merely stats-and-closes the file would unlock us).
// An OFD lock belongs to the open file description: two opens in one process
// conflict exactly as two processes do, and the lock goes only when the last
// descriptor of that description closes. flock() would also be per
// description, but on NFS Linux emulates it with byte-range locks and on some
// other network file systems it is local to the client, which is worse than
// useless for a file shared over the network.
//
// Local file systems (ext4, xfs, btrfs, tmpfs): the lock is exact and atomic;
// it dies with the process, so a crashed holder never leaves the file locked.
//
// NFS: OFD locks travel to the server through the NLM protocol (v3) or the
// protocol itself (v4) like any POSIX lock, so clients on different machines
// exclude one another, provided the lock service runs on both sides. Without
// it the kernel answers ENOLCK (or, with the "nolock" mount option, keeps the
// lock local to the client, and then nothing excludes two machines: nothing
// we can detect). We treat ENOLCK as a refusal rather than run unlocked. After
// a client crash the server may keep its lock until its lease or grace period
// ends; openers see the file busy until then.
//
// SMB/CIFS: the Linux client maps the lock onto a byte-range lock on the
// Windows server, which Windows programs honour; with "nobrl" it stays local.
//
// The lock is advisory: it keeps out only programs that lock too. Every program
// that opens the control file goes through this open.

namespace orvane::platform {

namespace {

int DrapeauxOuverture(FichierVerrouille::Acces acces)
{
    switch (acces) {
    case FichierVerrouille::Acces::Lecture: return O_RDONLY;
    case FichierVerrouille::Acces::Ecriture: return O_WRONLY;
    case FichierVerrouille::Acces::LectureEcriture: return O_RDWR;
    }
    return O_RDONLY;
}

// A write lock needs a descriptor open for writing and a read lock one open for
// reading; a read-only exclusive opener therefore takes a read lock, which still
// keeps out every opener that writes. A write-only sharing opener cannot take a
// read lock and takes none.
short TypeVerrou(FichierVerrouille::Acces acces, FichierVerrouille::Partage partage)
{
    const bool peutLire = acces != FichierVerrouille::Acces::Ecriture;
    const bool peutEcrire = acces != FichierVerrouille::Acces::Lecture;
    if (partage == FichierVerrouille::Partage::Exclusif)
        return peutEcrire ? F_WRLCK : F_RDLCK;
    return peutLire ? F_RDLCK : F_UNLCK;
}

FichierVerrouille::Resultat ResultatOuverture(int erreur)
{
    switch (erreur) {
    case ENOENT:
    case ENOTDIR:
        return FichierVerrouille::Resultat::Absent;
    // With O_NOFOLLOW, ELOOP is the symbolic link at the end of the path;
    // ENXIO a FIFO without reader or a socket; EISDIR a directory opened
    // for writing.
    case ELOOP:
    case ENXIO:
    case EISDIR:
        return FichierVerrouille::Resultat::PasUnFichierOrdinaire;
    default:
        return FichierVerrouille::Resultat::Refuse;
    }
}

FichierVerrouille::Resultat ResultatVerrou(int erreur)
{
    // EAGAIN and EACCES both mean "a conflicting lock is held" for F_OFD_SETLK.
    if (erreur == EAGAIN || erreur == EACCES)
        return FichierVerrouille::Resultat::Occupe;
    return FichierVerrouille::Resultat::Refuse;
}

int OuvrirSysteme(const char* nom, int drapeaux, mode_t mode)
{
    return ::open(nom, drapeaux, mode);
}

int EtatSysteme(const char* nom, struct stat* etat)
{
    return ::lstat(nom, etat);
}

AppelsSysteme& appelsCourants()
{
    static AppelsSysteme appels{::read, ::write, ::fsync, ::ftruncate, ::unlink, OuvrirSysteme, EtatSysteme};
    return appels;
}

// 0, or the errno of the refusal. F_UNLCK gives back whatever was held.
int PoserVerrou(int descripteur, short type)
{
    struct flock verrou {};
    verrou.l_type = type;
    verrou.l_whence = SEEK_SET;
    verrou.l_start = 0;
    verrou.l_len = 0; // to the end of the file, however long it grows
    return ::fcntl(descripteur, F_OFD_SETLK, &verrou) == 0 ? 0 : errno;
}

} // namespace

AppelsSysteme RemplacerAppelsSysteme(AppelsSysteme appels)
{
    if (!appels.lire)
        appels.lire = ::read;
    if (!appels.ecrire)
        appels.ecrire = ::write;
    if (!appels.synchroniser)
        appels.synchroniser = ::fsync;
    if (!appels.tronquer)
        appels.tronquer = ::ftruncate;
    if (!appels.supprimer)
        appels.supprimer = ::unlink;
    if (!appels.ouvrir)
        appels.ouvrir = OuvrirSysteme;
    if (!appels.etat)
        appels.etat = EtatSysteme;
    AppelsSysteme precedents = std::move(appelsCourants());
    appelsCourants() = std::move(appels);
    return precedents;
}

FichierVerrouille::Ouverture FichierVerrouille::Ouvrir(const QString& chemin, Acces acces, Partage partage)
{
    return OuvrirAvec(chemin, acces, partage, Creation::Aucune);
}

FichierVerrouille::Ouverture FichierVerrouille::Creer(const QString& chemin, Acces acces, Partage partage)
{
    return OuvrirAvec(chemin, acces, partage, Creation::Vider);
}

FichierVerrouille::Ouverture FichierVerrouille::CreerNouveau(const QString& chemin, Acces acces, Partage partage)
{
    return OuvrirAvec(chemin, acces, partage, Creation::Nouveau);
}

FichierVerrouille::Ouverture FichierVerrouille::OuvrirFichierOrdinaire(const QByteArray& nom, int drapeaux,
                                                                       Acces acces)
{
    // O_NONBLOCK only for the open itself: a FIFO or a device named like our
    // file must be refused at once, not wait for a peer or a carrier.
    const int descripteur = SansInterruption([&] {
        return appelsCourants().ouvrir(nom.constData(), drapeaux | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK,
                                       0666);
    });
    if (descripteur < 0) {
        const int erreur = errno;
        return {ResultatOuverture(erreur), erreur, nullptr};
    }
    std::unique_ptr<FichierVerrouille> fichier(new FichierVerrouille(descripteur, acces));
    struct stat etat {};
    if (::fstat(descripteur, &etat) != 0) {
        const int erreur = errno;
        return {Resultat::Refuse, erreur, nullptr};
    }
    if (!S_ISREG(etat.st_mode))
        return {Resultat::PasUnFichierOrdinaire, S_ISDIR(etat.st_mode) ? EISDIR : EINVAL, nullptr};
    const int etatDescripteur = ::fcntl(descripteur, F_GETFL);
    if (etatDescripteur < 0 || ::fcntl(descripteur, F_SETFL, etatDescripteur & ~O_NONBLOCK) != 0) {
        const int erreur = errno;
        return {Resultat::Refuse, erreur, nullptr};
    }
    return {Resultat::Ouvert, 0, std::move(fichier)};
}

FichierVerrouille::Ouverture FichierVerrouille::OuvrirAvec(const QString& chemin, Acces acces, Partage partage,
                                                           Creation creation)
{
    if (creation != Creation::Aucune && acces == Acces::Lecture)
        return {Resultat::Refuse, EBADF, nullptr};
    const QByteArray nom = QFile::encodeName(chemin);
    if (nom.isEmpty())
        return {Resultat::Absent, ENOENT, nullptr};

    // Never O_TRUNC: that would empty the file before we know whether somebody
    // else holds it. Creation truncates below, once the lock is ours.
    const bool vider = creation == Creation::Vider;
    int drapeaux = DrapeauxOuverture(acces);
    if (vider)
        drapeaux |= O_CREAT;
    else if (creation == Creation::Nouveau)
        drapeaux |= O_CREAT | O_EXCL;
    Ouverture ouverture = OuvrirFichierOrdinaire(nom, drapeaux, acces);
    if (ouverture.resultat != Resultat::Ouvert)
        return ouverture;
    std::unique_ptr<FichierVerrouille> fichier = std::move(ouverture.fichier);
    const int descripteur = fichier->descripteur_;

    // Emptying the file needs it to ourselves, whatever share is asked for:
    // the write lock is held until the truncation is done, then exchanged
    // for the one asked (a conversion to a weaker lock, which never waits).
    const short type = TypeVerrou(acces, partage);
    const short typeInitial = vider ? F_WRLCK : type;
    if (typeInitial != F_UNLCK) {
        if (const int erreur = PoserVerrou(descripteur, typeInitial)) {
            // Nobody relies on a file we have just made and never written.
            if (creation == Creation::Nouveau)
                fichier->SupprimerNom(chemin);
            return {ResultatVerrou(erreur), erreur, nullptr};
        }
    }
    if (vider) {
        if (!fichier->Tronquer(0)) {
            const int erreur = errno;
            return {Resultat::Refuse, erreur, nullptr};
        }
        if (type != typeInitial) {
            if (const int erreur = PoserVerrou(descripteur, type))
                return {Resultat::Refuse, erreur, nullptr};
        }
    }
    return {Resultat::Ouvert, 0, std::move(fichier)};
}

FichierVerrouille::~FichierVerrouille()
{
    // The lock goes with the last descriptor of the description: this one.
    ::close(descripteur_);
}

std::int64_t FichierVerrouille::Lire(void* tampon, std::int64_t nombre)
{
    auto* octets = static_cast<char*>(tampon);
    std::int64_t lus = 0;
    while (lus < nombre) {
        const ssize_t n = SansInterruption(
            [&] { return appelsCourants().lire(descripteur_, octets + lus, static_cast<size_t>(nombre - lus)); });
        if (n <= 0)
            break;
        lus += n;
    }
    return lus;
}

std::int64_t FichierVerrouille::Ecrire(const void* tampon, std::int64_t nombre)
{
    const auto* octets = static_cast<const char*>(tampon);
    std::int64_t ecrits = 0;
    while (ecrits < nombre) {
        const ssize_t n = SansInterruption([&] {
            return appelsCourants().ecrire(descripteur_, octets + ecrits, static_cast<size_t>(nombre - ecrits));
        });
        if (n <= 0)
            break;
        ecrits += n;
    }
    return ecrits;
}

std::int64_t FichierVerrouille::Positionner(std::int64_t decalage, Origine origine)
{
    int depuis = SEEK_SET;
    if (origine == Origine::Courante)
        depuis = SEEK_CUR;
    else if (origine == Origine::Fin)
        depuis = SEEK_END;
    const off_t position = ::lseek(descripteur_, static_cast<off_t>(decalage), depuis);
    return position < 0 ? -1 : static_cast<std::int64_t>(position);
}

std::int64_t FichierVerrouille::Position() const
{
    const off_t position = ::lseek(descripteur_, 0, SEEK_CUR);
    return position < 0 ? -1 : static_cast<std::int64_t>(position);
}

std::int64_t FichierVerrouille::Taille() const
{
    struct stat etat {};
    if (::fstat(descripteur_, &etat) != 0)
        return -1;
    return static_cast<std::int64_t>(etat.st_size);
}

bool FichierVerrouille::Synchroniser()
{
    return SansInterruption([&] { return appelsCourants().synchroniser(descripteur_); }) == 0;
}

bool FichierVerrouille::PrendreDroits(const FichierVerrouille& modele)
{
    struct stat etat {};
    return ::fstat(modele.descripteur_, &etat) == 0 && ::fchmod(descripteur_, etat.st_mode & 0777) == 0;
}

bool FichierVerrouille::Tronquer(std::int64_t taille)
{
    if (taille < 0)
        return false;
    return SansInterruption([&] { return appelsCourants().tronquer(descripteur_, static_cast<off_t>(taille)); }) == 0;
}

bool FichierVerrouille::SupprimerNom(const QString& chemin) const
{
    const QByteArray nom = QFile::encodeName(chemin);
    struct stat mien {};
    struct stat nomme {};
    if (nom.isEmpty() || ::fstat(descripteur_, &mien) != 0 || ::lstat(nom.constData(), &nomme) != 0)
        return false;
    if (mien.st_dev != nomme.st_dev || mien.st_ino != nomme.st_ino)
        return false;
    return appelsCourants().supprimer(nom.constData()) == 0;
}

FichierVerrouille::Ouverture FichierVerrouille::OuvrirSansVerrou(const QString& chemin)
{
    const QByteArray nom = QFile::encodeName(chemin);
    if (nom.isEmpty())
        return {Resultat::Absent, ENOENT, nullptr};
    return OuvrirFichierOrdinaire(nom, O_RDONLY, Acces::Lecture);
}

bool SupprimerFichier(const QString& chemin)
{
    const QByteArray nom = QFile::encodeName(chemin);
    return !nom.isEmpty() && appelsCourants().supprimer(nom.constData()) == 0;
}

int EtatDuNom(const QString& chemin, struct stat& etat)
{
    const QByteArray nom = QFile::encodeName(chemin);
    if (nom.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    return appelsCourants().etat(nom.constData(), &etat);
}

bool SynchroniserRepertoire(const QString& repertoire)
{
    const QByteArray nom = QFile::encodeName(repertoire);
    const int descripteur =
        SansInterruption([&] { return ::open(nom.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (descripteur < 0)
        return false;
    const bool synchronise = SansInterruption([&] { return appelsCourants().synchroniser(descripteur); }) == 0;
    const int erreur = errno;
    ::close(descripteur);
    errno = erreur;
    return synchronise;
}

} // namespace orvane::platform
