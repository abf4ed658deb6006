#include "PrintCommands.h"

#include "Codepage.h"
#include "CommandIds.h"
#include "ExchangeStrings.h"
#include "PrintProjectDialog.h"
#include "LumicadeApp.h"
#include "PrintLayout.h"
#include "Messages.h"
#include "ShellStrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QProgressDialog>

#include <memory>

void RunPrintCommand(OpenProject& project) {
    PrintProjectDialog options(project, nullptr);
    if (options.exec() != QDialog::Accepted)
        return;
    // With no report chosen the printer is not asked for: the user would get an empty job.
    if (!options.m_bPrintMessages && !options.m_bPrintPowerUp && !options.m_bPrintTags) {
        LumicadeApp::ErrorMessageBox(IDS_PRINT_NOTHING_CHOSEN, MB_ICONINFORMATION);
        return;
    }
    PrintLayout printer(project);
    // A full project runs to thousands of pages: the pages are counted in a window whose
    // Cancel stops the printing. It comes up with the first page, once the printer is chosen,
    // so it never covers the print dialog.
    std::unique_ptr<QProgressDialog> progress;
    printer.SetPageObserver([&progress](int page) {
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(theApp.MainWindow());
            progress->setObjectName("PrintProgress");
            progress->setWindowTitle("Print Project");
            progress->setRange(0, 0);
            progress->setMinimumDuration(500);
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumWidth(320);
        }
        progress->setLabelText(
            QString::fromStdString(LoadFormattedString(IDS_PRINT_PROGRESS, page)));
        progress->setValue(0);
        QCoreApplication::processEvents();
        return !progress->wasCanceled();
    });
    if (!printer.BeginDocument())
        return;
    printer.PrintProject(options);
    progress.reset();
    if (printer.FinishOutput())
        return;
    // A file names itself and the system's reason; a printer has neither.
    if (printer.FailedFile().isEmpty())
        LumicadeApp::ErrorMessageBox(IDS_PRINT_OUTPUT_FAILED, MB_ICONERROR);
    else
        ErrorMessageBox(IDS_FILE_ACCESS_ERROR, MB_OK | MB_ICONERROR,
                        PathToText(PathFromQString(printer.FailedFile())),
                        PathToText(PathFromQString(printer.FailureReason())));
}

void InstallPrintCommands(OpenProject& project) {
    theApp.SetCommandHandler(ID_FILE_PRINT, [&project] { RunPrintCommand(project); });
}
