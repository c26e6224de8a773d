#include "server/EcrServr.h"

#include "base/Registre.h"
#include "base/TableInd.h"
#include "components/Cellules.h"
#include "components/RepondeurMessages.h"
#include "components/VCLTimer.h"
#include "connections/NetCtrls.h"
#include "connections/Netuser.h"
#include "server/Controles.h"
#include "server/Identites.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace orvane {
namespace {

constexpr double Heure = 1.0 / 24;
constexpr double Minute = Heure / 60;
constexpr double Seconde = Minute / 60;
constexpr double Ms = Seconde / 1000;
constexpr TypeDateHeure Maintenant = 45000.0 + 23 * Heure + 17 * Minute;

TypeDateHeure HorlogeFixe()
{
    return Maintenant;
}

TypeConnexion Connexion(const char* Code, TypeDateHeure Ident, TypeEtat Etat, TypeDateHeure Heure = 0)
{
    TypeConnexion C{};
    C.Code.Affecter(Code);
    C.Nom.Affecter(std::string("Poste ") + Code);
    C.Ident = Ident;
    C.Etat = Etat;
    C.HeureConnexion = Heure;
    return C;
}

// ---------------------------------------------------------------------------
// Texts

TEST(TexteMode, EachStateHasItsText)
{
    struct Cas {
        int Etat;
        const char* Attendu;
    };
    const Cas Table[] = {
        {0, "Modification"}, {1, "Consultation"}, {2, "Connection"},
        {3, "Connection"},   {4, ""},             {5, ""},
        {255, ""},
    };
    for (const auto& C : Table)
        EXPECT_EQ(TexteMode(static_cast<std::uint8_t>(C.Etat)), QString::fromUtf8(C.Attendu))
            << "state " << C.Etat;
}

TEST(TexteTempsConnecte, ElapsedTimes)
{
    // A stamp late in a day, so that the differences cross midnight as real
    // connections do; the fractional part of a date-time is not exact.
    const double Admission = Maintenant;
    struct Cas {
        const char* Nom;
        double Ecart;
        const char* Attendu;
    };
    const Cas Table[] = {
        {"just admitted", 0, "00:00:00"},
        {"five minutes", 5 * Minute, "00:05:00"},
        {"time of day", 1 * Heure + 5 * Minute + 9 * Seconde, "01:05:09"},
        {"just under a day", 23 * Heure + 59 * Minute + 59 * Seconde, "23:59:59"},
        {"26 hours", 26 * Heure, "1 jour 02:00:00"},
        {"50 hours", 50 * Heure, "2 jours 02:00:00"},
        {"exactly two days", 48 * Heure, "2 jours 00:00:00"},
        {"ten days", 10.0 + 3 * Seconde, "10 jours 00:00:03"},
        {"milliseconds are not seconds", 999 * Ms, "00:00:00"},
        // Rounded once: a difference a hair short of a day is a whole day,
        // never "24:00:00" and never "23:59:59" beside a day count of 0.
        {"a hair short of a day", 1.0 - 1e-10, "1 jour 00:00:00"},
        {"a hair short of a minute", Minute - 1e-11, "00:01:00"},
        {"clock put back", -5 * Minute, "00:00:00"},
    };
    for (const auto& C : Table)
        EXPECT_EQ(TexteTempsConnecte(Admission + C.Ecart, Admission), QString::fromUtf8(C.Attendu))
            << C.Nom;
}

TEST(TexteTempsConnecte, StampsThatAreNotTimes)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Infini = std::numeric_limits<double>::infinity();
    EXPECT_EQ(TexteTempsConnecte(45000.0, NaN), QString());
    EXPECT_EQ(TexteTempsConnecte(45000.0, -Infini), QString());
    EXPECT_EQ(TexteTempsConnecte(45000.0, Infini), QString());
    // A record admitted with no stamp at all (0) is shown, not hidden: the
    // operator sees a connection that is obviously wrong.
    EXPECT_EQ(TexteTempsConnecte(45000.5, 0.0), QString("45000 jours 12:00:00"));
    // Absurd stamps far in the past stay finite and readable.
    EXPECT_FALSE(TexteTempsConnecte(45000.0, -1e300).isEmpty());
}

TEST(TexteConnecte, CellsOfARecord)
{
    const TypeDateHeure Ident = 36526.5; // noon, 1 January 2000
    const TypeConnexion Admise = Connexion("ABC", Ident, EtatConsultation, Maintenant - 26 * Heure);
    EXPECT_EQ(TexteConnecte(Admise, 0, Maintenant), QString("ABC"));
    EXPECT_EQ(TexteConnecte(Admise, 1, Maintenant), QString("Poste ABC"));
    EXPECT_EQ(TexteConnecte(Admise, 2, Maintenant), QString("730120:43200000"));
    EXPECT_EQ(TexteConnecte(Admise, 3, Maintenant), QString("Consultation"));
    EXPECT_EQ(TexteConnecte(Admise, 4, Maintenant), QString("1 jour 02:00:00"));
    EXPECT_EQ(TexteConnecte(Admise, 5, Maintenant), std::nullopt);
    EXPECT_EQ(TexteConnecte(Admise, -1, Maintenant), std::nullopt);

    // Requests and refusals have no time connected: nothing is drawn.
    struct Cas {
        TypeEtat Etat;
        const char* Mode;
        bool Temps;
    };
    const Cas Table[] = {
        {EtatModification, "Modification", true}, {EtatConsultation, "Consultation", true},
        {EtatDemandeModification, "Connection", false}, {EtatDemandeConsultation, "Connection", false},
        {EtatRefuse, "", false}, {9, "", false},
    };
    for (const Cas& C : Table) {
        const TypeConnexion R = Connexion("X", Ident, C.Etat, Maintenant - 5 * Minute);
        EXPECT_EQ(TexteConnecte(R, 3, Maintenant), QString::fromUtf8(C.Mode)) << int(C.Etat);
        EXPECT_EQ(TexteConnecte(R, 4, Maintenant).has_value(), C.Temps) << int(C.Etat);
        if (C.Temps) {
            EXPECT_EQ(TexteConnecte(R, 4, Maintenant), QString("00:05:00"));
        }
    }

    // Text beyond a short string's capacity in the file is never read.
    TypeConnexion Longue = Admise;
    Longue.Code.Longueur = 200;
    EXPECT_EQ(TexteConnecte(Longue, 0, Maintenant), QString("ABC"));
}

// ---------------------------------------------------------------------------
// The window

class EcranAccueilTest : public testing::Test {
protected:
    void SetUp() override
    {
        ReinitialiserReseau();
        SurVersionServeur = VersionServeur;
        HorlogeReseau = HorlogeFixe;
    }
    void TearDown() override { ReinitialiserReseau(); }

    static void Ajouter(const TypeConnexion& C)
    {
        if (!TableConnexions)
            CreerTableConnexions();
        std::memcpy(TableConnexions, &C, sizeof C);
        AjouterRecord(TableConnexions);
        ASSERT_EQ(StatutTable, StatutTrouve);
    }
};

TEST_F(EcranAccueilTest, Layout)
{
    TEcranAccueil E;
    EXPECT_EQ(E.Panel1->size(), QSize(545, 393));
    EXPECT_EQ(E.centralWidget(), E.Panel1);
    EXPECT_EQ(E.Label1->geometry(), QRect(7, 9, 398, 24));
    EXPECT_EQ(E.Label1->text(), QString("Administration du réseau d'Orvane"));
    EXPECT_EQ(E.Label1->font().pixelSize(), 20);
    EXPECT_TRUE(E.Label1->font().bold());
    EXPECT_EQ(E.Label1->palette().color(QPalette::WindowText), QColor(0, 64, 128));
    EXPECT_EQ(E.Panel5->geometry(), QRect(8, 146, 529, 239));
    EXPECT_EQ(E.Panel5->Color(), platform::clYellow);
    EXPECT_EQ(E.Panel5->BevelWidth(), 2);
    EXPECT_EQ(E.Panel5->BorderWidth(), 1);
    EXPECT_EQ(E.Label2->geometry(), QRect(9, 8, 512, 16));
    EXPECT_EQ(E.Label2->text(), QString("Utilisateurs connectés / états des connexions"));
    EXPECT_EQ(E.Label2->font().pixelSize(), 13);
    EXPECT_EQ(E.font().pixelSize(), 11);

    TZokStringList* L = E.ListeConnectes;
    EXPECT_EQ(L->parentWidget(), E.Panel5);
    EXPECT_EQ(L->geometry(), QRect(4, 26, L->TotalWidth() + 3, 209));
    EXPECT_EQ(L->DefaultRowHeight(), 20);
    EXPECT_EQ(L->FixedCols(), 0);
    EXPECT_EQ(L->FixedRows(), 1);
    EXPECT_EQ(L->ZokOptions(), AvecMultiSelec);
    EXPECT_EQ(L->HintCursor(), 2);
    ASSERT_EQ(L->ColumnCount(), 5);
    ASSERT_EQ(L->ColCount(), 5);
    const int Largeurs[] = {43, 120, 120, 100, 130};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(L->FindColumn(QString::number(i + 1)), i + 1);
        EXPECT_EQ(L->ColumnWidth(i + 1), Largeurs[i]);
        EXPECT_EQ(L->ColWidths(i), Largeurs[i]);
        const TListColumn* C = L->Column(i + 1);
        EXPECT_TRUE(C->HeaderDrawProc && C->DataDrawProc);
        EXPECT_FALSE(C->CreationDrawProc || C->EditProc);
        EXPECT_TRUE(C->Hint.isEmpty());
    }
    EXPECT_EQ(L->RowCount(), 1); // the header alone
}

TEST_F(EcranAccueilTest, MenusAndCaption)
{
    TEcranAccueil E;
    const auto Menus = E.MainMenu1->actions();
    ASSERT_EQ(Menus.size(), 2);
    EXPECT_EQ(Menus[0]->text(), QString("Fichier"));
    EXPECT_EQ(Menus[1]->text(), QString("?"));
    const auto Fichier = E.Fichier1->actions();
    ASSERT_EQ(Fichier.size(), 3);
    EXPECT_EQ(Fichier[0], E.Administrationdesutilisateurs1);
    EXPECT_EQ(Fichier[0]->text(), QString("Administration des utilisateurs"));
    EXPECT_TRUE(Fichier[1]->isSeparator());
    EXPECT_EQ(Fichier[2], E.Quitter1);
    EXPECT_EQ(E.Quitter1->text(), QString("Quitter"));
    ASSERT_EQ(E.Aide1->actions().size(), 1);
    EXPECT_EQ(E.APropos1->text(), QString("A Propos ..."));

    EXPECT_EQ(E.windowTitle(), QString("ServeurOrvane : administration du réseau"));
    E.show();
    EXPECT_EQ(E.windowTitle(), QString("Serveur Orvane Version 2.2.5"));
    EXPECT_FALSE(E.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(E.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(E.minimumSize(), E.maximumSize()) << "the border is not sizeable";
}

TEST_F(EcranAccueilTest, TimerIsTheNetworksAndStopsBeingItWithTheWindow)
{
    {
        TEcranAccueil E;
        EXPECT_EQ(E.LeTimer->Interval(), 8000u);
        EXPECT_TRUE(E.LeTimer->Enabled());
        EXPECT_TRUE(E.LeTimer->Actif());
        EXPECT_EQ(TimerReseau, E.LeTimer);
    }
    EXPECT_EQ(TimerReseau, nullptr);
}

TEST_F(EcranAccueilTest, RowsFollowTheCodeIndexAndPaintingPutsTheTableBack)
{
    Ajouter(Connexion("ZZZ", 1.0, EtatConsultation, Maintenant));
    Ajouter(Connexion("AAA", 2.0, EtatRefuse));
    Ajouter(Connexion("MMM", 3.0, EtatDemandeModification));
    Ajouter(Connexion("AAA", 4.0, EtatModification, Maintenant));
    TEcranAccueil E;
    EXPECT_EQ(E.ListeConnectes->RowCount(), 5);

    // Data row n (grid row n) is the record at position n of index 2.
    const char* Attendus[] = {"AAA", "AAA", "MMM", "ZZZ"};
    for (int Ligne = 1; Ligne <= 4; ++Ligne) {
        if (Ligne == 1)
            E.ListeConnectesSurAccederAuPremier(E.ListeConnectes, TListCoord{0, Ligne});
        else
            E.ListeConnectesSurAvancer(E.ListeConnectes, TListCoord{0, Ligne});
        EXPECT_EQ(TexteDe(ConnexionCourante().Code), QString(Attendus[Ligne - 1])) << Ligne;
    }

    // The owner's table as it was before a paint: record 2, a buffer edited
    // in place, and a status of its own.
    AllerAuRecord(TableConnexions, 2);
    ConnexionCourante().Actif = 77;
    StatutTable = StatutCleSuivante;
    TypeConnexion Avant;
    std::memcpy(&Avant, TableConnexions, sizeof Avant);

    auto Inchangee = [&](const char* Quand) {
        EXPECT_EQ(NumeroRecord(TableConnexions), 2u) << Quand;
        EXPECT_EQ(std::memcmp(TableConnexions, &Avant, sizeof Avant), 0) << Quand;
        EXPECT_EQ(StatutTable, StatutCleSuivante) << Quand;
    };
    E.ListeConnectesSurSauverPointeurs(E.ListeConnectes);
    E.ListeConnectesSurAccederAuPremier(E.ListeConnectes, TListCoord{0, 1});
    E.ListeConnectesSurAvancer(E.ListeConnectes, TListCoord{0, 2});
    E.ListeConnectesSurRestaurerPointeurs(E.ListeConnectes);
    Inchangee("after a bracket");

    // A bracket left open (a region cut short) must not make the next one
    // save the state that painting left.
    E.ListeConnectesSurSauverPointeurs(E.ListeConnectes);
    E.ListeConnectesSurAccederAuPremier(E.ListeConnectes, TListCoord{0, 3});
    E.ListeConnectesSurSauverPointeurs(E.ListeConnectes);
    E.ListeConnectesSurAvancer(E.ListeConnectes, TListCoord{0, 4});
    E.ListeConnectesSurRestaurerPointeurs(E.ListeConnectes);
    Inchangee("after a bracket left open");

    // A real paint of the whole window.
    E.show();
    E.grab();
    Inchangee("after painting");
}

// The window's list, painted, against a plain list of the same shape whose
// drawers write the expected texts: titles centred, cells left-aligned, both
// bold with margins of 2; nullptr leaves a cell as the list painted it.
TEST_F(EcranAccueilTest, PaintedTitlesAndCells)
{
    Ajouter(Connexion("ZZZ", 1.0, EtatConsultation, Maintenant - 50 * Heure));
    Ajouter(Connexion("AAA", 2.0, EtatRefuse));
    Ajouter(Connexion("MMM", 3.0, EtatDemandeModification));
    Ajouter(Connexion("AAA", 4.0, EtatModification, Maintenant - 5 * Minute));
    TEcranAccueil E;
    TZokStringList* L = E.ListeConnectes;

    const char* const Titres[] = {"Code", "Nom", "Ident", "Mode", "Temps de connection"};
    const char* const Lignes[][5] = {
        {"AAA", "Poste AAA", "693596:0", "", nullptr},
        {"AAA", "Poste AAA", "693598:0", "Modification", "00:05:00"},
        {"MMM", "Poste MMM", "693597:0", "Connection", nullptr},
        {"ZZZ", "Poste ZZZ", "693595:0", "Consultation", "2 jours 02:00:00"},
    };
    auto Ecrire = [](TZokCustomList* S, platform::TRect& R, const char* Texte, std::uint16_t Format) {
        platform::Canvas& C = S->Canvas();
        const platform::TFontStyles Style = C.Font.Style();
        C.Font.SetStyle(Style | platform::fsBold);
        EcrireCellule(C, R, 2, 2, QString::fromUtf8(Texte), Format);
        C.Font.SetStyle(Style);
    };
    TZokStringList Reference;
    Reference.setFont(L->font());
    Reference.SetDefaultRowHeight(L->DefaultRowHeight());
    Reference.SetFixedCols(0);
    Reference.ClearColumns();
    for (int Col = 0; Col < 5; ++Col)
        Reference.AddColumn(
            QString::number(Col + 1), L->ColumnWidth(Col + 1),
            [&](TZokCustomList* S, std::int32_t ACol, std::int32_t, platform::TRect& R, TListZokDrawState) {
                Ecrire(S, R, Titres[ACol], platform::DT_CENTER);
            },
            nullptr,
            [&](TZokCustomList* S, std::int32_t ACol, std::int32_t ARow, platform::TRect& R, TListZokDrawState) {
                if (const char* Texte = Lignes[ARow - 1][ACol])
                    Ecrire(S, R, Texte, platform::DT_LEFT);
            },
            nullptr, QString());
    Reference.resize(L->size());
    Reference.SetDataRowCount(4, 2);

    ASSERT_EQ(L->RowCount(), 5);
    const QImage Attendue = Reference.grab().toImage();
    const QImage Peinte = L->grab().toImage();
    ASSERT_EQ(Peinte.size(), Attendue.size());
    for (int Ligne = 0; Ligne <= 4; ++Ligne) {
        const QRect Bande(0, Ligne * 20, Peinte.width(), 20);
        EXPECT_EQ(Peinte.copy(Bande), Attendue.copy(Bande)) << "row " << Ligne;
    }

    // The drawers give the canvas its font style back.
    platform::Canvas& C = L->Canvas();
    C.Font.SetStyle(platform::fsItalic);
    platform::TRect R{0, 0, 40, 20};
    DessinerTitreConnectes(L, 0, 0, R, 0);
    AllerALaPosition(TableConnexions, 2, 1);
    DessinerCelluleConnectes(L, 0, 1, R, 0);
    EXPECT_EQ(C.Font.Style(), platform::fsItalic);
}

// Before the first pass there is no connection table: the list shows its
// titles and, for rows it is told of, empty cells; the cursor events do
// nothing and, above all, save nothing that a later bracket would restore.
TEST_F(EcranAccueilTest, PaintingWithoutATableOrRows)
{
    ASSERT_EQ(TableConnexions, nullptr);
    TEcranAccueil E;
    TZokStringList* L = E.ListeConnectes;
    EXPECT_EQ(L->RowCount(), L->FixedRows()) << "no data row";
    L->SetDataRowCount(3, 2);
    ASSERT_EQ(L->RowCount(), L->FixedRows() + 3);

    // Ink of the list's font in the titles, none in the rows.
    const QImage Peinte = L->Client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb Encre = platform::VersQColor(L->Font().Color()).rgb();
    const QRect Titres = platform::VersQRect(L->CellsRect(0, 0, L->ColCount() - 1, 0));
    const QRect Lignes = platform::VersQRect(L->CellsRect(0, 1, L->ColCount() - 1, 3));
    ASSERT_FALSE(Lignes.isEmpty());
    auto EncreDans = [&](const QRect& Zone) {
        int N = 0;
        for (int Y = Zone.top(); Y <= Zone.bottom(); ++Y)
            for (int X = Zone.left(); X <= Zone.right(); ++X)
                N += Peinte.pixel(X, Y) == Encre ? 1 : 0;
        return N;
    };
    EXPECT_GT(EncreDans(Titres), 20) << "the titles are written";
    EXPECT_EQ(EncreDans(Lignes), 0) << "rows without a table stay empty";

    // A bracket left open while there was no table...
    E.ListeConnectesSurSauverPointeurs(L);
    E.ListeConnectesSurAccederAuPremier(L, TListCoord{0, 1});
    // ...does not keep the next one, once the table exists, from saving and
    // restoring the record that was current.
    Ajouter(Connexion("BBB", 1.0, EtatConsultation));
    Ajouter(Connexion("AAA", 2.0, EtatModification));
    AllerAuRecord(TableConnexions, 1);
    E.ListeConnectesSurSauverPointeurs(L);
    E.ListeConnectesSurAccederAuPremier(L, TListCoord{0, 1});
    EXPECT_EQ(NumeroRecord(TableConnexions), 2u) << "moved to the first code";
    E.ListeConnectesSurRestaurerPointeurs(L);
    EXPECT_EQ(NumeroRecord(TableConnexions), 1u);
    EXPECT_EQ(TexteDe(ConnexionCourante().Code), QStringLiteral("BBB"));
}

TEST_F(EcranAccueilTest, ClosingIsRefusedWhileAnyConnectionRecordRemains)
{
    for (TypeEtat Etat : {EtatModification, EtatConsultation, EtatDemandeModification, EtatDemandeConsultation,
                          EtatRefuse}) {
        ReinitialiserReseau();
        SurVersionServeur = VersionServeur;
        Ajouter(Connexion("ABC", 1.0, Etat));
        TEcranAccueil E;
        E.show();
        int Fermee = 0;
        QObject::connect(&E, &TEcranAccueil::Fermee, [&] { ++Fermee; });
        const QString Refus("Impossible de quitter : des utilisateurs sont encore connectés.");
        test::RepondeurMessages Messages;
        E.Quitter1->trigger();
        EXPECT_EQ(Messages.Textes, QStringList{Refus}) << int(Etat);
        EXPECT_TRUE(E.isVisible()) << int(Etat);
        EXPECT_EQ(Fermee, 0);
        // The close box and Alt+F4 come as a close request too.
        EXPECT_FALSE(E.close());
        EXPECT_EQ(Messages.Textes, (QStringList{Refus, Refus}));
        EXPECT_TRUE(E.isVisible());
    }
}

TEST_F(EcranAccueilTest, ClosingIsAllowedWithoutConnectionRecords)
{
    for (bool TableVide : {false, true}) {
        ReinitialiserReseau();
        SurVersionServeur = VersionServeur;
        if (TableVide)
            CreerTableConnexions();
        TEcranAccueil E;
        E.show();
        int Fermee = 0;
        QObject::connect(&E, &TEcranAccueil::Fermee, [&] { ++Fermee; });
        test::RepondeurMessages Messages;
        E.Quitter1->trigger();
        EXPECT_TRUE(Messages.Textes.isEmpty());
        EXPECT_FALSE(E.isVisible());
        EXPECT_EQ(Fermee, 1);
    }
}

// The tick, on a real control file in a scratch directory.
class TicTest : public EcranAccueilTest {
protected:
    void SetUp() override
    {
        EcranAccueilTest::SetUp();
        ASSERT_TRUE(Dossier.isValid());
        InitRegistre(VersionProduit);
        ASSERT_TRUE(LancerReseau(true, Dossier.path(), QStringLiteral("Orvane.Aut"), QStringLiteral("mulag")));
    }
    void TearDown() override
    {
        EcranAccueilTest::TearDown();
        ReinitialiserRegistre();
    }

    // A workstation's request, written into the file as a workstation does.
    static void Demander(const char* Code, TypeDateHeure Ident, TypeEtat Mode)
    {
        ASSERT_TRUE(DebutAccesReseau(true));
        const TypeConnexion C = Connexion(Code, Ident, Mode);
        std::memcpy(TableConnexions, &C, sizeof C);
        AjouterRecord(TableConnexions);
        ASSERT_TRUE(FinAccesReseau(true));
    }

    QTemporaryDir Dossier;
};

TEST_F(TicTest, TickRunsThePassThenRefreshesTheList)
{
    TEcranAccueil E;
    int Rafraichissements = 0;
    // The passes run before each refresh: a refresh that came first would
    // show the table as the previous pass left it.
    std::vector<int> PassagesAuRafraichissement;
    E.ListeConnectes->OnRowCountChanged = [&](TZokCustomList*) {
        ++Rafraichissements;
        PassagesAuRafraichissement.push_back(CompteurPassages);
    };
    EXPECT_EQ(E.ListeConnectes->RowCount(), 1);

    Demander("QRV", 5.0, EtatDemandeConsultation);
    E.LeTimer->OnTimer()(E.LeTimer);

    // The pass answered the request and the list shows its record.
    ASSERT_EQ(NombreRecords(TableConnexions), 1u);
    AllerAuPremier(TableConnexions, 0);
    // Fields of packed records are copied out before they are compared.
    const TypeEtat Etat = ConnexionCourante().Etat;
    const TypeDateHeure Admission = ConnexionCourante().HeureConnexion;
    EXPECT_EQ(Etat, EtatConsultation);
    EXPECT_EQ(Admission, Maintenant);
    EXPECT_EQ(E.ListeConnectes->RowCount(), 2);
    EXPECT_EQ(Rafraichissements, 1);
    EXPECT_EQ(CompteurPassages, 1);

    // Every tick repaints every row, the times included, even when the
    // number of records stays the same.
    E.LeTimer->OnTimer()(E.LeTimer);
    EXPECT_EQ(E.ListeConnectes->RowCount(), 2);
    EXPECT_EQ(Rafraichissements, 2);
    EXPECT_EQ(CompteurPassages, 2);
    EXPECT_EQ(PassagesAuRafraichissement, (std::vector<int>{1, 2}));
}

TEST(SuiviPassages, OneLineWhenPassesStartFailingWhenTheirCauseChangesAndWhenTheySucceedAgain)
{
    SuiviPassages Suivi;
    const QString Echec = QStringLiteral("Le fichier de contrôle « /f » est occupé par un autre programme.");
    EXPECT_EQ(Suivi.Noter(true, {}), std::nullopt) << "nothing while all is well";
    EXPECT_EQ(Suivi.Noter(false, Echec),
              QStringLiteral("Les demandes de connexion ne sont plus traitées. ") + Echec);
    EXPECT_EQ(Suivi.Noter(false, Echec), std::nullopt) << "nothing for each pass";
    // Still told as held by another program, the file that has become
    // unwritable would have the operator wait for nothing.
    const QString Autre =
        QStringLiteral("Le fichier de contrôle « /f » ne peut pas être écrit : Read-only file system.");
    EXPECT_EQ(Suivi.Noter(false, Autre),
              QStringLiteral("Les demandes de connexion ne sont toujours pas traitées. ") + Autre);
    EXPECT_EQ(Suivi.Noter(false, Autre), std::nullopt) << "nothing for each pass";
    EXPECT_EQ(Suivi.Noter(true, {}), QStringLiteral("Les demandes de connexion sont de nouveau traitées."));
    EXPECT_EQ(Suivi.Noter(true, {}), std::nullopt);
    EXPECT_EQ(Suivi.Noter(false, Echec),
              QStringLiteral("Les demandes de connexion ne sont plus traitées. ") + Echec);
}

// Run headless, the server tells on standard error that another program
// holds the control file, once, and once that the passes run again.
TEST_F(TicTest, PassesHeldOffByAnotherProgramAreToldOnceOnStandardError)
{
    TEcranAccueil E;
    AttenteFichierReseau = std::chrono::milliseconds(100);
    QProcess Detenteur;
    Detenteur.start(QStringLiteral(ORVANE_TEST_PROGRAMS "/DetenteurVerrou"),
                    {NomFichierReseau, QStringLiteral("exclusif"), QStringLiteral("-1")});
    ASSERT_TRUE(Detenteur.waitForReadyRead(10000));
    ASSERT_EQ(Detenteur.readLine().trimmed(), QByteArray("pris"));

    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
        E.LeTimer->OnTimer()(E.LeTimer);
    Detenteur.write("\n");
    Detenteur.closeWriteChannel();
    const bool Fini = Detenteur.waitForFinished(10000);
    for (int i = 0; i < 3; ++i)
        E.LeTimer->OnTimer()(E.LeTimer);
    const std::string Sortie = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(Fini);

    const QString Attendu = NomApplication + QStringLiteral(": Les demandes de connexion ne sont plus traitées. ") +
                            QStringLiteral("Le fichier de contrôle « ") + NomFichierReseau +
                            QStringLiteral(" » est occupé par un autre programme.\n") + NomApplication +
                            QStringLiteral(": Les demandes de connexion sont de nouveau traitées.\n");
    EXPECT_EQ(Sortie, Attendu.toStdString());
    EXPECT_EQ(CompteurPassages, 3);
}

TEST_F(TicTest, TimerIsSuspendedDuringATransaction)
{
    TEcranAccueil E;
    ASSERT_TRUE(DebutAccesReseau(true));
    EXPECT_FALSE(E.LeTimer->Actif());
    // A tick that comes anyway (queued before the suspension) changes nothing.
    E.LeTimer->OnTimer()(E.LeTimer);
    EXPECT_EQ(CompteurPassages, 0);
    FinAccesReseau(false);
    EXPECT_TRUE(E.LeTimer->Actif());
    EXPECT_EQ(E.LeTimer->Interval(), 8000u);
}

} // namespace
} // namespace orvane
