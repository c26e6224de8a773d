// Why the control file failed, as the operator is told: the kind of failure
// and the system's reason, so that a read-only share is not taken for a
// file that another program holds.

#include "connections/NetCtrls.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace orvane {

int ErreurReseau = 0;

TypeEchecReseau EchecOuverture(platform::FichierVerrouille::Resultat Resultat, int Erreur)
{
    using platform::FichierVerrouille;
    switch (Resultat) {
    case FichierVerrouille::Resultat::Ouvert:
        return TypeEchecReseau::Aucun;
    case FichierVerrouille::Resultat::Occupe:
        return TypeEchecReseau::Occupe;
    case FichierVerrouille::Resultat::Absent:
        return TypeEchecReseau::Absent;
    case FichierVerrouille::Resultat::PasUnFichierOrdinaire:
        return TypeEchecReseau::PasUnFichier;
    case FichierVerrouille::Resultat::Refuse:
        break;
    }
    switch (Erreur) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return TypeEchecReseau::Ecriture;
    default:
        return TypeEchecReseau::Lecture;
    }
}

namespace {

QString NatureDuNom(const QString& Chemin)
{
    struct stat Etat {};
    if (Chemin.isEmpty() || ::lstat(QFile::encodeName(Chemin).constData(), &Etat) != 0)
        return {};
    if (S_ISLNK(Etat.st_mode))
        return QStringLiteral("c'est un lien symbolique");
    if (S_ISDIR(Etat.st_mode))
        return QStringLiteral("c'est un répertoire");
    if (S_ISFIFO(Etat.st_mode))
        return QStringLiteral("c'est un tube nommé (FIFO)");
    if (S_ISCHR(Etat.st_mode) || S_ISBLK(Etat.st_mode))
        return QStringLiteral("c'est un périphérique");
    if (S_ISSOCK(Etat.st_mode))
        return QStringLiteral("c'est une socket");
    return {};
}

} // namespace

QString CauseEchecReseau(TypeEchecReseau Echec, int Erreur, const QString& Chemin)
{
    // These say all there is: the system's "resource temporarily
    // unavailable" of a lock held elsewhere would only blur it.
    if (Echec == TypeEchecReseau::Occupe || Echec == TypeEchecReseau::Endommage ||
        Echec == TypeEchecReseau::TropCourt)
        return {};
    if (Echec == TypeEchecReseau::PasUnFichier) {
        const QString Nature = NatureDuNom(Chemin);
        if (!Nature.isEmpty())
            return Nature;
    }
    if (Erreur != 0)
        return QString::fromLocal8Bit(std::strerror(Erreur));
    // A read or a write that stopped short without an error of the system:
    // a share that gave up, or a file shorter than its size said.
    if (Echec == TypeEchecReseau::Lecture || Echec == TypeEchecReseau::JournalLecture)
        return QStringLiteral("la lecture s'est arrêtée avant la fin du fichier");
    if (Echec == TypeEchecReseau::Ecriture || Echec == TypeEchecReseau::Creation ||
        Echec == TypeEchecReseau::JournalEcriture)
        return QStringLiteral("l'écriture s'est arrêtée avant la fin du fichier");
    return {};
}

bool EstEchecJournal(TypeEchecReseau Echec)
{
    return Echec == TypeEchecReseau::JournalLecture || Echec == TypeEchecReseau::JournalEcriture ||
           Echec == TypeEchecReseau::JournalSuppression;
}

QString CheminJournal(const QString& Chemin)
{
    return Chemin + QStringLiteral("-journal");
}

QString TexteEchecFichier(TypeEchecReseau Echec, const QString& Chemin, const QString& Cause)
{
    QString Etat;
    switch (Echec) {
    case TypeEchecReseau::Aucun:
    case TypeEchecReseau::Installation:
        return {};
    case TypeEchecReseau::Absent: Etat = QStringLiteral("est introuvable"); break;
    case TypeEchecReseau::Occupe: Etat = QStringLiteral("est occupé par un autre programme"); break;
    case TypeEchecReseau::PasUnFichier: Etat = QStringLiteral("n'est pas un fichier ordinaire"); break;
    case TypeEchecReseau::Creation: Etat = QStringLiteral("ne peut pas être créé"); break;
    case TypeEchecReseau::Ecriture: Etat = QStringLiteral("ne peut pas être écrit"); break;
    case TypeEchecReseau::Lecture: Etat = QStringLiteral("ne peut pas être lu"); break;
    case TypeEchecReseau::TropCourt:
        Etat = QStringLiteral("est trop court pour contenir son en-tête : un autre programme est peut-être en train "
                              "de le créer");
        break;
    case TypeEchecReseau::Endommage:
        Etat = QStringLiteral("est endommagé : son en-tête annonce plus d'enregistrements qu'il n'en contient");
        break;
    case TypeEchecReseau::JournalLecture: Etat = QStringLiteral("ne peut pas être lu"); break;
    case TypeEchecReseau::JournalEcriture: Etat = QStringLiteral("ne peut pas être écrit"); break;
    case TypeEchecReseau::JournalSuppression: Etat = QStringLiteral("ne peut pas être supprimé"); break;
    }
    // What the operator has to look at: the journal's name, when it is the
    // cause, shows the file's too.
    QString Texte = EstEchecJournal(Echec)
                        ? QStringLiteral("Le journal « ") + QDir::toNativeSeparators(CheminJournal(Chemin)) +
                              QStringLiteral(" » du fichier de contrôle ") + Etat
                        : QStringLiteral("Le fichier de contrôle « ") + QDir::toNativeSeparators(Chemin) +
                              QStringLiteral(" » ") + Etat;
    if (!Cause.isEmpty())
        Texte += QStringLiteral(" : ") + Cause;
    return Texte + QLatin1Char('.');
}

QString TexteEchecReseau()
{
    return TexteEchecFichier(EchecReseau, NomFichierReseau,
                             CauseEchecReseau(EchecReseau, ErreurReseau, NomFichierReseau));
}

} // namespace orvane
