#include "connections/NetCtrls.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Registre.h"
#include "base/TableInd.h"
#include "components/VCLTimer.h"
#include "connections/Initnet.h"
#include "connections/Netuser.h"
#include "connections/Patienc2.h"

namespace orvane {

QString NomFichierReseau;
TypeFlux FluxReseau;
TypeEntete Entete{};
TypeProcedure SurEcrireEntete = PreparerEntete;
std::chrono::milliseconds AttenteFichierReseau = AttenteMaximaleFlux;
TypeLien LienFichier = ::link;
TypeEchecReseau EchecReseau = TypeEchecReseau::Aucun;

std::int32_t NiveauAccesReseau = 0;
TZokTimer* TimerReseau = nullptr;
ChaineCourte<3> CodeSauve{};
TypeDateHeure IdentSauve = 0;

std::int32_t CompteurPassages = 0;
int DelaiAttenteConnexionMs = 2500;

TypeDateHeure IdentPoste = 0;
TypeRemplirVersion SurVersionServeur = nullptr;
TypeVersion VersionAffichee;
TypeHorloge HorlogeReseau = MaintenantLocal;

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

namespace {

constexpr std::int32_t ModeFichierReseau = ModeLectureEcriture | PartageExclusif;
constexpr std::int32_t IndexCodeUtilisateur = 1;
constexpr std::int32_t IndexIdentConnexion = 1;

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

bool Synchroniser(int Descripteur)
{
    while (::fsync(Descripteur) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// So that the new name itself survives a crash; a directory that cannot be
// flushed costs nothing but that.
void SynchroniserRepertoire(const QByteArray& Repertoire)
{
    const int Descripteur = ::open(Repertoire.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Descripteur >= 0) {
        Synchroniser(Descripteur);
        ::close(Descripteur);
    }
}

bool EcrireImage(platform::FichierVerrouille& Fichier, const std::vector<std::uint8_t>& Image)
{
    const auto Taille = static_cast<std::int64_t>(Image.size());
    return Fichier.Ecrire(Image.data(), Taille) == Taille && Fichier.Synchroniser();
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
        if (Creation.resultat != FichierVerrouille::Resultat::Ouvert)
            return Creation.erreur == EEXIST ? TypeCreation::Existante : TypeCreation::Echec;
        if (!EcrireImage(*Creation.fichier, Image)) {
            Creation.fichier->SupprimerNom(NomFichierReseau);
            return TypeCreation::Echec;
        }
        return TypeCreation::Creee;
    }
    return TypeCreation::Echec;
}

bool EstTransactionOuverte()
{
    return FluxReseau.Flux != nullptr;
}

// Puts Code into the user table's buffer and looks it up; true when that
// very key is there.
bool ChercherUtilisateur(const ChaineCourte<3>& Code)
{
    UtilisateurCourant().Code = Code;
    ChercherCle(TableUtilisateurs, IndexCodeUtilisateur);
    return StatutTable == StatutTrouve;
}

bool ChercherConnexion(TypeDateHeure Ident)
{
    ConnexionCourante().Ident = Ident;
    ChercherCle(TableConnexions, IndexIdentConnexion);
    return StatutTable == StatutTrouve;
}

bool EstAdmis(TypeEtat Etat)
{
    return Etat == EtatModification || Etat == EtatConsultation;
}

// The file's size and the counts its header holds on disk, as this
// transaction read or last wrote them; nobody else changes them while we
// hold the lock, so the write-back needs not ask the system again.
struct EtatDisque {
    std::int64_t Taille = 0;
    std::uint16_t NbUtilisateurs = 0;
    std::uint16_t NbConnexions = 0;
};
EtatDisque SurDisque;

platform::FichierVerrouille::Resultat OuvrirFichier(bool Attendre)
{
    if (!FichierReseauExiste())
        return platform::FichierVerrouille::Resultat::Absent;
    return OuvrirFluxAttente(NomFichierReseau, ModeFichierReseau, 1, Attendre, FluxReseau, AttenteFichierReseau);
}

enum class TypeLecture {
    Lu,
    TropCourt, // shorter than a header: no record in it
    Endommage, // users announced, not one of them whole
    Echec,     // the file could not be read as far as it goes
};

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

// DebutAccesReseau; with NeufSiTropCourt (the server's start-up) a file too
// short to hold a header is taken as it stands, open and locked, and the
// tables are left for the write-back to lay over it.
bool Debuter(bool Attendre, bool NeufSiTropCourt)
{
    if (NiveauAccesReseau == 0) {
        if (TimerReseau)
            TimerReseau->SuspendreTimer();
        const platform::FichierVerrouille::Resultat Ouverture = OuvrirFichier(Attendre);
        TypeLecture Lecture = TypeLecture::Echec;
        if (Ouverture == platform::FichierVerrouille::Resultat::Ouvert) {
            SauverCles();
            Lecture = LireFichier();
            if (Lecture == TypeLecture::Lu)
                RestaurerCles();
        }
        const bool Neuf = NeufSiTropCourt && Lecture == TypeLecture::TropCourt;
        if (Lecture != TypeLecture::Lu && !Neuf) {
            if (Ouverture == platform::FichierVerrouille::Resultat::Occupe)
                EchecReseau = TypeEchecReseau::Occupe;
            else if (Lecture == TypeLecture::Endommage)
                EchecReseau = TypeEchecReseau::Endommage;
            else
                EchecReseau = TypeEchecReseau::Installation;
            if (EstTransactionOuverte())
                FermerFichierReseau();
            if (TimerReseau)
                TimerReseau->ReprendreTimer();
            return false;
        }
        if (Neuf)
            SurDisque = {SurDisque.Taille, 0, 0};
        EchecReseau = TypeEchecReseau::Aucun;
    }
    ++NiveauAccesReseau;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// The control file.

bool FichierReseauExiste()
{
    struct stat Etat {};
    return !NomFichierReseau.isEmpty() && ::stat(QFile::encodeName(NomFichierReseau).constData(), &Etat) == 0;
}

bool OuvrirFichierReseau(bool Attendre)
{
    return OuvrirFichier(Attendre) == platform::FichierVerrouille::Resultat::Ouvert;
}

TypeCreation CreerFichierReseau()
{
    using platform::FichierVerrouille;
    if (FichierReseauExiste())
        return TypeCreation::Existante;
    if (NomFichierReseau.isEmpty())
        return TypeCreation::Echec;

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
        if (Creation.resultat == FichierVerrouille::Resultat::Ouvert)
            Fichier = std::move(Creation.fichier);
        else if (Creation.erreur != EEXIST && Creation.resultat != FichierVerrouille::Resultat::Occupe)
            return TypeCreation::Echec;
    }
    if (!Fichier)
        return TypeCreation::Echec;
    if (!EcrireImage(*Fichier, Image)) {
        Fichier->SupprimerNom(Temporaire);
        return TypeCreation::Echec;
    }

    // link() never replaces an existing name, and is atomic on NFS as well.
    const QByteArray Chemin = QFile::encodeName(NomFichierReseau);
    TypeCreation Resultat = TypeCreation::Creee;
    if (LienFichier(QFile::encodeName(Temporaire).constData(), Chemin.constData()) != 0) {
        const int Erreur = errno;
        if (Erreur == EEXIST)
            Resultat = TypeCreation::Existante;
        else if (Erreur == EPERM || Erreur == ENOTSUP || Erreur == EOPNOTSUPP || Erreur == ENOSYS)
            Resultat = CreerSansLien(Image);
        else
            Resultat = TypeCreation::Echec;
    }
    Fichier->SupprimerNom(Temporaire);
    Fichier.reset();
    if (Resultat == TypeCreation::Creee)
        SynchroniserRepertoire(QFile::encodeName(QFileInfo(NomFichierReseau).absolutePath()));
    return Resultat;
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

// ---------------------------------------------------------------------------
// Transactions.

bool DebutAccesReseau(bool Attendre)
{
    return Debuter(Attendre, false);
}

bool FinAccesReseau(bool Ecrire)
{
    bool Reussi = true;
    if (NiveauAccesReseau == 1) {
        if (Ecrire) {
            SauverCles();
            Reussi = EcrireFichierReseau();
            RestaurerCles();
        }
        FermerFichierReseau();
        if (TimerReseau)
            TimerReseau->ReprendreTimer();
    }
    if (NiveauAccesReseau > 0)
        --NiveauAccesReseau;
    return Reussi;
}

void SauverCles()
{
    if (TableUtilisateurs) {
        CodeSauve = {};
        CodeSauve.Affecter(UtilisateurCourant().Code.Octets());
    }
    if (TableConnexions)
        IdentSauve = ConnexionCourante().Ident;
}

void RestaurerCles()
{
    if (TableUtilisateurs)
        ChercherUtilisateur(CodeSauve);
    if (TableConnexions)
        ChercherConnexion(IdentSauve);
}

// ---------------------------------------------------------------------------
// The server's pass.

namespace {

// Every admitted record loses its alive flag, and the ones that had already
// lost it at the previous sweep go. The table is made anew from the records
// kept, in their order, instead of deleting records one by one: each delete
// shifts the indexes, which over many stale records would be quadratic.
void Balayer()
{
    std::vector<std::uint8_t> Gardes;
    Gardes.reserve(static_cast<std::size_t>(TailleConnexion) * NombreRecords(TableConnexions));
    bool Change = false;
    TypeConnexion& C = ConnexionCourante();
    AllerAuPremier(TableConnexions, 0);
    while (StatutTable > 0) {
        if (EstAdmis(C.Etat)) {
            Change = true;
            if (C.Actif == 0) {
                AllerAuSuivant(TableConnexions, 0);
                continue;
            }
            C.Actif = 0;
        }
        const auto* Octets = reinterpret_cast<const std::uint8_t*>(&C);
        Gardes.insert(Gardes.end(), Octets, Octets + sizeof C);
        AllerAuSuivant(TableConnexions, 0);
    }
    if (!Change)
        return;
    CreerTableConnexions();
    AjouterRecords(TableConnexions, Gardes.data(), static_cast<std::uint32_t>(Gardes.size() / sizeof C),
                   sizeof C);
}

void Repondre()
{
    TypeConnexion& C = ConnexionCourante();
    AllerAuPremier(TableConnexions, 0);
    while (StatutTable > 0) {
        if (C.Etat == EtatDemandeModification) {
            // A code that names no user counts as a user who may not modify.
            const bool PeutModifier = ChercherUtilisateur(C.Code) &&
                                      UtilisateurCourant().Statut == StatutModification;
            if (PeutModifier) {
                C.Etat = EtatModification;
                C.HeureConnexion = HorlogeReseau();
                C.Actif = 1;
            } else {
                C.Etat = EtatRefuse;
            }
            ModifierRecord(TableConnexions);
        } else if (C.Etat == EtatDemandeConsultation) {
            C.Etat = EtatConsultation;
            C.HeureConnexion = HorlogeReseau();
            C.Actif = 1;
            ModifierRecord(TableConnexions);
        }
        AllerAuSuivant(TableConnexions, 0);
    }
}

} // namespace

bool TraiterConnexions()
{
    if (NiveauAccesReseau != 0)
        return false;
    if (!DebutAccesReseau(true)) {
        FinAccesReseau(false);
        return false;
    }
    const std::uint32_t NumeroUtilisateur = NumeroRecord(TableUtilisateurs);
    if (TableConnexions) {
        if (CompteurPassages == PassagesEntreBalayages)
            Balayer();
        Repondre();
    }
    if (CompteurPassages == PassagesEntreBalayages)
        CompteurPassages = 0;
    ++CompteurPassages;
    AllerAuRecord(TableUtilisateurs, NumeroUtilisateur);
    return FinAccesReseau(true);
}

// ---------------------------------------------------------------------------
// The workstation's side.

bool DemanderConnexion(TypeEtat& Mode, TypeDateHeure Ident)
{
    if (TableUtilisateurs == nullptr)
        return false;
    // The request is made for the user who just logged in, and only for him:
    // when the reload no longer finds that very code, nothing is requested.
    ChaineCourte<3> Code{};
    Code.Affecter(UtilisateurCourant().Code.Octets());
    if (!DebutAccesReseau(true)) {
        FinAccesReseau(false);
        return false;
    }
    if (TableConnexions == nullptr || !ChercherUtilisateur(Code)) {
        FinAccesReseau(false);
        return false;
    }
    const TypeUtilisateur Utilisateur = UtilisateurCourant();

    if (ChercherConnexion(Ident))
        SupprimerRecord(TableConnexions);
    TypeConnexion& Demande = ConnexionCourante();
    std::memset(&Demande, 0, sizeof Demande);
    Demande.Code.Affecter(Utilisateur.Code.Octets());
    Demande.Nom.Affecter(Utilisateur.Nom.Octets());
    Demande.Ident = Ident;
    Demande.Etat = Mode;
    AjouterRecord(TableConnexions);
    const bool Ajoute = StatutTable == StatutTrouve;
    if (!FinAccesReseau(Ajoute) || !Ajoute)
        return false;

    std::unique_ptr<TPatience2> Patience;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        Patience = TPatience2::CreerAvecTexte(nullptr, QStringLiteral("Connexion en cours..."));
        Patience->show();
        Patience->repaint();
    }

    bool Resultat = false;
    bool Repondu = false;
    for (int Attentes = 0; !Repondu && Attentes < NombreAttentesConnexion;) {
        QThread::msleep(static_cast<unsigned long>(std::max(DelaiAttenteConnexionMs, 0)));
        if (DebutAccesReseau(true) && TableConnexions && ChercherConnexion(Ident) &&
            ConnexionCourante().Etat != Mode) {
            Mode = ConnexionCourante().Etat;
            Resultat = EstAdmis(Mode);
            Repondu = true;
        }
        FinAccesReseau(true);
        if (!Repondu)
            ++Attentes;
    }

    if (Patience)
        Patience->hide();
    return Resultat;
}

void Deconnecter(TypeDateHeure Ident)
{
    if (DebutAccesReseau(true) && TableConnexions && ChercherConnexion(Ident))
        SupprimerRecord(TableConnexions);
    FinAccesReseau(true);
}

void DeconnexionEnSortie()
{
    if (Connecte && !ModeServeur)
        Deconnecter(IdentPoste);
}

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
    // Twice at most: a file that another server creates between our look
    // and our creation is then loaded like any existing file.
    for (int Essai = 0; Essai < 2; ++Essai) {
        if (FichierReseauExiste()) {
            // A file too short for a header holds no record (an interrupted
            // creation leaves it empty): it is written as a new one, under
            // the lock; the tables still hold what a first start writes.
            if (!Debuter(true, true)) {
                FinAccesReseau(false);
                return false;
            }
            // A clean header: format words and counts, the reserved bytes zero.
            std::memset(&Entete, 0, sizeof Entete);
            if (!FinAccesReseau(true)) {
                EchecReseau = TypeEchecReseau::Installation;
                return false;
            }
            return true;
        }
        std::memset(&Entete, 0, sizeof Entete);
        switch (CreerFichierReseau()) {
        case TypeCreation::Creee:
            return true;
        case TypeCreation::Echec:
            EchecReseau = TypeEchecReseau::Installation;
            return false;
        case TypeCreation::Existante:
            break;
        }
    }
    EchecReseau = TypeEchecReseau::Installation;
    return false;
}

bool DemarrerPoste()
{
    if (!FichierReseauExiste())
        return false;
    const bool Ouvert = DebutAccesReseau(true);
    const bool Ecrit = FinAccesReseau(true);
    return Ouvert && Ecrit;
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
