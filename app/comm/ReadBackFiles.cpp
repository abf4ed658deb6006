#include "ReadBackFiles.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "CommInterface.h"
#include "CommProject.h"
#include "CommStrings.h"
#include "FileErrors.h"
#include "FileUtil.h"
#include "MarqueeInfo.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "ModelStrings.h"
#include "OpenProject.h"
#include "PlcDetailsList.h"
#include "ProjectAttributes.h"
#include "ProjectOptions.h"
#include "TagAddressCheck.h"
#include "TagDatabase.h"
#include "TagFile.h"
#include "Text8.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        c = ToLower8(c);
    return text;
}

// The files of a project that a move of read-back files replaces. Each one that exists gets a
// second name first (a hard link, or a copy where the file system has none), so that the old
// file stays whole whatever is written under its name: every writer of the move writes a new
// file and renames it into place. Unless Commit() is called, the destructor gives every file
// its old bytes back and removes those that did not exist before.
class ProjectFilesKeeper {
public:
    explicit ProjectFilesKeeper(const std::vector<std::string>& paths) {
        const std::string suffix = ".~keep" + std::to_string(::getpid());
        std::error_code ec;
        for (const std::string& path : paths) {
            Kept kept{path, {}};
            if (fs::exists(path, ec)) {
                kept.backup = path + suffix;
                fs::remove(kept.backup, ec);
                if (::link(path.c_str(), kept.backup.c_str()) != 0) {
                    std::string bytes;
                    if (!ReadWholeFile(path, bytes) || !WriteFileAtomic(kept.backup, bytes)) {
                        m_failedPath = path;
                        m_error = errno;
                        fs::remove(kept.backup, ec);
                        return;
                    }
                }
            }
            m_files.push_back(std::move(kept));
        }
    }
    ~ProjectFilesKeeper() {
        std::error_code ec;
        for (const Kept& kept : m_files) {
            if (m_committed) {
                if (!kept.backup.empty())
                    fs::remove(kept.backup, ec);
            } else if (kept.backup.empty()) {
                fs::remove(kept.path, ec);
            } else if (fs::equivalent(kept.backup, kept.path, ec)) {
                // Never replaced: the second name goes (a rename between two names of one
                // file would leave both).
                fs::remove(kept.backup, ec);
            } else {
                fs::rename(kept.backup, kept.path, ec);
            }
        }
    }
    ProjectFilesKeeper(const ProjectFilesKeeper&) = delete;
    ProjectFilesKeeper& operator=(const ProjectFilesKeeper&) = delete;

    // False (with the file and the system's reason in FailedPath() and Error()) when an old
    // file could not be kept: nothing may then be written.
    bool Ready() const { return m_failedPath.empty(); }
    const std::string& FailedPath() const { return m_failedPath; }
    int Error() const { return m_error; }
    void Commit() { m_committed = true; }

private:
    struct Kept {
        std::string path;
        std::string backup; // empty: the file did not exist
    };
    std::vector<Kept> m_files;
    std::string m_failedPath;
    int m_error = 0;
    bool m_committed = false;
};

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

bool ReadTagInitialValuesAfterImage(LinkSettings& link, TextProgressCtrl* bar) {
    if (!MarqueeKeepsInitialValues())
        return false;
    CommInterface comm(link, bar);
    comm.ReadTagInitialValues();
    return true;
}

namespace {

bool MoveReadFiles(LinkSettings& link, const std::string& base, const std::string& target);

} // namespace

bool MoveReadFilesIntoProject(LinkSettings& link, const std::string& base,
                              const std::string& target) {
    if (!GetCommProject())
        return false;
    // All or nothing: a move that fails on the way leaves the project that was there (or
    // none) exactly as it was.
    std::vector<std::string> files{target};
    for (int kind : {PFK_ATR, PFK_ATS, PFK_MAD, PFK_MMD, PFK_GRP, PFK_MTD, PFK_MPO})
        files.push_back(GetProjectFilePath(target, kind));
    ProjectFilesKeeper keeper(files);
    if (!keeper.Ready()) {
        ReportFileError(keeper.FailedPath(), keeper.Error());
        return false;
    }
    if (!MoveReadFiles(link, base, target))
        return false;
    keeper.Commit();
    return true;
}

namespace {

bool MoveReadFiles(LinkSettings& link, const std::string& base, const std::string& target) {
    OpenProject* project = GetCommProject();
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
    TagDatabase tags(project->Tags());
    std::string cardConfig;
    if (IsOptionCardPlcFamily(info.byPlc1Maker, info.byPlc1Model))
        cardConfig = GetProjectFilePath(target, PFK_ATR);
    else if (hasPlc2 && IsOptionCardPlcFamily(info.byPlc2Maker, info.byPlc2Model))
        cardConfig = GetProjectFilePath(target, PFK_ATS);
    if (!cardConfig.empty()) {
        ModelResult report;
        const bool initialized = TagAddressCheck().InitializeOptionCardConfig(cardConfig, report);
        ShowModelMessages(report);
        if (!initialized)
            ErrorMessageBox(IDS_READ_CARD_CONFIG_FAILED, MB_ICONINFORMATION);
    }

    ProjectAttributes& attributes = project->Attributes();
    if (!ReportModelResult(attributes.ReadFile(target)))
        return false;

    // The tag image is loaded under the project's name, so that the PLCs take up the
    // project's attributes files moved above.
    const std::string image = GetProjectFilePath(target, PFK_ATR_WORK);
    const std::string projectImage = image.substr(0, image.size() - 4) + ".$ap";
    if (!MoveFileReplacing(base + ".$ap", projectImage)) {
        ErrorMessageBox(IDS_TAG_FILE_OPEN_FAILED, MB_ICONERROR);
        return false;
    }
    // The tag reader keeps what it can of a damaged image; a project is made only of a whole
    // one.
    std::string imageBytes;
    if (!ReadWholeFile(projectImage, imageBytes) ||
        !IsWholeMarqueeTagImage(std::vector<uint8_t>(imageBytes.begin(), imageBytes.end()))) {
        std::error_code removeError;
        fs::remove(projectImage, removeError);
        ErrorMessageBox(IDS_TAG_FILE_OPEN_FAILED, MB_ICONERROR);
        return false;
    }
    const uint8_t codes[4] = {info.byPlc1Maker, info.byPlc1Model,
                              uint8_t(hasPlc2 ? info.byPlc2Maker : 0),
                              uint8_t(hasPlc2 ? info.byPlc2Model : 0)};
    ModelResult loadReport;
    const bool tagsLoaded =
        TagFile(project->Tags()).LoadTagDatabase(projectImage, true, codes, loadReport);
    ShowModelMessages(loadReport);
    std::error_code ec;
    fs::remove(projectImage, ec);
    if (!tagsLoaded)
        return false;
    ReadTagInitialValuesAfterImage(link, nullptr);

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
    const bool listsLoaded = ReloadCommProject();
    g_strProjectPath = savedProject;
    if (!listsLoaded)
        return false;

    ShowModelMessages(attributes.ReadFile(target));
    ShowModelMessages(attributes.AddTagUses(project->Tags()));
    ShowModelMessages(project->RelinkMessageTags());
    tags.CountExpressionTagUses(false);
    if (!ReportModelResult(
            TagFile(project->Tags()).SaveTagDatabase(GetProjectFilePath(target, PFK_MTD))))
        return false;
    ProjectOptions options;
    ShowModelMessages(options.Load(target));
    ShowModelMessages(options.Save(target, false));
    return true;
}

} // namespace
