#include "AideReseau.h"

#include <string>

#include "base/TableInd.h"

namespace orvane::test {
namespace {

TEST_F(ReseauTest, InitialisationLeavesTheAdministratorAlone)
{
    InitUtilisateurs(QStringLiteral("autre"));
    ASSERT_EQ(NombreRecords(TableUtilisateurs), 1u);
    EXPECT_EQ(TableConnexions, nullptr);
    AllerAuRecord(TableUtilisateurs, 1);
    const TypeUtilisateur& A = UtilisateurCourant();
    EXPECT_EQ(A.Nom.Octets(), "Administrateur");
    EXPECT_EQ(A.Code.Octets(), "QRV");
    EXPECT_EQ(A.Statut, StatutModification);
    EXPECT_EQ(TexteClair(A.MotDePasse), "autre");
    TypeUtilisateur Attendu = Utilisateur("QRV", "Administrateur", 0, "autre");
    EXPECT_TRUE(MemesOctets(&A, &Attendu, sizeof A)) << "every other byte zero";
}

TEST_F(ReseauTest, LookupsByCodeIgnoreLetterCase)
{
    ImageFichier Image;
    Image.Utilisateurs = {Utilisateur("QRV", "Administrateur", 0), Utilisateur("ABC", "a", 2),
                          Utilisateur("XYZ", "x", 1)};
    Image.Connexions = {Connexion("XYZ", 3.0, EtatConsultation), Connexion("abc", 1.0, EtatConsultation)};
    Ecrire(Image.Octets());
    ServeurSurFichier();
    ASSERT_TRUE(DebutAccesReseau(true));
    UtilisateurCourant().Code.Affecter("xyz");
    ChercherCle(TableUtilisateurs, 1);
    EXPECT_EQ(StatutTable, StatutTrouve);
    EXPECT_EQ(UtilisateurCourant().Nom.Octets(), "x");

    // Index 2 of the connections runs by user code, whatever the case.
    AllerAuPremier(TableConnexions, 2);
    EXPECT_EQ(ConnexionCourante().Ident, 1.0);
    AllerAuSuivant(TableConnexions, 2);
    EXPECT_EQ(ConnexionCourante().Ident, 3.0);
    FinAccesReseau(false);
}

TEST_F(ReseauTest, WritingLeavesTheCurrentRecordsWhereTheyWere)
{
    ImageFichier Image;
    Image.Utilisateurs = {Utilisateur("QRV", "Administrateur", 0), Utilisateur("ABC", "a", 2)};
    Image.Connexions = {Connexion("ABC", 1.0, EtatConsultation), Connexion("QRV", 2.0, EtatConsultation)};
    Ecrire(Image.Octets());
    ServeurSurFichier();
    ASSERT_TRUE(DebutAccesReseau(true));
    AllerAuRecord(TableUtilisateurs, 2);
    AllerAuRecord(TableConnexions, 2);
    std::vector<std::uint8_t> Octets;
    EcrireUtilisateurs(Octets);
    EcrireConnexions(Octets);
    EXPECT_EQ(Octets.size(), 2u * 54 + 2u * 68);
    EXPECT_EQ(NumeroRecord(TableUtilisateurs), 2u);
    EXPECT_EQ(UtilisateurCourant().Code.Octets(), "ABC");
    EXPECT_EQ(ConnexionCourante().Ident, 2.0);

    AllerAuRecord(TableUtilisateurs, 0);
    EcrireUtilisateurs(Octets);
    const std::vector<std::uint8_t> Zeros(sizeof(TypeUtilisateur), 0);
    EXPECT_TRUE(MemesOctets(TableUtilisateurs, Zeros.data(), Zeros.size())) << "no current record: zeroed";
    FinAccesReseau(false);
}

// Hives written byte by byte, each in a file of its own: what a hand-edited
// INI file can hold.
class ReglageMotDePasse : public ReseauTest {
protected:
    // A hive holding the setting as the raw text Valeur; none when Valeur is
    // empty.
    QString Ruche(const QByteArray& Valeur)
    {
        const QString Chemin = Ruches.Chemin(QStringLiteral("ruche-%1.ini").arg(++Numero));
        if (!Valeur.isEmpty()) {
            EXPECT_TRUE(EcrireFichier(Chemin, "[Software]\nKestrova\\Orvane\\2.0\\MotDePasseDefaut=" + Valeur + "\n"));
        }
        return Chemin;
    }

    // LireMotDePasseDefaut on those hives; what it wrote on standard error.
    QString Lire(const QByteArray& Machine, const QByteArray& Utilisateur, std::string& Erreur)
    {
        qputenv("ORVANE_REGISTRY_MACHINE", QFile::encodeName(Ruche(Machine)));
        qputenv("ORVANE_REGISTRY_USER", QFile::encodeName(Ruche(Utilisateur)));
        testing::internal::CaptureStderr();
        const QString Lu = LireMotDePasseDefaut();
        Erreur = testing::internal::GetCapturedStderr();
        return Lu;
    }

    int Numero = 0;
};

// The administrator of a new control file must be able to log in: a setting
// that could not be typed at a login, or could not be read, is told with the
// key and why, and the built-in password is used.
TEST_F(ReglageMotDePasse, ASettingThatCannotBeUsedIsToldAndTheBuiltInPasswordIsUsed)
{
    struct Cas {
        const char* Nom;
        QByteArray Machine;
        QByteArray Utilisateur;
        const char* Attendu;
        const char* Message; // on standard error; none when empty
    };
    const Cas Table[] = {
        {"absent", "", "", "mulag", ""},
        {"letters of Windows-1252", "S\xc3\xa9\x63urit\xc3\xa9", "", "S\xc3\xa9\x63urit\xc3\xa9", ""},
        {"only twelve characters count", "abcdefghijkl\xce\xa9", "", "abcdefghijkl\xce\xa9", ""},
        {"254 characters", QByteArray(254, 'a'), "", "", ""},
        {"read from the user's hive", "", "parUtilisateur", "parUtilisateur", ""},
        {"a character outside Windows-1252", "\xce\xa9mega", "secours", "mulag", "U+03A9"},
        {"an escape that decodes to a lone surrogate", "\\xd800", "secours", "mulag", "U+D800"},
        {"a control character", "ab\\tcd", "", "mulag", "U+0009"},
        {"255 characters or more", QByteArray(255, 'a'), "secours", "mulag", "255"},
        {"a list, not a text", "un, deux", "", "mulag", "pas un texte"},
        {"not UTF-8: the user's hive is read", "\xff\xfe", "secours", "secours", "illisible"},
        {"not UTF-8 and nothing else", "\xff\xfe", "", "mulag", "illisible"},
    };
    for (const Cas& C : Table) {
        SCOPED_TRACE(C.Nom);
        std::string Erreur;
        const QString Lu = Lire(C.Machine, C.Utilisateur, Erreur);
        EXPECT_EQ(Lu, QString::fromUtf8(*C.Attendu ? QByteArray(C.Attendu) : C.Machine));
        if (*C.Message) {
            EXPECT_NE(Erreur.find("MotDePasseDefaut"), std::string::npos) << Erreur;
            EXPECT_NE(Erreur.find(C.Message), std::string::npos) << Erreur;
        } else {
            EXPECT_EQ(Erreur, "");
        }
    }
}

// Whoever hands it over, the administrator is never made with a password
// that is empty or that nobody can type.
TEST_F(ReseauTest, TheAdministratorNeverGetsAPasswordThatCannotBeTyped)
{
    const QString SurrogatSeul(QChar(0xD800));
    for (const QString& MotDePasse : {QString(), QStringLiteral("\u03A9mega"), SurrogatSeul,
                                      QStringLiteral("a\u0007b")}) {
        SCOPED_TRACE(MotDePasse.toStdString());
        testing::internal::CaptureStderr();
        InitUtilisateurs(MotDePasse);
        const std::string Erreur = testing::internal::GetCapturedStderr();
        EXPECT_NE(Erreur.find("mot de passe par défaut"), std::string::npos) << Erreur;
        AllerAuRecord(TableUtilisateurs, 1);
        EXPECT_EQ(TexteClair(UtilisateurCourant().MotDePasse), "mulag");

        // Nor when the password was put in place some other way.
        MotDePasseDefaut = MotDePasse;
        LectureReseau Rien;
        ASSERT_TRUE(LireUtilisateurs(Rien, 0));
        AllerAuRecord(TableUtilisateurs, 1);
        EXPECT_EQ(TexteClair(UtilisateurCourant().MotDePasse), "mulag");
    }
}

} // namespace
} // namespace orvane::test
