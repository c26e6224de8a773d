/*
 * Checks when a TZokTimer fires and how its nested suspension keeps the interval. The timer is
 * active only with a non-zero interval, enabled and with an OnTimer handler. SuspendreTimer raises
 * a level, saving the interval on the first call and setting it to 0. ReprendreTimer lowers the
 * level and restores the saved interval only when the level returns to 0. Ticks are counted by
 * pumping the Qt event loop, either for a fixed time or until one tick arrives.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "components/VCLTimer.h"

namespace orvane {
namespace {

// Runs the event loop for the given time and returns the ticks counted.
int CompterTicks(int& Compteur, int DureeMs)
{
    // Counts only the ticks handled during this call, by taking the difference from the counter's
    // value on entry.
    const int Avant = Compteur;
    QElapsedTimer Chrono;
    Chrono.start();
    while (Chrono.elapsed() < DureeMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return Compteur - Avant;
}

// Runs the event loop until a tick comes. The bound is generous: on a loaded
// machine the process may not run at all for longer than a few periods.
bool AttendreTick(int& Compteur)
{
    const int Avant = Compteur;
    QElapsedTimer Chrono;
    Chrono.start();
    // Stops at the first tick or after 10 seconds, so a timer that never fires fails the test
    // instead of hanging it.
    while (Compteur == Avant && Chrono.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return Compteur > Avant;
}

struct TimerCompte {
    TZokTimer Timer;
    int Ticks = 0;
    explicit TimerCompte(std::uint32_t Intervalle)
    {
        Timer.SetInterval(Intervalle);
        Timer.SetOnTimer([this](TZokTimer*) { ++Ticks; });
    }
};

TEST(TZokTimer, TicksOnlyWithIntervalEnabledAndHandler)
{
    TZokTimer Timer;
    EXPECT_EQ(Timer.NiveauSuspension(), 0);
    EXPECT_FALSE(Timer.Actif()) << "no OnTimer yet";
    int Ticks = 0;
    Timer.SetOnTimer([&](TZokTimer* Sender) {
        EXPECT_EQ(Sender, &Timer);
        ++Ticks;
    });
    Timer.SetInterval(10);
    EXPECT_TRUE(Timer.Actif());
    EXPECT_TRUE(AttendreTick(Ticks));

    Timer.SetEnabled(false);
    // At a 10 ms interval, 60 ms would give several ticks if the disabled timer still ran.
    EXPECT_EQ(CompterTicks(Ticks, 60), 0);
    Timer.SetEnabled(true);
    Timer.SetInterval(0);
    EXPECT_FALSE(Timer.Actif());
    EXPECT_EQ(CompterTicks(Ticks, 60), 0) << "interval 0 must stop, not spin";
}

TEST(TZokTimer, NestedSuspendResume)
{
    TimerCompte T(10);
    T.Timer.SuspendreTimer();
    T.Timer.SuspendreTimer();
    EXPECT_EQ(T.Timer.Interval(), 0u);
    // The second suspension leaves the saved 10 in place rather than saving the 0 set by the
    // first.
    EXPECT_EQ(T.Timer.IntervalleSauve(), 10u);
    T.Timer.ReprendreTimer();
    EXPECT_EQ(T.Timer.NiveauSuspension(), 1);
    EXPECT_EQ(T.Timer.Interval(), 0u);
    EXPECT_EQ(CompterTicks(T.Ticks, 60), 0);

    T.Timer.ReprendreTimer();
    EXPECT_EQ(T.Timer.NiveauSuspension(), 0);
    EXPECT_EQ(T.Timer.Interval(), 10u);
    EXPECT_TRUE(AttendreTick(T.Ticks));
}

TEST(TZokTimer, ResumeWhileNotSuspendedChangesNothing)
{
    TimerCompte T(25);
    T.Timer.ReprendreTimer();
    EXPECT_EQ(T.Timer.NiveauSuspension(), 0);
    EXPECT_EQ(T.Timer.Interval(), 25u);
    EXPECT_TRUE(T.Timer.Actif());
}

TEST(TZokTimer, SuspendingAStoppedTimerRestoresZero)
{
    TimerCompte T(0);
    T.Timer.SuspendreTimer();
    EXPECT_EQ(T.Timer.IntervalleSauve(), 0u);
    T.Timer.ReprendreTimer();
    EXPECT_EQ(T.Timer.Interval(), 0u);
    EXPECT_FALSE(T.Timer.Actif());
}

TEST(TZokTimer, IntervalSetWhileSuspendedTicksUntilOutermostResume)
{
    // Setting 10 while suspended takes effect at once, but the outermost resume puts back the 8000
    // saved before it, far longer than the 60 ms counted afterwards.
    TimerCompte T(8000);
    T.Timer.SuspendreTimer();
    T.Timer.SetInterval(10);
    EXPECT_TRUE(T.Timer.Actif());
    EXPECT_TRUE(AttendreTick(T.Ticks));
    T.Timer.ReprendreTimer();
    EXPECT_EQ(T.Timer.Interval(), 8000u);
    EXPECT_EQ(CompterTicks(T.Ticks, 60), 0);
}

TEST(TZokTimer, DisabledOrWithoutHandlerGetsIntervalBackButDoesNotTick)
{
    TimerCompte Desactive(10);
    Desactive.Timer.SetEnabled(false);
    Desactive.Timer.SuspendreTimer();
    Desactive.Timer.ReprendreTimer();
    EXPECT_EQ(Desactive.Timer.Interval(), 10u);
    EXPECT_FALSE(Desactive.Timer.Actif());

    TZokTimer SansEvenement;
    SansEvenement.SetInterval(10);
    SansEvenement.SuspendreTimer();
    SansEvenement.ReprendreTimer();
    EXPECT_EQ(SansEvenement.Interval(), 10u);
    EXPECT_FALSE(SansEvenement.Actif());
}

} // namespace
} // namespace orvane
