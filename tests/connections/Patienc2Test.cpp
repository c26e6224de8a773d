/*
 * Tests the wait pop-up made by TPatience2::CreerAvecTexte: its frameless 218 by 49 window, where
 * its image and bold white text sit, and how showing it disables the other windows, which hiding
 * or destroying it enables again.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include "connections/Patienc2.h"

namespace orvane {
namespace {

TEST(TPatience2, LayoutCentresTheTextInTheBluePanel)
{
    const auto Patience = TPatience2::CreerAvecTexte(nullptr, QStringLiteral("Connexion en cours..."));
    EXPECT_EQ(Patience->windowTitle(), "Patientez 2");
    EXPECT_TRUE(Patience->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(Patience->size(), QSize(218, 49));
    EXPECT_EQ(Patience->Panneau()->geometry(), QRect(0, 0, 218, 49));
    EXPECT_EQ(Patience->Image()->geometry(), QRect(3, 8, 38, 32));

    const QLabel* Texte = Patience->Texte();
    EXPECT_EQ(Texte->text(), "Connexion en cours...");
    EXPECT_EQ(Texte->x(), 48);
    EXPECT_EQ(Texte->width(), 160);
    EXPECT_EQ(Texte->font().pixelSize(), 13);
    EXPECT_TRUE(Texte->font().bold());
    EXPECT_EQ(Texte->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_LT(Texte->height(), 49);
    // Text shorter than the panel is centred vertically: a height of 17 gives y = (49 - 17) / 2 =
    // 16.
    EXPECT_EQ(Texte->y(), (49 - Texte->height()) / 2);

    const auto Long = TPatience2::CreerAvecTexte(
        nullptr, QStringLiteral("Un texte assez long pour tenir sur bien plus de lignes que la fenêtre n'en montre"));
    // Text as tall as the panel or taller starts at the top, never at a negative y.
    EXPECT_GE(Long->Texte()->height(), 49);
    EXPECT_EQ(Long->Texte()->y(), 0);
}

TEST(TPatience2, OtherWindowsAreDisabledWhileItIsShown)
{
    QWidget Principale;
    QWidget DejaInactive;
    Principale.show();
    // This window is disabled before the pop-up appears, so hiding the pop-up must leave it
    // disabled.
    DejaInactive.setEnabled(false);
    DejaInactive.show();
    {
        const auto Patience = TPatience2::CreerAvecTexte(nullptr, QStringLiteral("Connexion en cours..."));
        Patience->show();
        EXPECT_TRUE(Patience->isEnabled());
        EXPECT_FALSE(Principale.isEnabled());
        Patience->hide();
        EXPECT_TRUE(Principale.isEnabled());
        EXPECT_FALSE(DejaInactive.isEnabled()) << "only what the pop-up disabled comes back";

        // The scope ends with the pop-up still shown, so its destruction alone must enable the
        // main window again.
        Patience->show();
        EXPECT_FALSE(Principale.isEnabled());
    }
    EXPECT_TRUE(Principale.isEnabled()) << "freed while shown";
}

} // namespace
} // namespace orvane
