// Every form of the program as the keyboard sees it: Enter presses whichever
// push button has the focus.

#include "AideAdministration.h"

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

// The forms, made as the program makes them.
class FormesDuProgramme : public test::AdministrationTest {
protected:
    void SetUp() override
    {
        test::AdministrationTest::SetUp();
        SurVersionServeur = VersionServeur;
    }
    void TearDown() override
    {
        Gardees.clear();
        test::AdministrationTest::TearDown();
    }

    TPasswordDlg* Connexion()
    {
        auto* D = Garder(std::make_unique<TPasswordDlg>());
        D->SetWidth(LargeurConnexionEtroite);
        return D;
    }
    TFicheAdministration* Administration()
    {
        Ouvrir();
        return Fiche.get();
    }
    TAboutBox* APropos() { return Garder(std::make_unique<TAboutBox>()); }
    // The pick list as the administration leaves it for the status.
    TSrvFicheSelection* Selection()
    {
        auto* S = Garder(std::make_unique<TSrvFicheSelection>());
        S->EcranImpose = QSize(1024, 768);
        S->SrvListeSelection->AddColumn(QStringLiteral("1"), 160, nullptr, nullptr, DessinerStatut,
                                        ValiderLigneSelection, QString());
        return S;
    }

private:
    template <typename T>
    T* Garder(std::unique_ptr<T> W)
    {
        T* Brut = W.get();
        Gardees.push_back(std::move(W));
        return Brut;
    }

    std::vector<std::unique_ptr<QWidget>> Gardees;
};

TEST_F(FormesDuProgramme, EnterPressesTheFocusedButtonOfEveryForm)
{
    using Forme = std::pair<QDialog*, QPushButton*>;
    struct Cas {
        const char* Nom;
        std::function<Forme()> Creer;
        int Resultat;
    };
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
        Scenario S({{"shown", Modale, [Bouton] { Bouton->setFocus(Qt::TabFocusReason); }},
                    {"focused", [Bouton] { return Bouton->hasFocus(); },
                     [] { test::Touche(QApplication::focusWidget(), Qt::Key_Return, QStringLiteral("\r")); }},
                    {"closed", [F] { return !F->isVisible(); }, [] {}}},
                   5000);
        EXPECT_EQ(F->exec(), C.Resultat);
        EXPECT_TRUE(test::Jouer(S));
    }

    for (const auto& [Nom, Resultat] :
         {std::pair{"the pick list's Annuler", mrCancel}, std::pair{"its Valider", mrOk}}) {
        SCOPED_TRACE(Nom);
        TSrvFicheSelection* Liste = Selection();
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
