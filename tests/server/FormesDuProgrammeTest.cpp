// Every form of the program as the window manager and the keyboard see it:
// no minimise or maximise box, and back at once, in its place and size, when
// a window manager minimises or maximises it all the same; Enter presses
// whichever push button has the focus.

#include "AideAdministration.h"

#include "components/VCLDialogue.h"
#include "connections/DialogueConnexion.h"
#include "connections/NetCtrls.h"
#include "server/Ecradmin.h"
#include "server/Identites.h"
#include "server/SrvPropo.h"
#include "server/SrvSelec.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include <functional>
#include <memory>
#include <vector>

namespace orvane {
namespace {

using namespace platform;
using test::Scenario;

// The states are forced in this order, and each one is followed by a check that the window came
// back. Qt::WindowStates is a flags type, so int(Etat) gives each step a numeric name.
constexpr Qt::WindowStates EtatsForces[] = {Qt::WindowMinimized, Qt::WindowMaximized, Qt::WindowFullScreen};

// The forms, made as the program makes them.
class FormesDuProgramme : public test::AdministrationTest {
protected:
    // The base set up runs first. Then SurVersionServeur is pointed at VersionServeur for every
    // form the test makes.
    void SetUp() override
    {
        test::AdministrationTest::SetUp();
        SurVersionServeur = VersionServeur;
    }
    // The kept widgets are destroyed before the base tear down runs, so none of them outlives the
    // state the base set up.
    void TearDown() override
    {
        Gardees.clear();
        test::AdministrationTest::TearDown();
    }

    // The login is owned by the fixture and narrowed to LargeurConnexionEtroite before any test
    // shows it.
    TPasswordDlg* Connexion()
    {
        auto* D = Garder(std::make_unique<TPasswordDlg>());
        D->SetWidth(LargeurConnexionEtroite);
        return D;
    }
    // This form belongs to the base fixture's Fiche, not to Gardees, so the fixture does not
    // destroy it at tear down.
    TFicheAdministration* Administration()
    {
        Ouvrir();
        return Fiche.get();
    }
    TZokMessageForm* BoiteDeMessage()
    {
        // The box is built as an alert with a single OK button.
        auto* D = Garder(std::make_unique<TZokMessageForm>());
        D->Construire(QStringLiteral("Login déjà existant"), QString(), tmAlerte, {bmOK});
        return D;
    }
    TAboutBox* APropos() { return Garder(std::make_unique<TAboutBox>()); }
    // The pick list as the administration leaves it for the status.
    TSrvFicheSelection* Selection()
    {
        auto* S = Garder(std::make_unique<TSrvFicheSelection>());
        // The screen is fixed at 1024×768, yet the test below expects a size of 164×175. That is
        // the 160-wide column plus 4, so the list is laid out for its rows and not for this
        // screen.
        S->EcranImpose = QSize(1024, 768);
        S->SrvListeSelection->AddColumn(QStringLiteral("1"), 160, nullptr, nullptr, DessinerStatut,
                                        ValiderLigneSelection, QString());
        return S;
    }

private:
    // Takes ownership of W and returns its raw pointer. The pointer stays valid until TearDown
    // clears Gardees. T must convert to QWidget.
    template <typename T>
    T* Garder(std::unique_ptr<T> W)
    {
        T* Brut = W.get();
        Gardees.push_back(std::move(W));
        return Brut;
    }

    std::vector<std::unique_ptr<QWidget>> Gardees;
};

// Holds only when the system menu and close hints are both set and the minimise and maximise hints
// are both absent.
bool SeulMenuSysteme(const QWidget* W)
{
    const Qt::WindowFlags F = W->windowFlags();
    return F.testFlag(Qt::WindowSystemMenuHint) && F.testFlag(Qt::WindowCloseButtonHint)
           && !F.testFlag(Qt::WindowMinimizeButtonHint) && !F.testFlag(Qt::WindowMaximizeButtonHint);
}

// The steps that force each state on W in turn, as a window manager may,
// each once W stands normal, shown and in its place again.
std::vector<Scenario::Etape> ForcerLesEtats(QWidget* W, const std::function<bool()>& Pret, QRect& Place)
{
    // Builds seven steps: one to record the geometry, then a force step and a return step for each
    // of the three states. Place belongs to the caller and is captured by reference, so it must
    // outlive the Scenario that runs these steps.
    std::vector<Scenario::Etape> Etapes;
    Etapes.push_back({"shown", Pret, [W, &Place] { Place = W->geometry(); }});
    for (const Qt::WindowStates Etat : EtatsForces) {
        Etapes.push_back({"forced " + std::to_string(int(Etat)), Pret, [W, Etat] { W->setWindowState(Etat); }});
        // This step has no action. It only waits until Pret holds, the state is WindowNoState
        // again and the geometry equals the one recorded when the window was first shown.
        Etapes.push_back({"back from " + std::to_string(int(Etat)),
                          [W, Pret, &Place] {
                              return Pret() && W->windowState() == Qt::WindowNoState && W->geometry() == Place;
                          },
                          [] {}});
    }
    return Etapes;
}

TEST_F(FormesDuProgramme, TheDialogsComeBackFromAnyStateAWindowManagerForces)
{
    const std::pair<const char*, std::function<QDialog*()>> Dialogues[] = {
        {"the login", [this] { return Connexion(); }},
        {"the administration", [this] { return Administration(); }},
        {"the message box", [this] { return BoiteDeMessage(); }},
        {"the about box", [this] { return APropos(); }},
    };
    for (const auto& [Nom, Creer] : Dialogues) {
        SCOPED_TRACE(Nom);
        QDialog* D = Creer();
        EXPECT_TRUE(SeulMenuSysteme(D));
        // A fixed size is what keeps a window manager from offering to
        // maximise or resize it.
        EXPECT_EQ(D->minimumSize(), D->maximumSize());

        // Place is declared before the Scenario, so it stays alive for as long as the steps that
        // refer to it.
        QRect Place;
        // Requiring the active modal widget and the active window makes each step wait until exec
        // has really taken over, not just until D is visible.
        const auto Modale = [D] {
            return D->isVisible() && QApplication::activeModalWidget() == D && D->isActiveWindow();
        };
        std::vector<Scenario::Etape> Etapes = ForcerLesEtats(D, Modale, Place);
        // done(mrCancel) ends exec, which lets the loop move on to the next dialog.
        Etapes.push_back({"closed", Modale, [D] { D->done(mrCancel); }});
        // The Scenario is built before exec blocks, so exec's own event loop drives its steps,
        // with a limit of 5000 ms.
        Scenario S(std::move(Etapes), 5000);
        D->exec();
        EXPECT_TRUE(S.Termine());
    }
}

TEST_F(FormesDuProgramme, ThePickListComesBackFromAnyStateAWindowManagerForcesAndStillWaits)
{
    TSrvFicheSelection* S = Selection();
    EXPECT_TRUE(SeulMenuSysteme(S));
    EXPECT_TRUE(S->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    QRect Place;
    // The pick list is not run through exec. It waits inside AfficherSelection, so readiness is
    // read from EnAttente and a ModalResult still at mrNone.
    const auto Attend = [S] { return S->isVisible() && S->EnAttente() && S->ModalResult() == mrNone; };
    std::vector<Scenario::Etape> Etapes = ForcerLesEtats(S, Attend, Place);
    Etapes.push_back({"cancelled", Attend, [S] { S->BoutonAnnuler->click(); }});
    Scenario Sc(std::move(Etapes), 5000);
    // Clicking Annuler in the last step ends the wait, and AfficherSelection returns mrCancel.
    EXPECT_EQ(S->AfficherSelection({10, 300, 400, 500}, 3, nullptr, nullptr, false), mrCancel);
    EXPECT_TRUE(Sc.Termine());
    EXPECT_EQ(S->size(), QSize(164, 175)) << "laid out for its rows, not for the screen";
}

TEST_F(FormesDuProgramme, EnterPressesTheFocusedButtonOfEveryForm)
{
    using Forme = std::pair<QDialog*, QPushButton*>;
    struct Cas {
        const char* Nom;
        std::function<Forme()> Creer;
        int Resultat;
    };
    // The about box's OK is expected to yield mrCancel, the same as the administration's Fermer.
    const Cas Table[] = {
        {"the login's OK", [this] { auto* D = Connexion(); return Forme{D, D->OKBtn}; }, mrOk},
        {"the login's Annuler", [this] { auto* D = Connexion(); return Forme{D, D->CancelBtn}; }, mrCancel},
        {"the administration's Fermer", [this] { auto* D = Administration(); return Forme{D, D->BtnFermer}; },
         mrCancel},
        {"the about box's OK", [this] { auto* D = APropos(); return Forme{D, D->OKButton}; }, mrCancel},
    };
    for (const Cas& C : Table) {
        SCOPED_TRACE(C.Nom);
        const auto [F, Bouton] = C.Creer();
        const auto Modale = [F] { return F->isVisible() && F->isActiveWindow(); };
        // Three steps: give the button the focus as Tab would, press Return on whatever widget
        // holds the focus, then wait for the form to close.
        Scenario S({{"shown", Modale, [Bouton] { Bouton->setFocus(Qt::TabFocusReason); }},
                    {"focused", [Bouton] { return Bouton->hasFocus(); },
                     [] { test::Touche(QApplication::focusWidget(), Qt::Key_Return, QStringLiteral("\r")); }},
                    {"closed", [F] { return !F->isVisible(); }, [] {}}},
                   5000);
        // exec returns the result that the Return key produced.
        EXPECT_EQ(F->exec(), C.Resultat);
        EXPECT_TRUE(test::Jouer(S));
    }

    // Here the return of AfficherSelection ends the wait, so no step is needed to watch the list
    // close.
    for (const auto& [Nom, Resultat] :
         {std::pair{"the pick list's Annuler", mrCancel}, std::pair{"its Valider", mrOk}}) {
        SCOPED_TRACE(Nom);
        TSrvFicheSelection* Liste = Selection();
        // The Return key must yield the result of whichever button the case focused: Valider for
        // mrOk, Annuler otherwise.
        QPushButton* Bouton = Resultat == mrOk ? Liste->BoutonValider : Liste->BoutonAnnuler;
        Scenario S({{"shown", [Liste] { return Liste->EnAttente() && Liste->isActiveWindow(); },
                     [Bouton] { Bouton->setFocus(Qt::TabFocusReason); }},
                    {"focused", [Bouton] { return Bouton->hasFocus(); },
                     [] { test::Touche(QApplication::focusWidget(), Qt::Key_Return, QStringLiteral("\r")); }}},
                   5000);
        EXPECT_EQ(Liste->AfficherSelection({10, 300, 400, 500}, 3, nullptr, nullptr, false), Resultat);
        EXPECT_TRUE(S.Termine());
    }
}

} // namespace
} // namespace orvane
