/*
 * Checks that NomMarqueur turns window titles into short, distinct names, and that
 * RamenerApplication tells whether it found no window, raised one, or restored a minimised one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include "platform/MarqueurInstance.h"

namespace {

using orvane::platform::NomMarqueur;
using orvane::platform::RamenerApplication;
using orvane::platform::RetourFenetre;

TEST(MarqueurInstanceTest, TitlesBecomeSafeAndDistinctNames)
{
    struct Cas {
        QString titre, nom;
    };
    // Letters, digits, '-' and '_' are kept. Every other character is percent-encoded byte by byte
    // in UTF-8, '%' included, so "a b" and "a%20b" stay apart. The dots and slash of "../x" are
    // encoded too, and an empty title gives "%".
    const Cas cas[] = {
        {QStringLiteral("Serveurorvane"), QStringLiteral("Serveurorvane")},
        {QStringLiteral("a-b_c9"), QStringLiteral("a-b_c9")},
        {QStringLiteral("a b"), QStringLiteral("a%20b")},
        {QStringLiteral("a%20b"), QStringLiteral("a%2520b")},
        {QStringLiteral("../x"), QStringLiteral("%2E%2E%2Fx")},
        {QStringLiteral("École"), QStringLiteral("%C3%89cole")},
        {QString(), QStringLiteral("%")},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(NomMarqueur(c.titre), c.nom) << c.titre.toStdString();

    // Socket paths are short: long titles are shortened, still one name each.
    const QString longA = QString(200, u'a') + u'1';
    const QString longB = QString(200, u'a') + u'2';
    EXPECT_LE(NomMarqueur(longA).size(), 64);
    // The two titles differ only in their last character and must still give different names. The
    // same title must always give the same name.
    EXPECT_NE(NomMarqueur(longA), NomMarqueur(longB));
    EXPECT_EQ(NomMarqueur(longA), NomMarqueur(longA));
}

TEST(MarqueurInstanceTest, MinimisedWindowsAreRestoredOthersRaised)
{
    // No widget has been shown yet, so there is nothing to bring back.
    EXPECT_EQ(RamenerApplication(), RetourFenetre::AucuneFenetre);

    QWidget cachee; // never shown, like the hidden entry-field form
    QWidget principale;
    principale.show();
    EXPECT_EQ(RamenerApplication(), RetourFenetre::PremierPlan);

    // Once minimised, the window is restored rather than just raised. The widget that was never
    // shown must stay hidden.
    principale.showMinimized();
    ASSERT_TRUE(principale.isMinimized());
    EXPECT_EQ(RamenerApplication(), RetourFenetre::Restauree);
    EXPECT_FALSE(principale.isMinimized());
    EXPECT_TRUE(principale.isVisible());
    EXPECT_TRUE(cachee.isHidden());

    // A hidden window no longer counts, so the result is the same as with no window at all.
    principale.hide();
    EXPECT_EQ(RamenerApplication(), RetourFenetre::AucuneFenetre);
}

} // namespace
