#include <gtest/gtest.h>

#include "platform/Formes.h"
#include "support/Attente.h"
#include "support/Modale.h"

#include <QCoreApplication>
#include <QDialog>
#include <QResizeEvent>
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

namespace {

// A form that lays itself out anew on each resize and keeps its own width,
// as the pick list does.
class FormeQuiSeDispose : public QWidget {
public:
    int DispositionsHorsEtatNormal = 0;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            ++DispositionsHorsEtatNormal;
        if (width() != 160)
            resize(160, height());
    }
};

} // namespace

// What a window manager may do to a form that offers neither minimise nor
// maximise; the form comes back shown, active, in its place and size.
TEST(Formes, UneFormeForceeHorsDeSonEtatNormalRevientAussitot)
{
    for (const Qt::WindowStates Etat : {Qt::WindowMinimized, Qt::WindowMaximized, Qt::WindowFullScreen}) {
        SCOPED_TRACE(int(Etat));
        QWidget Principale;
        Principale.show();
        FormeQuiSeDispose Forme;
        BordureMenuSysteme(&Forme);
        Forme.setGeometry(300, 200, 160, 200);
        Forme.show();
        Forme.activateWindow();
        ASSERT_TRUE(orvane::test::Attendre([&] { return Forme.isActiveWindow(); }));
        const QRect Place = Forme.geometry();

        Forme.setWindowState(Etat);
        if (Etat == Qt::WindowMinimized) {
            // The window manager gives the activation to another window.
            Principale.activateWindow();
        } else {
            // It gives the window the screen's size.
            QResizeEvent Agrandie(QSize(1024, 740), Forme.size());
            QCoreApplication::sendEvent(&Forme, &Agrandie);
        }
        EXPECT_TRUE(orvane::test::Attendre([&] {
            return Forme.windowState() == Qt::WindowNoState && Forme.isVisible() && Forme.isActiveWindow();
        }));
        EXPECT_EQ(Forme.geometry(), Place);
        EXPECT_EQ(Forme.DispositionsHorsEtatNormal, 0) << "laid out for the screen while maximised";
    }
}

// Hidden meanwhile, it stays hidden and only loses the state, so that it
// does not show minimised next time.
TEST(Formes, UneFormeCacheeNePerdQueLEtat)
{
    QDialog Forme;
    BordureMenuSysteme(&Forme);
    Forme.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(orvane::test::Attendre([&] { return Forme.windowState() == Qt::WindowNoState; }));
    EXPECT_FALSE(Forme.isVisible());
}
