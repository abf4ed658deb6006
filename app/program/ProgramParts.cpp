#include "ProgramParts.h"

#include "ExpressionDlg.h"
#include "GlowrailApp.h"
#include "InitialDlg.h"
#include "MessageEditors.h"
#include "MessageExchangeCommands.h"
#include "PlcCommands.h"
#include "PrintCommands.h"
#include "ShellDialogCommands.h"
#include "TagDatabaseCommands.h"
#include "TagExchangeCommands.h"

void InstallProgramParts()
{
    theApp.SetStartDialogRunner(&RunInitialDlg);
    InstallShellDialogCommands();
    InstallMessageEditors();
    InstallExpressionEditor();
    InstallTagDatabaseCommands();
    InstallPlcCommands();
    InstallMessageExchangeCommands();
    InstallTagExchangeCommands();
    InstallPrintCommands();
}
