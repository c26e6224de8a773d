#include <gtest/gtest.h>

#include "platform/Application.h"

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
    return RUN_ALL_TESTS();
}
