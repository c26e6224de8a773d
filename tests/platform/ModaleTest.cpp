// The suites' watchdogs: a wait nobody ends fails the test and ends, however
// deep the loops it runs in, and the loops wait again afterwards.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/Modale.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include <functional>

using namespace orvane::test;

namespace {

// The expected messages below spell out "100 ms", so they must change with this value.
constexpr int LimiteMs = 100;

// A loop of the program that nothing but the end of every loop ends.
void BoucleSansFin()
{
    QEventLoop boucle;
    boucle.exec();
}

} // namespace

TEST(Garde, UneAttenteQueRienNeTermineEchoueEtSeTermine)
{
    struct Cas {
        const char* nom;
        std::function<void()> attente;
    };
    // The wait runs at three depths: a bare loop, a dialog's modal loop, and a loop started inside
    // a running dialog by a zero-delay timer.
    const Cas cas[] = {
        {"a loop", BoucleSansFin},
        {"a dialog",
         [] {
             QDialog dialogue;
             dialogue.exec();
         }},
        {"a loop under a dialog",
         [] {
             QDialog dialogue;
             QTimer::singleShot(0, &dialogue, BoucleSansFin);
             dialogue.exec();
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QElapsedTimer chrono;
        chrono.start();
        // The guard is built inside the block so that its one non-fatal failure, with the case's
        // name in the message, is caught here rather than failing the test.
        EXPECT_NONFATAL_FAILURE(
            {
                const Garde garde(c.nom, LimiteMs);
                c.attente();
            },
            std::string("still waiting after 100 ms: ") + c.nom);
        // The wait must end soon after the limit instead of hanging.
        EXPECT_LT(chrono.elapsed(), 3000);
        EXPECT_EQ(ModaleOuverte(), nullptr);
        // After this call, a new loop must run until exit(7) rather than return at once, which
        // shows that loops wait again.
        RemettreLesBoucles();
        QEventLoop boucle;
        QTimer::singleShot(0, &boucle, [&] { boucle.exit(7); });
        EXPECT_EQ(boucle.exec(), 7) << "loops wait again";
    }
}

TEST(Scenario, LeChienNommeLEtapeQuiAttend)
{
    bool faite = false;
    // The first step is ready at once and its action runs. The second is never ready, so Jouer
    // returns false and the failure names step 2 of 2 by its label.
    EXPECT_NONFATAL_FAILURE(
        {
            const Scenario s({{"shown", [] { return true; }, [&] { faite = true; }},
                              {"never ready", [] { return false; }, [] {}}},
                             LimiteMs);
            EXPECT_FALSE(Jouer(s));
        },
        "still waiting after 100 ms: the operator, for step 2 of 2 to be ready: never ready");
    EXPECT_TRUE(faite);
}

TEST(RepondeurModal, UneReponseParApparition)
{
    int vues = 0;
    // The responder accepts each QMessageBox as it appears, so both exec calls below return
    // Accepted and count as two answers.
    const RepondeurModal repondeur("the box", QMessageBox::staticMetaObject, [&vues](QWidget* fenetre) {
        ++vues;
        static_cast<QMessageBox*>(fenetre)->accept();
    });
    QMessageBox boite;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(boite.exec(), QDialog::Accepted);
    QDialog autre;
    // A plain QDialog is not a QMessageBox, so it is left alone and only the timer ends it, with
    // 5.
    QTimer::singleShot(50, &autre, [&autre] { autre.done(5); });
    EXPECT_EQ(autre.exec(), 5) << "another type of window is left alone";
    EXPECT_EQ(vues, 2);
    EXPECT_EQ(repondeur.Reponses(), 2);
}

TEST(RepondeurModal, UneFenetreQueLaReponseLaisseOuverteEchoue)
{
    int vues = 0;
    // This answer leaves the box open. It is seen once, the guard fails it after LimiteMs, and no
    // modal window remains open afterwards.
    EXPECT_NONFATAL_FAILURE(
        {
            const RepondeurModal repondeur(
                "the box left up", QMessageBox::staticMetaObject, [&vues](QWidget*) { ++vues; }, LimiteMs);
            QMessageBox boite;
            boite.exec();
        },
        "still waiting after 100 ms: the box left up");
    EXPECT_EQ(vues, 1);
    EXPECT_EQ(ModaleOuverte(), nullptr);
}
