#include "ShellDialogCommands.h"

#include "AboutSheet.h"
#include "CommandIds.h"
#include "LumicadeApp.h"
#include "ProjectAttributesSheet.h"

void InstallShellDialogCommands(COpenProject& project) {
    theApp.SetCommandHandler(ID_PROJECT_ATTRIBUTES, [&project] {
        RunProjectAttributesCommand(project, theApp.MainWindow());
    });
    theApp.SetCommandHandler(ID_APP_ABOUT, [] {
        CAboutSheet sheet(theApp.MainWindow());
        sheet.exec();
    });
}
