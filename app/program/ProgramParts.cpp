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

// The program's wiring: each part is handed the open project it works on.
void InstallProgramParts()
{
    COpenProject& project = theApp.Project();
    theApp.SetStartDialogRunner(
        [&project](StartDialogResult& result) { ShowStartDialog(project, result); });
    InstallMarqueeCommunication(project, theApp.m_linkSettings);
    InstallShellDialogCommands(project);
    InstallMessageEditors();
    InstallExpressionEditor();
    InstallTagDatabaseCommands(project);
    InstallPlcCommands(project.Changes());
    InstallMessageExchangeCommands(project);
    InstallTagExchangeCommands();
    InstallPrintCommands(project);
}
