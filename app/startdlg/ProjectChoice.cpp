#include "ProjectChoice.h"

#include "AppGlobals.h"
#include "LumicadeApp.h"
#include "ModelMessages.h"
#include "PlcDetailsList.h"
#include "ShellServices.h"
#include "FileUtil.h"

#include <algorithm>

std::string WorkingBase(const std::string& stem, const std::string& timeStamp) {
    // Room for the stamp, a number that keeps the name unique ("_12") and the extension, so
    // that every name the user's file system takes gives a working name it takes too.
    constexpr size_t kNameMax = 255;
    const size_t room = kNameMax - std::min(timeStamp.size() + 8, kNameMax);
    return NameWithin(stem, room) + timeStamp;
}

void MakeWorkingNames(const std::string& path, const std::string& timeStamp, std::string* folder,
                      std::string* name, std::string* workPath) {
    const std::string file = path.substr(path.find_last_of('/') + 1);
    const size_t dot = file.rfind('.');
    const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
    *folder = g_strTempFolder;
    *name = UniqueWorkingName(*folder, WorkingBase(stem, timeStamp), path);
    *workPath = *folder + *name;
}

bool AcceptChosenProject(const std::string& chosenPath, bool ensureFiles) {
    PlcDetailsList& plcs = theApp.SelectedPlcs();
    plcs.SwapAttrFilesWithTemp(chosenPath);
    if (!ensureFiles)
        return true;
    if (plcs.GetCount() == 0)
        return false;
    bool ok = ReportModelResult(plcs.EnsureAttrFileMatches(1, chosenPath)).Ok();
    if (plcs.GetCount() == 2 && ok)
        ok = ReportModelResult(plcs.EnsureAttrFileMatches(2, chosenPath)).Ok();
    return ok;
}
