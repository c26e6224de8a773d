// The journal of the write-backs that move records.
//
// A write-back that adds or removes users, or removes a record that others
// follow, puts records where the header on disk counts other ones: stopped
// between its first byte and its header, whatever the order, it would leave
// the old counts over records cut in the middle, and nothing would ever mend
// them. So the old content (as far as any write-back reaches) and its size
// are saved first, beside the file, and flushed with their name; the file
// is written and flushed; the journal is removed, and that removal is the
// commit. Every opener under the lock that finds a journal puts the old
// bytes back first.
//
// Layout, little-endian: "ORVJOURN"; a 64-bit sum of everything after it;
// the format (1) in 32 bits and 32 bits of zero; the old file's size and the
// length of the saved bytes, 64 bits each; then the saved bytes, from the
// file's byte 0. A journal whose size, signature, format or sum is wrong was
// cut short while it was written, before the file was touched, or is not
// ours; so is one whose old size no write-back leaves (see LireJournal). It
// is removed, the file left as it stands, and standard error told which
// journal was set aside and why.
//
// Only a holder of the control file's lock makes, reads or removes the
// journal, so the lock protects it as it protects the file. What the lock
// cannot do on NFS: a client may answer a lookup of the journal's name from
// a negative entry it cached before another machine made the journal, for
// as long as it trusts its cached view of the directory (acdirmin, 30 s by
// default), and then read the file as a stopped write-back left it. Mounting
// with lookupcache=positive closes that gap. The product's own workstation
// programs know nothing of the journal: one that opens the file before the
// server's next opening reads what the stopped write-back left, and the
// playback then puts the old content back over whatever it wrote.

#include "connections/NetCtrls.h"
#include "connections/NetCtrlsInterne.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include <sys/stat.h>

#include "components/VCLDialogue.h"
#include "platform/Application.h"

namespace orvane::reseau {

namespace {

using platform::FichierVerrouille;

#pragma pack(push, 1)
struct EnteteJournal {
    char Signature[8];
    std::uint64_t Somme;
    std::uint32_t Format;
    std::uint32_t Reserve;
    std::uint64_t TailleAncienne;
    std::uint64_t Longueur;
};
#pragma pack(pop)
static_assert(sizeof(EnteteJournal) == 40);
static_assert(offsetof(EnteteJournal, Format) == 16);

constexpr char Signature[8] = {'O', 'R', 'V', 'J', 'O', 'U', 'R', 'N'};
constexpr std::uint32_t FormatJournal = 1;
constexpr std::int64_t TailleEnteteJournal = sizeof(EnteteJournal);
constexpr std::int64_t DebutSomme = offsetof(EnteteJournal, Format);
// No write-back lays down more than the largest image; a length beyond it
// is not ours, and is never read into memory.
constexpr std::int64_t LongueurMaximale =
    TailleEntete + std::int64_t{MaxEnregistrements} * (TailleUtilisateur + TailleConnexion);

// Eight bytes at a time, so that the sum of megabytes stays cheap beside
// writing them; every step is one-to-one in the running sum, so any single
// change of the bytes changes the sum, and the shift carries the high bits
// down where the next multiplication spreads them again.
std::uint64_t Somme(std::span<const std::uint8_t> Octets)
{
    constexpr std::uint64_t Multiplicateur = 0x9E3779B97F4A7C15ull;
    std::uint64_t S = 0xCBF29CE484222325ull ^ Octets.size();
    std::size_t i = 0;
    for (; i + 8 <= Octets.size(); i += 8) {
        std::uint64_t Mot;
        std::memcpy(&Mot, Octets.data() + i, 8);
        S = (S ^ Mot) * Multiplicateur;
        S ^= S >> 29;
    }
    for (; i < Octets.size(); ++i) {
        S = (S ^ Octets[i]) * Multiplicateur;
        S ^= S >> 29;
    }
    return S;
}

QString RepertoireJournal()
{
    return QFileInfo(NomFichierReseau).absolutePath();
}

// A directory that cannot be flushed at all (EINVAL: some file systems) is
// no worse than the system's own cache; any other failure is an I/O error.
bool FlushRepertoire()
{
    return platform::SynchroniserRepertoire(RepertoireJournal()) || errno == EINVAL;
}

// The journal made by this transaction, held until the commit removes it:
// only the very file we made is removed then.
std::unique_ptr<FichierVerrouille>& JournalOuvert()
{
    static auto& Journal = *new std::unique_ptr<FichierVerrouille>;
    return Journal;
}

enum class TypeLectureJournal { Valide, Etranger, Echec };

// Reads the whole journal into Contenu and judges it; Raison says why one
// is not to be played back.
TypeLectureJournal LireJournal(FichierVerrouille& Journal, std::vector<std::uint8_t>& Contenu, QString& Raison)
{
    const std::int64_t Taille = Journal.Taille();
    if (Taille < 0)
        return TypeLectureJournal::Echec;
    if (Taille < TailleEnteteJournal) {
        Raison = QStringLiteral("il est trop court pour contenir son en-tête");
        return TypeLectureJournal::Etranger;
    }
    if (Taille > TailleEnteteJournal + LongueurMaximale) {
        Raison = QStringLiteral("il est plus long que tout ce qu'une écriture du fichier sauve");
        return TypeLectureJournal::Etranger;
    }
    Contenu.resize(static_cast<std::size_t>(Taille));
    if (Journal.Lire(Contenu.data(), Taille) != Taille)
        return TypeLectureJournal::Echec;
    EnteteJournal E;
    std::memcpy(&E, Contenu.data(), sizeof E);
    // A write-back saves the old file whole, or its first bytes up to the
    // largest content when it is longer still: the old size is what was
    // saved, or more than the largest content (and a size a file can have).
    // Judged on the journal alone, for the file's present size proves
    // nothing: whoever shortened it since would have a journal of ours set
    // aside, and its rollback lost.
    const auto Maximum = static_cast<std::uint64_t>(LongueurMaximale);
    const bool TailleDeNous =
        E.TailleAncienne == E.Longueur ||
        (E.Longueur == Maximum && E.TailleAncienne > Maximum &&
         E.TailleAncienne <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
    if (std::memcmp(E.Signature, Signature, sizeof Signature) != 0)
        Raison = QStringLiteral("il ne porte pas la signature d'un journal de ce programme");
    else if (E.Format != FormatJournal)
        Raison = QStringLiteral("son format (%1) est inconnu").arg(E.Format);
    else if (E.Longueur != static_cast<std::uint64_t>(Taille - TailleEnteteJournal))
        Raison = QStringLiteral("sa longueur n'est pas celle qu'annonce son en-tête");
    else if (E.Somme != Somme(std::span(Contenu).subspan(DebutSomme)))
        Raison = QStringLiteral("sa somme de contrôle ne correspond pas à son contenu");
    else if (!TailleDeNous)
        Raison = QStringLiteral("la taille qu'il donne à l'ancien fichier (%1 octets) ne s'accorde pas avec les %2 "
                                "octets qu'il en sauve")
                     .arg(E.TailleAncienne)
                     .arg(E.Longueur);
    return Raison.isEmpty() ? TypeLectureJournal::Valide : TypeLectureJournal::Etranger;
}

QString RaisonPasUnFichier()
{
    return QStringLiteral("ce n'est pas un fichier ordinaire");
}

// The last journal set aside that could not be removed, as standard error
// was told of it: met again at every opening, it is told once. Forgotten
// once an opening finds no journal, or removes one.
QString& DernierEcarte()
{
    static auto& Texte = *new QString;
    return Texte;
}

// Removes a journal that is not to be played back (Journal: the one opened,
// or none for a name that is no regular file), and tells standard error
// which and why: the content it held, if any, is not put back.
void Ecarter(const QString& Nom, const QString& Raison, const FichierVerrouille* Journal)
{
    const bool Supprime = Journal ? Journal->SupprimerNom(Nom) : platform::SupprimerFichier(Nom);
    const int Erreur = errno;
    QString Texte = QStringLiteral("Le journal « ") + QDir::toNativeSeparators(Nom) +
                    QStringLiteral(" » du fichier de contrôle est écarté : ") + Raison +
                    QStringLiteral(" ; le fichier de contrôle est lu tel qu'il est.");
    if (!Supprime)
        Texte += QStringLiteral(" Ce journal ne peut pas être supprimé : ") +
                 QString::fromLocal8Bit(std::strerror(Erreur)) + QLatin1Char('.');
    // One that went is not met again: the next set aside in the same words
    // is another, left meanwhile by a writer that stopped, and told too.
    if (Supprime) {
        DernierEcarte().clear();
    } else {
        if (Texte == DernierEcarte())
            return;
        DernierEcarte() = Texte;
    }
    platform::MessageSurErreurStandard(NomApplication, Texte);
}

} // namespace

TypeEchecReseau EchecJournal = TypeEchecReseau::Aucun;

TypeEchecReseau EchecFichierOuJournal(TypeEchecReseau Sinon)
{
    return EstEchecJournal(EchecJournal) ? EchecJournal : Sinon;
}

QString NomJournal()
{
    return CheminJournal(NomFichierReseau);
}

bool EcrireJournal(FichierVerrouille& Fichier)
{
    JournalOuvert().reset();
    const std::int64_t TailleAncienne = SurDisque.Taille;
    // The whole old content, not only what this write-back covers: should
    // the journal's removal be lost while later write-backs reach the disk,
    // they may have written behind this one's end, where the old header
    // counts records, and the playback must give those back too.
    const std::int64_t Longueur = std::min(TailleAncienne, LongueurMaximale);

    // What this transaction read is in memory until it writes the file; the
    // rest, the stale tail behind the records among it, is read now.
    std::vector<std::uint8_t> Contenu(static_cast<std::size_t>(TailleEnteteJournal + Longueur));
    std::uint8_t* const Sauves = Contenu.data() + TailleEnteteJournal;
    const std::span<const std::uint8_t> Connus = OctetsSurDisque();
    const std::int64_t EnMemoire = std::min<std::int64_t>(static_cast<std::int64_t>(Connus.size()), Longueur);
    if (EnMemoire > 0)
        std::memcpy(Sauves, Connus.data(), static_cast<std::size_t>(EnMemoire));
    if (EnMemoire < Longueur &&
        (Fichier.Positionner(EnMemoire, FichierVerrouille::Origine::Debut) != EnMemoire ||
         Fichier.Lire(Sauves + EnMemoire, Longueur - EnMemoire) != Longueur - EnMemoire))
        return false;

    EnteteJournal E{};
    std::memcpy(E.Signature, Signature, sizeof Signature);
    E.Format = FormatJournal;
    E.TailleAncienne = static_cast<std::uint64_t>(TailleAncienne);
    E.Longueur = static_cast<std::uint64_t>(Longueur);
    std::memcpy(Contenu.data(), &E, sizeof E);
    E.Somme = Somme(std::span(Contenu).subspan(DebutSomme));
    std::memcpy(Contenu.data(), &E, sizeof E);

    // Never through a symbolic link, never over a name already there: a
    // journal that is still there was neither played back nor removed, and
    // is all that can mend the file.
    FichierVerrouille::Ouverture Creation = FichierVerrouille::CreerNouveau(
        NomJournal(), FichierVerrouille::Acces::LectureEcriture, FichierVerrouille::Partage::Exclusif);
    if (Creation.resultat != FichierVerrouille::Resultat::Ouvert) {
        EchecJournal = TypeEchecReseau::JournalEcriture;
        errno = Creation.erreur;
        return false;
    }
    FichierVerrouille& Journal = *Creation.fichier;
    // It holds what the file holds, and whoever may open the file must be
    // able to play it back, whatever this program's umask. Where the file
    // system keeps no permissions, there is nothing to give.
    Journal.PrendreDroits(Fichier);
    const auto Taille = static_cast<std::int64_t>(Contenu.size());
    // The name must be on disk before the file is touched, or a power cut
    // could keep the file's new bytes and lose the journal.
    if (Journal.Ecrire(Contenu.data(), Taille) != Taille || !Journal.Synchroniser() || !FlushRepertoire()) {
        // Had the journal been whole, playing it back would only write the
        // file's own bytes again.
        const int Erreur = errno;
        Journal.SupprimerNom(NomJournal());
        errno = Erreur;
        EchecJournal = TypeEchecReseau::JournalEcriture;
        return false;
    }
    JournalOuvert() = std::move(Creation.fichier);
    return true;
}

bool ValiderJournal()
{
    const std::unique_ptr<FichierVerrouille> Journal = std::move(JournalOuvert());
    if (!Journal || !Journal->SupprimerNom(NomJournal())) {
        EchecJournal = TypeEchecReseau::JournalSuppression;
        return false;
    }
    // Flushed as well: a journal that a power cut brought back would be
    // played back over the passes that came after, and undo them too.
    FlushRepertoire();
    return true;
}

TypeReprise RejouerJournal(FichierVerrouille& Fichier)
{
    JournalOuvert().reset();
    const QString Nom = NomJournal();
    struct stat Etat {};
    if (platform::EtatDuNom(Nom, Etat) != 0) {
        if (errno == ENOENT) {
            DernierEcarte().clear();
            return TypeReprise::Aucune;
        }
        EchecJournal = TypeEchecReseau::JournalLecture;
        return TypeReprise::Echec;
    }
    if (!S_ISREG(Etat.st_mode)) {
        Ecarter(Nom, RaisonPasUnFichier(), nullptr);
        return TypeReprise::Aucune;
    }
    FichierVerrouille::Ouverture Ouverture = FichierVerrouille::OuvrirSansVerrou(Nom);
    if (Ouverture.resultat == FichierVerrouille::Resultat::Absent)
        return TypeReprise::Aucune;
    if (Ouverture.resultat != FichierVerrouille::Resultat::Ouvert) {
        // Put there under our feet as a link or something else than a file.
        if (Ouverture.resultat == FichierVerrouille::Resultat::PasUnFichierOrdinaire) {
            Ecarter(Nom, RaisonPasUnFichier(), nullptr);
            return TypeReprise::Aucune;
        }
        EchecJournal = TypeEchecReseau::JournalLecture;
        errno = Ouverture.erreur;
        return TypeReprise::Echec;
    }
    FichierVerrouille& Journal = *Ouverture.fichier;

    std::vector<std::uint8_t> Contenu;
    QString Raison;
    switch (LireJournal(Journal, Contenu, Raison)) {
    case TypeLectureJournal::Echec:
        EchecJournal = TypeEchecReseau::JournalLecture;
        return TypeReprise::Echec;
    case TypeLectureJournal::Etranger:
        // The file was not touched before its journal was whole. One that
        // cannot be removed only stops the write-backs that need a journal.
        Ecarter(Nom, Raison, &Journal);
        return TypeReprise::Aucune;
    case TypeLectureJournal::Valide:
        break;
    }
    EnteteJournal E;
    std::memcpy(&E, Contenu.data(), sizeof E);
    const auto Longueur = static_cast<std::int64_t>(E.Longueur);
    const auto TailleAncienne = static_cast<std::int64_t>(E.TailleAncienne);
    if (Fichier.Positionner(0, FichierVerrouille::Origine::Debut) != 0 ||
        Fichier.Ecrire(Contenu.data() + TailleEnteteJournal, Longueur) != Longueur)
        return TypeReprise::Echec;
    // A write-back never shortens the file, so undoing one never lengthens
    // it: a file that somebody shortened since keeps its size, short only of
    // bytes behind the largest content, which nothing counts. No old size a
    // journal gives can then make the file huge, or refuse every opening
    // once the system cannot make a file that large.
    const std::int64_t Taille = Fichier.Taille();
    if (Taille < 0 || (Taille > TailleAncienne && !Fichier.Tronquer(TailleAncienne)) || !Fichier.Synchroniser())
        return TypeReprise::Echec;
    // Left there, it would be played back again at the next opening, over
    // whatever was written meanwhile: the opening fails instead.
    if (!Journal.SupprimerNom(Nom)) {
        EchecJournal = TypeEchecReseau::JournalSuppression;
        return TypeReprise::Echec;
    }
    FlushRepertoire();
    return TypeReprise::Rejouee;
}

} // namespace orvane::reseau
