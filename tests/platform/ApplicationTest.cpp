/*
 * Tests for the platform layer's application services. The forms' font faces must resolve to
 * Liberation Sans. The operator-presence hook can be swapped out and put back. A message on
 * standard error takes the form "name: text" on one line. An exception thrown inside an event
 * handler reaches the application's exception handler, or the simple box when no handler is set.
 * The tests swap process-wide hooks and put each previous hook back before they assert, so later
 * tests find them as they were. Lanceur and Declencher drive a real throw through Qt's event loop.
 */
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/BoiteSimple.h"
#include "support/Modale.h"

#include <QEventLoop>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QTimerEvent>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace orvane::platform;

// The forms' pixel positions assume metric-compatible faces.
TEST(Polices, LesPolicesDesFormesSeResolventEnLiberationSans)
{
    for (const char* nom : {"MS Sans Serif", "Arial"}) {
        QFont police(QString::fromLatin1(nom));
        police.setPixelSize(11);
        EXPECT_EQ(QFontInfo(police).family(), QStringLiteral("Liberation Sans")) << nom;
    }
}

// Nobody answers a box on the platform the suites and a headless server run
// on; the suites themselves stand in for an operator.
TEST(Operateur, PersonneNeRepondSurLaPlateformeSansEcran)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen")) << "the suites run offscreen";
    EXPECT_TRUE(orvane::platform::OperateurPresent()) << "the suites' own answer";
    // An empty function makes OperateurPresent answer false. The returned function is the suites'
    // own answer, and it is put back at once.
    const orvane::platform::FonctionOperateurPresent suites = orvane::platform::RemplacerOperateurPresent({});
    EXPECT_FALSE(orvane::platform::OperateurPresent());
    orvane::platform::RemplacerOperateurPresent(suites);
    EXPECT_TRUE(orvane::platform::OperateurPresent());
}

TEST(Operateur, UnMessageSurLErreurStandardTientEnUneLigne)
{
    testing::internal::CaptureStderr();
    orvane::platform::MessageSurErreurStandard(QStringLiteral("ServeurOrvane"),
                                               QStringLiteral("Le fichier de contrôle est occupé."));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ServeurOrvane: Le fichier de contrôle est occupé.\n");
}

// ---------------------------------------------------------------------------
// What an event handler throws

namespace {

// A receiver whose timer event throws what it is given.
class Lanceur : public QObject {
public:
    std::function<void()> Lancer;

protected:
    void timerEvent(QTimerEvent* evenement) override
    {
        // The timer is killed before the throw, so it fires only once; a zero-interval timer would
        // otherwise fire again on every pass of the loop.
        killTimer(evenement->timerId());
        Lancer();
    }
};

// Runs the loop until the receiver's timer has fired, or fails after a while.
void Declencher(Lanceur& lanceur)
{
    QEventLoop boucle;
    // The guard gets 5000 ms and a callback that quits the loop, so a loop that never returns
    // cannot hold the test for longer than that.
    const orvane::test::Garde garde("the loop, to come back", 5000, [&boucle] { boucle.quit(); });
    lanceur.startTimer(0);
    // The 10 ms single shot ends the loop normally. The zero timer expires first, so by then the
    // handler has already thrown and the throw has been handled.
    QTimer::singleShot(10, &boucle, &QEventLoop::quit);
    boucle.exec();
}

} // namespace

TEST(Exceptions, CeQuUnGestionnaireDEvenementLanceArriveAuGestionnaireDeLApplication)
{
    std::vector<std::pair<QObject*, std::string>> recues;
    // The previous handler is kept so it can be restored. The new one records the sender and
    // what() for each exception that reaches it.
    auto ancien = RemplacerGestionnaireException([&](QObject* Sender, const std::exception& E) {
        recues.emplace_back(Sender, E.what());
    });
    Lanceur lanceur;
    lanceur.Lancer = [] { throw std::runtime_error("panne"); };
    Declencher(lanceur);
    // An int is not a std::exception. The expected list shows that it still reaches the handler
    // with the same sender, as "Exception inconnue".
    lanceur.Lancer = [] { throw 42; };
    Declencher(lanceur);
    RemplacerGestionnaireException(std::move(ancien));
    EXPECT_EQ(recues, (std::vector<std::pair<QObject*, std::string>>{{&lanceur, "panne"},
                                                                      {&lanceur, "Exception inconnue"}}));
}

TEST(Exceptions, SansGestionnaireLAffichageStandard)
{
    std::vector<QString> montres;
    auto ancienneBoite = RemplacerBoiteSimple([&](const QString& texte) { montres.push_back(texte); });
    // With no handler, the exception's text goes to the simple box. Here the box is a recorder
    // that collects the text.
    auto ancien = RemplacerGestionnaireException(nullptr);
    Lanceur lanceur;
    lanceur.Lancer = [] { throw std::runtime_error("Index de grille hors limites"); };
    Declencher(lanceur);

    // A handler that throws itself is stopped there.
    RemplacerGestionnaireException([](QObject*, const std::exception&) { throw std::logic_error("encore"); });
    // The handler's own "encore" never reaches the box: the expected list holds only the first
    // message.
    Declencher(lanceur);

    RemplacerGestionnaireException(std::move(ancien));
    RemplacerBoiteSimple(std::move(ancienneBoite));
    EXPECT_EQ(montres, (std::vector<QString>{QStringLiteral("Index de grille hors limites")}));
}
