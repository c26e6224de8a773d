#pragma once

#include <cstdint>
#include <memory>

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
// retrying (Occupe) or final (Absent, Refuse).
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
        Refuse,  // access denied, not a regular file, locks unsupported, ...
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

    // Waits until what was written is on stable storage (fsync); false when
    // the system could not promise it.
    bool Synchroniser();

    Acces ModeAcces() const { return acces_; }

private:
    FichierVerrouille(int descripteur, Acces acces) : descripteur_(descripteur), acces_(acces) {}
    static Ouverture OuvrirAvec(const QString& chemin, Acces acces, Partage partage, bool creer);

    int descripteur_;
    Acces acces_;
};

} // namespace orvane::platform
