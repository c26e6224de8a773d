// The user administration's window: its layout, its keys, what it paints,
// how it walks the user table, the deletion rules, and its one transaction on
// the control file, from the opening to the write-back.

#include "AideAdministration.h"

#include "components/Cellules.h"
#include "components/VCLTimer.h"
#include "platform/FichierVerrouille.h"
#include "server/SrvSelec.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPushButton>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

namespace orvane::test {
namespace {

using platform::FichierVerrouille;

using FenetreTest = AdministrationTest;

// The list has two fixed rows above the data, so the four users of the fixture, in code order, sit
// on grid rows 2 to 5: AB on row 2, XYZ on row 5.
constexpr std::int32_t LigneAB = 2;
constexpr std::int32_t LigneCD = 3;
constexpr std::int32_t LigneQRV = 4;
constexpr std::int32_t LigneXYZ = 5;

// Each column's drawers and editor are checked to be exactly the named free functions:
// std::function::target returns null when the stored callable is not of that exact pointer type,
// so each target is asserted before it is dereferenced.
TEST_F(FenetreTest, Layout)
{
    Ouvrir();
    TFicheAdministration& F = *Fiche;
    EXPECT_EQ(F.windowTitle(), QString("Administration des utilisateurs de Orvane"));
    EXPECT_EQ(F.minimumSize(), F.maximumSize()) << "not resizable";
    EXPECT_FALSE(F.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(F.font().pixelSize(), 11);

    TZokStringList* L = F.ListeDeclares;
    ASSERT_EQ(L->ColumnCount(), 4);
    const int Largeurs[] = {42, 160, 160, 120};
    using Edition = void (*)(TZokCustomList*, std::int32_t, std::int32_t, std::int32_t&, bool&);
    const Edition Editions[] = {EditerCode, EditerNom, EditerStatut, EditerMotDePasse};
    using Dessin = void (*)(TZokCustomList*, std::int32_t, std::int32_t, platform::TRect&, TListZokDrawState);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(L->FindColumn(QString::number(i + 1)), i + 1);
        EXPECT_EQ(L->ColumnWidth(i + 1), Largeurs[i]);
        const TListColumn* C = L->Column(i + 1);
        ASSERT_TRUE(C->HeaderDrawProc.target<Dessin>());
        EXPECT_EQ(*C->HeaderDrawProc.target<Dessin>(), &DessinerTitreUtilisateurs);
        ASSERT_TRUE(C->DataDrawProc.target<Dessin>());
        EXPECT_EQ(*C->DataDrawProc.target<Dessin>(), &DessinerCelluleUtilisateur);
        // Only the code column has a creation drawer; the other three leave the creation row
        // blank.
        if (i == 0) {
            ASSERT_TRUE(C->CreationDrawProc.target<Dessin>());
            EXPECT_EQ(*C->CreationDrawProc.target<Dessin>(), &DessinerCreationUtilisateur);
        } else {
            EXPECT_FALSE(C->CreationDrawProc);
        }
        ASSERT_TRUE(C->EditProc.target<Edition>());
        EXPECT_EQ(*C->EditProc.target<Edition>(), Editions[i]);
        EXPECT_TRUE(C->Hint.isEmpty());
    }
    EXPECT_EQ(L->geometry(), QRect(4, 4, L->TotalWidth(), 185));
    EXPECT_EQ(L->DefaultRowHeight(), 16);
    EXPECT_EQ(L->FixedRows(), 2);
    EXPECT_EQ(L->FixedCols(), 0);
    // The options allow creating, deleting and modifying users; the row count is the two fixed
    // rows plus the fixture's four users.
    EXPECT_EQ(L->ZokOptions(), AvecCreation | AvecSuppression | AvecModification);
    EXPECT_EQ(L->RowCount(), 2 + 4);

    // The outer width is the list's and 17 pixels, dialog borders included.
    EXPECT_EQ(F.width() + 2 * MetriquesFenetre().CadreX, L->width() + 17);
    EXPECT_EQ(F.height(), 222);
    EXPECT_EQ(F.BtnFermer->geometry(), QRect(301, 194, 104, 25));
    EXPECT_EQ(F.BtnFermer->text(), QString("Fermer"));
    // Neither auto-default nor default, so Return or Enter does not press Fermer, as the next test
    // checks.
    EXPECT_FALSE(F.BtnFermer->autoDefault());
    EXPECT_FALSE(F.BtnFermer->isDefault());
}

// exec() blocks in its own event loop, so each case's key presses and closing action are queued
// with a zero-delay timer and run inside that loop; every way of closing must make exec() return
// mrCancel.
TEST_F(FenetreTest, EscapeAndEveryWayOfClosingGiveCancelButEnterDoesNothing)
{
    Ouvrir();
    auto Touche = [&](int Code) {
        QKeyEvent E(QEvent::KeyPress, Code, Qt::NoModifier);
        QCoreApplication::sendEvent(Fiche.get(), &E);
    };
    struct Cas {
        const char* Nom;
        std::function<void()> Fermer;
    };
    const Cas Table[] = {
        {"Escape", [&] { Touche(Qt::Key_Escape); }},
        {"Fermer", [&] { Fiche->BtnFermer->click(); }},
        {"the close box", [&] { Fiche->close(); }},
    };
    for (const Cas& C : Table) {
        SCOPED_TRACE(C.Nom);
        QTimer::singleShot(0, Fiche.get(), [&] {
            Touche(Qt::Key_Return);
            Touche(Qt::Key_Enter);
            EXPECT_TRUE(Fiche->isVisible()) << "Enter closes nothing";
            // While an editor is open Escape is the editor's.
            Fiche->SetFermerSurEchap(false);
            Touche(Qt::Key_Escape);
            EXPECT_TRUE(Fiche->isVisible());
            Fiche->SetFermerSurEchap(true);
            C.Fermer();
        });
        const Garde G(std::string("the administration, to close by ") + C.Nom);
        EXPECT_EQ(Fiche->exec(), platform::mrCancel);
    }
}

TEST_F(FenetreTest, EscapeBelongsToTheEditorWhileAnEditIsOpen)
{
    Ouvrir();
    bool FermerPendantLaSaisie = true;
    // The cell input is replaced by one that records whether Escape still closes the window during
    // the edit, marks the input as not validated and returns false; the previous routine is
    // returned so it can be put back.
    const TypeSaisieCellule Avant = RemplacerSaisieCellule(
        [&](TZokCustomList*, std::int32_t, std::int32_t, std::int32_t, bool, bool, bool, QString&) {
            FermerPendantLaSaisie = Fiche->FermerSurEchap();
            EtatSaisie = SaisieNonValidee;
            return false;
        });
    std::int32_t Pas = 1;
    bool Continuer = true;
    EditerNom(Fiche->ListeDeclares, ColonneNom, LigneAB, Pas, Continuer);
    // Put back before the checks, so the tests that follow use the real cell input.
    RemplacerSaisieCellule(Avant);
    EXPECT_FALSE(FermerPendantLaSaisie);
    EXPECT_TRUE(Fiche->FermerSurEchap()) << "put back after the edit";
}

// Writes a text bold with margins of 2, as the drawers must.
void EcrireAttendu(TZokCustomList* S, platform::TRect& R, const QString& Texte, std::uint16_t Format)
{
    platform::Canvas& C = S->Canvas();
    const platform::TFontStyles Style = C.Font.Style();
    C.Font.SetStyle(Style | platform::fsBold);
    EcrireCellule(C, R, 2, 2, Texte, Format);
    C.Font.SetStyle(Style);
}

// The first row of pixels where two pictures differ, -1 when none.
int PremiereDifference(const QImage& A, const QImage& B)
{
    // Pictures of different sizes report row 0, so a size mismatch never passes as -1.
    if (A.size() != B.size())
        return 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            if (A.pixel(x, y) != B.pixel(x, y))
                return y;
    return -1;
}

// A list shaped as L whose drawers write the given texts; nullptr draws
// nothing in that cell.
class ListeAttendue : public TZokStringList {
public:
    // The reference copies L's font, row height, fixed rows, options and column widths, so its
    // cells land on the same pixels as L's; only the text its drawers write can differ.
    ListeAttendue(const TZokStringList& L, std::vector<const char*> Titres,
                  std::vector<std::vector<const char*>> Lignes, std::vector<const char*> Creation = {})
        : FTitres(std::move(Titres)), FLignes(std::move(Lignes)), FCreation(std::move(Creation))
    {
        setFont(L.font());
        SetDefaultRowHeight(L.DefaultRowHeight());
        SetFixedCols(0);
        SetFixedRows(L.FixedRows());
        SetZokOptions(L.ZokOptions());
        SetOptions(L.Options());
        ClearColumns();
        for (int Col = 0; Col < L.ColumnCount(); ++Col)
            AddColumn(
                QString::number(Col + 1), L.ColumnWidth(Col + 1),
                [this](TZokCustomList* S, std::int32_t ACol, std::int32_t ARow, platform::TRect& R,
                       TListZokDrawState) {
                    // Only fixed row 0 carries titles; with two fixed rows, row 1 stays blank, and
                    // an empty title vector draws nothing at all.
                    if (ARow == 0 && ACol < static_cast<int>(FTitres.size()) && FTitres[ACol])
                        EcrireAttendu(S, R, QString::fromUtf8(FTitres[ACol]), platform::DT_CENTER);
                },
                [this](TZokCustomList* S, std::int32_t ACol, std::int32_t, platform::TRect& R, TListZokDrawState) {
                    // The creation drawer writes the given text per column, left-aligned; a
                    // missing or null entry leaves that cell blank.
                    if (ACol < static_cast<int>(FCreation.size()) && FCreation[ACol])
                        EcrireAttendu(S, R, QString::fromUtf8(FCreation[ACol]), platform::DT_LEFT);
                },
                [this](TZokCustomList* S, std::int32_t ACol, std::int32_t ARow, platform::TRect& R,
                       TListZokDrawState) {
                    // Data rows are indexed from the first non-fixed row: with two fixed rows,
                    // grid row 2 reads Lignes[0]. Each data row needs one entry per column, as
                    // neither index is checked here.
                    const auto& Ligne = FLignes[static_cast<std::size_t>(ARow - FixedRows())];
                    if (const char* Texte = Ligne[static_cast<std::size_t>(ACol)])
                        EcrireAttendu(S, R, QString::fromUtf8(Texte), platform::DT_LEFT);
                },
                nullptr, QString());
        resize(L.size());
        // One data row per entry of Lignes, so the reference has as many rows as the expected
        // content.
        SetDataRowCount(static_cast<std::int32_t>(FLignes.size()), 2);
    }

private:
    std::vector<const char*> FTitres;
    std::vector<std::vector<const char*>> FLignes;
    std::vector<const char*> FCreation;
};

TEST_F(FenetreTest, PaintedTitlesAndUsersInCodeOrder)
{
    Ouvrir();
    Fiche->show();
    const ListeAttendue Reference(*Fiche->ListeDeclares, {"Code", "Nom", "Statut", "Mot de passe"},
                                  {{"AB", "Dupont", "Modification", ""},
                                   {"CD", "Martin", "Consultation", "****"},
                                   {"QRV", "Administrateur", "Modification", "*****"},
                                   {"XYZ", "", "Consultation prioritaire", ""}});
    // grab() is not const while Reference is, hence the cast.
    const QImage Attendue = const_cast<ListeAttendue&>(Reference).grab().toImage();
    const QImage Peinte = Fiche->ListeDeclares->grab().toImage();
    // The window's list and the reference must agree on every pixel; -1 means no row differs.
    EXPECT_EQ(PremiereDifference(Peinte, Attendue), -1);

    // The drawers give the canvas its font style back.
    platform::Canvas& C = Fiche->ListeDeclares->Canvas();
    C.Font.SetStyle(platform::fsItalic);
    platform::TRect R{0, 0, 40, 16};
    DessinerTitreUtilisateurs(Fiche->ListeDeclares, 0, 0, R, 0);
    // The table is positioned on a record before the cell drawer runs, so the check below covers a
    // data cell too.
    AllerALaPosition(TableUtilisateurs, 1, 1);
    DessinerCelluleUtilisateur(Fiche->ListeDeclares, 0, 2, R, 0);
    EXPECT_EQ(C.Font.Style(), platform::fsItalic);
}

// A shown list of one column with these drawers.
void UneColonne(TZokStringList& L, QSize Taille, std::int32_t HauteurLigne, std::int32_t LignesFixes,
                std::int32_t Largeur, TColumnDrawProc Creation, TColumnDrawProc Donnees, std::int32_t Lignes)
{
    // Size, row height and fixed rows are set before the column and the rows are added, and the
    // list is shown so that grab() paints it.
    L.resize(Taille);
    L.SetDefaultRowHeight(HauteurLigne);
    L.SetFixedRows(LignesFixes);
    L.SetFixedCols(0);
    L.ClearColumns();
    L.AddColumn("1", Largeur, nullptr, std::move(Creation), std::move(Donnees), nullptr, QString());
    L.SetDataRowCount(Lignes, 0);
    L.show();
}

TEST_F(FenetreTest, CreationRowShowsThePendingCodeOnlyWhileCreating)
{
    Ouvrir();
    ListeEssai L(Fiche.get());
    L.SetZokOptions(AvecCreation);
    UneColonne(L, QSize(100, 60), 16, 2, 42, DessinerCreationUtilisateur, nullptr, 0);
    // UtilisateurEdite is the pending user; its code GH is what the creation row should show while
    // creating.
    UtilisateurEdite = Utilisateur("GH", "", 0);

    for (bool EnCreation : {false, true}) {
        SCOPED_TRACE(EnCreation);
        // The same list is drawn once out of creation mode, where the creation cell stays blank,
        // and once in it, where it shows GH.
        L.DefinirMode(EnCreation ? AvecCreation : 0);
        const ListeAttendue Reference(L, {}, {}, {EnCreation ? "GH" : nullptr});
        EXPECT_EQ(PremiereDifference(L.grab().toImage(), const_cast<ListeAttendue&>(Reference).grab().toImage()),
                  -1);
    }
}

TEST_F(FenetreTest, PickListColumnShowsTheStatusesByRow)
{
    Ouvrir();
    TZokStringList L(Fiche.get());
    // Four data rows and no fixed rows: row 0 shows Modification, row 1 Consultation prioritaire,
    // row 2 Consultation and row 3 nothing.
    UneColonne(L, QSize(180, 80), 17, 0, 160, nullptr, DessinerStatut, 4);
    const ListeAttendue Reference(
        L, {}, {{"Modification"}, {"Consultation prioritaire"}, {"Consultation"}, {""}});
    EXPECT_EQ(PremiereDifference(L.grab().toImage(), const_cast<ListeAttendue&>(Reference).grab().toImage()), -1);
}

TEST_F(FenetreTest, PaintingPutsTheTableBack)
{
    Ouvrir();
    TFicheAdministration& F = *Fiche;
    // Grid row n shows position n - 1 of the code index.
    const char* Attendus[] = {"AB", "CD", "QRV", "XYZ"};
    for (int Ligne = 2; Ligne <= 5; ++Ligne) {
        // Accessing a row may return false while leaving StatutCleSuivante as the status; either
        // outcome counts, as long as the expected user is current.
        EXPECT_TRUE(F.ListeDeclaresSurAccederAuPremier(F.ListeDeclares, TListCoord{0, Ligne}) ||
                    StatutTable == StatutCleSuivante);
        EXPECT_EQ(UtilisateurCourant().Code.Octets(), Attendus[Ligne - 2]);
    }
    // Row 6 lies past the last user (row 5), so advancing there leaves no record current, record
    // number 0.
    F.ListeDeclaresSurAvancer(F.ListeDeclares, TListCoord{0, 6});
    EXPECT_EQ(NumeroRecord(TableUtilisateurs), 0u) << "past the last user";

    AllerAuRecord(TableUtilisateurs, 3);
    UtilisateurCourant().Statut = 9; // an edit in the buffer
    StatutTable = StatutCleSuivante;
    // The snapshot includes the unsaved edit, so a restore that reread record 3 from the table
    // would lose the 9 and fail the byte comparison below.
    TypeUtilisateur Avant = UtilisateurCourant();
    F.ListeDeclaresSurSauverPointeurs(F.ListeDeclares);
    // Saving remembers record 3 as the one to return to after painting.
    EXPECT_EQ(NumeroUtilisateurSauve, 3);
    F.ListeDeclaresSurAccederAuPremier(F.ListeDeclares, TListCoord{0, 2});
    F.ListeDeclaresSurAvancer(F.ListeDeclares, TListCoord{0, 3});
    F.ListeDeclaresSurRestaurerPointeurs(F.ListeDeclares);
    // After the bracket the record number, the edited buffer and the table status must all be as
    // they were before it.
    EXPECT_EQ(NumeroRecord(TableUtilisateurs), 3u);
    EXPECT_TRUE(MemesOctets(TableUtilisateurs, &Avant, sizeof Avant));
    EXPECT_EQ(StatutTable, StatutCleSuivante);

    // A real paint goes through the same save and restore bracket and must leave the table just as
    // the manual bracket did.
    F.show();
    F.grab();
    EXPECT_EQ(NumeroRecord(TableUtilisateurs), 3u) << "after a real paint";
    EXPECT_TRUE(MemesOctets(TableUtilisateurs, &Avant, sizeof Avant));
}

TEST_F(FenetreTest, SelectionLoadsTheUserAndTheGhostNamesIt)
{
    Ouvrir();
    TFicheAdministration& F = *Fiche;
    // Selection entry 2 picks CD, the second user in code order, which becomes both the edited and
    // the current user.
    F.ListeDeclares->AddToSelection(2);
    F.ListeDeclaresSurSelection(F.ListeDeclares);
    EXPECT_EQ(UtilisateurEdite.Code.Octets(), "CD");
    EXPECT_EQ(UtilisateurCourant().Code.Octets(), "CD");
    F.ListeDeclares->ClearSelection();
    F.ListeDeclaresSurSelection(F.ListeDeclares);
    const TypeUtilisateur Zero{};
    // An empty selection clears the edited user to all zero bytes.
    EXPECT_TRUE(MemesOctets(&UtilisateurEdite, &Zero, sizeof Zero));

    // The ghost text is the row's user name; for XYZ, which has no name, it is the code; a row
    // past the users gives an empty text.
    EXPECT_EQ(F.ListeDeclaresSurAccederInfoFantome(F.ListeDeclares, 0, LigneAB), QString("Dupont"));
    EXPECT_EQ(F.ListeDeclaresSurAccederInfoFantome(F.ListeDeclares, 3, LigneXYZ), QString("XYZ")) << "no name";
    EXPECT_EQ(F.ListeDeclaresSurAccederInfoFantome(F.ListeDeclares, 0, 9), QString());
}

TEST_F(FenetreTest, Deletion)
{
    struct Cas {
        const char* Nom;
        std::int32_t Ligne;
        TZokMsgButton Reponse;
        const char* Message;
        std::vector<std::string> Restent;
    };
    const Cas Table[] = {
        {"the administrator", LigneQRV, bmOK, "Impossible de supprimer l'administrateur.", {"AB", "CD", "QRV", "XYZ"}},
        {"a user whose request was refused still counts as connected", LigneCD, bmOK,
         "Impossible de supprimer Martin car cette utilisateur est connecté.", {"AB", "CD", "QRV", "XYZ"}},
        {"answered No", LigneAB, bmNon, "Voulez-vous réellement supprimer Dupont ?", {"AB", "CD", "QRV", "XYZ"}},
        {"answered Yes", LigneAB, bmOui, "Voulez-vous réellement supprimer Dupont ?", {"CD", "QRV", "XYZ"}},
        {"named by its code without a name", LigneXYZ, bmOui, "Voulez-vous réellement supprimer XYZ ?",
         {"AB", "CD", "QRV"}},
    };
    for (const Cas& C : Table) {
        SCOPED_TRACE(C.Nom);
        // Each case starts from a fresh window with one refused connection coded "cd"; in lower
        // case it still blocks deleting user CD, so the match ignores case.
        Ouvrir({Connexion("cd", 1.0, EtatRefuse)});
        // The table stands on another user, as after hovering another row.
        AllerAuRecord(TableUtilisateurs, 3);
        RepondeurMessages Messages({C.Reponse});
        // Deletion takes the grid row, not the current record, so the row's user is the one asked
        // about even though the table stands on record 3.
        Fiche->SupprimerUtilisateur(C.Ligne);
        EXPECT_EQ(Messages.Textes, QStringList{QString::fromUtf8(C.Message)});
        EXPECT_EQ(CodesDansLOrdre(), C.Restent);
        // The list is refreshed after each case: its rows are the two fixed rows plus the users
        // that remain.
        EXPECT_EQ(Fiche->ListeDeclares->RowCount(), 2 + static_cast<int>(C.Restent.size()));
    }
}

// ---------------------------------------------------------------------------
// The visit: one transaction from the opening to the write-back.

TEST_F(FenetreTest, OneTransactionForTheWholeVisitAndChangesWrittenAtTheEnd)
{
    // A live timer stands in as the network timer so the test can see the administration suspend
    // it for the whole visit and restart it afterwards.
    TZokTimer Timer;
    Timer.SetInterval(8000);
    Timer.SetEnabled(true);
    Timer.SetOnTimer([](TZokTimer*) {});
    ASSERT_TRUE(Timer.Actif());
    TimerReseau = &Timer;
    // Record 1 is made current before the visit; after the visit it must be current again.
    AllerAuRecord(TableUtilisateurs, 1);

    const bool Montree = Administrer([&](TFicheAdministration* F) {
        // Inside the window the access level is 1 and the timer is off; both are undone after
        // closing.
        EXPECT_EQ(NiveauAccesReseau, 1);
        EXPECT_FALSE(Timer.Actif()) << "the server pass waits";
        // No other program may open the file meanwhile.
        auto Autre = FichierVerrouille::Ouvrir(Chemin, FichierVerrouille::Acces::LectureEcriture,
                                               FichierVerrouille::Partage::Exclusif);
        EXPECT_EQ(Autre.resultat, FichierVerrouille::Resultat::Occupe);
        // The window lists the users as the file holds them.
        EXPECT_EQ(F->ListeDeclares->RowCount(), 2 + 4) << "the users as the file holds them";
        F->BtnFermer->click();
    });
    TimerReseau = nullptr;
    EXPECT_TRUE(Montree);
    EXPECT_EQ(NiveauAccesReseau, 0);
    EXPECT_TRUE(Timer.Actif());
    EXPECT_EQ(NumeroRecord(TableUtilisateurs), 1u) << "the administrator who logged in is current again";
    // Closing without changes leaves the header counting the same four users.
    EXPECT_EQ(EnteteDe(Lire()).NbUtilisateurs, 4u);
}

TEST_F(FenetreTest, ChangesReachTheFileOnceAtClosing)
{
    // The deletion's confirmation is answered Yes.
    RepondeurMessages Messages({bmOui});
    const QByteArray Avant = Lire();
    const bool Montree = Administrer([&](TFicheAdministration* F) {
        F->SupprimerUtilisateur(LigneXYZ);
        // The file bytes are compared while the window is open: the deletion exists only in memory
        // until closing.
        EXPECT_EQ(Lire(), Avant) << "nothing written while the window is open";
        F->BtnFermer->click();
    });
    EXPECT_TRUE(Montree);
    const QByteArray Apres = Lire();
    ASSERT_EQ(EnteteDe(Apres).NbUtilisateurs, 3u);
    // After closing, the header counts three users and none of them is XYZ.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(UtilisateurDe(Apres, i).Code.Octets(), "XYZ");
}

TEST_F(FenetreTest, NoWindowWithoutTheControlFile)
{
    enum class Panne { Absent, Tenu, Lien, Illisible };
    struct Cas {
        const char* Nom;
        Panne Quoi;
        QString Message;
    };
    const QString Fin = QStringLiteral(" L'administration des utilisateurs ne peut pas s'ouvrir.");
    const QString Fichier = QStringLiteral("Le fichier de contrôle « ") + Chemin + QStringLiteral(" » ");
    const Cas Tous[] = {
        {"missing", Panne::Absent, TexteFichierIntrouvable(Chemin)},
        {"held past the wait", Panne::Tenu, TexteFichierOccupe(Chemin)},
        {"a link put in its place", Panne::Lien,
         Fichier + "n'est pas un fichier ordinaire : c'est un lien symbolique." + Fin},
        {"a read that fails", Panne::Illisible,
         Fichier + "ne peut pas être lu : " + QString::fromLocal8Bit(std::strerror(EIO)) + "." + Fin},
    };
    // Static so the capture-less lambda, a plain function pointer, can read it; while it is set,
    // the read hook fails with EIO, and otherwise it passes through to ::read.
    static bool LectureEnPanne;
    test::AppelsTemporaires Lecture({[](int d, void* b, size_t n) -> ssize_t {
                                         if (!LectureEnPanne)
                                             return ::read(d, b, n);
                                         errno = EIO;
                                         return -1;
                                     },
                                     {}, {}});
    for (const Cas& C : Tous) {
        SCOPED_TRACE(C.Nom);
        std::unique_ptr<FichierVerrouille> Detenteur;
        const QString Ailleurs = Chemin + QStringLiteral(".ailleurs");
        // Set just for this case and cleared right after the visit, so the test's own reads and
        // writes of the file are not failed.
        LectureEnPanne = C.Quoi == Panne::Illisible;
        if (C.Quoi == Panne::Absent) {
            ASSERT_TRUE(QFile::remove(Chemin));
        } else if (C.Quoi == Panne::Lien) {
            // The file is moved aside and a symbolic link to it is put at its path; afterwards the
            // target must still hold the fixture's bytes.
            ASSERT_TRUE(QFile::rename(Chemin, Ailleurs));
            ASSERT_TRUE(QFile::link(Ailleurs, Chemin));
        } else if (C.Quoi == Panne::Tenu) {
            auto O = FichierVerrouille::Ouvrir(Chemin, FichierVerrouille::Acces::LectureEcriture,
                                               FichierVerrouille::Partage::Exclusif);
            ASSERT_EQ(O.resultat, FichierVerrouille::Resultat::Ouvert);
            Detenteur = std::move(O.fichier);
            // An exclusive hold kept for the whole case; the wait is cut to 200 ms so the
            // administration gives up quickly.
            AttenteFichierReseau = std::chrono::milliseconds(200);
        }
        TZokTimer Timer;
        Timer.SetInterval(8000);
        Timer.SetEnabled(true);
        Timer.SetOnTimer([](TZokTimer*) {});
        TimerReseau = &Timer;
        RepondeurMessages Messages;
        // The callback would close the window if it ever opened; each failure must keep it from
        // opening.
        const bool Montree = Administrer([](TFicheAdministration* F) { F->BtnFermer->click(); });
        TimerReseau = nullptr;
        LectureEnPanne = false;
        EXPECT_FALSE(Montree) << "changes there could never be stored";
        EXPECT_EQ(Messages.Textes, QStringList{C.Message});
        EXPECT_EQ(NiveauAccesReseau, 0);
        // Even when opening fails, the timer is running again, the access level is back to 0 and
        // no window is left.
        EXPECT_TRUE(Timer.Actif());
        EXPECT_EQ(FicheAdministration, nullptr);
        if (C.Quoi == Panne::Lien) {
            EXPECT_EQ(test::LireFichier(Ailleurs), EcoleTest().Octets()) << "nothing written through the link";
            ASSERT_TRUE(QFile::remove(Chemin));
            ASSERT_TRUE(QFile::remove(Ailleurs));
        }
        // The fixture's bytes are written back so the next case starts from a whole file.
        Ecrire(EcoleTest().Octets());
    }
}

TEST_F(FenetreTest, AWriteBackThatFailsIsReported)
{
    // A file-size limit at the file's present size: the write-back of one
    // more user fails. A workstation is connected: its record lies behind
    // the users, where a user more would push it.
    ImageFichier Image = EcoleTest();
    // One connected workstation: its record lies after the users in the file, so one more user
    // would have to move it.
    Image.Connexions = {Connexion("CD", 1.0, EtatConsultation)};
    Ecrire(Image.Octets());
    const QByteArray Fichier = Lire();
    rlimit Avant{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Avant), 0);
    // SIGXFSZ is ignored so that a write past the limit fails with EFBIG instead of ending the
    // process; the limit and the old handler are put back after the visit.
    const auto SignalAvant = std::signal(SIGXFSZ, SIG_IGN);
    RepondeurMessages Messages;
    const bool Montree = Administrer([&](TFicheAdministration* F) {
        rlimit Limite = Avant;
        // The limit is set inside the visit, after the file has been opened and read, at its
        // current size: any write that makes it longer fails.
        Limite.rlim_cur = static_cast<rlim_t>(Lire().size());
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Limite), 0);
        const TypeUtilisateur Nouveau = Utilisateur("EF", "Nouveau", 0);
        // The new user EF is copied into the table buffer and added, so the write-back needs one
        // more user's space.
        std::memcpy(TableUtilisateurs, &Nouveau, sizeof Nouveau);
        AjouterRecord(TableUtilisateurs);
        F->BtnFermer->click();
    });
    ::setrlimit(RLIMIT_FSIZE, &Avant);
    std::signal(SIGXFSZ, SignalAvant);
    // The window was shown; the failure comes only at the write-back after closing, and is
    // reported as a message.
    EXPECT_TRUE(Montree);
    // The journal that adding a user needs is the file and more: it is what
    // the limit refuses, and what the operator is pointed to.
    EXPECT_EQ(Messages.Textes, QStringList{TexteEcritureEchouee(TypeEchecReseau::JournalEcriture, Chemin,
                                                                QString::fromLocal8Bit(std::strerror(EFBIG)))});
    EXPECT_EQ(NiveauAccesReseau, 0);
    // The file could not grow: it is as it was, the workstation's record
    // whole where the header says it is.
    const QByteArray Apres = Lire();
    // The header still counts one connection and its record still reads CD; the file is
    // byte-for-byte as it was before the visit.
    EXPECT_EQ(EnteteDe(Apres).NbConnexions, 1u);
    EXPECT_EQ(ConnexionDe(Apres, 0).Code.Octets(), "CD");
    EXPECT_TRUE(Apres == Fichier) << "the file changed";
}

} // namespace
} // namespace orvane::test
