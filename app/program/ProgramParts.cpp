#include "ProgramParts.h"

#include "CommHooks.h"
#include "LumicadeApp.h"
#include "StartDialog.h"
#include "MessageEditors.h"
#include "MessageExchangeCommands.h"
#include "PlcCommands.h"
#include "PrintCommands.h"
#include "ShellDialogCommands.h"
#include "TagDatabaseCommands.h"
#include "TagEntryDialog.h"
#include "TagExchangeCommands.h"

void InstallProgramParts()
{
    theApp.SetStartDialogRunner(&ShowStartDialog);
    InstallMarqueeCommunication(theApp.m_linkSettings);
    InstallShellDialogCommands();
    InstallMessageEditors();
    InstallExpressionEditor();
    InstallTagDatabaseCommands();
    InstallPlcCommands();
    InstallMessageExchangeCommands();
    InstallTagExchangeCommands();
    InstallPrintCommands();
}
