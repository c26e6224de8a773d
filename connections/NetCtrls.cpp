// The network start-up and the machine ident.

#include "connections/NetCtrls.h"
#include "connections/NetCtrlsInterne.h"

#include <QDate>
#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "base/Registre.h"
#include "connections/Initnet.h"
#include "connections/Netuser.h"

namespace orvane {

TypeDateHeure IdentPoste = 0;
TypeRemplirVersion SurVersionServeur = nullptr;
TypeVersion VersionAffichee;
TypeHorloge HorlogeReseau = MaintenantLocal;

using namespace reseau;

// ---------------------------------------------------------------------------
// Start-up and the machine ident.

TypeDateHeure MaintenantLocal()
{
    const QDateTime Maintenant = QDateTime::currentDateTime();
    const qint64 Jours = QDate(1899, 12, 30).daysTo(Maintenant.date());
    return static_cast<double>(Jours) + Maintenant.time().msecsSinceStartOfDay() / double(MillisecondesParJour);
}

bool DateHeureDepuisHorodatage(std::int64_t Jour, std::int64_t Millisecondes, TypeDateHeure& X)
{
    if (Jour < PremierJour || Jour > DernierJour || Millisecondes < 0 || Millisecondes >= MillisecondesParJour)
        return false;
    X = static_cast<double>((Jour - JourOrigine) * MillisecondesParJour + Millisecondes) /
        double(MillisecondesParJour);
    return true;
}

bool HorodatageDepuisDateHeure(TypeDateHeure X, std::int64_t& Jour, std::int64_t& Millisecondes)
{
    if (!std::isfinite(X))
        return false;
    const double Total = std::round(X * double(MillisecondesParJour));
    constexpr double Min = double((PremierJour - JourOrigine) * MillisecondesParJour);
    constexpr double Max = double((DernierJour - JourOrigine + 1) * MillisecondesParJour);
    if (Total < Min || Total >= Max)
        return false;
    const auto Compte = static_cast<std::int64_t>(Total);
    // Floor division, so that days before 1899 keep a time of day in 0 .. 86399999.
    std::int64_t Jours = Compte / MillisecondesParJour;
    std::int64_t Reste = Compte % MillisecondesParJour;
    if (Reste < 0) {
        Reste += MillisecondesParJour;
        --Jours;
    }
    Jour = JourOrigine + Jours;
    Millisecondes = Reste;
    return true;
}

QString IdentEnTexte(TypeDateHeure X)
{
    std::int64_t Jour = 0;
    std::int64_t Millisecondes = 0;
    if (!HorodatageDepuisDateHeure(X, Jour, Millisecondes))
        return QStringLiteral("?");
    return QString::number(Jour) + QLatin1Char(':') + QString::number(Millisecondes);
}

namespace {

// Decimal digits only: a sign, blanks or anything else make the value absent.
bool LireEntierDecimal(const QString& Texte, std::int64_t& Valeur)
{
    if (Texte.isEmpty() || Texte.size() > 12)
        return false;
    Valeur = 0;
    for (const QChar c : Texte) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        Valeur = Valeur * 10 + (c.unicode() - '0');
    }
    return true;
}

void RegistrerSortie()
{
    static bool Fait = false;
    if (!Fait) {
        Fait = true;
        std::atexit(DeconnexionEnSortie);
    }
}

} // namespace

bool LireIdentPoste()
{
    IdentPoste = 0;
    QString Jour;
    LireRegistration(QStringLiteral("Ident1"), Jour);
    if (!Jour.isEmpty()) {
        QString Millisecondes;
        LireRegistration(QStringLiteral("Ident2"), Millisecondes);
        std::int64_t D = 0;
        std::int64_t T = 0;
        TypeDateHeure X = 0;
        if (LireEntierDecimal(Jour, D) && LireEntierDecimal(Millisecondes, T) && DateHeureDepuisHorodatage(D, T, X))
            IdentPoste = X;
    }
    if (IdentPoste == 0) {
        // Kept as rebuilt from the stored time stamp, so that every later
        // start reads back the very same double.
        std::int64_t D = 0;
        std::int64_t T = 0;
        TypeDateHeure X = 0;
        if (HorodatageDepuisDateHeure(HorlogeReseau(), D, T) && DateHeureDepuisHorodatage(D, T, X) && X != 0) {
            IdentPoste = X;
            EcrireRegistration(QStringLiteral("Ident1"), QString::number(D));
            EcrireRegistration(QStringLiteral("Ident2"), QString::number(T));
        }
    }
    return IdentPoste != 0;
}

bool LancerReseau(bool ServeurActif, const QString& Repertoire, const QString& NomFichier,
                  const QString& MotDePasse)
{
    EchecReseau = TypeEchecReseau::Aucun;
    ErreurReseau = 0;
    ModeServeur = ServeurActif;
    RegistrerSortie();
    InitUtilisateurs(MotDePasse);
    if (SurVersionServeur)
        SurVersionServeur(VersionAffichee);
    return InitialiserReseau(Repertoire, NomFichier);
}

bool InitialiserReseau(const QString& Repertoire, const QString& NomFichier)
{
    if (!LireIdentPoste()) {
        EchecReseau = TypeEchecReseau::Installation;
        return false;
    }
    // The directory itself is made when missing, not its parents; a failure
    // shows at the file's creation.
    if (!Repertoire.isEmpty())
        ::mkdir(QFile::encodeName(Repertoire).constData(), 0777);
    NomFichierReseau = Repertoire.endsWith(QLatin1Char('/')) ? Repertoire + NomFichier
                                                             : Repertoire + QLatin1Char('/') + NomFichier;
    if (ModeServeur) {
        CompteurPassages = 0;
        return DemarrerServeur();
    }
    return DemarrerPoste();
}

bool DemarrerServeur()
{
    NettoyerCreationsAbandonnees();
    // Twice at most: a file that another server creates between our look
    // and our creation is then loaded like any existing file.
    for (int Essai = 0; Essai < 2; ++Essai) {
        // A name that cannot even be looked up is left to the opening, which
        // tells why.
        if (PresenceFichierReseau() != TypePresence::Absent) {
            // A file too short for a header holds no record (an interrupted
            // creation leaves it empty): it is written as a new one, under
            // the lock; the tables still hold what a first start writes.
            TransactionReseau Transaction(TransactionReseau::Demarrage{});
            if (!Transaction.Ouverte())
                return false;
            // A clean header: format words and counts, the reserved bytes zero.
            std::memset(&Entete, 0, sizeof Entete);
            return Transaction.Terminer(true);
        }
        std::memset(&Entete, 0, sizeof Entete);
        EchecJournal = TypeEchecReseau::Aucun;
        switch (CreerFichierReseau()) {
        case TypeCreation::Creee:
            return true;
        case TypeCreation::Echec:
            EchecReseau = EchecFichierOuJournal(TypeEchecReseau::Creation);
            return false;
        case TypeCreation::Existante:
            break;
        }
    }
    // A file that comes and goes under our feet: somebody else is at work
    // on the name.
    EchecReseau = TypeEchecReseau::Creation;
    ErreurReseau = EEXIST;
    return false;
}

bool DemarrerPoste()
{
    if (PresenceFichierReseau() == TypePresence::Absent)
        return false;
    TransactionReseau Transaction;
    return Transaction.Terminer(true) && Transaction.Ouverte();
}

void ReinitialiserReseau()
{
    FermerFichierReseau();
    ReinitialiserUtilisateurs();
    NomFichierReseau.clear();
    Entete = {};
    SurEcrireEntete = PreparerEntete;
    AttenteFichierReseau = AttenteMaximaleFlux;
    LienFichier = ::link;
    EchecReseau = TypeEchecReseau::Aucun;
    ErreurReseau = 0;
    SurDisque = {};
    NiveauAccesReseau = 0;
    TimerReseau = nullptr;
    CodeSauve = {};
    IdentSauve = 0;
    CompteurPassages = 0;
    DelaiAttenteConnexionMs = 2500;
    IdentPoste = 0;
    SurVersionServeur = nullptr;
    VersionAffichee = {};
    HorlogeReseau = MaintenantLocal;
    ModeServeur = false;
}

} // namespace orvane
