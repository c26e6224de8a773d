#include "AideReseau.h"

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

} // namespace
} // namespace orvane::test
