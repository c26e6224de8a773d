// The user administration's rules and edit procedures, with the cell
// editor and the pick list replaced by scripts: every way an edit can end,
// every refusal of the table, and the rules that keep the accounts sound.

#include "AideAdministration.h"

#include "components/Cellules.h"
#include "platform/Formes.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPushButton>

#include <memory>
#include <optional>

namespace orvane::test {
namespace {

// ---------------------------------------------------------------------------
// Rules without a window

TEST(ReglesAdministration, StatusTexts)
{
    // Only the values 0, 1 and 2 have a label. Any other value, from 3 up to the top of the byte
    // range, gives an empty string rather than a placeholder.
    EXPECT_EQ(TexteStatut(0), QString("Modification"));
    EXPECT_EQ(TexteStatut(1), QString("Consultation prioritaire"));
    EXPECT_EQ(TexteStatut(2), QString("Consultation"));
    EXPECT_EQ(TexteStatut(3), QString());
    EXPECT_EQ(TexteStatut(255), QString());
}

// RegleApresSaisie writes the step (Pas) and the continue flag from how the editor ended. A
// validated edit leaves both as the caller had them. Escape or a lost focus gives step 1 and
// stops. An exception gives step 0, so the same cell opens again, and Escape can still stop it.
// Validation wins over the other flags.
TEST(ReglesAdministration, StepsAfterAnEdit)
{
    struct Cas {
        const char* Nom;
        bool Validee;
        std::uint8_t Etat;
        std::int32_t PasAttendu;
        bool ContinuerAttendu;
    };
    // Each case names how the edit ended and the step and flag expected afterwards. The validated
    // cases expect 7 because the rule must leave the caller's step untouched.
    const Cas Table[] = {
        {"validated", true, SaisieValidee, 7, true}, // a validated edit leaves the step to the procedure
        {"Escape or focus lost", false, SaisieNonValidee, 1, false},
        {"exception", false, SaisieException, 0, true},
        {"exception, then Escape", false, SaisieException | SaisieNonValidee, 0, false},
        {"validated, then an exception", true, SaisieValidee | SaisieException, 7, true},
    };
    for (const Cas& C : Table) {
        // Pas starts at 7, a value no rule produces, so an untouched step shows in the validated
        // cases.
        std::int32_t Pas = 7;
        bool Continuer = true;
        RegleApresSaisie(C.Validee, C.Etat, Pas, Continuer);
        EXPECT_EQ(Pas, C.PasAttendu) << C.Nom;
        EXPECT_EQ(Continuer, C.ContinuerAttendu) << C.Nom;
    }
}

TEST(ReglesAdministration, StepAfterAMoveInCodeOrder)
{
    // Moved up: the next row is the user that followed; moved down: that
    // user now stands on the edited row.
    EXPECT_EQ(PasApresDeplacement(5, 2, 1), 1);
    // Moved from row 2 to row 5: the user that followed now sits on row 2, so step 0 visits the
    // same row again.
    EXPECT_EQ(PasApresDeplacement(2, 5, 1), 0);
    // When the row is unchanged, the given step comes back as is, whether it was 1 or 0.
    EXPECT_EQ(PasApresDeplacement(3, 3, 1), 1);
    EXPECT_EQ(PasApresDeplacement(3, 3, 0), 0);
}

TEST(ReglesAdministration, UpperCaseForAsciiLettersOnly)
{
    // Only a to z change. Digits, punctuation and accented or special letters such as é, ß, ÿ or œ
    // keep their form, although Unicode gives them capitals. An empty string stays empty.
    EXPECT_EQ(MajusculesAscii(QString("ab")), QString("AB"));
    EXPECT_EQ(MajusculesAscii(QString("aZ9-z")), QString("AZ9-Z"));
    EXPECT_EQ(MajusculesAscii(QString("éàç")), QString("éàç"));
    EXPECT_EQ(MajusculesAscii(QString("ßÿœ")), QString("ßÿœ"));
    EXPECT_EQ(MajusculesAscii(QString()), QString());
}

TEST(ReglesAdministration, FieldsAsTheFileKeepsThem)
{
    // Value-initialised, so bytes the Store calls do not write stay zero.
    TypeUtilisateur U{};
    // StockerCode does not upper-case. The code keeps what it is given, cut to three bytes: "ABCD"
    // becomes "ABC".
    StockerCode(U, QString("AB"));
    EXPECT_EQ(U.Code.Octets(), "AB");
    StockerCode(U, QString("ABCD"));
    EXPECT_EQ(U.Code.Octets(), "ABC");
    StockerCode(U, QString("É"));
    EXPECT_EQ(U.Code.Octets(), "\xC9") << "Windows-1252";

    // The name keeps its first 32 bytes: 40 'n' become 32. An empty QString leaves the name empty.
    StockerNom(U, QString(40, QLatin1Char('n')));
    EXPECT_EQ(U.Nom.Octets(), std::string(32, 'n'));
    StockerNom(U, QString("Lefèvre"));
    EXPECT_EQ(U.Nom.Octets(), "Lef\xE8vre");
    StockerNom(U, QString());
    EXPECT_TRUE(U.Nom.Vide());

    struct Cas {
        const char* Tape;
        const char* Stocke;
    };
    // Passwords are stored upper-cased with ASCII rules and cut to 12 characters.
    // "motdepasselong!" has 15, so its first 12 are kept, and "été" keeps its accented letters.
    const Cas Table[] = {
        {"secret", "SECRET"},
        {"", ""},
        {"motdepasselong!", "MOTDEPASSELO"}, // 12 characters
        {"été", "\xE9T\xE9"},
    };
    for (const Cas& C : Table) {
        EXPECT_TRUE(StockerMotDePasse(U, QString::fromUtf8(C.Tape)));
        // TexteClair gives the stored bytes deciphered. MotDePasseEnClair must give the same text
        // as a QString, converted from the file's single-byte encoding.
        EXPECT_EQ(TexteClair(U.MotDePasse), C.Stocke) << C.Tape;
        EXPECT_EQ(MotDePasseEnClair(U), TexteDepuisAnsi(C.Stocke)) << C.Tape;
    }

    // Whoever calls, a password that could never be typed at a login is
    // refused and the user keeps the one it had.
    const TypeUtilisateur Avant = U;
    // Each candidate holds a character with no single-byte form: a Greek letter, a CJK ideograph
    // and a lone surrogate.
    for (const QString& Tape :
         {QStringLiteral("\u03A9mega"), QStringLiteral("ab\u20ACc\u4E2D"), QString(QChar(0xD800))}) {
        EXPECT_FALSE(StockerMotDePasse(U, Tape)) << Tape.toStdString();
        // A refusal must leave every byte of the user as it was, not only the password.
        EXPECT_TRUE(MemesOctets(&U, &Avant, sizeof U)) << Tape.toStdString();
    }
}

// Why the window does not open or its changes were lost, each with the
// control file's path and the cause: only a file held by another program is
// worth trying again.
TEST(ReglesAdministration, FileTexts)
{
    // Path and closing sentence shared by the expected texts. The closing sentence is appended to
    // the three cases that carry a cause.
    const QString F = QStringLiteral("/srv/Orvane.Aut");
    const QString Fin = QStringLiteral(" L'administration des utilisateurs ne peut pas s'ouvrir.");
    struct Cas {
        TypeEchecReseau Echec;
        QString Cause;
        QString Attendu;
    };
    // Absent reuses the not-found text and Occupe ignores the cause and asks to retry. The three
    // others quote the path in guillemets, add the cause after a colon, then the shared sentence.
    const Cas Table[] = {
        {TypeEchecReseau::Absent, {}, TexteFichierIntrouvable(F)},
        {TypeEchecReseau::Occupe, {},
         "Le fichier de contrôle /srv/Orvane.Aut est occupé par un autre programme : l'administration des "
         "utilisateurs ne peut pas s'ouvrir. Réessayez dans un moment."},
        {TypeEchecReseau::Ecriture, "Read-only file system",
         "Le fichier de contrôle « /srv/Orvane.Aut » ne peut pas être écrit : Read-only file system." + Fin},
        {TypeEchecReseau::Lecture, "Input/output error",
         "Le fichier de contrôle « /srv/Orvane.Aut » ne peut pas être lu : Input/output error." + Fin},
        {TypeEchecReseau::PasUnFichier, "c'est un lien symbolique",
         "Le fichier de contrôle « /srv/Orvane.Aut » n'est pas un fichier ordinaire : c'est un lien symbolique." +
             Fin},
    };
    for (const Cas& C : Table)
        EXPECT_EQ(TexteFichierInaccessible(C.Echec, F, C.Cause), C.Attendu) << static_cast<int>(C.Echec);
    // A write failure puts the cause in parentheses after the unquoted path and says this
    // session's changes are lost.
    EXPECT_EQ(TexteEcritureEchouee(TypeEchecReseau::Ecriture, F, "File too large"),
              QString("Les comptes n'ont pas pu être enregistrés dans le fichier de contrôle /srv/Orvane.Aut (File "
                      "too large) : les modifications de cette administration des utilisateurs sont perdues."));
    // A journal that could not be made is named, not the file alone.
    EXPECT_EQ(TexteEcritureEchouee(TypeEchecReseau::JournalEcriture, F, "File exists"),
              QString("Les comptes n'ont pas pu être enregistrés dans le fichier de contrôle /srv/Orvane.Aut (journal "
                      "/srv/Orvane.Aut-journal : File exists) : les modifications de cette administration des "
                      "utilisateurs sont perdues."));
}

TEST(ReglesAdministration, CellTexts)
{
    // The code text is shown as stored, here lower case, because Utilisateur does not upper-case
    // it.
    TypeUtilisateur U = Utilisateur("ab", "Dupont", 2, "secret");
    EXPECT_EQ(TexteCelluleUtilisateur(U, ColonneCode), QString("ab"));
    EXPECT_EQ(TexteCelluleUtilisateur(U, ColonneNom), QString("Dupont"));
    EXPECT_EQ(TexteCelluleUtilisateur(U, ColonneStatut), QString("Consultation"));
    EXPECT_EQ(TexteCelluleUtilisateur(U, ColonneMotDePasse), QString("******"));
    // Columns outside 0 to 3, including negative ones, give an empty text.
    EXPECT_EQ(TexteCelluleUtilisateur(U, 4), QString());
    EXPECT_EQ(TexteCelluleUtilisateur(U, -1), QString());

    // One star a character, at most 12; nothing for no password.
    for (const char* MotDePasse : {"", "a", "douzelettres", "treizelettres"}) {
        U = Utilisateur("AB", "", 0, MotDePasse);
        EXPECT_EQ(TexteCelluleUtilisateur(U, ColonneMotDePasse).size(),
                  std::min<qsizetype>(std::strlen(MotDePasse), 12))
            << MotDePasse;
        // The cell is only stars: the letter 'a', present in every non-empty password here, never
        // shows.
        EXPECT_FALSE(TexteCelluleUtilisateur(U, ColonneMotDePasse).contains(QLatin1Char('a')));
    }
    // A status with no label shows empty, as TexteStatut does.
    U.Statut = 7;
    EXPECT_EQ(TexteCelluleUtilisateur(U, ColonneStatut), QString());
    // The length field is clamped to the code's 3-byte capacity. With a length of 200, the text is
    // "AB" plus the unused third byte, which Utilisateur left zero.
    U.Code.Longueur = 200;
    EXPECT_EQ(TexteCelluleUtilisateur(U, ColonneCode), QString("AB") + QChar(0)) << "never past the capacity";
}

TEST(ReglesAdministration, LabelsAndDeletionTexts)
{
    // The label is the name, and the code only when the name is empty.
    EXPECT_EQ(LibelleUtilisateur(Utilisateur("AB", "Dupont", 0)), QString("Dupont"));
    EXPECT_EQ(LibelleUtilisateur(Utilisateur("AB", "", 0)), QString("AB"));
    EXPECT_EQ(TexteSuppressionConnecte("Dupont"),
              QString("Impossible de supprimer Dupont car cette utilisateur est connecté."));
    EXPECT_EQ(TexteConfirmationSuppression("AB"), QString("Voulez-vous réellement supprimer AB ?"));
    EXPECT_EQ(QString::fromUtf8(MessageSupprimerAdministrateur), QString("Impossible de supprimer l'administrateur."));

    struct Cas {
        std::uint32_t Numero;
        bool Connecte;
        TypeSuppression Attendu;
    };
    // Record 1 is the administrator: it is refused whether connected or not, so that check comes
    // first. Any other record is refused while connected and otherwise needs confirmation, up to
    // 65535, the largest record number.
    const Cas Table[] = {
        {1, false, TypeSuppression::Administrateur}, {1, true, TypeSuppression::Administrateur},
        {2, true, TypeSuppression::Connecte},        {2, false, TypeSuppression::AConfirmer},
        {65535, false, TypeSuppression::AConfirmer},
    };
    for (const Cas& C : Table)
        EXPECT_EQ(RegleSuppression(C.Numero, C.Connecte), C.Attendu) << C.Numero << " " << C.Connecte;
}

TEST_F(ReseauTest, ConnectedCodesWhateverTheStateAndTheCase)
{
    // Upper-case "AB" is searched, while the connection record below holds "ab": the match ignores
    // case.
    ChaineCourte<3> Code{};
    Code.Affecter("AB");
    EXPECT_FALSE(CodeConnecte(Code)) << "no connection table";

    for (TypeEtat Etat : {EtatModification, EtatConsultation, EtatDemandeModification, EtatDemandeConsultation,
                          EtatRefuse}) {
        // Each state gets a fresh table, so one loop's two records do not pile onto the last.
        // Every state, refused included, counts as connected.
        CreerTableConnexions();
        const TypeConnexion C = Connexion("ab", 1.0, Etat);
        // Each connection is written into the table's record buffer, then AjouterRecord appends
        // it; the second one is added the same way.
        std::memcpy(TableConnexions, &C, sizeof C);
        AjouterRecord(TableConnexions);
        const TypeConnexion D = Connexion("CDE", 2.0, Etat);
        std::memcpy(TableConnexions, &D, sizeof D);
        AjouterRecord(TableConnexions);
        // Record 2 is made current so the search can be seen to restore it.
        AllerAuRecord(TableConnexions, 2);

        EXPECT_TRUE(CodeConnecte(Code)) << int(Etat);
        // CodeConnecte walks the table but puts the current record back where it found it.
        EXPECT_EQ(NumeroRecord(TableConnexions), 2u) << "the current connection stays";
        ChaineCourte<3> Autre{};
        Autre.Affecter("CD");
        // Codes are compared whole: a prefix of a stored code is not a match.
        EXPECT_FALSE(CodeConnecte(Autre)) << "CD is not CDE";
    }
}

// ---------------------------------------------------------------------------
// The edit procedures, on a window that is not shown

class EditionTest : public AdministrationTest {
protected:
    void SetUp() override
    {
        AdministrationTest::SetUp();
        // Each test starts from a freshly opened window on the school's data.
        Recharger();
    }

    // The school as the file holds it, in a fresh window.
    void Recharger(const std::vector<TypeConnexion>& Connexions = {})
    {
        // The given connections are in place when the window opens, so edits see those users as
        // connected.
        Ouvrir(Connexions);
        // A second list, parented to the window and put in creation mode, stands for the row where
        // a new user is typed. Its row 1 is the creation row.
        Creation = new ListeEssai(Fiche.get());
        Creation->DefinirMode(AvecCreation);
    }

    // Defaults are what a procedure receives. An expected 1 and true can therefore mean the
    // procedure left both alone.
    struct Resultat {
        std::int32_t Pas = 1;
        bool Continuer = true;
    };
    // Runs one column edit procedure on the given list and cell, and returns the step and flag it
    // wrote.
    static Resultat Editer(TColumnEditProc Procedure, TZokCustomList* Liste, std::int32_t ACol, std::int32_t ARow)
    {
        Resultat R;
        Procedure(Liste, ACol, ARow, R.Pas, R.Continuer);
        return R;
    }

    ListeEssai* Creation = nullptr;
};

// Grid rows of the school's users (code order).
constexpr std::int32_t LigneAB = 2;
// User rows start at 2 after two leading rows. The list holds 2 plus the number of users, so 2 + 5
// once a fifth is added.
constexpr std::int32_t LigneCD = 3;
constexpr std::int32_t LigneQRV = 4;
constexpr std::int32_t LigneXYZ = 5;

TEST_F(EditionTest, CodeOfAnExistingUser)
{
    // Even a refused connection makes CD count as connected.
    const TypeConnexion ConnexionCD = Connexion("CD", 1.0, EtatRefuse);
    struct Cas {
        const char* Nom;
        std::int32_t Ligne;
        std::optional<ReponseSaisie> Reponse; // none: the editor must not open
        bool CDConnecte;
        std::int32_t Pas;
        bool Continuer;
        std::vector<std::string> Codes; // in code order afterwards
        const char* Message;            // nullptr: none
    };
    const std::vector<std::string> Avant = {"AB", "CD", "QRV", "XYZ"};
    // Trace of "moved down": AB becomes EF, which sorts after CD. CD takes row 2, so step 0
    // revisits that row. In "moved up", CD becomes AA before AB, and AB now sits on CD's row 3, so
    // step 1 moves on. A code already taken, the administrator's included, gives step 0 with the
    // message and changes nothing.
    const Cas Table[] = {
        {"the administrator's code is never edited", LigneQRV, std::nullopt, false, 1, true, Avant, nullptr},
        {"Escape", LigneAB, ReponseSaisie{false, SaisieNonValidee, ""}, false, 1, false, Avant, nullptr},
        {"exception: the same cell again", LigneAB, ReponseSaisie{false, SaisieException, ""}, false, 0, true,
         Avant, nullptr},
        {"exception then Escape", LigneAB, ReponseSaisie{false, SaisieException | SaisieNonValidee, ""}, false, 0,
         false, Avant, nullptr},
        {"moved down: the follower is now on this row", LigneAB, ReponseSaisie{true, SaisieValidee, "ef"}, false, 0,
         true, {"CD", "EF", "QRV", "XYZ"}, nullptr},
        {"moved up", LigneCD, ReponseSaisie{true, SaisieValidee, "aa"}, false, 1, true, {"AA", "AB", "QRV", "XYZ"},
         nullptr},
        {"same place", LigneCD, ReponseSaisie{true, SaisieValidee, "ce"}, false, 1, true,
         {"AB", "CE", "QRV", "XYZ"}, nullptr},
        {"another user's code", LigneAB, ReponseSaisie{true, SaisieValidee, "cd"}, false, 0, true, Avant,
         MessageLoginExistant},
        {"the administrator's code", LigneAB, ReponseSaisie{true, SaisieValidee, "qrv"}, false, 0, true, Avant,
         MessageLoginExistant},
        {"a connected user keeps the code", LigneCD, ReponseSaisie{true, SaisieValidee, "ce"}, true, 0, true, Avant,
         "Impossible de changer le code de Martin car cet utilisateur est connecté."},
        {"a connected user's code in capitals is the same code", LigneCD, ReponseSaisie{true, SaisieValidee, "cd"},
         true, 1, true, Avant, nullptr},
        {"a three-letter code validated as shown", LigneXYZ, ReponseSaisie{true, SaisieValidee, "XYZ"}, false, 1,
         true, Avant, nullptr},
    };
    for (const Cas& C : Table) {
        SCOPED_TRACE(C.Nom);
        // Reloading per case keeps one case's rename from changing the next case's rows.
        Recharger(C.CDConnecte ? std::vector<TypeConnexion>{ConnexionCD} : std::vector<TypeConnexion>{});
        // Collects every message text shown during the case. The scripted editor answers calls in
        // order and records each call.
        RepondeurMessages Messages;
        EditeurScripte Editeur;
        if (C.Reponse)
            Editeur.Reponses.push_back(*C.Reponse);
        const Resultat R = Editer(EditerCode, Fiche->ListeDeclares, ColonneCode, C.Ligne);
        // The administrator's row never opens the editor. Every other case opens it exactly once.
        EXPECT_EQ(Editeur.Appels.size(), C.Reponse ? 1u : 0u);
        EXPECT_EQ(R.Pas, C.Pas);
        EXPECT_EQ(R.Continuer, C.Continuer);
        EXPECT_EQ(CodesDansLOrdre(), C.Codes);
        EXPECT_EQ(Messages.Textes, C.Message ? QStringList{QString::fromUtf8(C.Message)} : QStringList{});
    }
}

TEST_F(EditionTest, CodeEditorIsOfferedTheStoredCodeWhole)
{
    // The code editor allows two typed characters. The stored three-letter code is still offered
    // whole, and validating it unchanged keeps it.
    EditeurScripte Editeur({{true, SaisieValidee, "XYZ"}, {true, SaisieValidee, "ab"}});
    Editer(EditerCode, Fiche->ListeDeclares, ColonneCode, LigneXYZ);
    Editer(EditerCode, Fiche->ListeDeclares, ColonneCode, LigneAB);
    ASSERT_EQ(Editeur.Appels.size(), 2u);
    const AppelSaisie& A = Editeur.Appels[0];
    EXPECT_EQ(A.Texte, QString("XYZ")) << "three characters although two can be typed";
    EXPECT_EQ(A.LongueurMax, 2);
    EXPECT_EQ(A.ACol, ColonneCode);
    EXPECT_EQ(A.ARow, LigneXYZ);
    EXPECT_TRUE(A.SelectionAuto);
    EXPECT_TRUE(A.Obligatoire);
    EXPECT_FALSE(A.MotDePasse);
    EXPECT_EQ(UtilisateurStockeDe("XYZ").Code.Octets(), "XYZ");
    // A lower-case "ab" typed over AB is the same code once upper-cased, so it is stored as "AB".
    EXPECT_EQ(UtilisateurStockeDe("AB").Code.Octets(), "AB") << "the same code, upper-cased";
}

TEST_F(EditionTest, RefusedChangeReloadsTheStoredRecord)
{
    RepondeurMessages Messages;
    EditeurScripte Editeur({{true, SaisieValidee, "cd"}});
    // Record 2 is current before the edit. After the refused change, the same record number must
    // be current again.
    AllerAuRecord(TableUtilisateurs, 2);
    const TypeUtilisateur Stocke = UtilisateurCourant();
    Editer(EditerCode, Fiche->ListeDeclares, ColonneCode, LigneAB);
    // The buffer, the pending user and the table agree on what is stored.
    EXPECT_EQ(NumeroRecord(TableUtilisateurs), 2u);
    // The table's record buffer is compared with the record read beforehand, so a refused edit
    // leaves no typed bytes in it.
    EXPECT_TRUE(MemesOctets(TableUtilisateurs, &Stocke, sizeof Stocke));
    EXPECT_EQ(UtilisateurEdite.Code.Octets(), "AB");
    EXPECT_EQ(UtilisateurStockeDe("AB").Nom.Octets(), "Dupont");
}

TEST_F(EditionTest, CodeOfANewUser)
{
    struct Cas {
        const char* Nom;
        ReponseSaisie Reponse;
        std::int32_t Pas;
        bool Continuer;
        const char* CodeEnAttente;
        const char* Message;
    };
    // A free code is held in UtilisateurEdite, upper-cased, until the name is given. A taken code,
    // matched whatever its case, clears it and sends the editor back to the code cell.
    const Cas Table[] = {
        {"a free code waits for the name", {true, SaisieValidee, "gh"}, 1, true, "GH", nullptr},
        {"Escape ends the creation", {false, SaisieNonValidee, ""}, 1, false, "", nullptr},
        {"a code in use: the code cell again", {true, SaisieValidee, "ab"}, 0, true, "", MessageLoginExistant},
        {"the administrator's code too", {true, SaisieValidee, "Qrv"}, 0, true, "", MessageLoginExistant},
    };
    for (const Cas& C : Table) {
        SCOPED_TRACE(C.Nom);
        RepondeurMessages Messages;
        EditeurScripte Editeur({C.Reponse});
        // A leftover pending user, so the test shows the creation row wipes both its code and its
        // name.
        UtilisateurEdite = Utilisateur("ZZ", "reste d'une autre saisie", 2);
        const Resultat R = Editer(EditerCode, Creation, ColonneCode, 1);
        ASSERT_EQ(Editeur.Appels.size(), 1u);
        // The creation row's editor opens empty, with no auto-selection, and must not be left
        // empty.
        EXPECT_EQ(Editeur.Appels[0].Texte, QString()) << "the creation row starts empty";
        EXPECT_FALSE(Editeur.Appels[0].SelectionAuto);
        EXPECT_TRUE(Editeur.Appels[0].Obligatoire);
        EXPECT_EQ(R.Pas, C.Pas);
        EXPECT_EQ(R.Continuer, C.Continuer);
        EXPECT_EQ(UtilisateurEdite.Code.Octets(), C.CodeEnAttente);
        EXPECT_TRUE(UtilisateurEdite.Nom.Vide());
        // Even a valid code creates nothing: the table keeps its four users until the name is
        // validated.
        EXPECT_EQ(CodesDansLOrdre(), (std::vector<std::string>{"AB", "CD", "QRV", "XYZ"})) << "nothing created yet";
        EXPECT_EQ(Messages.Textes, C.Message ? QStringList{QString::fromUtf8(C.Message)} : QStringList{});
    }
}

TEST_F(EditionTest, NameOfAnExistingUser)
{
    struct Cas {
        const char* Nom;
        std::int32_t Ligne;
        std::optional<ReponseSaisie> Reponse;
        std::int32_t Pas;
        bool Continuer;
        const char* NomStocke; // of the user on that row
    };
    const std::string Long(40, 'L');
    // The administrator's name is never offered. Any other user's name may be validated empty.
    // Forty 'L' are cut to 32.
    const Cas Table[] = {
        {"the administrator's name is never edited", LigneQRV, std::nullopt, 1, true, "Administrateur"},
        {"Escape", LigneAB, ReponseSaisie{false, SaisieNonValidee, ""}, 1, false, "Dupont"},
        {"exception", LigneAB, ReponseSaisie{false, SaisieException, ""}, 0, true, "Dupont"},
        {"validated", LigneAB, ReponseSaisie{true, SaisieValidee, "Durand"}, 1, true, "Durand"},
        {"an empty name is a name", LigneCD, ReponseSaisie{true, SaisieValidee, ""}, 1, true, ""},
        {"cut to 32 characters", LigneCD, ReponseSaisie{true, SaisieValidee, Long.c_str()}, 1, true,
         "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL"},
    };
    // Codes by grid row. Rows 0 and 1 hold no user and map to an empty code.
    const char* Codes[] = {"", "", "AB", "CD", "QRV", "XYZ"};
    for (const Cas& C : Table) {
        SCOPED_TRACE(C.Nom);
        Recharger();
        EditeurScripte Editeur;
        if (C.Reponse)
            Editeur.Reponses.push_back(*C.Reponse);
        const Resultat R = Editer(EditerNom, Fiche->ListeDeclares, ColonneNom, C.Ligne);
        ASSERT_EQ(Editeur.Appels.size(), C.Reponse ? 1u : 0u);
        if (C.Reponse) {
            // The name editor allows 32 characters, selects the text, and can be left empty.
            EXPECT_EQ(Editeur.Appels[0].LongueurMax, 32);
            EXPECT_TRUE(Editeur.Appels[0].SelectionAuto);
            EXPECT_FALSE(Editeur.Appels[0].Obligatoire);
            EXPECT_FALSE(Editeur.Appels[0].MotDePasse);
        }
        EXPECT_EQ(R.Pas, C.Pas);
        EXPECT_EQ(R.Continuer, C.Continuer);
        EXPECT_EQ(UtilisateurStockeDe(Codes[C.Ligne]).Nom.Octets(), C.NomStocke);
    }
}

TEST_F(EditionTest, NameEndsTheCreationOfAUser)
{
    // The code cell left "GH" waiting; the name creates the user.
    {
        // Two scripted answers for two calls: the code cell, then the name cell on the same
        // creation row.
        EditeurScripte Editeur({{true, SaisieValidee, "gh"}, {true, SaisieValidee, "Dupont"}});
        Editer(EditerCode, Creation, ColonneCode, 1);
        const Resultat R = Editer(EditerNom, Creation, ColonneNom, 1);
        EXPECT_EQ(Editeur.Appels[1].Texte, QString());
        EXPECT_FALSE(Editeur.Appels[1].SelectionAuto);
        EXPECT_EQ(R.Pas, 1);
        EXPECT_TRUE(R.Continuer);
    }
    // The new code sorts between CD and QRV.
    EXPECT_EQ(CodesDansLOrdre(), (std::vector<std::string>{"AB", "CD", "GH", "QRV", "XYZ"}));
    EXPECT_EQ(Fiche->ListeDeclares->RowCount(), 2 + 5) << "the list shows the new user";
    const TypeUtilisateur Nouveau = UtilisateurStockeDe("GH");
    const TypeUtilisateur Attendu = Utilisateur("GH", "Dupont", 0, "");
    EXPECT_EQ(Nouveau.Statut, StatutModification);
    EXPECT_EQ(TexteClair(Nouveau.MotDePasse), "");
    // The first 38 bytes must equal a user built with the same name, code and status, so no stray
    // bytes are carried over.
    EXPECT_TRUE(MemesOctets(&Nouveau, &Attendu, 38)) << "name, code, status; every other byte zero";

    // Escape in the name cell drops the pending code.
    {
        // "ij" is held pending, then Escape in the name cell drops it. No IJ user exists
        // afterwards.
        EditeurScripte Editeur({{true, SaisieValidee, "ij"}, {false, SaisieNonValidee, ""}});
        Editer(EditerCode, Creation, ColonneCode, 1);
        const Resultat R = Editer(EditerNom, Creation, ColonneNom, 1);
        EXPECT_FALSE(R.Continuer);
    }
    // Looking up a missing code yields a user with an empty code.
    EXPECT_EQ(UtilisateurStockeDe("IJ").Code.Octets(), "");
}

TEST_F(EditionTest, ANameForACodeThatCameInMeanwhileGoesBackToTheCode)
{
    RepondeurMessages Messages;
    EditeurScripte Editeur({{true, SaisieValidee, "Dupont"}});
    // A code pending from an earlier step has since been taken by an existing user. Record 3 is
    // made current to watch it come back.
    UtilisateurEdite = {};
    UtilisateurEdite.Code.Affecter("AB");
    AllerAuRecord(TableUtilisateurs, 3);
    const Resultat R = Editer(EditerNom, Creation, ColonneNom, 1);
    // Step -1 moves back from the name column to the code column. The code is checked again when
    // the name is validated, and nothing is added.
    EXPECT_EQ(R.Pas, -1) << "back to the code cell";
    EXPECT_TRUE(R.Continuer);
    EXPECT_EQ(Messages.Textes, QStringList{QString::fromUtf8(MessageLoginExistant)});
    EXPECT_EQ(NombreRecords(TableUtilisateurs), 4u);
    EXPECT_EQ(UtilisateurCourant().Code.Octets(), "CD") << "the buffer holds the current record again";
}

TEST_F(EditionTest, AFullTableIsToldAndEndsTheCreation)
{
    // The file counts its records in 16 bits: the table takes 65,535 users.
    std::vector<TypeUtilisateur> Autres;
    // 41 symbols give 41 × 41 × 41 = 68921 three-character codes, more than the limit. Index i
    // picks its symbols by base-41 digits: i = 41 gives "010", and i = 53244 gives "QRV", one of
    // the school's own codes.
    const std::string_view Symboles = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!#$%&";
    // More candidates than room: those past the limit, and the school's own
    // codes, are refused.
    for (std::uint32_t i = 0; i < MaxEnregistrements; ++i) {
        const char Code[3] = {Symboles[i % 41], Symboles[i / 41 % 41], Symboles[i / 1681]};
        Autres.push_back(Utilisateur(std::string_view(Code, 3), "", 0));
    }
    // The batch is added in one call. Duplicates and codes past the limit are refused, and the
    // count must end exactly at the limit.
    AjouterRecords(TableUtilisateurs, Autres.data(), static_cast<std::uint32_t>(Autres.size()),
                   sizeof(TypeUtilisateur));
    ASSERT_EQ(NombreRecords(TableUtilisateurs), MaxEnregistrements);

    RepondeurMessages Messages;
    EditeurScripte Editeur({{true, SaisieValidee, "gh"}, {true, SaisieValidee, "Dupont"}});
    Editer(EditerCode, Creation, ColonneCode, 1);
    const Resultat R = Editer(EditerNom, Creation, ColonneNom, 1);
    // With the table full, validating the name stops the creation with a message, and no record is
    // added.
    EXPECT_FALSE(R.Continuer) << "no further user can be made";
    EXPECT_EQ(Messages.Textes, QStringList{QString::fromUtf8(MessageTropDUtilisateurs)});
    EXPECT_EQ(NombreRecords(TableUtilisateurs), MaxEnregistrements);
    EXPECT_EQ(UtilisateurStockeDe("GH").Code.Octets(), "");
}

TEST_F(EditionTest, StatusThroughThePickList)
{
    struct Cas {
        const char* Nom;
        std::int32_t Ligne;
        bool Creation;
        // A pick-list answer and row. The chosen row minus one is the stored status.
        std::optional<std::pair<int, std::int32_t>> Choix; // answer, row; none: not asked
        std::int32_t Pas;
        bool Continuer;
        TypeStatut StatutStocke;
    };
    // The creation row and the administrator never ask. Cancel stops and keeps the status. OK with
    // rows 1 to 3 stores 0 to 2. OK on row 0 asks again on the same cell with step 0.
    const Cas Table[] = {
        {"nothing in a creation", 1, true, std::nullopt, 1, true, 0},
        {"the administrator's status is never edited", LigneQRV, false, std::nullopt, 1, true, 0},
        {"Fermer, Escape or another window", LigneAB, false, std::pair{platform::mrCancel, 2}, 1, false, 0},
        {"Consultation", LigneAB, false, std::pair{platform::mrOk, 3}, 1, true, 2},
        {"Consultation prioritaire", LigneAB, false, std::pair{platform::mrOk, 2}, 1, true, 1},
        {"Modification", LigneAB, false, std::pair{platform::mrOk, 1}, 1, true, 0},
        {"OK with no row: the same row again", LigneAB, false, std::pair{platform::mrOk, 0}, 0, true, 0},
    };
    for (const Cas& C : Table) {
        SCOPED_TRACE(C.Nom);
        Recharger();
        int Demandes = 0;
        // RemplacerChoixStatut installs the scripted pick list and returns the one it replaced,
        // which is put back after the edit in every case.
        const TypeChoixStatut Avant = RemplacerChoixStatut([&](TZokCustomList*, std::int32_t& Ligne) {
            ++Demandes;
            // When no answer is scripted, the row is 0 and Cancel is returned. Those cases expect
            // no call, so any call shows as a count of 1.
            Ligne = C.Choix ? C.Choix->second : 0;
            return C.Choix ? C.Choix->first : platform::mrCancel;
        });
        const Resultat R = Editer(EditerStatut, C.Creation ? static_cast<TZokCustomList*>(Creation)
                                                           : Fiche->ListeDeclares,
                                  ColonneStatut, C.Ligne);
        RemplacerChoixStatut(Avant);
        EXPECT_EQ(Demandes, C.Choix ? 1 : 0);
        EXPECT_EQ(R.Pas, C.Pas);
        EXPECT_EQ(R.Continuer, C.Continuer);
        if (!C.Creation && C.Ligne == LigneAB) {
            EXPECT_EQ(UtilisateurStockeDe("AB").Statut, C.StatutStocke);
        }
    }
}

TEST_F(EditionTest, Password)
{
    struct Cas {
        const char* Nom;
        std::int32_t Ligne;
        bool Creation;
        std::optional<ReponseSaisie> Reponse;
        std::int32_t Pas;
        bool Continuer;
        const char* Code;          // the user looked at afterwards
        const char* Stocke;        // its password, deciphered
        const char* Offert;        // what the editor was offered
        const char* Message;
    };
    // The editor is offered the deciphered password. Entries are upper-cased with ASCII rules.
    // Only the administrator may not be left without a password. A character with no single-byte
    // form is refused silently with step 0, and the old password stays.
    const Cas Table[] = {
        {"nothing in a creation", 1, true, std::nullopt, 1, true, "QRV", "mulag", nullptr, nullptr},
        {"the administrator's password can change", LigneQRV, false, ReponseSaisie{true, SaisieValidee, "Neuf"}, 1,
         true, "QRV", "NEUF", "mulag", nullptr},
        {"never to nothing", LigneQRV, false, ReponseSaisie{true, SaisieValidee, ""}, 0, true, "QRV", "mulag",
         "mulag", MessageMotDePasseAdministrateurVide},
        {"another user may have none", LigneCD, false, ReponseSaisie{true, SaisieValidee, ""}, 1, true, "CD", "",
         "chut", nullptr},
        {"upper-cased, ASCII letters only", LigneAB, false, ReponseSaisie{true, SaisieValidee, "écrit9"}, 1, true,
         "AB", "\xE9" "CRIT9", "", nullptr},
        {"never a character that cannot be typed", LigneCD, false, ReponseSaisie{true, SaisieValidee, "\u03A9mega"},
         0, true, "CD", "chut", "chut", nullptr},
        {"Escape", LigneCD, false, ReponseSaisie{false, SaisieNonValidee, ""}, 1, false, "CD", "chut", "chut",
         nullptr},
        {"exception", LigneCD, false, ReponseSaisie{false, SaisieException, ""}, 0, true, "CD", "chut", "chut",
         nullptr},
    };
    for (const Cas& C : Table) {
        SCOPED_TRACE(C.Nom);
        Recharger();
        RepondeurMessages Messages;
        EditeurScripte Editeur;
        if (C.Reponse)
            Editeur.Reponses.push_back(*C.Reponse);
        const Resultat R = Editer(EditerMotDePasse,
                                  C.Creation ? static_cast<TZokCustomList*>(Creation) : Fiche->ListeDeclares,
                                  ColonneMotDePasse, C.Ligne);
        ASSERT_EQ(Editeur.Appels.size(), C.Reponse ? 1u : 0u);
        if (C.Reponse) {
            const AppelSaisie& A = Editeur.Appels[0];
            EXPECT_TRUE(A.MotDePasse);
            // The password editor hides the text, allows 12 characters, and can be left empty.
            EXPECT_EQ(A.LongueurMax, 12);
            EXPECT_FALSE(A.Obligatoire);
            EXPECT_EQ(A.Texte, QString::fromUtf8(C.Offert));
        }
        EXPECT_EQ(R.Pas, C.Pas);
        EXPECT_EQ(R.Continuer, C.Continuer);
        // The stored password is read back by code, because the cases also look at users other
        // than the edited row.
        EXPECT_EQ(TexteClair(UtilisateurStockeDe(C.Code).MotDePasse), C.Stocke);
        EXPECT_EQ(Messages.Textes, C.Message ? QStringList{QString::fromUtf8(C.Message)} : QStringList{});
    }
}

TEST_F(EditionTest, EditsWorkOnTheRowTheyAreGivenWhateverTheTableDidMeanwhile)
{
    // The editor's loop paints and hovers: the table's current record moves.
    EditeurScripte Editeur({{true, SaisieValidee, "Durand"}});
    // The init-capture runs before the outer call, so Script holds the scripted editor installed
    // when the wrapper is made. The wrapper moves the table to record 3, then answers through the
    // script.
    RemplacerSaisieCellule([&, Script = RemplacerSaisieCellule(nullptr)](
                               TZokCustomList* L, std::int32_t C, std::int32_t Ro, std::int32_t M, bool S, bool O,
                               bool P, QString& T) {
        AllerAuRecord(TableUtilisateurs, 3);
        return Script(L, C, Ro, M, S, O, P, T);
    });
    // The name must go to the user on the row given, AB, not to the record the table was left on.
    Editer(EditerNom, Fiche->ListeDeclares, ColonneNom, LigneAB);
    RemplacerSaisieCellule(nullptr);
    EXPECT_EQ(UtilisateurStockeDe("AB").Nom.Octets(), "Durand");
    // CD, on record 3 where the editor left the table, keeps its name.
    EXPECT_EQ(UtilisateurStockeDe("CD").Nom.Octets(), "Martin");
}

} // namespace
} // namespace orvane::test
