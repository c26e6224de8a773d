// The creation of an absent control file, whole from its first instant.

#include "connections/NetCtrls.h"
#include "connections/NetCtrlsInterne.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <memory>
#include <vector>

#include <unistd.h>

namespace orvane {

TypeLien LienFichier = ::link;

namespace {

using namespace reseau;

// File systems without hard links (FAT, some network shares): an exclusive
// create keeps an existing file safe. The lock is taken before the first
// byte, so a workstation that finds the file waits until it is whole instead
// of reading it empty or half written; a file that cannot be written whole is
// removed, or every later start would fail on it.
TypeCreation CreerSansLien(const std::vector<std::uint8_t>& Image)
{
    using platform::FichierVerrouille;
    // Another opener that takes the new file in the instant before our lock
    // gets it empty and gives it up; the file is gone again and the name is
    // free for the next try.
    for (int Essai = 0; Essai < 3; ++Essai) {
        FichierVerrouille::Ouverture Creation = FichierVerrouille::CreerNouveau(
            NomFichierReseau, FichierVerrouille::Acces::LectureEcriture, FichierVerrouille::Partage::Exclusif);
        if (Creation.resultat == FichierVerrouille::Resultat::Occupe)
            continue;
        if (Creation.resultat != FichierVerrouille::Resultat::Ouvert) {
            ErreurReseau = Creation.erreur;
            return Creation.erreur == EEXIST ? TypeCreation::Existante : TypeCreation::Echec;
        }
        errno = 0;
        if (!EcrireImage(*Creation.fichier, Image)) {
            ErreurReseau = errno;
            Creation.fichier->SupprimerNom(NomFichierReseau);
            return TypeCreation::Echec;
        }
        return TypeCreation::Creee;
    }
    ErreurReseau = EAGAIN;
    return TypeCreation::Echec;
}

} // namespace

TypeCreation CreerFichierReseau()
{
    using platform::FichierVerrouille;
    if (FichierReseauExiste())
        return TypeCreation::Existante;
    if (NomFichierReseau.isEmpty()) {
        ErreurReseau = ENOENT;
        return TypeCreation::Echec;
    }

    const std::vector<std::uint8_t>& Image = ImageFichierReseau();

    // A name of our own beside the file; a name that is already taken,
    // whoever holds it, is passed over.
    QString Temporaire;
    std::unique_ptr<FichierVerrouille> Fichier;
    for (int Essai = 0; Essai < 100 && !Fichier; ++Essai) {
        Temporaire = NomFichierReseau + QStringLiteral(".creation.") + QString::number(::getpid()) +
                     QLatin1Char('.') + QString::number(Essai);
        FichierVerrouille::Ouverture Creation = FichierVerrouille::CreerNouveau(
            Temporaire, FichierVerrouille::Acces::LectureEcriture, FichierVerrouille::Partage::Exclusif);
        if (Creation.resultat == FichierVerrouille::Resultat::Ouvert) {
            Fichier = std::move(Creation.fichier);
        } else if (Creation.erreur != EEXIST && Creation.resultat != FichierVerrouille::Resultat::Occupe) {
            ErreurReseau = Creation.erreur;
            return TypeCreation::Echec;
        }
    }
    if (!Fichier) {
        ErreurReseau = EEXIST;
        return TypeCreation::Echec;
    }
    errno = 0;
    if (!EcrireImage(*Fichier, Image)) {
        ErreurReseau = errno;
        Fichier->SupprimerNom(Temporaire);
        return TypeCreation::Echec;
    }

    // link() never replaces an existing name, and is atomic on NFS as well.
    const QByteArray Chemin = QFile::encodeName(NomFichierReseau);
    TypeCreation Resultat = TypeCreation::Creee;
    if (LienFichier(QFile::encodeName(Temporaire).constData(), Chemin.constData()) != 0) {
        const int Erreur = errno;
        if (Erreur == EEXIST) {
            Resultat = TypeCreation::Existante;
        } else if (Erreur == EPERM || Erreur == ENOTSUP || Erreur == EOPNOTSUPP || Erreur == ENOSYS) {
            Resultat = CreerSansLien(Image);
        } else {
            ErreurReseau = Erreur;
            Resultat = TypeCreation::Echec;
        }
    }
    Fichier->SupprimerNom(Temporaire);
    Fichier.reset();
    if (Resultat == TypeCreation::Creee)
        SynchroniserRepertoire(QFile::encodeName(QFileInfo(NomFichierReseau).absolutePath()));
    return Resultat;
}

} // namespace orvane
