#include <gtest/gtest.h>

#include "platform/Application.h"
#include "support/Modale.h"

#include <memory>

namespace {

// No test waits for ever on a modal window it did not expect: one left up
// fails the test, later than the watchdogs of the tests that expect one, so
// that theirs name the wait. A watchdog that had to end every event loop
// leaves them ending at once until the top level is reached, so that the
// next test waits normally again.
class GardeDesTests : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        Modales = std::make_unique<orvane::test::RepondeurModal>(
            "a modal window that nothing answered", QWidget::staticMetaObject, nullptr,
            2 * orvane::test::AttenteMaximaleMs);
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        Modales.reset();
        orvane::test::RemettreLesBoucles();
    }

    std::unique_ptr<orvane::test::RepondeurModal> Modales;
};

} // namespace

// Every suite runs under the program's application object: widget suites
// need it, and the others lose nothing by having it.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    orvane::platform::TApplication app(argc, argv);
    orvane::platform::PreparerPolices();
    // The suites answer every box they bring up, offscreen as they are;
    // the ones about a run with nobody there put the platform's answer back.
    orvane::platform::RemplacerOperateurPresent([] { return true; });
    // What an event handler lets out fails the test under way, rather than
    // waiting headless on a message box nobody can close. Tests that expect
    // such an exception put their own handler in place.
    orvane::platform::RemplacerGestionnaireException([](QObject*, const std::exception& E) {
        ADD_FAILURE() << "an event handler threw: " << E.what();
    });
    testing::UnitTest::GetInstance()->listeners().Append(new GardeDesTests);
    return RUN_ALL_TESTS();
}
