/*
 * Runs the server's main window: a fixed-size form whose list shows one row per connection record,
 * and whose timer runs the server pass and then refreshes the list. The list stores no text.
 * Around painting it calls the window's save, position and restore callbacks, and the free cell
 * drawers read whichever connection record the table is positioned on. SuiviPassages decides which
 * pass outcomes reach standard error. Every close goes through FormCloseQuery, which refuses while
 * any connection record exists.
 */
#include "server/EcrServr.h"

#include "base/TableInd.h"
#include "components/Cellules.h"
#include "components/VCLDialogue.h"
#include "components/VCLTimer.h"
#include "connections/NetCtrls.h"
#include "platform/Application.h"
#include "connections/Netuser.h"
#include "server/Controles.h"
#include "server/Ecradmin.h"
#include "server/Identites.h"
#include "server/SrvPropo.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace orvane {

using namespace platform;

TEcranAccueil* EcranAccueil = nullptr;

namespace {

// Date-times count in days, so a day fraction times this gives milliseconds.
constexpr std::int64_t MsParJour = 86'400'000;
// Far beyond any real connection, and small enough that the count of
// milliseconds stays exact in a double and fits in 64 bits.
constexpr double MsMaximum = 1e15;

// Index of the connection table that orders the rows: by user code.
constexpr std::int32_t IndexParCode = 2;

struct Colonne {
    const char* Titre;
    std::int32_t Largeur;
};
// The order matches the ACol cases of TexteConnecte: column 4 is the time connected.
constexpr Colonne Colonnes[] = {
    {"Code", 43}, {"Nom", 120}, {"Ident", 120}, {"Mode", 100}, {"Temps de connection", 130},
};
constexpr std::int32_t NombreColonnes = static_cast<std::int32_t>(std::size(Colonnes));

} // namespace

QString TexteMode(std::uint8_t Etat)
{
    switch (Etat) {
    case EtatModification:
        return QStringLiteral("Modification");
    case EtatConsultation:
        return QStringLiteral("Consultation");
    case EtatDemandeModification:
    case EtatDemandeConsultation:
        return QStringLiteral("Connection");
    default:
        return {};
    }
}

QString TexteTempsConnecte(double Maintenant, double HeureConnexion)
{
    // Worked example: a difference of 2.5 days gives 216,000,000 ms, so Jours is 2 and Secondes is
    // 43,200, and the cell reads "2 jours 12:00:00".
    const double Ecart = std::round((Maintenant - HeureConnexion) * MsParJour);
    // A non-finite value is caught before the integer cast, where it would have no defined result.
    if (!std::isfinite(Ecart))
        return {};
    // A negative gap clamps to 0 and shows "00:00:00". The upper bound keeps the cast in range.
    const auto Total = static_cast<std::int64_t>(std::clamp(Ecart, 0.0, MsMaximum));

    const std::int64_t Jours = Total / MsParJour;
    // Integer division drops the leftover milliseconds; Secondes stays below 86,400, so the hours
    // never reach 24.
    const std::int64_t Secondes = Total % MsParJour / 1000;

    QString Texte;
    if (Jours >= 2)
        Texte = QString::number(Jours) + QStringLiteral(" jours ");
    else if (Jours == 1)
        Texte = QStringLiteral("1 jour ");
    // Each field is padded to two digits with zeros, so 3,725 seconds reads "01:02:05".
    return Texte + QStringLiteral("%1:%2:%3")
                       .arg(Secondes / 3600, 2, 10, QLatin1Char('0'))
                       .arg(Secondes / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(Secondes % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QString> TexteConnecte(const TypeConnexion& Connexion, std::int32_t ACol, TypeDateHeure Maintenant)
{
    switch (ACol) {
    case 0:
        return TexteDe(Connexion.Code);
    case 1:
        return TexteDe(Connexion.Nom);
    case 2:
        return IdentEnTexte(Connexion.Ident);
    case 3:
        return TexteMode(Connexion.Etat);
    case 4:
        // Requests and refusals carry no admission time, so the cell is left blank.
        if (Connexion.Etat != EtatModification && Connexion.Etat != EtatConsultation)
            return std::nullopt;
        return TexteTempsConnecte(Maintenant, Connexion.HeureConnexion);
    default:
        return std::nullopt;
    }
}

void DessinerTitreConnectes(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow, TRect& Rect,
                            TListZokDrawState)
{
    // Row 0 is the title row, and the column bound keeps the Colonnes index in range.
    if (ARow != 0 || ACol < 0 || ACol >= NombreColonnes)
        return;
    EcrireEnGras(Sender, Rect, QString::fromLatin1(Colonnes[ACol].Titre), DT_CENTER);
}

void DessinerCelluleConnectes(TZokCustomList* Sender, std::int32_t ACol, std::int32_t, TRect& Rect,
                              TListZokDrawState)
{
    // The window positioned the table on the row; a row it could not find
    // (no table yet, or a position beyond the records) draws nothing.
    if (!TableConnexions || NumeroRecord(TableConnexions) == 0)
        return;
    // Uses the network clock when one is installed and the local clock otherwise, read again for
    // each cell.
    const auto Texte = TexteConnecte(ConnexionCourante(), ACol, HorlogeReseau ? HorlogeReseau() : MaintenantLocal());
    if (Texte)
        EcrireEnGras(Sender, Rect, *Texte, DT_LEFT);
}

TEcranAccueil::TEcranAccueil(QWidget* AOwner)
    : QMainWindow(AOwner)
{
    // With CustomizeWindowHint only the listed buttons appear, so there is no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromUtf8(TitreInitialEcranAccueil));
    setFont(PoliceEnPixels("MS Sans Serif", 11, 0, clWindowText).VersQFont());
    PeindreFondDeForme(this);

    MainMenu1 = menuBar();
    // Keeps the menu bar inside the window rather than in a platform-wide menu.
    MainMenu1->setNativeMenuBar(false);
    Fichier1 = MainMenu1->addMenu(QStringLiteral("Fichier"));
    Administrationdesutilisateurs1 = Fichier1->addAction(QStringLiteral("Administration des utilisateurs"));
    connect(Administrationdesutilisateurs1, &QAction::triggered, this,
            [this] { Administrationdesutilisateurs1Click(); });
    N1 = Fichier1->addSeparator();
    Quitter1 = Fichier1->addAction(QStringLiteral("Quitter"));
    connect(Quitter1, &QAction::triggered, this, [this] { Quitter1Click(); });
    Aide1 = MainMenu1->addMenu(QStringLiteral("?"));
    APropos1 = Aide1->addAction(QStringLiteral("A Propos ..."));
    connect(APropos1, &QAction::triggered, this, [this] { APropos1Click(); });

    // The panel's fixed size, plus the menu bar, makes the whole window's size once SetFixedSize
    // is applied.
    Panel1 = new TPanel(this);
    Panel1->setFixedSize(545, 393);
    setCentralWidget(Panel1);
    // The menu bar comes on top of the client area, as on the class
    // library's forms, and the border is not sizeable.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    Label1 = CreerLabel(Panel1, QRect(7, 9, 398, 24), QString::fromUtf8("Administration du réseau d'Orvane"),
                        PoliceEnPixels("Arial", 20, fsBold, RGB(0, 64, 128)), Qt::AlignHCenter);

    Panel5 = new TPanel(Panel1);
    Panel5->setGeometry(8, 146, 529, 239);
    Panel5->SetColor(clYellow);
    Panel5->SetBevelOuter(TPanelBevel::bvRaised);
    Panel5->SetBevelInner(TPanelBevel::bvLowered);
    Panel5->SetBevelWidth(2);
    Panel5->SetBorderWidth(1);

    Label2 = CreerLabel(Panel5, QRect(9, 8, 512, 16),
                        QString::fromUtf8("Utilisateurs connectés / états des connexions"),
                        PoliceEnPixels("Arial", 13, fsBold, clBlack), Qt::AlignHCenter);

    ListeConnectes = new TZokStringList(Panel5);
    ListeConnectes->move(4, 26);
    // Only the height is set here; FormCreate sets the width from the columns.
    ListeConnectes->resize(ListeConnectes->width(), 209);
    ListeConnectes->SetDefaultRowHeight(20);
    ListeConnectes->SetFixedCols(0);
    ListeConnectes->SetHintCursor(CurseurIndice);
    // The list calls these four around painting: it saves the table's position, positions it for
    // each row, then restores it.
    ListeConnectes->SurSauverPointeurs = [this](TZokCustomList* S) { ListeConnectesSurSauverPointeurs(S); };
    ListeConnectes->SurAccederAuPremier = [this](TZokCustomList* S, TListCoord C) {
        return ListeConnectesSurAccederAuPremier(S, C);
    };
    ListeConnectes->SurAvancer = [this](TZokCustomList* S, TListCoord C) {
        return ListeConnectesSurAvancer(S, C);
    };
    ListeConnectes->SurRestaurerPointeurs = [this](TZokCustomList* S) { ListeConnectesSurRestaurerPointeurs(S); };

    LeTimer = new TZokTimer(this);
    // Only provisional: FormCreate, run at the end of the constructor, sets the interval again
    // from IntervalleLeTimer.
    LeTimer->SetInterval(4000);
    LeTimer->SetOnTimer([this](TZokTimer*) { LeTimerTimer(); });

    // Runs last, once every member it touches exists.
    FormCreate();
}

TEcranAccueil::~TEcranAccueil()
{
    // Clears the shared timer pointer before the timer itself goes away with the window.
    FormDestroy();
    // The list is freed, detached, before the window's own members, so that
    // a last paint finds its owner whole.
    ListeConnectes->DetacherProprietaire(this);
    delete ListeConnectes;
    ListeConnectes = nullptr;
}

void TEcranAccueil::FormCreate()
{
    LeTimer->SetInterval(IntervalleLeTimer);
    // Shares this timer through a global; FormDestroy clears it only if it still points here.
    TimerReseau = LeTimer;

    ListeConnectes->ClearColumns();
    for (const Colonne& C : Colonnes)
        ListeConnectes->AddColumn(QString::number(ListeConnectes->ColumnCount() + 1), C.Largeur,
                                  DessinerTitreConnectes, nullptr, DessinerCelluleConnectes, nullptr, QString());
    // The list is widened to the total width of its columns plus 3 pixels.
    ListeConnectes->resize(ListeConnectes->TotalWidth() + 3, ListeConnectes->height());

    RafraichirConnectes(2);

    if (const QScreen* Ecran = QGuiApplication::primaryScreen()) {
        const QRect Zone = Ecran->availableGeometry();
        const QSize Taille = sizeHint();
        // The window is centred from sizeHint because it is not shown yet. Worked example: an area
        // of 1920×1040 and a hint of 561×430 give (679, 305). Without a primary screen the
        // position is left alone.
        move(Zone.x() + (Zone.width() - Taille.width()) / 2, Zone.y() + (Zone.height() - Taille.height()) / 2);
    }
}

void TEcranAccueil::FormShow()
{
    AfficherTitre();
}

bool TEcranAccueil::FormCloseQuery()
{
    if (NombreRecords(TableConnexions) == 0)
        return true;
    // Only the alert is shown; closeEvent ignores the close when this returns false.
    AfficherMessage(true, QString::fromUtf8(MessageUtilisateursConnectes), QString(), tmAlerte, {bmOK});
    return false;
}

void TEcranAccueil::FormDestroy()
{
    if (TimerReseau == LeTimer)
        TimerReseau = nullptr;
}

void TEcranAccueil::LeTimerTimer()
{
    // Inside a transaction the pass does not run: that is no failure.
    const bool Passage = NiveauAccesReseau == 0;
    const bool Reussi = TraiterConnexions();
    if (Passage) {
        if (const std::optional<QString> Ligne = FSuiviPassages.Noter(Reussi, TexteEchecReseau()))
            MessageSurErreurStandard(NomApplication, *Ligne);
    }
    // The list is refreshed on every tick, whether or not the pass ran.
    RafraichirConnectes(2);
}

std::optional<QString> SuiviPassages::Noter(bool Reussi, const QString& Echec)
{
    // Worked example: failure "A" gives "…ne sont plus traitées. A". Another "A" gives nothing.
    // "B" then gives "…toujours pas traitées. B", and a success gives the "de nouveau" line. A
    // second success gives nothing.
    if (Reussi) {
        if (!FEnEchec)
            return std::nullopt;
        FEnEchec = false;
        FEchec.clear();
        return QStringLiteral("Les demandes de connexion sont de nouveau traitées.");
    }
    if (FEnEchec && Echec == FEchec)
        return std::nullopt;
    // The cause last told must stay the true one: a file that another
    // program held and that has since become unwritable is no longer worth
    // waiting for.
    const bool Deja = FEnEchec;
    FEnEchec = true;
    FEchec = Echec;
    return (Deja ? QStringLiteral("Les demandes de connexion ne sont toujours pas traitées. ")
                 : QStringLiteral("Les demandes de connexion ne sont plus traitées. ")) +
           Echec;
}

void TEcranAccueil::Quitter1Click()
{
    // Goes through closeEvent, so the same refusal applies as for the title bar's button.
    close();
}

void TEcranAccueil::Administrationdesutilisateurs1Click()
{
    // If the login is not accepted, nothing happens.
    if (!SaisirConnexion(QStringLiteral("QRV"), false))
        return;
    // The built-in administrator is the user at record 1, whatever the code
    // typed: the login leaves the accepted user current.
    if (NumeroRecord(TableUtilisateurs) == NumeroAdministrateur)
        AdministrerUtilisateurs();
    else
        AfficherMessage(true, QString::fromUtf8(MessageSeulAdministrateur), QString(), tmAlerte, {bmOK});
}

void TEcranAccueil::APropos1Click()
{
    // The box is modal and lives only for the exec call.
    TAboutBox Box;
    Box.exec();
}

void TEcranAccueil::ListeConnectesSurSauverPointeurs(TZokCustomList*)
{
    // Saves the table's record, buffer and status before the list paints rows.
    FPointeurs.Sauver(TableConnexions);
}

bool TEcranAccueil::ListeConnectesSurAccederAuPremier(TZokCustomList*, TListCoord Cellule)
{
    // A negative row is clamped to position 0. The answer is always false; the drawers check for a
    // missing record themselves through its number.
    if (TableConnexions)
        AllerALaPosition(TableConnexions, IndexParCode, static_cast<std::uint32_t>(std::max(Cellule.Y, 0)));
    return false;
}

bool TEcranAccueil::ListeConnectesSurAvancer(TZokCustomList* Sender, TListCoord Cellule)
{
    // Advancing positions the table by row exactly as the first access does.
    return ListeConnectesSurAccederAuPremier(Sender, Cellule);
}

void TEcranAccueil::ListeConnectesSurRestaurerPointeurs(TZokCustomList*)
{
    FPointeurs.Restaurer(TableConnexions);
}

void TEcranAccueil::AfficherTitre()
{
    // Without the callback, the window keeps its initial title.
    if (!SurVersionServeur)
        return;
    TypeVersion Version;
    SurVersionServeur(Version);
    setWindowTitle(Version.Nom + QStringLiteral(" Version ") + NumerosVersion(Version));
}

void TEcranAccueil::RafraichirConnectes(std::int32_t Mode)
{
    // The row count follows the number of connection records.
    ListeConnectes->SetDataRowCount(static_cast<std::int32_t>(NombreRecords(TableConnexions)), Mode);
}

void TEcranAccueil::showEvent(QShowEvent* Evenement)
{
    QMainWindow::showEvent(Evenement);
    // Called after the base class's handler, so the title is rebuilt on each show.
    FormShow();
}

void TEcranAccueil::closeEvent(QCloseEvent* Evenement)
{
    if (!FormCloseQuery()) {
        // Ignoring the event keeps the window open; Fermee is emitted only once the close is
        // accepted.
        Evenement->ignore();
        return;
    }
    Evenement->accept();
    emit Fermee();
}

} // namespace orvane
