#include "ExpressionDlg.h"
#include "GlowrailApp.h"
#include "InitialDlg.h"
#include "MessageEditors.h"
#include "PlcCommands.h"
#include "ShellDialogCommands.h"
#include "TagExchangeCommands.h"
#include "TagDatabaseCommands.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    theApp.SetStartDialogRunner(&RunInitialDlg);
    InstallShellDialogCommands();
    InstallMessageEditors();
    InstallExpressionEditor();
    InstallTagDatabaseCommands();
    InstallPlcCommands();
    InstallTagExchangeCommands();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!theApp.InitInstance(args))
        return 0;
    const int rc = app.exec();
    theApp.ExitInstance();
    return rc;
}
