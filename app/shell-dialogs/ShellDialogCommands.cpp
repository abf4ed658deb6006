#include "ShellDialogCommands.h"

#include "AboutSheet.h"
#include "CommandIds.h"
#include "LumicadeApp.h"
#include "ProjectAttributesSheet.h"

void InstallShellDialogCommands(OpenProject& project, LinkSettings& link) {
    theApp.SetCommandHandler(ID_PROJECT_ATTRIBUTES, [&project, &link] {
        RunProjectAttributesCommand(project, link, theApp.MainWindow());
    });
    theApp.SetCommandHandler(ID_APP_ABOUT, [] {
        AboutSheet sheet(theApp.MainWindow());
        sheet.exec();
    });
}
