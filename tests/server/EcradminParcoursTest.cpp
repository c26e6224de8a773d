// The user administration driven as an operator drives it: mouse presses,
// double clicks and drags on the list, keys in the cell editor and in the
// pick list, the message boxes answered; the creation and modification loops
// of the list run the window's edit procedures for real.

#include "AideAdministration.h"

#include "components/Vclfanto.h"
#include "support/Attente.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPushButton>

#include <memory>

namespace orvane::test {
namespace {

constexpr std::int32_t LigneAB = 2;
constexpr std::int32_t LigneCD = 3;
constexpr std::int32_t LigneQRV = 4;
constexpr std::int32_t LigneXYZ = 5;

class ParcoursTest : public ReseauTest {
protected:
    void SetUp() override
    {
        ReseauTest::SetUp();
        ImageFichier Image = EcoleTest();
        Image.Connexions = {Connexion("CD", 1.0, EtatConsultation)};
        Ecrire(Image.Octets());
        ServeurSurFichier();
        ASSERT_TRUE(DebutAccesReseau(true));
        Fiche = std::make_unique<TFicheAdministration>();
        Fiche->RafraichirUtilisateurs(2);
        Fiche->show();
        Fiche->activateWindow();
        ASSERT_TRUE(Attendre([this] { return Fiche->isActiveWindow(); }));
    }
    void TearDown() override
    {
        Fiche.reset();
        while (NiveauAccesReseau > 0)
            FinAccesReseau(false);
        ReseauTest::TearDown();
    }

    TZokStringList* Liste() const { return Fiche->ListeDeclares; }

    QPoint Centre(std::int32_t Col, std::int32_t Row) const
    {
        const platform::TRect R = Liste()->CellRect(Col, Row);
        return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    }
    void Souris(QEvent::Type Type, QPoint P, Qt::MouseButtons Boutons)
    {
        QWidget* Client = Liste()->Client();
        const Qt::MouseButton Bouton = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent E(Type, QPointF(P), QPointF(Client->mapToGlobal(P)), Bouton, Boutons, Qt::NoModifier);
        QApplication::sendEvent(Client, &E);
    }
    void Cliquer(QPoint P)
    {
        Souris(QEvent::MouseButtonPress, P, Qt::LeftButton);
        Souris(QEvent::MouseButtonRelease, P, Qt::NoButton);
    }
    void DoubleCliquer(QPoint P)
    {
        Cliquer(P);
        Souris(QEvent::MouseButtonDblClick, P, Qt::LeftButton);
        Souris(QEvent::MouseButtonRelease, P, Qt::NoButton);
    }
    // Presses a row and moves 6 pixels: the drag starts at once.
    void Tirer(std::int32_t Row)
    {
        const QPoint P = Centre(ColonneNom, Row);
        Souris(QEvent::MouseButtonPress, P, Qt::LeftButton);
        Souris(QEvent::MouseMove, P + QPoint(6, 0), Qt::LeftButton);
    }
    void LacherDehors() { Souris(QEvent::MouseButtonRelease, QPoint(-30, 40), Qt::NoButton); }

    std::unique_ptr<TFicheAdministration> Fiche;
};

TEST_F(ParcoursTest, CreatingUsersOnTheCreationRow)
{
    QImage PendantLeNom;
    EditeurScripte Editeur({{true, SaisieValidee, "gh"},
                            {true, SaisieValidee, "Dupont"},
                            {true, SaisieValidee, "ij"},
                            {true, SaisieValidee, ""},
                            {false, SaisieNonValidee, ""}});
    const TypeSaisieCellule Script = RemplacerSaisieCellule(nullptr);
    RemplacerSaisieCellule([&](TZokCustomList* L, std::int32_t C, std::int32_t R, std::int32_t M, bool S, bool O,
                               bool P, QString& T) {
        if (C == ColonneNom && PendantLeNom.isNull())
            PendantLeNom = Liste()->grab(QRect(0, 0, Liste()->width(), 40)).toImage();
        return Script(L, C, R, M, S, O, P, T);
    });
    Cliquer(Centre(ColonneNom, 1));
    RemplacerSaisieCellule(nullptr);

    // Code, name; code, name; then Escape in the third code cell.
    ASSERT_EQ(Editeur.Appels.size(), 5u);
    const std::int32_t Colonnes[] = {ColonneCode, ColonneNom, ColonneCode, ColonneNom, ColonneCode};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Editeur.Appels[i].ACol, Colonnes[i]) << i;
        EXPECT_EQ(Editeur.Appels[i].ARow, 1) << i;
    }
    EXPECT_EQ(CodesDansLOrdre(), (std::vector<std::string>{"AB", "CD", "GH", "IJ", "QRV", "XYZ"}));
    EXPECT_EQ(UtilisateurStockeDe("GH").Nom.Octets(), "Dupont");
    EXPECT_EQ(UtilisateurStockeDe("IJ").Nom.Octets(), "");
    EXPECT_EQ(Liste()->RowCount(), 2 + 6);
    EXPECT_EQ(Liste()->ActionMode(), 0);

    // While the name was typed the creation row showed the pending code.
    ASSERT_FALSE(PendantLeNom.isNull());
    const QImage Apres = Liste()->grab(QRect(0, 0, Liste()->width(), 40)).toImage();
    EXPECT_NE(PendantLeNom.copy(0, 16, 40, 16), Apres.copy(0, 16, 40, 16)) << "the code cell showed GH";
}

TEST_F(ParcoursTest, ACodeInUseAtCreationGoesBackToTheCodeCell)
{
    RepondeurMessages Messages;
    EditeurScripte Editeur({{true, SaisieValidee, "cd"},
                            {true, SaisieValidee, "ef"},
                            {true, SaisieValidee, "Nouveau"},
                            {false, SaisieNonValidee, ""}});
    Cliquer(Centre(ColonneCode, 1));
    ASSERT_EQ(Editeur.Appels.size(), 4u);
    EXPECT_EQ(Editeur.Appels[0].ACol, ColonneCode);
    EXPECT_EQ(Editeur.Appels[1].ACol, ColonneCode) << "the name is not asked for a code in use";
    EXPECT_EQ(Editeur.Appels[2].ACol, ColonneNom);
    EXPECT_EQ(Messages.Textes, QStringList{QString::fromUtf8(MessageLoginExistant)});
    EXPECT_EQ(CodesDansLOrdre(), (std::vector<std::string>{"AB", "CD", "EF", "QRV", "XYZ"}));
    EXPECT_EQ(UtilisateurStockeDe("CD").Nom.Octets(), "Martin");
}

TEST_F(ParcoursTest, AModificationLoopGoesOnWithTheFollowerOfAUserThatMovedDown)
{
    EditeurScripte Editeur({{true, SaisieValidee, "zz"}, {false, SaisieNonValidee, ""}});
    DoubleCliquer(Centre(ColonneCode, LigneAB));
    ASSERT_EQ(Editeur.Appels.size(), 2u);
    EXPECT_EQ(Editeur.Appels[0].Texte, QString("AB"));
    // AB became ZZ and went to the end: the row it left shows CD, its
    // follower, which the loop edits next.
    EXPECT_EQ(Editeur.Appels[1].ARow, LigneAB);
    EXPECT_EQ(Editeur.Appels[1].Texte, QString("CD"));
    EXPECT_EQ(CodesDansLOrdre(), (std::vector<std::string>{"CD", "QRV", "XYZ", "ZZ"}));
}

TEST_F(ParcoursTest, AModificationLoopPassesOverTheAdministrator)
{
    EditeurScripte Editeur({{true, SaisieValidee, "Dupond"}, {false, SaisieNonValidee, ""}});
    DoubleCliquer(Centre(ColonneNom, LigneCD));
    ASSERT_EQ(Editeur.Appels.size(), 2u);
    EXPECT_EQ(Editeur.Appels[0].ARow, LigneCD);
    EXPECT_EQ(Editeur.Appels[1].ARow, LigneXYZ) << "QRV's name is not edited";
    EXPECT_EQ(UtilisateurStockeDe("CD").Nom.Octets(), "Dupond");
    EXPECT_EQ(UtilisateurStockeDe("QRV").Nom.Octets(), "Administrateur");
}

TEST_F(ParcoursTest, DeletionDeletesTheRowDraggedWhateverTheTableDidMeanwhile)
{
    RepondeurMessages Messages({bmOui});
    Tirer(LigneXYZ);
    ASSERT_TRUE(Liste()->GhostDragging());
    EXPECT_EQ(Fantome->Caption(), QString("XYZ"));
    // Hovering another row moves the user table, as painting or a ghost's
    // text does.
    Fiche->ListeDeclaresSurAccederInfoFantome(Liste(), ColonneNom, LigneAB);
    LacherDehors();
    EXPECT_EQ(Messages.Textes, QStringList{"Voulez-vous réellement supprimer XYZ ?"});
    EXPECT_EQ(CodesDansLOrdre(), (std::vector<std::string>{"AB", "CD", "QRV"}));
    EXPECT_EQ(Liste()->RowCount(), 2 + 3);
}

TEST_F(ParcoursTest, DeletionRefusalsByDragging)
{
    struct Cas {
        std::int32_t Ligne;
        const char* Message;
    };
    for (const Cas& C : {Cas{LigneQRV, "Impossible de supprimer l'administrateur."},
                         Cas{LigneCD, "Impossible de supprimer Martin car cette utilisateur est connecté."}}) {
        RepondeurMessages Messages({bmOK});
        Tirer(C.Ligne);
        LacherDehors();
        EXPECT_EQ(Messages.Textes, QStringList{QString::fromUtf8(C.Message)});
    }
    // Released over the list: nothing asked, nothing deleted.
    RepondeurMessages Messages({bmOui});
    Tirer(LigneAB);
    Souris(QEvent::MouseButtonRelease, Centre(ColonneCode, LigneXYZ), Qt::NoButton);
    EXPECT_TRUE(Messages.Textes.isEmpty());
    EXPECT_EQ(CodesDansLOrdre(), (std::vector<std::string>{"AB", "CD", "QRV", "XYZ"}));
}

} // namespace
} // namespace orvane::test
