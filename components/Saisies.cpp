#include "components/Saisies.h"

#include "components/Vclliste.h"
#include "platform/Application.h"
#include "platform/Couleurs.h"
#include "platform/Polices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <stdexcept>
#include <utility>
#include <vector>

namespace orvane {

std::uint8_t EtatSaisie = 0;
TChampsSaisieSimple* ChampSaisie = nullptr;
std::function<void(int Etape)> EssaiEtapeSaisie;

namespace {

void EtapeFranchie(int Etape)
{
    if (EssaiEtapeSaisie)
        EssaiEtapeSaisie(Etape);
}

// Keys typed after the key that ended an edit, waiting for the edit to be
// over; handed, at the next turn of whatever loop runs then, to the widget
// that has the focus at that moment, as a type-ahead queue would be.
struct ToucheRetenue {
    int Touche;
    Qt::KeyboardModifiers Modificateurs;
    QString Texte;
};

std::vector<ToucheRetenue>& touchesRetenues()
{
    static std::vector<ToucheRetenue> touches;
    return touches;
}

void RendreLesTouches()
{
    std::vector<ToucheRetenue> touches = std::exchange(touchesRetenues(), {});
    for (const ToucheRetenue& t : touches) {
        QWidget* cible = QApplication::focusWidget();
        if (cible == nullptr)
            return;
        QPointer<QWidget> garde(cible);
        QKeyEvent appui(QEvent::KeyPress, t.Touche, t.Modificateurs, t.Texte);
        QApplication::sendEvent(cible, &appui);
        if (garde) {
            QKeyEvent relache(QEvent::KeyRelease, t.Touche, t.Modificateurs, t.Texte);
            QApplication::sendEvent(cible, &relache);
        }
    }
}

void RetenirTouche(const QKeyEvent& E)
{
    if (touchesRetenues().empty())
        QTimer::singleShot(0, QCoreApplication::instance(), RendreLesTouches);
    touchesRetenues().push_back({E.key(), E.modifiers(), E.text()});
}

bool EstValidee(std::uint8_t Etat)
{
    return (Etat & SaisieNonValidee) == 0 && (Etat & SaisieValidee) != 0;
}

// One edit, from the field's creation to its freeing. Every way out (the
// end of the loop, a failure on the way in, the field or the list
// destroyed under it) goes through Terminer, which puts back the
// application's exception handler and frees the field.
class Edition {
public:
    explicit Edition(TZokCustomList* Liste) : liste_(Liste) {}
    ~Edition() { Terminer(); }
    Edition(const Edition&) = delete;
    Edition& operator=(const Edition&) = delete;

    bool Executer(std::uint8_t TypeDonnee, std::int32_t ACol, std::int32_t ARow, std::int32_t LongueurMax,
                  bool SelectionAuto, bool Obligatoire, bool MotDePasse, QString& Texte)
    {
        champ_ = new TChampsSaisieSimple(liste_, false);
        ChampSaisie = champ_;
        // Whatever ends under the loop ends the loop: the field (freed with
        // the list, whose child it is), the list. The application quitting
        // ends every loop itself (QCoreApplication::exit), this one too.
        QObject::connect(champ_, &QObject::destroyed, &boucle_, [this] {
            etat_ |= SaisieNonValidee;
            boucle_.quit();
        });
        QObject::connect(liste_, &QObject::destroyed, &boucle_, [this] { boucle_.quit(); });
        champ_->SurChangementEtat = [this] {
            etat_ = champ_->Etat();
            boucle_.quit();
        };
        EtapeFranchie(1);

        champ_->SetSelectionAuto(SelectionAuto);
        platform::TFont police = liste_->Canvas().Font;
        police.SetColor(platform::clBlack);
        champ_->SetPolice(police);
        champ_->resize(champ_->width(), liste_->RowHeights(ARow));
        champ_->TypeDonnee = TypeDonnee;
        champ_->SetLongueurMax(LongueurMax);
        champ_->SetMotDePasse(MotDePasse);
        champ_->DefinirTexte(Texte);
        champ_->Obligatoire = Obligatoire;
        EtapeFranchie(2);

        ancienGestionnaire_ = platform::RemplacerGestionnaireException(SurExceptionSaisie);
        gestionnairePose_ = true;

        platform::TRect R = liste_->CellRect(ACol, ARow);
        if (R.IsEmpty()) {
            liste_->KeepInView(TListCoord{ACol, ARow});
            R = liste_->CellRect(ACol, ARow);
        }
        if (!R.IsEmpty()) {
            champ_->PlacerChamp(R, true);
            if (champ_)
                champ_->show();
            EtapeFranchie(3);
        }
        // Still no room on screen, or a list that is not shown: a field
        // nobody sees can be neither typed into nor left, and its loop
        // would never end.
        if (champ_ && champ_->Etat() == 0 && !champ_->isVisible())
            champ_->AjouterEtat(SaisieNonValidee);

        // The loop ends when the state is set; it may have been already, by
        // a focus lost while the field was being placed.
        if (champ_ && liste_ && etat_ == 0)
            boucle_.exec();
        if (champ_ && champ_->Etat() == 0) {
            // Left without an end of its own: the application is quitting.
            champ_->AjouterEtat(SaisieNonValidee);
        }
        if (champ_) {
            cacher();
            etat_ = champ_->Etat();
        }
        remettreGestionnaire();
        const bool valide = champ_ && EstValidee(etat_);
        if (valide)
            Texte = champ_->Texte();
        Terminer();
        EtatSaisie = etat_;
        return valide;
    }

    // A failure on the way: the edit ends as if an exception had been
    // raised in it, and also not validated, so that an edit procedure does
    // not try the same cell again and again.
    void Echouer(const std::exception& E)
    {
        if (champ_)
            etat_ |= champ_->Etat();
        Terminer();
        EtatSaisie = etat_ | SaisieNonValidee | SaisieException;
        platform::TraiterException(liste_.data(), E);
    }

    void Terminer()
    {
        if (champ_) {
            cacher();
            // Freed by the edit itself: not the loss that ends the loop.
            QObject::disconnect(champ_, nullptr, &boucle_, nullptr);
            delete champ_.data();
        }
        remettreGestionnaire();
        ChampSaisie = nullptr;
    }

private:
    void cacher()
    {
        champ_->SurChangementEtat = nullptr;
        // Qt would hand the focus of a hidden field to the next control of
        // the window (a dialog's button, say): it goes back to the list.
        if (champ_->hasFocus() && liste_)
            liste_->setFocus(Qt::OtherFocusReason);
        champ_->hide();
    }

    void remettreGestionnaire()
    {
        if (gestionnairePose_) {
            gestionnairePose_ = false;
            platform::RemplacerGestionnaireException(std::move(ancienGestionnaire_));
        }
    }

    QPointer<TZokCustomList> liste_;
    QPointer<TChampsSaisieSimple> champ_;
    std::uint8_t etat_ = 0;
    platform::TExceptionEvent ancienGestionnaire_;
    bool gestionnairePose_ = false;
    // Last member: gone first, and the connections to this edit with it.
    QEventLoop boucle_;
};

bool Saisir(TZokCustomList* Liste, std::uint8_t TypeDonnee, std::int32_t ACol, std::int32_t ARow,
            std::int32_t LongueurMax, bool SelectionAuto, bool Obligatoire, bool MotDePasse, QString& Texte)
{
    if (ChampSaisie != nullptr || Liste == nullptr) {
        // A second edit would take over the first one's field and end it
        // with a text its user never confirmed: it is refused, and the first
        // one goes on.
        EtatSaisie = SaisieNonValidee;
        return false;
    }
    Edition edition(Liste);
    try {
        return edition.Executer(TypeDonnee, ACol, ARow, LongueurMax, SelectionAuto, Obligatoire, MotDePasse, Texte);
    } catch (const std::exception& E) {
        edition.Echouer(E);
    } catch (...) {
        edition.Echouer(std::runtime_error("Exception inconnue"));
    }
    return false;
}

} // namespace

bool SaisirCellule(TZokCustomList* Liste, std::uint8_t TypeDonnee, std::int32_t ACol, std::int32_t ARow,
                   std::int32_t LongueurMax, bool SelectionAuto, bool Obligatoire, QString& Texte)
{
    return Saisir(Liste, TypeDonnee, ACol, ARow, LongueurMax, SelectionAuto, Obligatoire, false, Texte);
}

bool SaisirCelluleMotDePasse(TZokCustomList* Liste, std::uint8_t TypeDonnee, std::int32_t ACol, std::int32_t ARow,
                             std::int32_t LongueurMax, bool Obligatoire, QString& Texte)
{
    return Saisir(Liste, TypeDonnee, ACol, ARow, LongueurMax, false, Obligatoire, true, Texte);
}

bool SaisieEnCours()
{
    return ChampSaisie != nullptr && !ChampSaisie->isHidden();
}

void SurExceptionSaisie(QObject*, const std::exception& E)
{
    if (ChampSaisie != nullptr)
        ChampSaisie->AjouterEtat(SaisieException);
    else
        EtatSaisie |= SaisieException;
    platform::AfficherException(E);
}

// ---------------------------------------------------------------------------

TChampsSaisieSimple::TChampsSaisieSimple(TZokCustomList* AOwner, bool AvecBord)
    : platform::ChampSimple(AOwner != nullptr ? AOwner->Client() : nullptr)
    , controleur_(std::make_unique<platform::ControleurChamp>())
{
    setVisible(false);
    SetSelectionAuto(false);
    SetControleur(controleur_.get());
    SetAvecBord(AvecBord);
    // The text sits at the top of the cell, as the list's own cells write it.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    EtatSaisie = 0;
}

TChampsSaisieSimple::~TChampsSaisieSimple()
{
    if (ChampSaisie == this)
        ChampSaisie = nullptr;
    SetControleur(nullptr);
    controleur_.reset();
}

void TChampsSaisieSimple::AjouterEtat(std::uint8_t Bits)
{
    etat_ |= Bits;
    EtatSaisie = etat_;
    if (SurChangementEtat)
        SurChangementEtat();
}

void TChampsSaisieSimple::PlacerChamp(const platform::TRect& R, bool Redessiner)
{
    if (R.IsEmpty()) {
        hide();
        return;
    }
    const bool repeindre = Redessiner || isHidden();
    update();
    raise();
    setGeometry(R.Left, R.Top, R.Width() - 1, R.Height() - 1);
    show();
    // The text starts 2 pixels in from the left: QLineEdit keeps that margin
    // itself when it has no frame.
    setTextMargins(0, 0, 0, 0);
    if (repeindre)
        update();
    setFocus(Qt::OtherFocusReason);
}

void TChampsSaisieSimple::FermerSaisie(bool Accepter)
{
    if (Accepter && (!Obligatoire || !Texte().isEmpty()))
        AjouterEtat(SaisieValidee);
    else
        AjouterEtat(SaisieNonValidee);
}

void TChampsSaisieSimple::keyPressEvent(QKeyEvent* evenement)
{
    // The edit ends with its first flag. Keys typed quickly after it come
    // in the same pass of the loop, before the loop sees the end: they
    // belong to no edit, and must neither change the text taken nor undo a
    // validation. They are the user's type-ahead all the same: they go to
    // whatever has the focus once this edit is over, most often the next
    // cell's field.
    if (etat_ != 0) {
        RetenirTouche(*evenement);
        evenement->accept();
        return;
    }
    platform::ChampSimple::keyPressEvent(evenement);
}

void TChampsSaisieSimple::ToucheEntree()
{
    if (Obligatoire && Texte().isEmpty())
        return;
    AjouterEtat(SaisieValidee);
}

void TChampsSaisieSimple::ToucheEchap()
{
    AjouterEtat(SaisieNonValidee);
}

void TChampsSaisieSimple::PerteFocus()
{
    if (etat_ == 0)
        AjouterEtat(SaisieNonValidee);
}

// Hidden with its window or its list: a field nobody sees can be neither
// typed into nor left, and it may never have had the focus to lose (opened
// while another window was active), or kept it hidden (no other control to
// take it).
void TChampsSaisieSimple::hideEvent(QHideEvent* evenement)
{
    platform::ChampSimple::hideEvent(evenement);
    if (etat_ == 0)
        AjouterEtat(SaisieNonValidee);
}

} // namespace orvane
