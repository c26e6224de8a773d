#include <gtest/gtest.h>

#include "platform/Formes.h"
#include "support/Modale.h"

#include <QDialog>
#include <QTimer>

using namespace orvane::platform;

TEST(Formes, ResultatModal)
{
    QWidget seul;
    QWidget enfant(&seul);
    EXPECT_FALSE(DefinirResultatModal(&enfant, mrOk));

    QDialog dialogue;
    QWidget bouton(&dialogue);
    int resultat = -1;
    QTimer::singleShot(0, &dialogue, [&] {
        EXPECT_TRUE(DefinirResultatModal(&bouton, mrNone));
        EXPECT_TRUE(dialogue.isVisible()) << "mrNone keeps the form open";
        EXPECT_TRUE(DefinirResultatModal(&bouton, mrNo));
    });
    const orvane::test::Garde garde("the form, to close");
    resultat = dialogue.exec();
    EXPECT_EQ(resultat, mrNo);
}
