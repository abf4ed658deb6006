#include "PlcCommands.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "CommandIds.h"
#include "LumicadeApp.h"
#include "OpenProject.h"
#include "PLCHelpDlg.h"
#include "PlcChangePrompts.h"
#include "PlcDetailsList.h"
#include "SelectPLC.h"
#include "TagLogDialog.h"

#include <filesystem>

namespace {

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

void RunSelectPlcCommand(OpenProject& openProject, const SelectPlcRunner& run)
{
    PlcDetailsList& plcs = theApp.SelectedPlcs();
    const std::string project = g_strProjectPath;
    std::string name1, name2;
    plcs.GetPlcName(name1, 1);
    if (plcs.GetCount() >= 2)
        plcs.GetPlcName(name2, 2);
    // The dialog works on copies of the attributes files; a failed copy has said so.
    ShowModelMessages(plcs.PrepareAttrFiles(project, 1));
    if (plcs.GetCount() >= 2)
        ShowModelMessages(plcs.PrepareAttrFiles(project, 2));

    SelectPLC dialog(project, theApp.ProjectMode(), theApp.MainWindow());
    if (!dialog.LoadCurrentPlcs(name1, name2)) {
        DeleteTempAttrFiles(project);
        return;
    }
    dialog.OnInitDialog();
    const int result = run ? run(dialog) : dialog.exec();
    if (result != QDialog::Accepted) {
        // The plug-ins the dialog loaded go with it; the attributes files were not touched.
        DeleteTempAttrFiles(project);
        return;
    }

    // The working copies, edited in the dialog, become the attributes files.
    PlcDetailsList& chosen = dialog.PlcSet();
    for (int plcIndex = 1; plcIndex <= (chosen.GetCount() >= 2 ? 2 : 1); ++plcIndex) {
        std::string attr;
        chosen.GetAttrFilePath(attr, plcIndex, project);
        const std::string work = dialog.WorkingAttrFile(plcIndex);
        if (Exists(work))
            ShowModelMessages(CopyAttrFile(work, attr));
    }
    plcs.TakePlcs(chosen);
    ShowModelMessages(plcs.InitializeAttributes(project));
    // The help text is read from the plug-in now selected.
    if (PLCHelpDlg* help = PlcHelpWindow())
        help->ShowPlcText();
    if (dialog.m_bPlcChanged) {
        PlcChangePrompts prompts;
        plcs.ConvertTagAddresses(project, dialog.m_strPreviousPlc1, dialog.m_strPreviousPlc2, true,
                                 openProject.Tags(), openProject.Changes(), prompts);
        openProject.Changes().SetTagsModified();
    }
    DeleteTempAttrFiles(project);
    theApp.RefreshViews(false);
}

void InstallPlcCommands(OpenProject& project)
{
    theApp.SetCommandHandler(ID_SELECT_PLC, [&project] { RunSelectPlcCommand(project); });
    theApp.SetCommandHandler(ID_SHOW_PLC_HELP,
                             [] { TogglePlcHelpWindow(theApp.MainWindow()); });
    theApp.SetTagAddressConverter(
        [&project](const std::string& path, const std::string& plc1, const std::string& plc2) {
            PlcChangePrompts prompts;
            return theApp.SelectedPlcs().ConvertTagAddresses(path, plc1, plc2, true, project.Tags(),
                                                             project.Changes(), prompts);
        });
    SetTagLogViewer([](const std::string& log) {
        TagLogDialog dialog(log, theApp.MainWindow());
        dialog.exec();
    });
}
