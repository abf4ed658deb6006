#include "ProgramParts.h"

#include "CommHooks.h"
#include "DialogKit.h"
#include "LumicadeApp.h"
#include "MessageEditors.h"
#include "MessageExchangeCommands.h"
#include "PlcCommands.h"
#include "PrintCommands.h"
#include "ResizableDialog.h"
#include "ShellDialogCommands.h"
#include "StartDialog.h"
#include "TagDatabaseCommands.h"
#include "TagEntryDialog.h"
#include "TagExchangeCommands.h"

void InstallProgramParts()
{
    // The open project and the link settings are the application object's: every part is
    // handed those it works on here.
    OpenProject& project = theApp.Project();
    LinkSettings& link = theApp.LinkSettings();
    theApp.SetStartDialogRunner([&project, &link](StartDialogResult& result) {
        ShowStartDialog(project, result, link);
    });
    InstallMarqueeCommunication(project, link);
    InstallShellDialogCommands(project, link);
    InstallMessageEditors(link);
    InstallExpressionEditor();
    InstallTagDatabaseCommands(project, link);
    InstallPlcCommands(project);
    InstallMessageExchangeCommands(project);
    InstallTagExchangeCommands(project);
    InstallPrintCommands(project);
    // Every window, the plug-ins' too, keeps its buttons on a small screen.
    FitDialogsToScreen();
    // Tab comes to a choice of radio buttons at the one that is checked.
    TabToCheckedButtons();
}
