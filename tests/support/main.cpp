#include <gtest/gtest.h>

#include "platform/Application.h"

// Every suite runs under the program's application object: widget suites
// need it, and the others lose nothing by having it.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    orvane::platform::TApplication app(argc, argv);
    orvane::platform::PreparerPolices();
    return RUN_ALL_TESTS();
}
