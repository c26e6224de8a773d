/*
 * Prepares the process, then builds the application object that
 * QCoreApplication::applicationFilePath needs before the program runs with that path.
 */
#include "platform/Application.h"
#include "server/Programme.h"

int main(int argc, char** argv)
{
    orvane::PreparerProcessus();
    orvane::platform::TApplication Application(argc, argv);
    orvane::platform::PreparerPolices();
    return orvane::ExecuterProgramme(QCoreApplication::applicationFilePath());
}
