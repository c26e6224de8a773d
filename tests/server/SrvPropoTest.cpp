/*
 * Tests the server's about box: the identity texts it shows, the fixed pixel geometry and fonts of
 * its labels and button, and how its modal run ends. Each test builds its own TAboutBox and, for
 * the modal cases, drives it through Executer, which queues the gesture so that it runs from
 * inside exec() once the box is up, under a watchdog. Keys are sent as press and release pairs
 * straight to the focused widget. Every closing gesture must give mrCancel and hide the box, while
 * other keys leave it open.
 */
#include "server/SrvPropo.h"

#include "connections/NetCtrls.h"
#include "platform/Formes.h"
#include "server/Controles.h"
#include "server/Identites.h"
#include "support/Modale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <functional>

namespace orvane {
namespace {

class AboutBox : public testing::Test {
protected:
    void SetUp() override
    {
        // Network state is reset before and after each test, so nothing one test leaves behind
        // reaches the next.
        ReinitialiserReseau();
        SurVersionServeur = VersionServeur;
    }
    void TearDown() override { ReinitialiserReseau(); }

    // Runs the box modally, does Action once it is up, and gives the modal
    // result, under a watchdog.
    static int Executer(TAboutBox& Box, const std::function<void()>& Action)
    {
        // A zero-delay single shot fires only once an event loop runs, so Action runs from inside
        // exec() below with the box already shown; with &Box as context the call is dropped if the
        // box is gone.
        QTimer::singleShot(0, &Box, Action);
        // The watchdog is scoped to the exec() call on the next line and named after what that
        // wait is for.
        const test::Garde Garde("the about box, to close");
        return Box.exec();
    }

    // sendEvent delivers synchronously, so the key's handlers have run before Touche returns, with
    // no event loop needed.
    static void Touche(QWidget* Cible, int Cle)
    {
        QKeyEvent Appui(QEvent::KeyPress, Cle, Qt::NoModifier);
        QApplication::sendEvent(Cible, &Appui);
        QKeyEvent Relache(QEvent::KeyRelease, Cle, Qt::NoModifier);
        QApplication::sendEvent(Cible, &Relache);
    }
};

TEST_F(AboutBox, ShowsTheServersIdentity)
{
    // The start-up fills VersionAffichee; the box must not depend on it.
    VersionAffichee = TypeVersion{};
    // VersionAffichee is emptied before the box is built, so the texts checked below must come
    // from the box itself; the box then fills in the displayed version's name.
    TAboutBox Box;
    EXPECT_EQ(Box.windowTitle(), QString("A propos"));
    EXPECT_EQ(Box.ProductName->text(), QString("Serveur Orvane"));
    EXPECT_EQ(Box.Version->text(), QString("Version 2.2.5"));
    EXPECT_EQ(Box.Commentaires->text(), QString("Pour toute information, veuillez contacter :"));
    EXPECT_EQ(VersionAffichee.Nom, QString("Serveur Orvane"));
    // Only non-empty is checked for the vendor labels; their texts are not spelled out here.
    for (QLabel* Vendeur : {Box.Avis, Box.Societe, Box.BoitePostale, Box.Ville, Box.Telephone, Box.Fax})
        EXPECT_FALSE(Vendeur->text().isEmpty());
}

TEST_F(AboutBox, Layout)
{
    TAboutBox Box;
    // The form's geometry is pinned pixel by pixel: any change to its layout must update these
    // numbers.
    EXPECT_EQ(Box.size(), QSize(298, 323));
    EXPECT_EQ(Box.Panel1->geometry(), QRect(8, 7, 281, 274));
    EXPECT_EQ(Box.Panel2->geometry(), QRect(8, 8, 89, 77));
    EXPECT_EQ(Box.ProgramIcon->geometry(), QRect(1, 1, 85, 74));
    EXPECT_EQ(Box.ProductName->geometry(), QRect(104, 10, 168, 13));
    EXPECT_EQ(Box.Version->geometry(), QRect(104, 30, 168, 15));
    EXPECT_EQ(Box.Commentaires->geometry(), QRect(8, 143, 265, 33));
    // The five vendor labels share left 8, width 265 and height 17; their tops step by 16, then by
    // 22 after the town, then by 16 again.
    const int Hauts[] = {178, 194, 210, 232, 248};
    QLabel* Vendeur[] = {Box.Societe, Box.BoitePostale, Box.Ville, Box.Telephone, Box.Fax};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Vendeur[i]->geometry(), QRect(8, Hauts[i], 265, 17)) << i;
    EXPECT_EQ(Box.OKButton->geometry(), QRect(110, 289, 77, 27));
    EXPECT_EQ(Box.OKButton->text(), QString("OK"));
    EXPECT_TRUE(Box.OKButton->isDefault());
    EXPECT_EQ(Box.Avis->geometry(), QRect(8, 120, 265, 16));
    EXPECT_EQ(Box.font().pixelSize(), 13);
    for (QLabel* L : {Box.ProductName, Box.Version, Box.Avis, Box.Commentaires, Box.Societe, Box.BoitePostale,
                      Box.Ville, Box.Telephone, Box.Fax}) {
        EXPECT_EQ(L->parentWidget(), Box.Panel1) << L->text().toStdString();
        EXPECT_TRUE(L->font().bold()) << L->text().toStdString();
        EXPECT_EQ(L->font().pixelSize(), 11) << L->text().toStdString();
        EXPECT_EQ(L->palette().color(QPalette::WindowText), QColor(Qt::black)) << L->text().toStdString();
        EXPECT_TRUE(L->alignment() & Qt::AlignHCenter) << L->text().toStdString();
    }
    EXPECT_EQ(Box.OKButton->parentWidget(), &Box);
}

TEST_F(AboutBox, EveryWayOfClosingGivesCancel)
{
    struct Cas {
        const char* Nom;
        std::function<void(TAboutBox&)> Fermer;
    };
    // Enter and a click on OK give Cancel too, like Escape and the close box.
    const Cas Table[] = {
        {"Enter", [](TAboutBox& B) { Touche(B.focusWidget(), Qt::Key_Return); }},
        {"keypad Enter", [](TAboutBox& B) { Touche(B.focusWidget(), Qt::Key_Enter); }},
        {"Escape", [](TAboutBox& B) { Touche(B.focusWidget(), Qt::Key_Escape); }},
        {"click", [](TAboutBox& B) { B.OKButton->click(); }},
        {"close box", [](TAboutBox& B) { B.close(); }},
    };
    for (const Cas& C : Table) {
        TAboutBox Box;
        // A fresh box for each case, so that each one starts with the focus on OK.
        const int Resultat = Executer(Box, [&] {
            // An ASSERT inside the lambda leaves only the lambda; the failure is still recorded
            // and the case goes on to close the box.
            ASSERT_EQ(Box.focusWidget(), Box.OKButton) << C.Nom;
            C.Fermer(Box);
        });
        EXPECT_EQ(Resultat, platform::mrCancel) << C.Nom;
        EXPECT_FALSE(Box.isVisible()) << C.Nom;
    }
}

TEST_F(AboutBox, OtherKeysLeaveItOpen)
{
    TAboutBox Box;
    bool Ouverte = false;
    const int Resultat = Executer(Box, [&] {
        Touche(Box.focusWidget(), Qt::Key_A);
        Touche(Box.focusWidget(), Qt::Key_Tab);
        // Visibility is taken after A and Tab have been handled and before the click that ends the
        // run.
        Ouverte = Box.isVisible();
        Box.OKButton->click();
    });
    EXPECT_TRUE(Ouverte);
    EXPECT_EQ(Resultat, platform::mrCancel);
}

} // namespace
} // namespace orvane
