#include "PrintCommands.h"

#include "CommandIds.h"
#include "ExchangeStrings.h"
#include "GRPrint.h"
#include "GlowrailApp.h"
#include "GlowrailPrintUtil.h"
#include "MessageBox.h"

void RunPrintCommand() {
    CGRPrint options(nullptr);
    if (options.exec() != QDialog::Accepted)
        return;
    CGlowrailPrintUtil printer;
    if (!printer.BeginDocument())
        return;
    printer.PrintProject(options);
    if (printer.OutputFailed())
        CGlowrailApp::ErrorMessageBox(IDS_PRINT_OUTPUT_FAILED, MB_ICONERROR);
}

void InstallPrintCommands() {
    theApp.SetCommandHandler(ID_FILE_PRINT, &RunPrintCommand);
}
