#include "ShellDialogCommands.h"

#include "AboutSheet.h"
#include "CommandIds.h"
#include "LumicadeApp.h"
#include "ProjectAttributesSheet.h"

void InstallShellDialogCommands() {
    theApp.SetCommandHandler(ID_PROJECT_ATTRIBUTES,
                             [] { RunProjectAttributesCommand(theApp.MainWindow()); });
    theApp.SetCommandHandler(ID_APP_ABOUT, [] {
        CAboutSheet sheet(theApp.MainWindow());
        sheet.exec();
    });
}
