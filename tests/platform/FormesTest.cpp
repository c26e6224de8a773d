#include <gtest/gtest.h>

#include "platform/Formes.h"
#include "support/Attente.h"
#include "support/Modale.h"

#include <QCoreApplication>
#include <QDialog>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>

#include <vector>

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
    // With the program's border, at a place of its own.
    FormeQuiSeDispose()
    {
        BordureMenuSysteme(this);
        setGeometry(300, 200, 160, 200);
    }

    int DispositionsHorsEtatNormal = 0;
    // The heights it laid itself out for.
    std::vector<int> Hauteurs;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            ++DispositionsHorsEtatNormal;
        Hauteurs.push_back(height());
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

// openbox gives the maximised state first and the screen's size after: the
// size may come once the form is back in its normal state and has asked the
// window manager for it. The form lays itself out for that size no more than
// while maximised, for its own request would come after the window manager
// has put it back and would outlive the maximise. Its resizes are its own
// again once the window manager gives its size back, or once it is hidden.
TEST(Formes, UneFormeRemiseEnEtatNormalNeSeDisposePasPourLaTailleDeLAgrandissement)
{
    for (const bool Cachee : {false, true}) {
        SCOPED_TRACE(Cachee ? "hidden before its size came back" : "its size given back");
        QWidget Principale;
        Principale.show();
        FormeQuiSeDispose Forme;
        Forme.show();
        ASSERT_TRUE(orvane::test::Attendre([&] { return Forme.isVisible(); }));
        const QRect Place = Forme.geometry();
        Forme.Hauteurs.clear();

        // The window manager's maximise, its state first.
        Forme.overrideWindowState(Qt::WindowMaximized);
        QWindowStateChangeEvent Agrandie(Qt::WindowNoState);
        QCoreApplication::sendEvent(&Forme, &Agrandie);
        ASSERT_TRUE(orvane::test::Attendre([&] { return Forme.windowState() == Qt::WindowNoState; }));
        // Its size, then the place and size it gives back.
        Forme.setGeometry(0, 19, 1024, 749);
        if (Cachee) {
            Forme.hide();
            Forme.show();
            EXPECT_EQ(Forme.Hauteurs, std::vector<int>{});
        } else {
            Forme.setGeometry(Place);
            EXPECT_EQ(Forme.Hauteurs, std::vector<int>{Place.height()});
            EXPECT_EQ(Forme.geometry(), Place);
        }

        Forme.Hauteurs.clear();
        Forme.resize(160, 300);
        EXPECT_EQ(Forme.Hauteurs, std::vector<int>{300});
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

// Minimised while shown, then hidden before it is put back (the window
// manager's news and the program's hiding come in any order): it stays
// hidden, and shows next time in its normal state and in its place.
TEST(Formes, UneFormeMinimiseePuisCacheeRevientNormaleALaFoisSuivante)
{
    FormeQuiSeDispose Forme;
    Forme.show();
    ASSERT_TRUE(orvane::test::Attendre([&] { return Forme.windowHandle()->isExposed(); }));
    const QRect Place = Forme.geometry();

    Forme.setWindowState(Qt::WindowMinimized);
    Forme.hide();
    EXPECT_TRUE(orvane::test::Attendre([&] {
        return Forme.windowState() == Qt::WindowNoState && Forme.windowHandle()->windowStates() == Qt::WindowNoState;
    }));
    EXPECT_FALSE(Forme.isVisible());
    EXPECT_FALSE(Forme.windowHandle()->isVisible());

    Forme.show();
    EXPECT_TRUE(orvane::test::Attendre([&] { return Forme.windowHandle()->isExposed(); }));
    EXPECT_EQ(Forme.windowHandle()->visibility(), QWindow::Windowed);
    EXPECT_EQ(Forme.geometry(), Place);
}
