#include <gtest/gtest.h>

#include <QApplication>

#include "platform/Application.h"

// Every suite runs under one QApplication: widget suites need it, and the
// others lose nothing by having it.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    orvane::platform::PreparerPolices();
    // The suites answer every box they bring up, offscreen as they are;
    // the ones about a run with nobody there put the platform's answer back.
    orvane::platform::RemplacerOperateurPresent([] { return true; });
    return RUN_ALL_TESTS();
}
