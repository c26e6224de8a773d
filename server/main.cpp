#include "platform/Application.h"
#include "server/Programme.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication Application(argc, argv);
    orvane::platform::PreparerPolices();
    return orvane::ExecuterProgramme(QCoreApplication::applicationFilePath());
}
