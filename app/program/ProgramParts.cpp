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
    // The link settings are the application object's: every part that talks to the marquee
    // is handed them here.
    CLinkSettings& link = theApp.m_linkSettings;
    theApp.SetStartDialogRunner(
        [&link](StartDialogResult& result) { ShowStartDialog(result, link); });
    InstallMarqueeCommunication(link);
    InstallShellDialogCommands(link);
    InstallMessageEditors(link);
    InstallExpressionEditor();
    InstallTagDatabaseCommands(link);
    InstallPlcCommands();
    InstallMessageExchangeCommands();
    InstallTagExchangeCommands();
    InstallPrintCommands();
}
