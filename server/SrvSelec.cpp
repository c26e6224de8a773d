#include "server/SrvSelec.h"

#include "components/VCLDialogue.h"
#include "server/Controles.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace orvane {

using namespace platform;

TSrvFicheSelection* SrvFicheSelection = nullptr;

namespace {

// Where the window stands before its first use; every use places it anew.
constexpr QPoint PositionInitiale(100, 100);

std::int32_t Borner(std::int64_t Valeur)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(Valeur, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

TFont Police(int Hauteur)
{
    return PoliceEnPixels("Arial", Hauteur, fsBold, clBlack);
}

TButton* CreerBouton(QWidget* Parent, const QString& Caption)
{
    auto* Bouton = new TButton(Caption, Parent);
    Bouton->setFont(Police(12).VersQFont());
    // The focused button shows as the one Enter presses, as the class
    // library's do.
    Bouton->setAutoDefault(true);
    return Bouton;
}

bool EstUnModificateur(int Touche)
{
    switch (Touche) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

// The key itself rather than its name: with Shift down, X names the left Alt
// key Meta, so that one key may go down as Meta and come up as Alt.
quint64 IdentiteDeTouche(const QKeyEvent* Touche)
{
    if (Touche->nativeScanCode() != 0)
        return quint64{1} << 32 | Touche->nativeScanCode();
    return static_cast<quint32>(Touche->key());
}

} // namespace

std::int32_t HauteurSelection(const EntreeTailleSelection& E)
{
    const MetriquesFenetre& M = E.Metriques;
    const std::int64_t H = E.HauteurEcran;
    const std::int64_t h = std::int64_t{M.HauteurTitre} + (std::int64_t{E.DefaultRowHeight} + 1) * E.RowCount
                           + E.HauteurPanneau + 2 * std::int64_t{M.CadreY} + 8;
    if (3 * h < 2 * H && E.Top + h < H)
        return Borner(h);
    const std::int64_t t = 2 * H / 3;
    if (E.Top + t < H)
        return Borner(t);
    if (H - E.Top - 10 > 150)
        return Borner(H - E.Top - 10);
    return 90;
}

DispositionSelection DispositionPourHauteur(std::int32_t Hauteur, const EntreeTailleSelection& E)
{
    const MetriquesFenetre& M = E.Metriques;
    DispositionSelection D;
    D.Hauteur = std::max(Hauteur, HauteurMinimaleSelection);
    D.HauteurListe = Borner(std::int64_t{D.Hauteur} - E.HauteurPanneau - M.HauteurTitre - 10);
    std::int64_t w = E.LargeurColonnes;
    if (std::int64_t{E.RowCount} * E.DefaultRowHeight > D.HauteurListe)
        w += M.LargeurBarre;
    D.LargeurListe = Borner(w);
    D.Largeur = Borner(2 * std::int64_t{M.CadreX} + w + 4);
    D.HautPanneau = Borner(std::int64_t{D.Hauteur} - E.HauteurPanneau - M.HauteurTitre - 8);
    D.LargeurAnnuler = Borner(w / 2);
    D.LargeurValider = Borner(w - w / 2);
    return D;
}

DispositionSelection CalculerTailleFenetre(const EntreeTailleSelection& E)
{
    return DispositionPourHauteur(HauteurSelection(E), E);
}

PlacementSelection PlacerSelection(const TRect& Ancre, std::int32_t Left, std::int32_t Top,
                                   std::int32_t HauteurPresente, EntreeTailleSelection E, QSize Ecran)
{
    PlacementSelection P;
    P.Left = Left;
    P.Top = Top;
    if (Ancre.Top > 0)
        P.Top = Ancre.Top - 12;
    if (Ecran.height() < std::int64_t{P.Top} + HauteurPresente)
        P.Centree = true;

    E.Top = P.Top;
    E.HauteurEcran = Ecran.height();
    P.Disposition = CalculerTailleFenetre(E);
    const std::int64_t Largeur = P.Disposition.Largeur;

    if (Ancre.Left != 0) {
        if (Ecran.width() > Ancre.Right + Largeur)
            P.Left = Ancre.Right;
        else if (Ancre.Left - Largeur > 0)
            P.Left = Borner(Ancre.Left - Largeur);
        else
            P.Centree = true;
    }
    if (P.Centree) {
        P.Left = Borner((Ecran.width() - Largeur) / 2);
        P.Top = Borner((std::int64_t{Ecran.height()} - P.Disposition.Hauteur) / 2);
    }
    return P;
}

// ---------------------------------------------------------------------------

TSrvFicheSelection::TSrvFicheSelection(QWidget* AOwner)
    : QWidget(AOwner), FProprietaire(AOwner)
{
    BordureMenuSysteme(this, Qt::Window | Qt::WindowStaysOnTopHint);
    setWindowTitle(QString::fromUtf8("Sélectionner"));
    setFont(Police(11).VersQFont());
    PeindreFondDeForme(this);

    SrvListeSelection = new TZokStringList(this);
    SrvListeSelection->SetFixedRows(0);
    SrvListeSelection->SetFixedCols(0);
    SrvListeSelection->SetDefaultRowHeight(17);
    SrvListeSelection->SetZokOptions(AvecModification);
    SrvListeSelection->SetScrollBars(ssVertical);
    SrvListeSelection->SetFont(Police(12));
    SrvListeSelection->SurRequeteModification = [this](TZokCustomList* S, TListCoord C) {
        return SrvListeSelectionSurRequeteModification(S, C);
    };
    SrvListeSelection->SurModification = [this](TZokCustomList* S) { SrvListeSelectionSurModification(S); };
    SrvListeSelection->SurParseur = [this](TZokCustomList* S, const QString& Chaine) {
        return SrvListeSelectionSurParseur(S, Chaine);
    };
    SrvListeSelection->OnClick = [this](QObject* S) { SrvListeSelectionClick(S); };
    SrvListeSelection->OnKeyPress = [this](QObject* S, QChar& Key) { SrvListeSelectionKeyPress(S, Key); };
    // Escape belongs to the cancel button before the list sees it.
    SrvListeSelection->installEventFilter(this);

    PanelBoutons = new TPanel(this);
    PanelBoutons->SetColor(clSilver);
    PanelBoutons->resize(PanelBoutons->width(), HauteurPanneauBoutons);
    BoutonAnnuler = CreerBouton(PanelBoutons, QStringLiteral("Annuler"));
    connect(BoutonAnnuler, &QPushButton::clicked, this, [this] {
        SetModalResult(mrCancel);
        BoutonAnnulerClick();
    });
    BoutonValider = CreerBouton(PanelBoutons, QStringLiteral("Valider"));
    connect(BoutonValider, &QPushButton::clicked, this, [this] {
        SetModalResult(mrOk);
        BoutonValiderClick();
    });

    // Another window of the program taking the activation: the user turned
    // away. Going to another program does not count. Only once this showing
    // has had the activation: under a window manager the activation of the
    // window that had it before (given back when the pick list hid at the
    // end of the previous row) may come after the pick list shows again.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* Fenetre) {
        if (Fenetre == nullptr)
            return;
        if (Fenetre == windowHandle()) {
            FActivee = true;
            FMinimisee = false;
        } else if (FActivee && isVisible()) {
            FormDeactivate();
        }
    });

    move(PositionInitiale);
    Appliquer(DispositionPourHauteur(HauteurMinimaleSelection, Entree()));
}

TSrvFicheSelection::~TSrvFicheSelection()
{
    if (SrvFicheSelection == this)
        SrvFicheSelection = nullptr;
    // The list goes first, detached, so that nothing it fires reaches a
    // window half destroyed.
    SrvListeSelection->DetacherProprietaire(this);
    delete SrvListeSelection;
    SrvListeSelection = nullptr;
}

std::int32_t TSrvFicheSelection::Largeur() const
{
    return width() + 2 * Metriques.CadreX;
}

std::int32_t TSrvFicheSelection::Hauteur() const
{
    return height() + Metriques.HauteurTitre + 2 * Metriques.CadreY;
}

QSize TSrvFicheSelection::TailleEcran() const
{
    if (EcranImpose.isValid())
        return EcranImpose;
    if (const QScreen* Ecran = QGuiApplication::primaryScreen())
        return Ecran->geometry().size();
    return {};
}

EntreeTailleSelection TSrvFicheSelection::Entree() const
{
    EntreeTailleSelection E;
    E.Top = y();
    E.RowCount = SrvListeSelection->RowCount();
    E.DefaultRowHeight = SrvListeSelection->DefaultRowHeight();
    std::int64_t Somme = 0;
    for (std::int32_t Id = 1; Id <= SrvListeSelection->ColCount(); ++Id)
        Somme += SrvListeSelection->ColumnWidth(Id);
    E.LargeurColonnes = Borner(Somme);
    E.HauteurPanneau = PanelBoutons->height();
    E.Metriques = Metriques;
    E.HauteurEcran = TailleEcran().height();
    return E;
}

void TSrvFicheSelection::Appliquer(const DispositionSelection& D)
{
    const int HauteurPanneau = PanelBoutons->height();
    SrvListeSelection->setGeometry(0, 0, std::max(D.LargeurListe, 0), std::max(D.HauteurListe, 0));
    PanelBoutons->setGeometry(0, D.HautPanneau, std::max(D.LargeurListe, 0), HauteurPanneau);
    BoutonAnnuler->setGeometry(0, 1, std::max(D.LargeurAnnuler, 0), HauteurPanneau - 2);
    BoutonValider->setGeometry(D.LargeurAnnuler, 1, std::max(D.LargeurValider, 0), HauteurPanneau - 2);
    const QSize Client(std::max(D.Largeur - 2 * Metriques.CadreX, 0),
                       std::max(D.Hauteur - Metriques.HauteurTitre - 2 * Metriques.CadreY, 0));
    if (size() != Client)
        resize(Client);
}

void TSrvFicheSelection::CalculTailleFenetre()
{
    Appliquer(CalculerTailleFenetre(Entree()));
}

void TSrvFicheSelection::SetModalResult(TModalResult Valeur)
{
    FModalResult = Valeur;
    if (Valeur != mrNone)
        // The wait ends once the event under way is handled, as the class
        // library's loop tests the result between two messages: a handler
        // may still set it back to none meanwhile.
        QMetaObject::invokeMethod(this, [this] { TerminerAttente(); }, Qt::QueuedConnection);
}

void TSrvFicheSelection::TerminerAttente()
{
    if (FModalResult != mrNone && FBoucle != nullptr)
        FBoucle->quit();
}

void TSrvFicheSelection::Rattacher(QWidget* Proprietaire)
{
    if (parentWidget() != Proprietaire)
        setParent(Proprietaire, windowFlags());
}

std::int32_t TSrvFicheSelection::AfficherSelection(const TRect& Ancre, std::int32_t NbLignes,
                                                   TValidation Validation, TParseur Parseur, bool AutoriserVide,
                                                   QWidget* Proprietaire)
{
    if (NbLignes <= 0 && !AutoriserVide) {
        AfficherMessage(true, QString::fromUtf8(MessageSelectionVide), QString(), tmInformation, {bmOK});
        hide();
        return mrNone;
    }
    SrvListeSelection->ResetSelection();
    SrvListeSelection->SetDataRowCount(std::max(NbLignes, 0), 1);

    const PlacementSelection Place = PlacerSelection(Ancre, x(), y(), Hauteur(), Entree(), TailleEcran());
    Appliquer(Place.Disposition);

    ValidationSelection = std::move(Validation);
    ParseurSelection = std::move(Parseur);
    FModalResult = mrNone;

    if (Proprietaire == nullptr)
        Proprietaire = QApplication::activeModalWidget();
    if (Proprietaire == nullptr)
        Proprietaire = QApplication::activeWindow();
    if (Proprietaire == this)
        Proprietaire = parentWidget();
    // A child of the window that opens it, so that this window's modality
    // does not block it.
    Rattacher(Proprietaire);
    move(Place.Left, Place.Top);
    FActivee = false;
    FMinimisee = false;
    FModificateursEnfonces.clear();
    // The keys of the whole window, whichever of its controls has the focus,
    // and the user's input anywhere in the program.
    qApp->installEventFilter(this);
    show();
    activateWindow();

    QEventLoop Boucle;
    QEventLoop* Englobante = FBoucle;
    FBoucle = &Boucle;
    if (FModalResult == mrNone)
        Boucle.exec();
    FBoucle = Englobante;
    if (Englobante == nullptr)
        qApp->removeEventFilter(this);

    // The loop ends without an answer only when the application quits.
    if (FModalResult == mrNone)
        FModalResult = mrCancel;
    else
        hide();
    const TModalResult Resultat = FModalResult;
    // The opener must not take this window with it when it goes.
    Rattacher(FProprietaire);
    if (Englobante != nullptr)
        QMetaObject::invokeMethod(this, [this] { TerminerAttente(); }, Qt::QueuedConnection);
    return Resultat;
}

// ---------------------------------------------------------------------------
// Events

void TSrvFicheSelection::FormShow()
{
    SrvListeSelection->update();
    SrvListeSelection->setFocus(Qt::OtherFocusReason);
    SrvListeSelection->AddToSelection(1);
    BoutonValider->setEnabled(true);
}

void TSrvFicheSelection::FormResize()
{
    Appliquer(DispositionPourHauteur(Hauteur(), Entree()));
}

void TSrvFicheSelection::FormDeactivate()
{
    const bool Abandon = FModalResult == mrNone;
    const bool Pression = Abandon && ParUnePression();
    if (Abandon)
        SetModalResult(mrCancel);
    if (isVisible())
        hide();
    if (Abandon)
        emit Desactivee(Pression);
}

bool TSrvFicheSelection::ParUnePression() const
{
    if (FMinimisee)
        return false;
    // A window manager's shortcut holds a modifier down, whose press alone
    // reaches the window with the focus; the rest of the keys, the modifier's
    // release among them, go to the window manager, which moves the
    // activation once they are up. A modifier still down is the user's, held
    // for a click.
    return FModificateursEnfonces.isEmpty() || QGuiApplication::queryKeyboardModifiers() != Qt::NoModifier;
}

void TSrvFicheSelection::FormHide()
{
    SrvListeSelection->SurSelection = nullptr;
}

void TSrvFicheSelection::BoutonAnnulerClick()
{
    hide();
}

void TSrvFicheSelection::BoutonValiderClick()
{
    // A refusal of the caller's check keeps the list open for another
    // choice, rather than answering OK for a row the caller refused.
    if (ValidationSelection && !ValidationSelection()) {
        FModalResult = mrNone;
        return;
    }
    hide();
}

void TSrvFicheSelection::SrvListeSelectionClick(QObject*)
{
    BoutonValider->setEnabled(SrvListeSelection->SelectionCount() > 0);
}

void TSrvFicheSelection::SrvListeSelectionKeyPress(QObject*, QChar& Key)
{
    if (Key == QChar(13))
        BoutonValider->setFocus(Qt::OtherFocusReason);
}

bool TSrvFicheSelection::SrvListeSelectionSurRequeteModification(TZokCustomList*, TListCoord)
{
    const bool Permis = BoutonValider->isEnabled();
    if (Permis)
        SetModalResult(mrOk);
    return Permis;
}

void TSrvFicheSelection::SrvListeSelectionSurModification(TZokCustomList*)
{
    BoutonValiderClick();
}

std::int32_t TSrvFicheSelection::SrvListeSelectionSurParseur(TZokCustomList*, const QString& Chaine)
{
    return ParseurSelection ? ParseurSelection(Chaine) : -1;
}

void TSrvFicheSelection::NoterTouche(const QObject* Objet, const QKeyEvent* Touche)
{
    if (Touche->isAutoRepeat())
        return;
    if (!EstUnModificateur(Touche->key())) {
        // The modifiers the event says were held: none, so those whose
        // release went elsewhere are up.
        if (Touche->modifiers() == Qt::NoModifier)
            FModificateursEnfonces.clear();
        return;
    }
    const auto* Controle = qobject_cast<const QWidget*>(Objet);
    if (Objet != windowHandle() && (Controle == nullptr || Controle->window() != this))
        return;
    if (Touche->type() == QEvent::KeyPress)
        FModificateursEnfonces.insert(IdentiteDeTouche(Touche));
    else
        FModificateursEnfonces.remove(IdentiteDeTouche(Touche));
}

bool TSrvFicheSelection::eventFilter(QObject* Objet, QEvent* Evenement)
{
    switch (Evenement->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        NoterTouche(Objet, static_cast<const QKeyEvent*>(Evenement));
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        // The user at the pointer, anywhere in the program: a minimise or a
        // window manager's shortcut that the pick list came back from is
        // over, and so is any modifier the event does not see held.
        FMinimisee = false;
        if (static_cast<const QInputEvent*>(Evenement)->modifiers() == Qt::NoModifier)
            FModificateursEnfonces.clear();
        break;
    default:
        break;
    }
    if (Objet == SrvListeSelection && Evenement->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(Evenement)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(Evenement)->modifiers() == Qt::NoModifier) {
        BoutonAnnuler->click();
        return true;
    }
    return QWidget::eventFilter(Objet, Evenement);
}

void TSrvFicheSelection::keyPressEvent(QKeyEvent* Evenement)
{
    if (Evenement->key() == Qt::Key_Escape && Evenement->modifiers() == Qt::NoModifier) {
        BoutonAnnuler->click();
        return;
    }
    QWidget::keyPressEvent(Evenement);
}

void TSrvFicheSelection::showEvent(QShowEvent* Evenement)
{
    QWidget::showEvent(Evenement);
    if (!Evenement->spontaneous())
        FormShow();
}

void TSrvFicheSelection::hideEvent(QHideEvent* Evenement)
{
    QWidget::hideEvent(Evenement);
    if (Evenement->spontaneous())
        return;
    FormHide();
    // However it was hidden (the close box, the window manager, a call), a
    // window that no one sees can no longer be answered: the wait ends with
    // Cancel rather than for ever.
    if (FBoucle != nullptr && FModalResult == mrNone)
        SetModalResult(mrCancel);
}

void TSrvFicheSelection::changeEvent(QEvent* Evenement)
{
    QWidget::changeEvent(Evenement);
    if (Evenement->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        FMinimisee = true;
}

void TSrvFicheSelection::resizeEvent(QResizeEvent* Evenement)
{
    QWidget::resizeEvent(Evenement);
    FormResize();
}

void ValiderLigneSelection(TZokCustomList* Sender, std::int32_t, std::int32_t, std::int32_t&, bool& Continuer)
{
    auto* Fiche = Sender != nullptr ? qobject_cast<TSrvFicheSelection*>(Sender->window()) : nullptr;
    if (Fiche == nullptr)
        Fiche = SrvFicheSelection;
    if (Fiche != nullptr)
        Fiche->BoutonValiderClick();
    Continuer = false;
}

} // namespace orvane
