#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <sys/types.h>

#include <QByteArray>
#include <QString>

namespace orvane::platform {

// A file opened with an access mode and a share mode, the way the workstations
// and the server share their control file: an exclusive opener keeps every
// other opener out, in this process as in any other, for as long as it holds
// the file open. Closing (destroying the object) releases the file.
//
// The share mode is an open-file-description lock (fcntl F_OFD_SETLK) over the
// whole file, taken without waiting; see FichierVerrouille.cpp for exactly what
// it does and does not guarantee. Opening reports whether a failure is worth
// retrying (Occupe) or final (Absent, PasUnFichierOrdinaire, Refuse).
//
// Only a regular file is ever opened, and never through a symbolic link: a
// name shared with other users must not lead our writes to some other file
// (a link), nor hang the opening (a FIFO, a device).
class FichierVerrouille {
public:
    enum class Acces { Lecture, Ecriture, LectureEcriture };

    // Exclusif: no other opener of the file at all.
    // Partage: other Partage openers welcome, Exclusif openers kept out.
    enum class Partage { Exclusif, Partage };

    enum class Resultat {
        Ouvert,  // the file is open and its share lock held
        Occupe,  // another opener holds a lock that conflicts with ours
        Absent,  // no such file (or a directory of its path is missing)
        PasUnFichierOrdinaire, // a symbolic link, a directory, a FIFO, a device, a socket
        Refuse,  // access denied, read-only file system, locks unsupported, ...
    };

    enum class Origine { Debut = 0, Courante = 1, Fin = 2 };

    struct Ouverture {
        Resultat resultat = Resultat::Refuse;
        int erreur = 0;  // errno of the failure, 0 when opened
        std::unique_ptr<FichierVerrouille> fichier;
    };

    // Opens an existing file; never creates one.
    static Ouverture Ouvrir(const QString& chemin, Acces acces, Partage partage);

    // Creates the file when absent, or empties it when it exists, but only
    // while no other opener holds it, whatever the share asked for: a file
    // that another opener holds is left whole and reported Occupe. The access
    // must allow writing.
    static Ouverture Creer(const QString& chemin, Acces acces, Partage partage);

    // Creates a file that does not exist yet (never through a symbolic link)
    // and holds it with the share asked for before anything is written to
    // it. A name already taken is left alone and reported Refuse with
    // EEXIST. Should another opener take the new, empty file in the instant
    // before our lock, the file is removed again and reported Occupe: the
    // name is then free for another try. The access must allow writing.
    static Ouverture CreerNouveau(const QString& chemin, Acces acces, Partage partage);

    ~FichierVerrouille();
    FichierVerrouille(const FichierVerrouille&) = delete;
    FichierVerrouille& operator=(const FichierVerrouille&) = delete;

    // Byte counts moved; a short count means end of file or an error.
    std::int64_t Lire(void* tampon, std::int64_t nombre);
    std::int64_t Ecrire(const void* tampon, std::int64_t nombre);

    // New position from the start of the file, or -1 when the seek failed
    // (the position is then unchanged).
    std::int64_t Positionner(std::int64_t decalage, Origine origine);

    std::int64_t Position() const;
    std::int64_t Taille() const;
    bool Tronquer(std::int64_t taille);

    // Removes the name chemin when it still names this very file, and only
    // then: another program may have put a file of its own there meanwhile.
    bool SupprimerNom(const QString& chemin) const;

    // Opens an existing file for reading without a share lock of its own,
    // for a file that only the holder of another file's lock reads (a
    // journal beside it). Never through a symbolic link and never waiting on
    // a pipe: anything but a regular file is PasUnFichierOrdinaire.
    static Ouverture OuvrirSansVerrou(const QString& chemin);

    // Waits until what was written is on stable storage (fsync); false when
    // the system could not promise it.
    bool Synchroniser();

    // Gives this file the permission bits of modele, whatever the umask took
    // from them at the creation; false when the system refuses.
    bool PrendreDroits(const FichierVerrouille& modele);

    Acces ModeAcces() const { return acces_; }

private:
    enum class Creation { Aucune, Vider, Nouveau };

    FichierVerrouille(int descripteur, Acces acces) : descripteur_(descripteur), acces_(acces) {}
    static Ouverture OuvrirAvec(const QString& chemin, Acces acces, Partage partage, Creation creation);
    // open() with drapeaux, never through a symbolic link nor waiting on a
    // FIFO or a device, and only for a regular file; no lock taken.
    static Ouverture OuvrirFichierOrdinaire(const QByteArray& nom, int drapeaux, Acces acces);

    int descripteur_;
    Acces acces_;
};

// The system calls through which every FichierVerrouille opens, reads,
// writes, flushes, truncates and removes a name, through which a directory
// is flushed, and through which EtatDuNom looks a name up. Tests put their
// own in place to cut a read or a write short, make a call fail as a network
// share, a full disk or a file of another owner can, or stop the process at
// any of them; an empty member stands for the system's own call.
struct AppelsSysteme {
    std::function<ssize_t(int descripteur, void* tampon, size_t nombre)> lire;
    std::function<ssize_t(int descripteur, const void* tampon, size_t nombre)> ecrire;
    std::function<int(int descripteur)> synchroniser;
    std::function<int(int descripteur, off_t taille)> tronquer = {};
    std::function<int(const char* nom)> supprimer = {};
    std::function<int(const char* nom, int drapeaux, mode_t mode)> ouvrir = {};
    std::function<int(const char* nom, struct stat* etat)> etat = {};
};

// Puts appels in place and gives back the ones it replaces.
AppelsSysteme RemplacerAppelsSysteme(AppelsSysteme appels);

// Removes the name, whatever it names but a directory.
bool SupprimerFichier(const QString& chemin);

// lstat() of the name itself, never of what a link there points to: 0, or
// -1 with errno.
int EtatDuNom(const QString& chemin, struct stat& etat);

// Flushes the directory's entries (new names, removed names) to stable
// storage. False with errno when the system could not promise it; some file
// systems cannot flush a directory at all (EINVAL).
bool SynchroniserRepertoire(const QString& repertoire);

} // namespace orvane::platform
