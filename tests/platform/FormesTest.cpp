#include <gtest/gtest.h>

#include "platform/Formes.h"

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
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(DefinirResultatModal(&bouton, mrNone));
        EXPECT_TRUE(dialogue.isVisible()) << "mrNone keeps the form open";
        EXPECT_TRUE(DefinirResultatModal(&bouton, mrNo));
    });
    QTimer garde;
    garde.setSingleShot(true);
    QObject::connect(&garde, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the form stayed open";
        dialogue.done(-2);
    });
    garde.start(5000);
    resultat = dialogue.exec();
    EXPECT_EQ(resultat, mrNo);
}
