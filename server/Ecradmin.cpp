#include "server/Ecradmin.h"

#include "base/Codages.h"
#include "base/Comparai.h"
#include "base/TableInd.h"
#include "components/Saisies.h"
#include "components/VCLDialogue.h"
#include "connections/Netuser.h"
#include "platform/Formes.h"
#include "server/Controles.h"
#include "server/SrvSelec.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

namespace orvane {

using namespace platform;

TFicheAdministration* FicheAdministration = nullptr;
TypeUtilisateur UtilisateurEdite{};
std::int32_t NumeroUtilisateurSauve = 0;

namespace {

// Index of the user table that orders the rows: by code.
constexpr std::int32_t IndexParCode = 1;
// Index of the connection table by user code.
constexpr std::int32_t IndexConnexionsParCode = 2;
// Orpheus's data type of a text field, the only one the edits use.
constexpr std::uint8_t TypeTexte = 0;

// The layout gives the window's outer width, dialog frame included.
constexpr int BordDialogue = MetriquesFenetre{}.CadreX;
constexpr int HauteurClient = 222;
constexpr int MargeDroiteListe = 17;

struct Colonne {
    const char* Titre;
    std::int32_t Largeur;
    void (*Creation)(TZokCustomList*, std::int32_t, std::int32_t, TRect&, TListZokDrawState);
    void (*Edition)(TZokCustomList*, std::int32_t, std::int32_t, std::int32_t&, bool&);
};
constexpr Colonne Colonnes[] = {
    {"Code", 42, DessinerCreationUtilisateur, EditerCode},
    {"Nom", 160, nullptr, EditerNom},
    {"Statut", 160, nullptr, EditerStatut},
    {"Mot de passe", 120, nullptr, EditerMotDePasse},
};
constexpr std::int32_t NombreColonnes = static_cast<std::int32_t>(std::size(Colonnes));

TypeSaisieCellule& SaisieRemplacee()
{
    static TypeSaisieCellule Saisie;
    return Saisie;
}

TypeChoixStatut& ChoixRemplace()
{
    static TypeChoixStatut Choix;
    return Choix;
}

bool Saisir(TZokCustomList* Liste, std::int32_t ACol, std::int32_t ARow, std::int32_t LongueurMax,
            bool SelectionAuto, bool Obligatoire, bool MotDePasse, QString& Texte)
{
    if (const TypeSaisieCellule& Saisie = SaisieRemplacee())
        return Saisie(Liste, ACol, ARow, LongueurMax, SelectionAuto, Obligatoire, MotDePasse, Texte);
    if (MotDePasse)
        return SaisirCelluleMotDePasse(Liste, TypeTexte, ACol, ARow, LongueurMax, Obligatoire, Texte);
    return SaisirCellule(Liste, TypeTexte, ACol, ARow, LongueurMax, SelectionAuto, Obligatoire, Texte);
}

TFicheAdministration* FicheDe(TZokCustomList* Liste)
{
    return Liste ? qobject_cast<TFicheAdministration*>(Liste->window()) : nullptr;
}

bool EnCreation(const TZokCustomList* Liste)
{
    return (Liste->ActionMode() & AvecCreation) != 0;
}

void Alerte(const QString& Texte)
{
    AfficherMessage(true, Texte, QString(), tmAlerte, {bmOK});
}

// Moves the user table to the user shown on grid row ARow (two fixed rows:
// grid row 2 is position 1); gives its record number, 0 when the row shows
// nobody.
std::uint32_t AllerALaLigne(std::int32_t ARow)
{
    if (!TableUtilisateurs)
        return 0;
    AllerALaPosition(TableUtilisateurs, IndexParCode, static_cast<std::uint32_t>(std::max(ARow - 1, 0)));
    return StatutTable > 0 ? NumeroRecord(TableUtilisateurs) : 0;
}

// The user with record number Numero, as stored: the buffer holds it again.
TypeUtilisateur UtilisateurStocke(std::uint32_t Numero)
{
    AllerAuRecord(TableUtilisateurs, Numero);
    return UtilisateurCourant();
}

// Whether a user already has that code (letter case ignored); the table's
// current record stays where it was.
bool CodeExistant(const ChaineCourte<3>& Code)
{
    const std::uint32_t Numero = NumeroRecord(TableUtilisateurs);
    UtilisateurCourant().Code = Code;
    ChercherCle(TableUtilisateurs, IndexParCode);
    const bool Existe = StatutTable == StatutTrouve;
    AllerAuRecord(TableUtilisateurs, Numero);
    return Existe;
}

// The text in the control file's character set, cut to the field.
template <std::size_t Capacite>
void StockerTexte(ChaineCourte<Capacite>& Champ, const QString& Texte)
{
    const QByteArray Octets = AnsiDepuisTexte(Texte);
    Champ.Affecter(std::string_view(Octets.constData(), static_cast<std::size_t>(Octets.size())));
}

bool MemeCode(const ChaineCourte<3>& A, const ChaineCourte<3>& B)
{
    return ComparaisonString(&A, &B, sizeof A) == 0;
}

// While an in-place edit is open Escape belongs to the editor, not to
// "Fermer".
class EchapAuChamp {
public:
    explicit EchapAuChamp(TZokCustomList* Liste)
        : FFiche(FicheDe(Liste))
    {
        if (FFiche) {
            FAvant = FFiche->FermerSurEchap();
            FFiche->SetFermerSurEchap(false);
        }
    }
    ~EchapAuChamp()
    {
        if (FFiche)
            FFiche->SetFermerSurEchap(FAvant);
    }
    EchapAuChamp(const EchapAuChamp&) = delete;
    EchapAuChamp& operator=(const EchapAuChamp&) = delete;

private:
    QPointer<TFicheAdministration> FFiche;
    bool FAvant = true;
};

// The in-place edit of a cell, and where the loop goes on after it; true
// when the text was validated.
bool SaisirDansLaCellule(TZokCustomList* Liste, std::int32_t ACol, std::int32_t ARow, std::int32_t LongueurMax,
                         bool SelectionAuto, bool Obligatoire, bool MotDePasse, QString& Texte, std::int32_t& Pas,
                         bool& Continuer)
{
    bool Validee;
    {
        EchapAuChamp Echap(Liste);
        Validee = Saisir(Liste, ACol, ARow, LongueurMax, SelectionAuto, Obligatoire, MotDePasse, Texte);
    }
    RegleApresSaisie(Validee, EtatSaisie, Pas, Continuer);
    return Validee;
}

// The user of grid row ARow whose code, name or status an edit may change:
// its record number, or 0 for a row that shows nobody and for the built-in
// administrator, whose code, name and status stay (the loop moves on).
std::uint32_t UtilisateurModifiable(std::int32_t ARow, std::int32_t& Pas)
{
    const std::uint32_t Numero = AllerALaLigne(ARow);
    if (Numero == NumeroAdministrateur) {
        Pas = 1;
        return 0;
    }
    return Numero;
}

void Rafraichir(TZokCustomList* Liste, std::int32_t Mode)
{
    if (TFicheAdministration* Fiche = FicheDe(Liste))
        Fiche->RafraichirUtilisateurs(Mode);
}

// Stores Modifie over record Numero. Accepted: the step follows the user's
// move in code order and the list shows the change. Refused (another user
// has the code): the stored record is loaded again, so that the buffer, the
// pending value and the list all show what is stored, and the same cell is
// edited again.
bool Enregistrer(TZokCustomList* Liste, std::uint32_t Numero, const TypeUtilisateur& Modifie, std::int32_t& Pas)
{
    AllerAuRecord(TableUtilisateurs, Numero);
    const std::uint32_t Avant = PositionDansIndex(TableUtilisateurs, IndexParCode);
    UtilisateurCourant() = Modifie;
    ModifierRecord(TableUtilisateurs);
    if (StatutTable != StatutAucunRecord) {
        UtilisateurEdite = UtilisateurStocke(Numero);
        Pas = 0;
        return false;
    }
    Pas = PasApresDeplacement(Avant, PositionDansIndex(TableUtilisateurs, IndexParCode), Pas);
    Rafraichir(Liste, 2);
    return true;
}

// The end of a creation: the pending user, with no password and the status
// "Modification", is added.
void CreerUtilisateur(TZokCustomList* Liste, std::int32_t& Pas, bool& Continuer)
{
    UtilisateurEdite.Statut = StatutModification;
    StockerMotDePasse(UtilisateurEdite, QString());
    const std::uint32_t Numero = NumeroRecord(TableUtilisateurs);
    UtilisateurCourant() = UtilisateurEdite;
    AjouterRecord(TableUtilisateurs);
    switch (StatutTable) {
    case StatutTrouve:
        Rafraichir(Liste, 2);
        return;
    case StatutDoublonAjout:
        // The code cell refuses a code in use; one that came in meanwhile
        // sends the operator back there too, rather than to the name again.
        AllerAuRecord(TableUtilisateurs, Numero);
        Alerte(QString::fromUtf8(MessageLoginExistant));
        Pas = -1;
        return;
    default:
        AllerAuRecord(TableUtilisateurs, Numero);
        Alerte(QString::fromUtf8(MessageTropDUtilisateurs));
        Continuer = false;
        return;
    }
}

// What the user does: a key pressed or released, the wheel, the pointer
// moved or pressed. A press reaches a window before the widget it is for:
// only the widget's tells where it goes.
bool EstUneSaisie(const QObject* Objet, const QEvent* Evenement)
{
    switch (Evenement->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::MouseMove:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return !Objet->isWindowType();
    default:
        return false;
    }
}

int ChoisirStatutDansLaSelection(TZokCustomList* Liste, std::int32_t& Ligne)
{
    Ligne = 0;
    TSrvFicheSelection* Selection = SrvFicheSelection;
    if (!Selection)
        return mrCancel;
    Selection->hide();
    Selection->setWindowTitle(QStringLiteral("Autorisations"));
    Selection->BoutonAnnuler->setText(QStringLiteral("Fermer"));
    TZokStringList* Choix = Selection->SrvListeSelection;
    Choix->ClearColumns();
    Choix->AddColumn(QStringLiteral("1"), 160, nullptr, nullptr, DessinerStatut, ValiderLigneSelection, QString());
    Choix->SetZokOptions(AvecModification);
    Choix->SetOptions(TListOptions{goFixedHorzLine, goHorzLine});

    // The list's own place taken as a point of its client area, as the
    // window always has: the pick list opens a few pixels in from its corner.
    const QPoint Coin = Liste->Client()->mapToGlobal(QPoint(Liste->x(), Liste->y()));
    const TRect Ancre = Bounds(Coin.x(), Coin.y(), Liste->width(), Liste->height());

    // Given up to another window: the press that did it may come after.
    QMetaObject::Connection Suivi;
    if (TFicheAdministration* Fiche = FicheDe(Liste))
        Suivi = QObject::connect(Selection, &TSrvFicheSelection::Desactivee, Fiche, [Fiche](bool ParUnePression) {
            if (ParUnePression)
                Fiche->NoterSelectionDesactivee();
        });
    const int Reponse = Selection->AfficherSelection(Ancre, 3, nullptr, nullptr, false, Liste->window());
    QObject::disconnect(Suivi);
    if (Choix->SelectionCount() > 0)
        Ligne = Choix->SelectedRow(1);
    return Reponse;
}

int ChoisirStatut(TZokCustomList* Liste, std::int32_t& Ligne)
{
    if (const TypeChoixStatut& Choix = ChoixRemplace())
        return Choix(Liste, Ligne);
    return ChoisirStatutDansLaSelection(Liste, Ligne);
}

} // namespace

// ---------------------------------------------------------------------------
// Rules and texts

QString TexteStatut(std::uint8_t Statut)
{
    switch (Statut) {
    case StatutModification:
        return QStringLiteral("Modification");
    case StatutConsultationPrioritaire:
        return QStringLiteral("Consultation prioritaire");
    case StatutConsultation:
        return QStringLiteral("Consultation");
    default:
        return {};
    }
}

void RegleApresSaisie(bool Validee, std::uint8_t Etat, std::int32_t& Pas, bool& Continuer)
{
    if (!Validee)
        Pas = (Etat & SaisieException) ? 0 : 1;
    Continuer = (Etat & SaisieNonValidee) == 0;
}

std::int32_t PasApresDeplacement(std::uint32_t Avant, std::uint32_t Apres, std::int32_t Pas)
{
    if (Apres < Avant)
        return 1;
    if (Apres > Avant)
        return 0;
    return Pas;
}

QString MajusculesAscii(const QString& Texte)
{
    QString Resultat = Texte;
    for (QChar& C : Resultat)
        if (C >= QLatin1Char('a') && C <= QLatin1Char('z'))
            C = QChar(C.unicode() - 'a' + 'A');
    return Resultat;
}

void StockerCode(TypeUtilisateur& Utilisateur, const QString& Code)
{
    StockerTexte(Utilisateur.Code, Code);
}

void StockerNom(TypeUtilisateur& Utilisateur, const QString& Nom)
{
    StockerTexte(Utilisateur.Nom, Nom);
}

bool StockerMotDePasse(TypeUtilisateur& Utilisateur, const QString& MotDePasse)
{
    const std::optional<QByteArray> Exact = AnsiExact(MajusculesAscii(MotDePasse));
    if (!Exact)
        return false;
    const QByteArray Octets = Exact->left(LongueurMotDePasse);
    TypeTexteSecret Texte{};
    std::memcpy(Texte.data(), Octets.constData(), static_cast<std::size_t>(Octets.size()));
    CoderSecret(Texte, Utilisateur.MotDePasse);
    Texte.fill(0);
    return true;
}

QString MotDePasseEnClair(const TypeUtilisateur& Utilisateur)
{
    TypeTexteSecret Texte{};
    DecoderSecret(Utilisateur.MotDePasse, Texte);
    const std::size_t Longueur = ::strnlen(Texte.data(), LongueurMotDePasse);
    const QString Clair = TexteDepuisAnsi(std::string_view(Texte.data(), Longueur));
    Texte.fill(0);
    return Clair;
}

QString TexteCelluleUtilisateur(const TypeUtilisateur& Utilisateur, std::int32_t ACol)
{
    switch (ACol) {
    case ColonneCode:
        return TexteDe(Utilisateur.Code);
    case ColonneNom:
        return TexteDe(Utilisateur.Nom);
    case ColonneStatut:
        return TexteStatut(Utilisateur.Statut);
    case ColonneMotDePasse:
        return QString(MotDePasseEnClair(Utilisateur).size(), QLatin1Char('*'));
    default:
        return {};
    }
}

QString LibelleUtilisateur(const TypeUtilisateur& Utilisateur)
{
    return Utilisateur.Nom.Vide() ? TexteDe(Utilisateur.Code) : TexteDe(Utilisateur.Nom);
}

bool CodeConnecte(const ChaineCourte<3>& Code)
{
    if (!TableConnexions)
        return false;
    const std::uint32_t Numero = NumeroRecord(TableConnexions);
    ConnexionCourante().Code = Code;
    ChercherCle(TableConnexions, IndexConnexionsParCode);
    const bool Connecte = StatutTable == StatutTrouve;
    AllerAuRecord(TableConnexions, Numero);
    return Connecte;
}

TypeSuppression RegleSuppression(std::uint32_t Numero, bool Connecte)
{
    if (Numero == NumeroAdministrateur)
        return TypeSuppression::Administrateur;
    return Connecte ? TypeSuppression::Connecte : TypeSuppression::AConfirmer;
}

QString TexteSuppressionConnecte(const QString& Libelle)
{
    return QStringLiteral("Impossible de supprimer ") + Libelle +
           QStringLiteral(" car cette utilisateur est connecté.");
}

QString TexteConfirmationSuppression(const QString& Libelle)
{
    return QStringLiteral("Voulez-vous réellement supprimer ") + Libelle + QStringLiteral(" ?");
}

QString TexteCodeConnecte(const QString& Libelle)
{
    return QStringLiteral("Impossible de changer le code de ") + Libelle +
           QStringLiteral(" car cet utilisateur est connecté.");
}

QString TexteFichierIntrouvable(const QString& Chemin)
{
    return QStringLiteral("Le fichier de contrôle ") + Chemin +
           QStringLiteral(" est introuvable : l'administration des utilisateurs ne peut pas s'ouvrir.");
}

QString TexteFichierOccupe(const QString& Chemin)
{
    return QStringLiteral("Le fichier de contrôle ") + Chemin +
           QStringLiteral(" est occupé par un autre programme : l'administration des utilisateurs ne peut pas "
                          "s'ouvrir. Réessayez dans un moment.");
}

QString TexteFichierInaccessible(TypeEchecReseau Echec, const QString& Chemin, const QString& Cause)
{
    switch (Echec) {
    case TypeEchecReseau::Absent:
        return TexteFichierIntrouvable(Chemin);
    case TypeEchecReseau::Occupe:
        return TexteFichierOccupe(Chemin);
    default:
        // Waiting will not mend these: no "try again".
        return TexteEchecFichier(Echec, Chemin, Cause) +
               QStringLiteral(" L'administration des utilisateurs ne peut pas s'ouvrir.");
    }
}

QString TexteEcritureEchouee(TypeEchecReseau Echec, const QString& Chemin, const QString& Cause)
{
    QString Texte = QStringLiteral("Les comptes n'ont pas pu être enregistrés dans le fichier de contrôle ") + Chemin;
    // The operator must look at the journal, not at the file.
    QString Pourquoi = Cause;
    if (EstEchecJournal(Echec))
        Pourquoi = QStringLiteral("journal ") + CheminJournal(Chemin) +
                   (Cause.isEmpty() ? QString() : QStringLiteral(" : ") + Cause);
    if (!Pourquoi.isEmpty())
        Texte += QStringLiteral(" (") + Pourquoi + QLatin1Char(')');
    return Texte + QStringLiteral(" : les modifications de cette administration des utilisateurs sont perdues.");
}

TypeSaisieCellule RemplacerSaisieCellule(TypeSaisieCellule Saisie)
{
    return std::exchange(SaisieRemplacee(), std::move(Saisie));
}

TypeChoixStatut RemplacerChoixStatut(TypeChoixStatut Choix)
{
    return std::exchange(ChoixRemplace(), std::move(Choix));
}

// ---------------------------------------------------------------------------
// Drawing

void DessinerTitreUtilisateurs(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow, TRect& Rect,
                               TListZokDrawState)
{
    if (ARow != 0 || ACol < 0 || ACol >= NombreColonnes)
        return;
    EcrireEnGras(Sender, Rect, QString::fromUtf8(Colonnes[ACol].Titre), DT_CENTER);
}

void DessinerCreationUtilisateur(TZokCustomList* Sender, std::int32_t, std::int32_t, TRect& Rect,
                                 TListZokDrawState)
{
    if (EnCreation(Sender))
        EcrireEnGras(Sender, Rect, TexteDe(UtilisateurEdite.Code), DT_LEFT);
}

void DessinerCelluleUtilisateur(TZokCustomList* Sender, std::int32_t ACol, std::int32_t, TRect& Rect,
                                TListZokDrawState)
{
    // A row the window could not find (a position past the records) draws
    // nothing.
    if (!TableUtilisateurs || NumeroRecord(TableUtilisateurs) == 0 || ACol < 0 || ACol >= NombreColonnes)
        return;
    EcrireEnGras(Sender, Rect, TexteCelluleUtilisateur(UtilisateurCourant(), ACol), DT_LEFT);
}

void DessinerStatut(TZokCustomList* Sender, std::int32_t, std::int32_t ARow, TRect& Rect, TListZokDrawState)
{
    EcrireEnGras(Sender, Rect, ARow >= 0 && ARow <= 255 ? TexteStatut(static_cast<std::uint8_t>(ARow)) : QString(),
                 DT_LEFT);
}

// ---------------------------------------------------------------------------
// Edit procedures. Each works on the user of the row it is given, loaded
// again by its record number after the edit: the modal loops of the editor
// and of the pick list paint, and may move the table.

void EditerCode(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow, std::int32_t& Pas, bool& Continuer)
{
    const bool Creation = EnCreation(Sender);
    std::uint32_t Numero = 0;
    QString Texte;
    if (Creation) {
        UtilisateurEdite = {};
    } else {
        Numero = UtilisateurModifiable(ARow, Pas);
        if (Numero == 0)
            return;
        UtilisateurEdite.Code = UtilisateurCourant().Code;
        // A code of three characters, as the client programs may write one,
        // is offered whole although only two can be typed.
        Texte = TexteDe(UtilisateurEdite.Code);
    }

    if (!SaisirDansLaCellule(Sender, ACol, ARow, LongueurSaisieCode, !Creation, true, false, Texte, Pas, Continuer))
        return;
    StockerCode(UtilisateurEdite, MajusculesAscii(Texte));

    if (Creation) {
        // The name is asked only for a code nobody has.
        if (CodeExistant(UtilisateurEdite.Code)) {
            UtilisateurEdite.Code = {};
            Alerte(QString::fromUtf8(MessageLoginExistant));
            Pas = 0;
        }
        return;
    }

    TypeUtilisateur Utilisateur = UtilisateurStocke(Numero);
    // The connection records name their user by code: a user who holds one
    // keeps the code, or the connection would pass to nobody or to another.
    if (!MemeCode(Utilisateur.Code, UtilisateurEdite.Code) && CodeConnecte(Utilisateur.Code)) {
        UtilisateurEdite = Utilisateur;
        Alerte(TexteCodeConnecte(LibelleUtilisateur(Utilisateur)));
        Pas = 0;
        return;
    }
    Utilisateur.Code = UtilisateurEdite.Code;
    if (!Enregistrer(Sender, Numero, Utilisateur, Pas))
        Alerte(QString::fromUtf8(MessageLoginExistant));
}

void EditerNom(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow, std::int32_t& Pas, bool& Continuer)
{
    const bool Creation = EnCreation(Sender);
    std::uint32_t Numero = 0;
    QString Texte;
    if (!Creation) {
        Numero = UtilisateurModifiable(ARow, Pas);
        if (Numero == 0)
            return;
        UtilisateurEdite.Nom = UtilisateurCourant().Nom;
        Texte = TexteDe(UtilisateurEdite.Nom);
    }

    if (!SaisirDansLaCellule(Sender, ACol, ARow, LongueurNom, !Creation, false, false, Texte, Pas, Continuer))
        return;
    StockerNom(UtilisateurEdite, Texte);

    if (Creation) {
        CreerUtilisateur(Sender, Pas, Continuer);
        return;
    }
    TypeUtilisateur Utilisateur = UtilisateurStocke(Numero);
    Utilisateur.Nom = UtilisateurEdite.Nom;
    Enregistrer(Sender, Numero, Utilisateur, Pas);
}

void EditerStatut(TZokCustomList* Sender, std::int32_t, std::int32_t ARow, std::int32_t& Pas, bool& Continuer)
{
    if (EnCreation(Sender))
        return;
    const std::uint32_t Numero = UtilisateurModifiable(ARow, Pas);
    if (Numero == 0)
        return;

    std::int32_t Ligne = 0;
    if (ChoisirStatut(Sender, Ligne) != mrOk) {
        Continuer = false;
        return;
    }
    if (Ligne < 1 || Ligne > StatutConsultation + 1) {
        Pas = 0;
        return;
    }
    TypeUtilisateur Utilisateur = UtilisateurStocke(Numero);
    Utilisateur.Statut = static_cast<TypeStatut>(Ligne - 1);
    UtilisateurEdite.Statut = Utilisateur.Statut;
    Enregistrer(Sender, Numero, Utilisateur, Pas);
}

void EditerMotDePasse(TZokCustomList* Sender, std::int32_t ACol, std::int32_t ARow, std::int32_t& Pas,
                      bool& Continuer)
{
    if (EnCreation(Sender))
        return;
    const std::uint32_t Numero = AllerALaLigne(ARow);
    if (Numero == 0)
        return;
    UtilisateurEdite.MotDePasse = UtilisateurCourant().MotDePasse;
    QString Texte = MotDePasseEnClair(UtilisateurCourant());

    if (!SaisirDansLaCellule(Sender, ACol, ARow, LongueurMotDePasse, false, false, true, Texte, Pas, Continuer))
        return;
    // An empty password lets anyone in: the administrator's would open this
    // very window to anybody.
    if (Numero == NumeroAdministrateur && Texte.isEmpty()) {
        Alerte(QString::fromUtf8(MessageMotDePasseAdministrateurVide));
        Pas = 0;
        return;
    }
    if (!StockerMotDePasse(UtilisateurEdite, Texte)) {
        Pas = 0;
        return;
    }
    TypeUtilisateur Utilisateur = UtilisateurStocke(Numero);
    Utilisateur.MotDePasse = UtilisateurEdite.MotDePasse;
    Enregistrer(Sender, Numero, Utilisateur, Pas);
}

// ---------------------------------------------------------------------------
// The window

TFicheAdministration::TFicheAdministration(QWidget* AOwner)
    : QDialog(AOwner)
{
    setWindowTitle(QString::fromUtf8(TitreFicheAdministration));
    BordureMenuSysteme(this);
    setFont(PoliceEnPixels("MS Sans Serif", 11, 0, clWindowText).VersQFont());
    PeindreFondDeForme(this);

    ListeDeclares = new TZokStringList(this);
    ListeDeclares->setGeometry(4, 4, ListeDeclares->width(), 185);
    ListeDeclares->SetDefaultRowHeight(16);
    ListeDeclares->SetFixedRows(2);
    ListeDeclares->SetFixedCols(0);
    ListeDeclares->SetZokOptions(AvecCreation | AvecSuppression | AvecModification);
    ListeDeclares->SurSauverPointeurs = [this](TZokCustomList* S) { ListeDeclaresSurSauverPointeurs(S); };
    ListeDeclares->SurAccederAuPremier = [this](TZokCustomList* S, TListCoord C) {
        return ListeDeclaresSurAccederAuPremier(S, C);
    };
    ListeDeclares->SurAvancer = [this](TZokCustomList* S, TListCoord C) { return ListeDeclaresSurAvancer(S, C); };
    ListeDeclares->SurRestaurerPointeurs = [this](TZokCustomList* S) { ListeDeclaresSurRestaurerPointeurs(S); };
    ListeDeclares->SurSelection = [this](TZokCustomList* S) { ListeDeclaresSurSelection(S); };
    ListeDeclares->SurAccederInfoFantome = [this](TZokCustomList* S, std::int32_t C, std::int32_t R) {
        return ListeDeclaresSurAccederInfoFantome(S, C, R);
    };
    ListeDeclares->SurSuppression = [this](TZokCustomList* S) { ListeDeclaresSurSuppression(S); };

    ListeDeclares->installEventFilter(this);
    ListeDeclares->Client()->installEventFilter(this);

    BtnFermer = new TButton(QStringLiteral("Fermer"), this);
    BtnFermer->setGeometry(301, 194, 104, 25);
    // No default button: Enter belongs to the cell editor, and presses
    // "Fermer" only when it has the focus.
    BtnFermer->setAutoDefault(false);
    BtnFermer->setDefault(false);
    connect(BtnFermer, &QPushButton::clicked, this, [this] { done(mrCancel); });

    FormCreate();
    FicheAdministration = this;
}

TFicheAdministration::~TFicheAdministration()
{
    if (FicheAdministration == this)
        FicheAdministration = nullptr;
    OublierLaPressionAttendue();
    // The list goes first, detached, so that nothing reaches a window half
    // destroyed.
    ListeDeclares->DetacherProprietaire(this);
    delete ListeDeclares;
    ListeDeclares = nullptr;
}

void TFicheAdministration::FormCreate()
{
    ListeDeclares->ClearColumns();
    for (std::int32_t i = 0; i < NombreColonnes; ++i) {
        const Colonne& C = Colonnes[i];
        ListeDeclares->AddColumn(QString::number(i + 1), C.Largeur, DessinerTitreUtilisateurs, C.Creation,
                                 DessinerCelluleUtilisateur, C.Edition, QString());
    }
    ListeDeclares->resize(ListeDeclares->TotalWidth(), ListeDeclares->height());
    setFixedSize(ListeDeclares->width() + MargeDroiteListe - 2 * BordDialogue, HauteurClient);

    if (const QScreen* Ecran = QGuiApplication::primaryScreen()) {
        const QRect Zone = Ecran->geometry();
        move(Zone.x() + (Zone.width() - width()) / 2, Zone.y() + (Zone.height() - height()) / 2);
    }
}

void TFicheAdministration::RafraichirUtilisateurs(std::int32_t Mode)
{
    ListeDeclares->SetDataRowCount(static_cast<std::int32_t>(NombreRecords(TableUtilisateurs)), Mode);
    ChargerUtilisateurSelectionne(ListeDeclares);
}

void TFicheAdministration::ListeDeclaresSurSauverPointeurs(TZokCustomList*)
{
    FPointeurs.Sauver(TableUtilisateurs);
    NumeroUtilisateurSauve = static_cast<std::int32_t>(FPointeurs.Numero());
}

bool TFicheAdministration::ListeDeclaresSurAccederAuPremier(TZokCustomList*, TListCoord Cellule)
{
    AllerALaLigne(Cellule.Y);
    return StatutTable == StatutTrouve;
}

bool TFicheAdministration::ListeDeclaresSurAvancer(TZokCustomList* Sender, TListCoord Cellule)
{
    return ListeDeclaresSurAccederAuPremier(Sender, Cellule);
}

void TFicheAdministration::ListeDeclaresSurRestaurerPointeurs(TZokCustomList*)
{
    FPointeurs.Restaurer(TableUtilisateurs);
}

void TFicheAdministration::ListeDeclaresSurSelection(TZokCustomList* Sender)
{
    ChargerUtilisateurSelectionne(Sender);
}

QString TFicheAdministration::ListeDeclaresSurAccederInfoFantome(TZokCustomList*, std::int32_t, std::int32_t ARow)
{
    if (AllerALaLigne(ARow) == 0)
        return {};
    return LibelleUtilisateur(UtilisateurCourant());
}

void TFicheAdministration::ListeDeclaresSurSuppression(TZokCustomList* Sender)
{
    // The row pressed for this drag, whatever hovering or painting did to
    // the table since.
    SupprimerUtilisateur(Sender->DragCell().Y);
}

void TFicheAdministration::SupprimerUtilisateur(std::int32_t ARow)
{
    const std::uint32_t Numero = AllerALaLigne(ARow);
    if (Numero == 0)
        return;
    const TypeUtilisateur Utilisateur = UtilisateurCourant();
    const QString Libelle = LibelleUtilisateur(Utilisateur);
    switch (RegleSuppression(Numero, CodeConnecte(Utilisateur.Code))) {
    case TypeSuppression::Administrateur:
        Alerte(QString::fromUtf8(MessageSupprimerAdministrateur));
        return;
    case TypeSuppression::Connecte:
        Alerte(TexteSuppressionConnecte(Libelle));
        return;
    case TypeSuppression::AConfirmer:
        if (AfficherMessage(true, TexteConfirmationSuppression(Libelle), QString(), tmConfirmation,
                            {bmOui, bmNon}) != mrYes)
            return;
        AllerAuRecord(TableUtilisateurs, Numero);
        SupprimerRecord(TableUtilisateurs);
        RafraichirUtilisateurs(0);
        return;
    }
}

bool TFicheAdministration::SelectionOuverte() const
{
    return SrvFicheSelection && SrvFicheSelection->EnAttente() && SrvFicheSelection->parentWidget() == this;
}

void TFicheAdministration::NoterSelectionDesactivee()
{
    // Until the first input, whatever it is and wherever it goes.
    if (!std::exchange(FPressionAttendue, true))
        QCoreApplication::instance()->installEventFilter(this);
}

void TFicheAdministration::OublierLaPressionAttendue()
{
    if (std::exchange(FPressionAttendue, false))
        QCoreApplication::instance()->removeEventFilter(this);
}

bool TFicheAdministration::eventFilter(QObject* Objet, QEvent* Evenement)
{
    if (Objet != ListeDeclares && Objet != ListeDeclares->Client()) {
        // Any other input first: the press that made the pick list give up
        // went elsewhere, or never came. Under a window manager nothing
        // comes between the activation and that press, not even a move.
        if (FPressionAttendue && EstUneSaisie(Objet, Evenement))
            OublierLaPressionAttendue();
        return QDialog::eventFilter(Objet, Evenement);
    }
    switch (Evenement->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const bool Attendue = FPressionAttendue;
        OublierLaPressionAttendue();
        if (!SelectionOuverte() && !Attendue)
            return false;
        if (SelectionOuverte() && SrvFicheSelection->ModalResult() == mrNone)
            SrvFicheSelection->BoutonAnnuler->click();
        FPressionAvalee = true;
        return true;
    }
    case QEvent::MouseMove:
        if (!FPressionAvalee)
            OublierLaPressionAttendue();
        return FPressionAvalee;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        OublierLaPressionAttendue();
        return false;
    case QEvent::MouseButtonRelease:
        return std::exchange(FPressionAvalee, false);
    default:
        return false;
    }
}

void TFicheAdministration::reject()
{
    done(mrCancel);
}

void TFicheAdministration::keyPressEvent(QKeyEvent* Evenement)
{
    switch (Evenement->key()) {
    case Qt::Key_Escape:
        if (FFermerSurEchap)
            BtnFermer->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // No default button.
        return;
    default:
        QWidget::keyPressEvent(Evenement);
    }
}

// ---------------------------------------------------------------------------

void ChargerUtilisateurSelectionne(TZokCustomList* Liste)
{
    if (TableUtilisateurs && Liste->SelectionCount() > 0) {
        AllerALaPosition(TableUtilisateurs, IndexParCode, static_cast<std::uint32_t>(Liste->SelectedRow(1)));
        UtilisateurEdite = UtilisateurCourant();
    } else {
        UtilisateurEdite = {};
    }
}

void AdministrerUtilisateurs()
{
    const std::uint32_t Administrateur = NumeroRecord(TableUtilisateurs);
    auto Fiche = std::make_unique<TFicheAdministration>();
    TransactionReseau Transaction;
    if (!Transaction.Ouverte()) {
        // Changes made on tables that are not the file's would be lost
        // without a word at the end: the window does not open.
        Fiche.reset();
        Alerte(TexteFichierInaccessible(EchecReseau, NomFichierReseau,
                                        CauseEchecReseau(EchecReseau, ErreurReseau, NomFichierReseau)));
        AllerAuRecord(TableUtilisateurs, Administrateur);
        return;
    }
    Fiche->RafraichirUtilisateurs(2);
    Fiche->exec();
    const bool Ecrit = Transaction.Terminer(true);
    Fiche.reset();
    if (!Ecrit)
        Alerte(TexteEcritureEchouee(EchecReseau, NomFichierReseau,
                                    CauseEchecReseau(EchecReseau, ErreurReseau, NomFichierReseau)));
    AllerAuRecord(TableUtilisateurs, Administrateur);
}

} // namespace orvane
