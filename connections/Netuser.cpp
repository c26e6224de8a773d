/*
 * Loads the user and connection tables from the control file's bytes, writes them back as byte
 * images, and applies the login rules without a window. Reading goes through AjouterDepuisFichier,
 * which bulk-adds whole records in file order after a filter: an empty code or a non-finite Ident
 * drops the record. Password text must map to Windows-1252 with one byte per character; AnsiExact
 * decides that, and RaisonMotDePasseInutilisable builds on it to choose between a configured
 * default password and the initial one. The lookups write the key into the table's current-record
 * buffer, the same buffer UtilisateurCourant and ConnexionCourante return, so each lookup also
 * moves the current record.
 */
#include "connections/Netuser.h"

#include <QStringEncoder>

#include <cmath>
#include <cstring>
#include <optional>

#include "base/Comparai.h"
#include "base/Registre.h"
#include "base/TableInd.h"
#include "components/VCLDialogue.h"
#include "platform/Application.h"
#include "platform/Ruche.h"

namespace orvane {

namespace {

// What the administrator's password is when nothing else says otherwise.
QString MotDePasseInitial()
{
    return QStringLiteral("mulag");
}

} // namespace

std::optional<QByteArray> AnsiExact(const QString& Texte)
{
    // Without a Windows-1252 encoder, only characters up to U+00FF pass, as Latin-1; e.g. "é"
    // (U+00E9) passes either way, while "€" passes only with the encoder.
    QStringEncoder Encodeur("windows-1252");
    if (!Encodeur.isValid()) {
        for (const QChar C : Texte)
            if (C.unicode() > 0xFF)
                return std::nullopt;
        return Texte.toLatin1();
    }
    QByteArray Octets = Encodeur(Texte);
    // One byte for each character: a lone surrogate gives nothing at all,
    // with no error raised.
    if (Encodeur.hasError() || Octets.size() != Texte.size())
        return std::nullopt;
    return Octets;
}

QString RaisonMotDePasseInutilisable(const QString& MotDePasse)
{
    // Only the 12 characters that are stored are checked, so a control character in 13th place is
    // not reported.
    const QString Compte = MotDePasse.left(LongueurMotDePasseDefaut);
    if (Compte.isEmpty())
        return QStringLiteral("il est vide");
    const auto Code = [](QChar C) {
        // Four hex digits, upper-cased: a tab gives "U+0009".
        return QStringLiteral("U+%1").arg(C.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    };
    for (const QChar C : Compte) {
        if (C.category() == QChar::Other_Control)
            return QStringLiteral("il contient le caractère de contrôle ") + Code(C);
        if (!AnsiExact(QString(C)))
            return QStringLiteral("il contient le caractère ") + Code(C) +
                   QStringLiteral(", que le fichier de contrôle ne peut pas garder");
    }
    return {};
}

void* TableUtilisateurs = nullptr;
void* TableConnexions = nullptr;
QString MotDePasseDefaut = MotDePasseInitial();
ChaineCourte<3> CodeUtilisateur{};
bool Connecte = false;
TypeEtat ModeConnexion = EtatDemandeConsultation;

namespace {

constexpr std::int32_t IndexCode = 1;
constexpr std::int32_t IndexStatut = 2;
constexpr std::int32_t IndexIdent = 1;
constexpr std::int32_t IndexCodeConnexion = 2;

void Signaler(const QString& Texte)
{
    platform::MessageSurErreurStandard(NomApplication, Texte);
}

// Adds the records of Lecture that pass Garder, in file order, with the
// table's bulk path. The records are handed over in place when every one is
// kept, so the usual load copies nothing twice.
template <typename Record, typename Filtre>
void AjouterDepuisFichier(void* Table, LectureReseau& Lecture, std::uint32_t Nombre, Filtre Garder)
{
    // Only whole records are taken: with Nombre 5 and 3.5 records of bytes left, 3 are added and
    // Position moves past those 3 only.
    const std::size_t Entiers = std::min<std::size_t>(Nombre, Lecture.Restant() / sizeof(Record));
    const std::uint8_t* Debut = Lecture.Octets.data() + Lecture.Position;
    Lecture.Position += Entiers * sizeof(Record);

    auto RecordA = [Debut](std::size_t i) {
        Record R;
        // Each record is copied out before the filter sees it, because the bytes in the read
        // buffer need not be aligned for Record.
        std::memcpy(&R, Debut + i * sizeof(Record), sizeof(Record));
        return R;
    };
    // Premier counts the leading records the filter keeps; when that is all of them, the file
    // bytes go to the table directly.
    std::size_t Premier = 0;
    while (Premier < Entiers && Garder(RecordA(Premier)))
        ++Premier;
    if (Premier == Entiers) {
        AjouterRecords(Table, Debut, static_cast<std::uint32_t>(Entiers), sizeof(Record));
        return;
    }
    // Otherwise the kept prefix is copied, record Premier is skipped because it failed the filter,
    // and the rest are filtered one at a time.
    std::vector<std::uint8_t> Gardes(Debut, Debut + Premier * sizeof(Record));
    Gardes.reserve(Entiers * sizeof(Record));
    for (std::size_t i = Premier + 1; i < Entiers; ++i)
        if (Garder(RecordA(i)))
            Gardes.insert(Gardes.end(), Debut + i * sizeof(Record), Debut + (i + 1) * sizeof(Record));
    AjouterRecords(Table, Gardes.data(), static_cast<std::uint32_t>(Gardes.size() / sizeof(Record)),
                   sizeof(Record));
}

template <typename Record>
void EcrireTable(void* Table, std::vector<std::uint8_t>& Image)
{
    if (Table == nullptr)
        return;
    // Walking the table moves the current-record buffer, which is what each insert copies; the
    // record number is saved so the current record can be put back afterwards.
    const std::uint32_t Numero = NumeroRecord(Table);
    Image.reserve(Image.size() + std::size_t{NombreRecords(Table)} * sizeof(Record));
    const auto* Tampon = static_cast<const std::uint8_t*>(Table);
    AllerAuPremier(Table, 0);
    while (StatutTable > 0) {
        Image.insert(Image.end(), Tampon, Tampon + sizeof(Record));
        AllerAuSuivant(Table, 0);
    }
    AllerAuRecord(Table, Numero);
}

void AjouterAdministrateur()
{
    TypeUtilisateur& Admin = UtilisateurCourant();
    std::memset(&Admin, 0, sizeof Admin);
    Admin.Nom.Affecter("Administrateur");
    Admin.Code.Affecter("QRV");
    Admin.Statut = StatutModification;
    TypeTexteSecret Texte{};
    // Whoever put it there, a password nobody can type, or none at all,
    // never becomes the administrator's.
    const QString MotDePasse =
        RaisonMotDePasseInutilisable(MotDePasseDefaut).isEmpty() ? MotDePasseDefaut : MotDePasseInitial();
    // The password is cut to 12 bytes and copied into a zeroed buffer before encoding, so the
    // bytes after it stay zero.
    const QByteArray Octets = AnsiDepuisTexte(MotDePasse).left(LongueurMotDePasseDefaut);
    std::memcpy(Texte.data(), Octets.constData(), static_cast<std::size_t>(Octets.size()));
    CoderSecret(Texte, Admin.MotDePasse);
    AjouterRecord(TableUtilisateurs);
}

std::string_view Vue(const QByteArray& Octets)
{
    return {Octets.constData(), static_cast<std::size_t>(Octets.size())};
}

void MajusculesAscii(std::span<char> Texte)
{
    for (char& C : Texte)
        if (C >= 'a' && C <= 'z')
            C = static_cast<char>(C - 'a' + 'A');
}

// Puts the first 3 characters of Code into the user table's buffer and looks
// them up; true when that very code (letter case aside) is there.
bool ChercherCodeSaisi(const QString& Code)
{
    // A code with a character outside Windows-1252 cannot match any stored code, so it fails
    // without a key search.
    const std::optional<QByteArray> Octets = AnsiExact(Code.left(3));
    if (!Octets) {
        AllerAuRecord(TableUtilisateurs, 0);
        return false;
    }
    UtilisateurCourant().Code.Affecter(Vue(*Octets));
    ChercherCle(TableUtilisateurs, IndexCode);
    return StatutTable == StatutTrouve;
}

} // namespace

void CreerTableUtilisateurs()
{
    LibererUtilisateurs();
    // Two indexes: index 1, unique, on Code; index 2, not unique, on Statut then Code.
    CreerTable(TableUtilisateurs, static_cast<std::int32_t>(MaxEnregistrements), sizeof(TypeUtilisateur), 2, "");
    const TypeUtilisateur& U = UtilisateurCourant();
    DefinirIndex(TableUtilisateurs, IndexCode, 1, true);
    DefinirChampCle(TableUtilisateurs, IndexCode, 1, &U.Code, sizeof U.Code, ComparaisonString);
    DefinirIndex(TableUtilisateurs, IndexStatut, 2, false);
    DefinirChampCle(TableUtilisateurs, IndexStatut, 1, &U.Statut, sizeof U.Statut, ComparaisonCaracteres);
    DefinirChampCle(TableUtilisateurs, IndexStatut, 2, &U.Code, sizeof U.Code, ComparaisonString);
}

void CreerTableConnexions()
{
    LibererConnexions();
    // Index 1 unique on Ident, compared as dates; index 2 not unique on Code.
    CreerTable(TableConnexions, static_cast<std::int32_t>(MaxEnregistrements), sizeof(TypeConnexion), 2, "");
    const TypeConnexion& C = ConnexionCourante();
    DefinirIndex(TableConnexions, IndexIdent, 1, true);
    DefinirChampCle(TableConnexions, IndexIdent, 1, &C.Ident, sizeof C.Ident, ComparaisonDates);
    DefinirIndex(TableConnexions, IndexCodeConnexion, 1, false);
    DefinirChampCle(TableConnexions, IndexCodeConnexion, 1, &C.Code, sizeof C.Code, ComparaisonString);
}

void LibererUtilisateurs()
{
    LibererTable(TableUtilisateurs);
    TableUtilisateurs = nullptr;
}

void LibererConnexions()
{
    LibererTable(TableConnexions);
    TableConnexions = nullptr;
}

bool LireUtilisateurs(LectureReseau& Lecture, std::uint32_t N)
{
    // The table is left untouched when N > 0 and not one whole record's bytes remain; with N 0 the
    // table is made anew with the administrator alone.
    if (N > 0 && Lecture.Restant() < sizeof(TypeUtilisateur))
        return false;
    CreerTableUtilisateurs();
    AjouterDepuisFichier<TypeUtilisateur>(TableUtilisateurs, Lecture, N,
                                          [](const TypeUtilisateur& U) { return !U.Code.Vide(); });
    // Once the empty codes are dropped, a table with no record left gets the administrator, so it
    // is never empty after a read.
    if (NombreRecords(TableUtilisateurs) == 0)
        AjouterAdministrateur();
    return true;
}

void LireConnexions(LectureReseau& Lecture, std::uint32_t M)
{
    CreerTableConnexions();
    // A NaN would compare equal to every ident and an infinity cannot be an
    // ident: either would disorder the unique index or shadow a real request.
    AjouterDepuisFichier<TypeConnexion>(TableConnexions, Lecture, M,
                                        [](const TypeConnexion& C) { return std::isfinite(C.Ident); });
}

void EcrireUtilisateurs(std::vector<std::uint8_t>& Image)
{
    EcrireTable<TypeUtilisateur>(TableUtilisateurs, Image);
}

void EcrireConnexions(std::vector<std::uint8_t>& Image)
{
    EcrireTable<TypeConnexion>(TableConnexions, Image);
}

void InitUtilisateurs(const QString& MotDePasse)
{
    const QString Raison = RaisonMotDePasseInutilisable(MotDePasse);
    if (Raison.isEmpty()) {
        MotDePasseDefaut = MotDePasse;
    } else {
        Signaler(QStringLiteral("Le mot de passe par défaut de l'administrateur est ignoré : ") + Raison +
                 QStringLiteral(" ; le mot de passe d'origine est utilisé."));
        MotDePasseDefaut = MotDePasseInitial();
    }
    // An empty read with N 0 leaves only the administrator, made with the password stored just
    // above.
    LectureReseau Rien;
    LireUtilisateurs(Rien, 0);
}

QString LireMotDePasseDefaut()
{
    const QString Nom = QStringLiteral("MotDePasseDefaut");
    if (!ObjetRegistre)
        return MotDePasseInitial();
    // The machine root is read first; a usable value there wins and the user root is not read.
    for (const platform::Racine Racine : {platform::Racine::Machine, platform::Racine::Utilisateur}) {
        QString Valeur;
        ObjetRegistre->LireValeur(Racine, Nom, CleProduit, Valeur);
        const QString Reglage = QStringLiteral("Le réglage ") + Nom + QStringLiteral(" de « ") +
                                platform::Ruche::Emplacement(Racine) + QStringLiteral(" »");
        QString Raison;
        if (!Valeur.isEmpty()) {
            Raison = RaisonMotDePasseInutilisable(Valeur);
            if (Raison.isEmpty())
                return Valeur;
        } else if (ObjetRegistre->Erreur) {
            // The registry object tells an absent value from nothing else:
            // the store says whether there was one that could not be read.
            QString Brute;
            switch (platform::Ruche::Lire(Racine, CleProduit, Nom, Brute)) {
            case platform::Ruche::Resultat::Ok:
                Raison = QStringLiteral("il a 255 caractères ou plus");
                break;
            case platform::Ruche::Resultat::PasUneChaine:
                Raison = QStringLiteral("sa valeur n'est pas un texte");
                break;
            case platform::Ruche::Resultat::RucheIllisible:
                // As for every setting, the user's file is read instead.
                Signaler(Reglage + QStringLiteral(" n'a pas pu être lu : ce fichier de réglages est illisible "
                                                  "(droits, ou texte qui n'est pas de l'UTF-8 valide)."));
                continue;
            default:
                continue;
            }
        } else {
            continue;
        }
        // An unusable value ends the search at once with the initial password, even when the user
        // root might hold a usable one; only an unreadable store moves on.
        Signaler(Reglage + QStringLiteral(" est ignoré : ") + Raison +
                 QStringLiteral(" ; le mot de passe d'origine de l'administrateur est utilisé."));
        return MotDePasseInitial();
    }
    return MotDePasseInitial();
}

TypeVerificationConnexion VerifierConnexion(const QString& Code, const QString& MotDePasse)
{
    if (Code.isEmpty())
        return TypeVerificationConnexion::CodeVide;
    if (TableUtilisateurs == nullptr || !ChercherCodeSaisi(Code))
        return TypeVerificationConnexion::UtilisateurInconnu;

    TypeTexteSecret Clair{};
    DecoderSecret(UtilisateurCourant().MotDePasse, Clair);
    ChaineCourte<12> Attendu{};
    // The stored password ends at its first zero byte or at 12 bytes, and only a to z are
    // upper-cased, so "abc" matches "ABC" but "é" does not match "É".
    Attendu.Affecter(std::string_view(Clair.data(), ::strnlen(Clair.data(), 12)));
    MajusculesAscii({Attendu.Caracteres, Attendu.Taille()});
    // A user with no stored password is accepted whatever was typed, even text outside
    // Windows-1252.
    if (Attendu.Vide())
        return TypeVerificationConnexion::Acceptee;

    const std::optional<QByteArray> Saisi = AnsiExact(MotDePasse);
    if (!Saisi)
        return TypeVerificationConnexion::MotDePasseIncorrect;
    ChaineCourte<12> Tape{};
    Tape.Affecter(Vue(*Saisi));
    MajusculesAscii({Tape.Caracteres, Tape.Taille()});
    return ComparaisonString(&Attendu, &Tape, 0) == 0 ? TypeVerificationConnexion::Acceptee
                                                      : TypeVerificationConnexion::MotDePasseIncorrect;
}

TypeModesConnexion ModesConnexion(const QString& Code, bool ConsultationCochee)
{
    TypeModesConnexion Modes;
    // Record 1 is the built-in administrator, who, like an unknown code, gets no active button.
    if (TableUtilisateurs != nullptr && ChercherCodeSaisi(Code) && NumeroRecord(TableUtilisateurs) != 1) {
        Modes.ModificationActive = UtilisateurCourant().Statut == StatutModification;
        Modes.ConsultationActive = true;
        Modes.ConsultationCochee = ConsultationCochee;
    }
    // A known user without StatutModification gets Consultation checked whatever was passed; a
    // user with it keeps the state passed, e.g. false leaves Consultation unchecked.
    if (!Modes.ModificationActive && Modes.ConsultationActive)
        Modes.ConsultationCochee = true;
    return Modes;
}

void ReinitialiserUtilisateurs()
{
    // Freeing sets both table handles back to null, as at program start.
    LibererUtilisateurs();
    LibererConnexions();
    MotDePasseDefaut = MotDePasseInitial();
    CodeUtilisateur = {};
    Connecte = false;
    ModeConnexion = EtatDemandeConsultation;
}

} // namespace orvane
