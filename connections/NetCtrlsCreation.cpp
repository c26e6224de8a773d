// The creation of an absent control file, whole from its first instant.

#include "connections/NetCtrls.h"
#include "connections/NetCtrlsInterne.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <limits>
#include <memory>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

TypeLien LienFichier = ::link;

namespace {

using namespace reseau;

// A journal beside a file that is not there any more belongs to a content
// that somebody removed: played back over the new file, it would bring it
// back. It goes while the new file is still ours alone; one that cannot go
// fails the creation, with its cause in ErreurReseau and EchecJournal.
bool OublierJournal()
{
    if (platform::SupprimerFichier(NomJournal()) || errno == ENOENT)
        return true;
    ErreurReseau = errno;
    EchecJournal = TypeEchecReseau::JournalSuppression;
    return false;
}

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
        if (!OublierJournal()) {
            Creation.fichier->SupprimerNom(NomFichierReseau);
            return TypeCreation::Echec;
        }
        return TypeCreation::Creee;
    }
    ErreurReseau = EAGAIN;
    return TypeCreation::Echec;
}

// The process number of a name "<prefix><pid>.<n>", or 0 when the name is
// not exactly that.
pid_t ProcessusDuNom(const QString& Nom, const QString& Prefixe)
{
    if (!Nom.startsWith(Prefixe))
        return 0;
    const QStringList Parties = Nom.mid(Prefixe.size()).split(QLatin1Char('.'));
    if (Parties.size() != 2)
        return 0;
    for (const QString& Partie : Parties) {
        if (Partie.isEmpty() || Partie.size() > 10)
            return 0;
        for (const QChar C : Partie)
            if (C < QLatin1Char('0') || C > QLatin1Char('9'))
                return 0;
    }
    const qlonglong Numero = Parties[0].toLongLong();
    return Numero > 0 && Numero <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(Numero) : 0;
}

} // namespace

void NettoyerCreationsAbandonnees()
{
    using platform::FichierVerrouille;
    if (NomFichierReseau.isEmpty())
        return;
    const QFileInfo Fichier(NomFichierReseau);
    const QString Prefixe = Fichier.fileName() + QStringLiteral(".creation.");
    const QDir Repertoire = Fichier.absoluteDir();
    const QStringList Noms =
        Repertoire.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& Nom : Noms) {
        const pid_t Processus = ProcessusDuNom(Nom, Prefixe);
        if (Processus == 0 || Processus == ::getpid())
            continue;
        const QString Chemin = Repertoire.filePath(Nom);
        struct stat Etat {};
        if (::lstat(QFile::encodeName(Chemin).constData(), &Etat) != 0 || !S_ISREG(Etat.st_mode))
            continue;
        if (::kill(Processus, 0) == 0 || errno != ESRCH)
            continue;
        // The number may be a process of another machine of the share, at
        // work on it right now: its creation holds the file locked.
        FichierVerrouille::Ouverture Ouverture =
            FichierVerrouille::Ouvrir(Chemin, FichierVerrouille::Acces::LectureEcriture,
                                      FichierVerrouille::Partage::Exclusif);
        if (Ouverture.resultat == FichierVerrouille::Resultat::Ouvert)
            Ouverture.fichier->SupprimerNom(Chemin);
    }
}

TypeCreation CreerFichierReseau()
{
    using platform::FichierVerrouille;
    if (NomFichierReseau.isEmpty()) {
        ErreurReseau = ENOENT;
        return TypeCreation::Echec;
    }
    switch (PresenceFichierReseau()) {
    case TypePresence::Present:
        return TypeCreation::Existante;
    case TypePresence::Inconnue:
        ErreurReseau = errno;
        return TypeCreation::Echec;
    case TypePresence::Absent:
        break;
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
    } else if (!OublierJournal()) {
        // Left there, the new file would get the removed one's content at
        // the next opening; gone, the next start finds no file and tries
        // again. It is still held by our lock on the temporary.
        Fichier->SupprimerNom(NomFichierReseau);
        Resultat = TypeCreation::Echec;
    }
    Fichier->SupprimerNom(Temporaire);
    Fichier.reset();
    if (Resultat == TypeCreation::Creee)
        SynchroniserRepertoire(QFile::encodeName(QFileInfo(NomFichierReseau).absolutePath()));
    return Resultat;
}

} // namespace orvane
