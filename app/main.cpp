#include "GlowrailApp.h"
#include "PlcCommands.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    InstallPlcCommands();
    if (!theApp.InitInstance(args))
        return 0;
    const int rc = app.exec();
    theApp.ExitInstance();
    return rc;
}
