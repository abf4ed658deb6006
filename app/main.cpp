#include "LumicadeApp.h"
#include "ProgramParts.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    InstallProgramParts();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!theApp.InitInstance(args))
        return 0;
    const int rc = app.exec();
    theApp.ExitInstance();
    return rc;
}
