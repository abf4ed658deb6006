#include "ReadBackFiles.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "CommInterface.h"
#include "CommProject.h"
#include "CommStrings.h"
#include "FileUtil.h"
#include "MarqueeInfo.h"
#include "Messages.h"
#include "ModelStrings.h"
#include "PlcDetailsList.h"
#include "ProjectAttributes.h"
#include "ProjectOptions.h"
#include "TagDialogUtilities.h"
#include "Text8.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        c = ToLower8(c);
    return text;
}

} // namespace

bool MoveFileReplacing(const std::string& src, const std::string& dst) {
    std::error_code ec;
    if (!fs::is_regular_file(src, ec))
        return false;
    // A rename replaces the old file in one step; across file systems the bytes are written
    // beside the destination first, so a failure never leaves it half written.
    fs::rename(src, dst, ec);
    if (!ec)
        return true;
    std::string bytes;
    if (!ReadWholeFile(src, bytes) || !WriteFileAtomic(dst, bytes))
        return false;
    fs::remove(src, ec);
    return true;
}

void ForceProjectExtension(std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (hasExtension && Lower(path.substr(dot)) == ".grq")
        return;
    path += ".grq";
}

std::vector<std::string> ListReadBackProjects(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string lower = Lower(name);
        if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".grq") == 0 &&
            it->is_regular_file(ec))
            names.push_back(lower);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool MarqueeKeepsInitialValues() {
    return g_MarqueeInfo.byExecRevLetter > 'C';
}

bool ReadTagInitialValuesAfterImage(CTextProgressCtrl* bar) {
    if (!MarqueeKeepsInitialValues())
        return false;
    CCommInterface comm;
    comm.m_pProgress = bar;
    comm.ReadTagInitialValues();
    return true;
}

bool MoveReadFilesIntoProject(const std::string& base, const std::string& target) {
    ICommProject* project = GetCommProject();
    if (!project)
        return false;
    const MARQUEE_INFO info = g_MarqueeInfo;
    const bool hasPlc2 = info.byPlc2Maker != 0 && info.byPlc2Model != 0;

    if (!MoveFileReplacing(base + ".$mq", target)) {
        ErrorMessageBox(IDS_READ_PROJECT_FILE_FAILED, MB_ICONERROR);
        return false;
    }
    if (!MoveFileReplacing(base + ".$tr", GetProjectFilePath(target, PFK_ATR)) ||
        (hasPlc2 && !MoveFileReplacing(base + ".$ts", GetProjectFilePath(target, PFK_ATS)))) {
        ErrorMessageBox(IDS_READ_ATR_FILE_FAILED, MB_ICONERROR);
        return false;
    }
    CTagDialogUtilities tags;
    std::string cardConfig;
    if (IsLinqetPlcFamily(info.byPlc1Maker, info.byPlc1Model))
        cardConfig = GetProjectFilePath(target, PFK_ATR);
    else if (hasPlc2 && IsLinqetPlcFamily(info.byPlc2Maker, info.byPlc2Model))
        cardConfig = GetProjectFilePath(target, PFK_ATS);
    if (!cardConfig.empty() && !tags.InitializeLinqetConfig(cardConfig))
        ErrorMessageBox(IDS_READ_CARD_CONFIG_FAILED, MB_ICONINFORMATION);

    CProjectAttributes& attributes = project->GetProjectAttributes();
    if (!attributes.ReadFile(target))
        return false;

    // The tag image is loaded under the project's name, so that the PLCs take up the
    // project's attributes files moved above.
    const std::string image = GetProjectFilePath(target, PFK_ATR_WORK);
    const std::string projectImage = image.substr(0, image.size() - 4) + ".$ap";
    if (!MoveFileReplacing(base + ".$ap", projectImage)) {
        ErrorMessageBox(IDS_TAG_FILE_OPEN_FAILED, MB_ICONERROR);
        return false;
    }
    const uint8_t codes[4] = {info.byPlc1Maker, info.byPlc1Model,
                              uint8_t(hasPlc2 ? info.byPlc2Maker : 0),
                              uint8_t(hasPlc2 ? info.byPlc2Model : 0)};
    const bool tagsLoaded = tags.LoadTagDatabase(projectImage, true, codes);
    std::error_code ec;
    fs::remove(projectImage, ec);
    if (!tagsLoaded)
        return false;
    ReadTagInitialValuesAfterImage(nullptr);

    if (!MoveFileReplacing(base + ".$lr", GetProjectFilePath(target, PFK_MAD))) {
        ErrorMessageBox(IDS_READ_MAD_FILE_FAILED, MB_ICONERROR);
        return false;
    }
    // The power-up messages and the marquee groups are in place before the lists are loaded,
    // so that the project opens with them.
    if (!MoveFileReplacing(base + ".$md", GetProjectFilePath(target, PFK_MMD))) {
        ErrorMessageBox(IDS_READ_MMD_FILE_FAILED, MB_ICONERROR);
        return false;
    }
    const std::string groups = GetProjectFilePath(base, PFK_GRP);
    if (fs::exists(groups, ec) && !MoveFileReplacing(groups, GetProjectFilePath(target, PFK_GRP))) {
        ErrorMessageBox(IDS_READ_GRP_FILE_FAILED, MB_ICONERROR);
        return false;
    }
    const std::string savedProject = g_strProjectPath;
    g_strProjectPath = target;
    const bool listsLoaded = project->LoadMessageLists();
    g_strProjectPath = savedProject;
    if (!listsLoaded)
        return false;

    attributes.ReadFile(target);
    attributes.AddTagUses();
    project->RelinkMessageTags();
    tags.CountExpressionTagUses(false);
    if (!tags.SaveTagDatabase(GetProjectFilePath(target, PFK_MTD)))
        return false;
    CProjectOptions options;
    options.Load(target);
    options.Save(target, false);
    return true;
}
