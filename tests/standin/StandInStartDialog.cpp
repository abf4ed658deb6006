#include "StandInStartDialog.h"

#include "ModelMessages.h"
#include "PlcDetailsList.h"
#include "ProjectChoice.h"
#include "PluginRegistry.h"
#include "ProjectOptions.h"
#include "ShellServices.h"

#include <QDateTime>
#include <QFileInfo>

#include <filesystem>

namespace fs = std::filesystem;

bool PrepareStartChoice(const std::string& pathIn, const std::string& plcName,
                        StartDialogResult& r) {
    std::string path = pathIn;
    const QFileInfo info(QString::fromStdString(path));
    if (info.suffix().compare("lcm", Qt::CaseInsensitive) != 0)
        path += ".lcm";
    const bool exists = QFileInfo::exists(QString::fromStdString(path));
    PlcDetailsList& plcs = theApp.SelectedPlcs();

    r = StartDialogResult();
    r.m_strPath = path;
    MakeWorkingNames(path, QDateTime::currentDateTime().toString("HHmmss").toStdString(),
                     &r.m_strWorkFolder, &r.m_strWorkName, &r.m_strWorkPath);
    theApp.SetProjectFolderChoice(fs::path(path).parent_path().string() + "/");
    theApp.SetProjectFileChoice(fs::path(path).filename().string());
    theApp.SetSingleFilePath(path);
    theApp.SetSingleFileMode(true);

    if (exists) {
        if (!theApp.SingleFile().unpack(path, r.m_strWorkPath))
            return false;
        r.m_nProjectState = PROJECT_CHOICE_EXISTING;
    } else {
        r.m_nProjectState = PROJECT_CHOICE_NEW;
    }
    r.m_strChosenPath = r.m_strWorkPath;
    r.m_strChosenName = r.m_strWorkName;
    r.m_strChosenFolder = r.m_strWorkFolder;

    if (r.m_nProjectState == PROJECT_CHOICE_NEW) {
        const PLC_DLL_LIST* entry = g_PluginRegistry.FindByName(plcName);
        if (!entry || !ReportModelResult(plcs.LoadPlcs(entry->mfgCode, entry->modelCode, 0, 0)))
            return false;
        if (!ReportModelResult(plcs.PrepareAllAttrFiles(r.m_strChosenPath)))
            return false;
        ShowModelMessages(ProjectOptions().Save(r.m_strChosenPath, true));
    } else {
        if (!ReportModelResult(plcs.LoadFromProject(r.m_strChosenPath))) {
            theApp.SingleFile().removeWorkingFiles(r.m_strWorkPath);
            return false;
        }
        ShowModelMessages(plcs.PrepareAllAttrFiles(r.m_strChosenPath));
        ShowModelMessages(ProjectOptions().Load(r.m_strChosenPath));
    }
    // OK, as the start dialog's.
    if (!AcceptChosenProject(r.m_strChosenPath, r.m_nProjectState == PROJECT_CHOICE_NEW))
        return false;
    plcs.GetPlcName(r.m_strPlc1Name, 1);
    if (plcs.GetCount() > 1)
        plcs.GetPlcName(r.m_strPlc2Name, 2);
    r.m_strPlc1Selected = r.m_strPlc1Name;
    r.m_strPlc2Selected = r.m_strPlc2Name;
    r.m_bHadPlc2 = plcs.GetCount() > 1;
    r.m_nMode = PROJECT_MODE_OFFLINE;
    return true;
}
