#include "ShellDialogCommands.h"

#include "AboutSheet.h"
#include "CommandIds.h"
#include "LumicadeApp.h"
#include "ProjectAttributesSheet.h"

void InstallShellDialogCommands(CLinkSettings& link) {
    theApp.SetCommandHandler(ID_PROJECT_ATTRIBUTES,
                             [&link] { RunProjectAttributesCommand(link, theApp.MainWindow()); });
    theApp.SetCommandHandler(ID_APP_ABOUT, [] {
        CAboutSheet sheet(theApp.MainWindow());
        sheet.exec();
    });
}
