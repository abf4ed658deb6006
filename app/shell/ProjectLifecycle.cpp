// When the files of a project are read and written: open, create, save, close, copy, the
// conversion of a project kept as separate files, and the PLC carry-over.
#include "LumicadeApp.h"
#include "MonitorValues.h"
#include "PLCHelpDlg.h"

#include "AppServices.h"
#include "ChangedSettings.h"
#include "Codepage.h"
#include "DialogKit.h"
#include "FileErrors.h"
#include "FileUtil.h"
#include "FormattedStrings.h"
#include "MessageTagLinks.h"
#include "ModelMessages.h"
#include "PanelGlobal.h"
#include "PlcDetailsList.h"
#include "ProjectAttributes.h"
#include "ProjectBackup.h"
#include "ProjectOptions.h"
#include "SettingsKeys.h"
#include "ShellProgress.h"
#include "ShellStrings.h"
#include "StringTable.h"
#include "TagAddressCheck.h"
#include "TagFile.h"
#include "TagDatabase.h"
#include "TagStore.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A wait cursor for the lifetime of the object.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool ContainsNoCase(const std::string& text, const std::string& part) {
    return QString::fromStdString(text).contains(QString::fromStdString(part), Qt::CaseInsensitive);
}

bool SameProjectPath(const std::string& a, const std::string& b) {
    std::error_code ec1, ec2;
    const fs::path ca = fs::weakly_canonical(a, ec1);
    const fs::path cb = fs::weakly_canonical(b, ec2);
    if (ec1 || ec2)
        return a == b;
    return ca == cb;
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat st {};
    // The owner's write bit decides, also for a user who could write anyway.
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

bool RenameChecked(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        LumicadeApp::ErrorMessageBox(IDS_RENAME_FAILED, MB_ICONERROR, PathToText(from),
                                      PathToText(to), ec.message());
        return false;
    }
    return true;
}

// Forces the project's files at `projectPath` (those a packed file holds) to disk.
void SyncWorkingFiles(const std::string& projectPath) {
    for (int kind : {-1, int(PFK_MTD), int(PFK_MAD), int(PFK_MMD), int(PFK_GRP), int(PFK_MPO),
                     int(PFK_ATR), int(PFK_ATS)}) {
        const std::string path = kind < 0 ? projectPath : GetProjectFilePath(projectPath, kind);
        if (FileExists(path))
            SyncFileAndFolder(path);
    }
}

} // namespace

void RecoverPlcCarryOver(const std::string& projectPath) {
    // A carry-over renames "X.atr" to "X.atr1" and the working copy "X.$tr" to "X.atr"; put
    // both back when it was interrupted.
    const std::pair<int, int> kinds[2] = {{PFK_ATR, PFK_ATR_WORK}, {PFK_ATS, PFK_ATS_WORK}};
    for (const auto& [attrKind, workKind] : kinds) {
        const std::string attr = GetProjectFilePath(projectPath, attrKind);
        const std::string work = GetProjectFilePath(projectPath, workKind);
        const std::string kept = attr + "1";
        if (!FileExists(kept))
            continue;
        if (FileExists(attr) && !FileExists(work) && !RenameChecked(attr, work))
            continue;
        if (FileExists(attr))
            continue; // both exist: leave them to the user rather than lose one
        RenameChecked(kept, attr);
    }
}

bool CopyProjectFile(const std::string& source, const std::string& destination) {
    if (!FileExists(source)) {
        LumicadeApp::ErrorMessageBox(IDS_COPY_FILE_NOT_FOUND, MB_ICONERROR, source);
        return false;
    }
    std::string bytes;
    if (!ReadWholeFile(source, bytes)) {
        LumicadeApp::ErrorMessageBox(IDS_UNABLE_TO_OPEN_FILE, MB_ICONERROR, PathToText(source));
        return false;
    }
    if (!WriteFileAtomic(destination, bytes)) {
        LumicadeApp::ErrorMessageBox(IDS_UNABLE_TO_OPEN_FILE, MB_ICONERROR, PathToText(destination));
        return false;
    }
    return true;
}

void DeleteOnlineTempFiles() {
    for (const char* ext : {".grq", ".atr", ".mad", ".mmd", ".mtd", ".man", ".mpo", ".$tr"}) {
        std::error_code ec;
        fs::remove(g_strTempFolder + "ONLINE" + ext, ec);
    }
}

bool LumicadeApp::WriteAttributesRecord(const std::string& path) {
    return ReportModelResult(m_project.Attributes().WriteFile(path)).Ok();
}

bool LumicadeApp::SaveAttributes(bool protectedCopy) {
    if (protectedCopy)
        m_project.Attributes().m_bProtected = 1;
    const bool ok = WriteAttributesRecord(g_strProjectPath);
    if (protectedCopy)
        m_project.Attributes().m_bProtected = 0;
    return ok;
}

bool LumicadeApp::SaveAttributesAs(const std::string& path) {
    const std::string saved = g_strProjectPath;
    g_strProjectPath = path;
    const bool ok = SaveAttributes(true);
    g_strProjectPath = saved;
    return ok;
}

std::string LumicadeApp::SaveMessageLists() {
    WindowMessageProgress progress(m_pMainWindow);
    MessageRecordContext context = CurrentMessageRecordContext(m_project.Tags());
    context.triggerDataType = IndexedTriggerDataTypes(m_project.Tags());
    // Without a window there is nothing to show, and the step texts are not made.
    MessageWriteProgress* shown = m_pMainWindow ? &progress : nullptr;
    const ModelResult powerUp =
        m_project.PowerUpMessages().Save(g_strProjectPath, true, context, shown);
    ShowModelMessages(powerUp);
    if (!powerUp)
        return GetProjectFilePath(g_strProjectPath, PFK_MMD);
    const ModelResult messages = m_project.Messages().Save(g_strProjectPath, false, context, shown);
    ShowModelMessages(messages);
    if (!messages)
        return GetProjectFilePath(g_strProjectPath, PFK_MAD);
    const ModelResult groups = SaveMarqueeGroups(m_project.MarqueeGroups(), g_strProjectPath);
    ShowModelMessages(groups);
    if (!groups)
        return GetProjectFilePath(g_strProjectPath, PFK_GRP);
    return {};
}

bool LumicadeApp::LoadMessageLists() {
    WindowMessageProgress progress(m_pMainWindow, LoadResString(IDS_READING_MESSAGES));
    MessageWriteProgress* shown = m_pMainWindow ? &progress : nullptr;
    ModelResult read = m_project.Messages().Load(g_strProjectPath, false, shown);
    ShowModelMessages(read);
    if (read) {
        read = m_project.PowerUpMessages().Load(g_strProjectPath, true, shown);
        ShowModelMessages(read);
    }
    const bool ok = read.Ok();
    ShowModelMessages(LoadMarqueeGroups(m_project.MarqueeGroups(), g_strProjectPath));
    RefreshViews(ok);
    return ok;
}

bool LumicadeApp::PackProject(const std::string& singleFile) {
    if (IsReadOnlyFile(singleFile)) {
        ErrorMessageBox(IDS_PROJECT_FILE_READ_ONLY, MB_ICONERROR, PathToText(singleFile));
        return false;
    }
    if (!m_singleFile.pack(g_strProjectPath, singleFile))
        return false;
    // The rename put a new file in place: the lock holds it from now on.
    m_projectLock.Follow(singleFile);
    return true;
}

bool LumicadeApp::MayReplaceProjectFile(const std::string& file) {
    // The project's own file by whatever name, or the path it was opened by wherever that
    // leads now (a link put there leads to a file that is not the project).
    if (!m_projectLock.IsFor(file) && !m_projectLock.IsOpenedAs(file))
        return true;
    const ProjectLock::Change change = m_projectLock.Check();
    if (change == ProjectLock::UNCHANGED)
        return true;
    const std::string shown = PathToText(file);
    int answer = IDCANCEL;
    if (change == ProjectLock::FOLDER_MOVED) {
        // The folder was renamed or moved with the project in it: the project is saved where
        // it is now, or under another name. Cancel is the default.
        const std::string place = m_projectLock.MovedTo();
        answer = ErrorMessageBox(IDS_PROJECT_FOLDER_MOVED_ASK,
                                 MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3, shown,
                                 PathToText(place));
        if (answer == IDYES) {
            m_projectLock.MoveTo(place);
            m_strSingleFilePath = place;
            UpdateWindowTitle();
            return true;
        }
    } else if (change == ProjectLock::PATH_MOVED) {
        // Nothing is written through what was put there: the project goes under another name,
        // or nowhere now. No is the default.
        if (ErrorMessageBox(IDS_PROJECT_PATH_MOVED_ASK, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2,
                            shown) == IDYES)
            answer = IDNO;
    } else {
        // Cancel is the default: a key pressed in passing replaces nothing.
        const unsigned type = MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3;
        answer = change == ProjectLock::FILE_REPLACED
                     ? ErrorMessageBox(IDS_PROJECT_FILE_REPLACED_ASK, type, shown)
                     : ErrorMessageBox(IDS_PROJECT_LOCK_LOST_ASK, type,
                                       PathToText(ProjectLock::LockPath(file)), shown);
    }
    if (answer == IDYES)
        return true;
    if (answer == IDNO) {
        // Saved under another name: the project stays open read-only, and lets go of the file
        // that is no longer its own.
        m_projectLock.Release();
        m_bProjectReadOnly = true;
        m_readOnlySaveMessage = IDS_PROJECT_FILE_REPLACED_SAVE;
        UpdateWindowTitle();
        if (m_copyingProject)
            SaveWorkingCopy(); // the copy under way takes the changes
        else
            CopyProjectAs(false, false);
    }
    return false;
}

std::string LumicadeApp::WriteProjectFiles() {
    // Files that hold what the save writes already are left as they are (no write, no flush).
    // The first file that fails ends the save: each writer has said why.
    if (!ReportModelResult(TagFile(m_project.Tags())
                               .SaveProjectTagDatabase(m_project.Changes().TagsModified(), true))
             .Ok())
        return GetProjectFilePath(g_strProjectPath, PFK_MTD);
    if (std::string failed = SaveMessageLists(); !failed.empty())
        return failed;
    if (!SaveAttributes(false))
        return g_strProjectPath;
    if (!ReportModelResult(ProjectOptions().Save(g_strProjectPath, false)).Ok())
        return GetProjectFilePath(g_strProjectPath, PFK_MPO);
    return {};
}

bool LumicadeApp::SaveWorkingCopy() {
    const std::string failed = WriteProjectFiles();
    m_workingFilesSaved = failed.empty();
    if (!failed.empty())
        ErrorMessageBox(IDS_SAVE_INCOMPLETE, MB_ICONERROR, PathToText(failed));
    return failed.empty();
}

bool LumicadeApp::SaveProject() {
    if (m_bProjectReadOnly) {
        // The other copy of the program saves this project, or its folder takes no change;
        // the changes stay marked.
        ErrorMessageBox(m_readOnlySaveMessage, MB_ICONINFORMATION, PathToText(UserProjectFile()));
        m_lastSaveOk = false;
        return false;
    }
    // A file put in the project's place by another program, or a project whose lock was
    // taken away, is not saved over without asking.
    if (m_bSingleFileMode && !MayReplaceProjectFile(m_strSingleFilePath)) {
        m_lastSaveOk = false;
        return false;
    }
    // The project file is packed only from a whole set of working files: after a failed
    // write it would hold new parts beside old ones, so it stays as it was.
    std::string failed;
    {
        // A packed project's working files are made again from the packed file, which alone
        // is forced to disk; a project kept as separate files is the user's own files.
        std::optional<ScratchFileWrites> scratch;
        if (m_bSingleFileMode)
            scratch.emplace();
        failed = WriteProjectFiles();
    }
    m_workingFilesSaved = failed.empty();
    if (failed.empty() && m_bSingleFileMode && !PackProject(m_strSingleFilePath))
        failed = m_strSingleFilePath;
    // Where the packed file was not written, the working files hold what the user would lose:
    // they are forced to disk now (closing keeps them for the user).
    if (!failed.empty() && m_bSingleFileMode)
        SyncWorkingFiles(g_strProjectPath);
    m_lastSaveOk = failed.empty();
    if (m_lastSaveOk && !m_bSingleFileMode)
        m_projectLock.Follow(g_strProjectPath); // its files are the user's own
    if (!m_lastSaveOk) {
        // The changes stay marked, so that closing asks again.
        ErrorMessageBox(IDS_SAVE_FAILED_PROJECT_KEPT, MB_ICONERROR,
                        PathToText(UserProjectFile()), PathToText(failed));
        return false;
    }
    m_project.Changes().Clear();
    return true;
}

void LumicadeApp::ReleaseProject() {
    DeleteAllTags(m_project.Tags());
    TagFile::ReleaseHeldProjectTagFile();
    g_MonitorTagData.RemoveAll();
    ClearProject();
    ClosePlcHelpWindow();
    m_workingFilesSaved = true; // the next project's files are its own
}

bool LumicadeApp::CloseProject() {
    if (!g_bProjectOpen)
        return true;
    bool saveFailed = false;
    if (m_nProjectMode == PROJECT_MODE_ONLINE ||
        (m_bProjectReadOnly && m_project.Changes().Any())) {
        // Neither is saved over: the changes can go to another project.
        if (ErrorMessageBox(IDS_SAVE_ONLINE_AS_COPY, MB_YESNO | MB_ICONQUESTION) == IDYES)
            CopyProjectAs(false, false);
    } else if (m_project.Changes().Any()) {
        const int answer =
            ErrorMessageBox(IDS_SAVE_BEFORE_CLOSING, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDYES)
            saveFailed = !SaveProject();
    }
    if (m_bSingleFileMode) {
        if (saveFailed) {
            const std::string folder = fs::path(g_strProjectPath).parent_path().string();
            ErrorMessageBox(IDS_CLOSE_KEEPS_WORK_FILES, MB_ICONWARNING, PathToText(folder));
        } else {
            m_singleFile.removeWorkingFiles(g_strProjectPath);
        }
    }
    ReleaseProject();
    ReleaseProjectLock();
    g_bProjectOpen = 0;
    m_project.Changes().Clear();
    SaveSettings();
    return true;
}

void LumicadeApp::ReleaseProjectLock() {
    m_projectLock.Release();
    m_bProjectReadOnly = false;
}

namespace {

// What stands at a lock path that is no lock, as the user is told.
std::string BlockerText(ProjectLock::Blocker blocker) {
    switch (blocker) {
    case ProjectLock::BLOCKED_BY_LINK:
        return LoadResString(IDS_LOCK_BLOCKER_LINK);
    case ProjectLock::BLOCKED_BY_FOLDER:
        return LoadResString(IDS_LOCK_BLOCKER_FOLDER);
    case ProjectLock::BLOCKED_BY_FIFO:
        return LoadResString(IDS_LOCK_BLOCKER_FIFO);
    case ProjectLock::BLOCKED_BY_LARGE_FILE:
        return LoadResString(IDS_LOCK_BLOCKER_LARGE_FILE);
    case ProjectLock::BLOCKED_BY_SPECIAL_FILE:
    case ProjectLock::NO_BLOCKER:
        break;
    }
    return LoadResString(IDS_LOCK_BLOCKER_SPECIAL);
}

// The program that keeps a project file locked, as the user is told: its name and process,
// its process alone, or that it cannot be seen from here.
std::string LockingProgramText(const ProjectLock::Holder& holder) {
    if (holder.pid <= 0)
        return LoadResString(IDS_LOCK_HOLDER_UNSEEN);
    if (holder.program.empty())
        return LoadFormattedString(IDS_LOCK_HOLDER_PROCESS, int(holder.pid));
    return LoadFormattedString(IDS_LOCK_HOLDER_PROGRAM, holder.program, int(holder.pid));
}

} // namespace

bool LumicadeApp::LockChosenProject(const StartDialogResult& c) {
    const std::string file = m_strSingleFilePath.empty() ? c.m_strPath : m_strSingleFilePath;
    if (file.empty())
        return true;
    const std::string shown = PathToText(c.m_strPath.empty() ? file : c.m_strPath);
    const bool existing = c.m_nProjectState != PROJECT_CHOICE_NEW && FileExists(file);
    const bool separate = ContainsNoCase(c.m_strChosenName, ".grq");
    const auto openReadOnly = [this](int saveMessage) {
        m_bProjectReadOnly = true;
        m_readOnlySaveMessage = saveMessage;
        return true;
    };
    // A file this user may not write (its mode, or another user's file) cannot be saved over:
    // it opens read-only, saying why, as a project in a folder that cannot be written does.
    // It is not locked either: its owner may open it meanwhile.
    if (existing && !separate) {
        if (const int refused = FileWriteRefusal(file)) {
            ErrorMessageBox(IDS_PROJECT_FILE_NOT_WRITABLE, MB_ICONINFORMATION, PathToText(file),
                            FileErrorReason(refused));
            return openReadOnly(IDS_PROJECT_FILE_NOT_WRITABLE_SAVE);
        }
    }
    ProjectLock::Holder holder;
    const ProjectLock::Outcome outcome = m_projectLock.Take(file, &holder);
    const std::string lockPath = PathToText(ProjectLock::LockPath(file));
    const std::string reason = FileErrorReason(holder.error);
    // Where no lock can be had and read-only is no way out, the project is not opened (a new
    // one not made), saying why.
    const auto refuse = [&](unsigned message) {
        ErrorMessageBox(message, MB_ICONERROR, shown, lockPath, reason);
        return false;
    };
    switch (outcome) {
    case ProjectLock::LOCK_TAKEN:
        // Saves this copy's holder cut short leave their temporaries beside the file.
        RemoveLeftTemporaries(file);
        return true;
    case ProjectLock::LOCK_TAKEN_OVER:
        RemoveLeftTemporaries(file);
        // What that copy had not saved is not in the file: the user is told once. A lock left
        // beside a project that was never made (a copy of a project cut short) says nothing.
        if (existing)
            ErrorMessageBox(IDS_PROJECT_LEFT_OPEN, MB_ICONINFORMATION, shown);
        return true;
    case ProjectLock::LOCK_UNUSABLE:
        // No lock can be made beside it: an existing project opens read-only, saying why (a
        // folder that cannot be written, or what else stops the lock: a full disk). A new one
        // is made there or refused by what makes it.
        if (!existing)
            return true;
        if (holder.error == EACCES || holder.error == EPERM || holder.error == EROFS) {
            ErrorMessageBox(IDS_PROJECT_FOLDER_READ_ONLY, MB_ICONINFORMATION, PathToText(file));
            return openReadOnly(IDS_PROJECT_FOLDER_READ_ONLY_SAVE);
        }
        ErrorMessageBox(IDS_PROJECT_LOCK_NOT_MADE, MB_ICONINFORMATION, PathToText(file), reason);
        return openReadOnly(IDS_PROJECT_LOCK_BLOCKED_SAVE);
    case ProjectLock::LOCK_BLOCKED:
        // Something that is no lock stands where the lock goes: the user is told what.
        if (!existing) {
            ErrorMessageBox(IDS_PROJECT_LOCK_BLOCKED_NEW, MB_ICONERROR, shown,
                            BlockerText(holder.blocker), lockPath);
            return false;
        }
        ErrorMessageBox(IDS_PROJECT_LOCK_BLOCKED, MB_ICONINFORMATION, shown,
                        BlockerText(holder.blocker), lockPath);
        return openReadOnly(IDS_PROJECT_LOCK_BLOCKED_SAVE);
    case ProjectLock::LOCK_STALE_KEPT:
        // A lock nobody holds that this user may not remove (another user's, in a folder with
        // the sticky bit): no other copy can take it either, so the project opens read-only.
        if (!existing)
            return refuse(IDS_PROJECT_STALE_LOCK_KEPT_NEW);
        ErrorMessageBox(IDS_PROJECT_STALE_LOCK_KEPT, MB_ICONINFORMATION, shown, lockPath, reason);
        return openReadOnly(IDS_PROJECT_LOCK_BLOCKED_SAVE);
    case ProjectLock::LOCK_UNREADABLE:
        // Whether another copy has it is unknown: read-only is offered, nothing more. A
        // project kept as separate files is edited in its own files, so it is not opened, as
        // when another copy is known to have it.
        if (!existing)
            return refuse(IDS_PROJECT_LOCK_UNREADABLE_NEW);
        if (separate)
            return refuse(IDS_PROJECT_LOCK_UNREADABLE_SEPARATE);
        if (ErrorMessageBox(IDS_PROJECT_LOCK_UNREADABLE, MB_YESNO | MB_ICONQUESTION, lockPath,
                            shown, reason) != IDYES)
            return false;
        return openReadOnly(IDS_PROJECT_LOCK_UNREADABLE_SAVE);
    case ProjectLock::LOCK_BEING_TAKEN:
        ErrorMessageBox(IDS_PROJECT_BEING_OPENED, MB_ICONINFORMATION, shown);
        return false;
    case ProjectLock::LOCK_HELD_BY_PROGRAM:
        // Another program (no copy of the Editor) keeps the file locked: it is named, and
        // read-only is offered.
        if (separate) {
            ErrorMessageBox(IDS_PROJECT_LOCKED_BY_PROGRAM_SEPARATE, MB_ICONINFORMATION, shown,
                            LockingProgramText(holder));
            return false;
        }
        if (ErrorMessageBox(IDS_PROJECT_LOCKED_BY_PROGRAM, MB_YESNO | MB_ICONQUESTION, shown,
                            LockingProgramText(holder)) != IDYES)
            return false;
        return openReadOnly(IDS_PROJECT_LOCKED_BY_PROGRAM_SAVE);
    case ProjectLock::LOCK_HELD_ELSEWHERE:
        break;
    }
    // A holder this system cannot see (another PID namespace, or a copy that has the file
    // open under another name) is told as another copy, without a process that is not it.
    const bool seen = holder.pid != 0;
    // A project kept as separate files is packed on opening, which would write the packed
    // file the other copy has open.
    if (separate) {
        if (seen)
            ErrorMessageBox(IDS_PROJECT_OPEN_ELSEWHERE_SEPARATE, MB_ICONINFORMATION, shown,
                            int(holder.pid), holder.host);
        else
            ErrorMessageBox(IDS_PROJECT_OPEN_ELSEWHERE_SEPARATE_UNSEEN, MB_ICONINFORMATION,
                            shown);
        return false;
    }
    const int answer =
        seen ? ErrorMessageBox(IDS_PROJECT_OPEN_ELSEWHERE, MB_YESNO | MB_ICONQUESTION, shown,
                               int(holder.pid), holder.host)
             : ErrorMessageBox(IDS_PROJECT_OPEN_ELSEWHERE_UNSEEN, MB_YESNO | MB_ICONQUESTION,
                               shown);
    if (answer != IDYES)
        return false;
    return openReadOnly(IDS_PROJECT_READ_ONLY_SAVE);
}

void LumicadeApp::CopyProjectAs(bool protectedCopy, bool fromClose) {
    if (protectedCopy &&
        ErrorMessageBox(IDS_PROTECTED_COPY_ASK, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // A save that finds the project file replaced asks under way: its answer "another name"
    // is this copy.
    const bool copying = m_copyingProject;
    m_copyingProject = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{m_copyingProject, copying};
    // The copy packs the working files: after a failed write they would hold new parts beside
    // old ones, and no copy is made (the save has said which file failed). A project file that
    // could not be written leaves them whole: the copy is the way to keep the changes then.
    bool whole = true;
    if (m_nProjectMode == PROJECT_MODE_ONLINE && !fromClose) {
        if (ErrorMessageBox(IDS_WRITE_BEFORE_COPY_ASK, MB_YESNO | MB_ICONINFORMATION) == IDYES) {
            whole = SaveProject() || m_workingFilesSaved;
        } else {
            // Nothing is saved now: the working files are whole only if the last save wrote
            // them all. Otherwise the user is told why no copy is made.
            ShowModelMessages(ProjectOptions().Save(g_strProjectPath, false));
            whole = m_workingFilesSaved;
            if (!whole)
                ErrorMessageBox(IDS_COPY_AFTER_FAILED_SAVE, MB_ICONERROR);
        }
    } else if (m_bProjectReadOnly) {
        // The copy takes the changes; the project itself is not saved over.
        whole = SaveWorkingCopy();
    } else {
        whole = SaveProject() || m_workingFilesSaved;
    }
    if (!whole)
        return;
    QDir::setCurrent(PathToQString(g_strProjectFolder));
    const std::string title =
        LoadResString(protectedCopy ? IDS_COPY_PROTECTED_TITLE : IDS_COPY_PROJECT_TITLE);
    std::string path;
    if (m_chooseSaveFile) {
        path = m_chooseSaveFile(title);
    } else {
        QFileDialog dialog(
            m_pMainWindow, ToQString(title), PathToQString(g_strProjectFolder),
            FileDialogFilter(
                QStringLiteral("%1 Projects (*.lcm)").arg(ToQString(m_pProductVariant->productName)),
                "*.lcm"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("lcm");
        // Whether a file is replaced is asked below, once the copy is known to be allowed there.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = PathFromQString(dialog.selectedFiles().front());
    }
    path = PathFromQString(PathToQString(path).trimmed());
    // A copy that is refused there (over the project open read-only or open in another copy,
    // a protected copy over the project's own file, a file that cannot be written) is refused
    // before anything is asked. The destination's lock is held from that look until the copy
    // is in place, so that no other copy opens it in between and saves over the copy later.
    ProjectLock destinationLock;
    if (!path.empty() && !SameProjectPath(path, g_strProjectPath) &&
        !TellCopyRefused(path, protectedCopy, destinationLock) &&
        (!FileExists(path) ||
         ErrorMessageBox(IDS_REPLACE_FILE_ASK, MB_YESNO | MB_ICONWARNING, PathToText(path)) ==
             IDYES))
        WriteProjectCopy(path, protectedCopy);
    QDir::setCurrent(PathToQString(g_strProjectFolder));
}

bool LumicadeApp::TellCopyRefused(const std::string& destination, bool protectedCopy,
                                  ProjectLock& destinationLock) {
    const std::string shown = PathToText(destination);
    const bool ownFile = SameProjectPath(destination, UserProjectFile());
    if (m_bProjectReadOnly && ownFile) {
        ErrorMessageBox(unsigned(m_readOnlySaveMessage), MB_ICONINFORMATION, shown);
        return true;
    }
    // The user's own project would become one that can never be edited again.
    if (ContainsNoCase(destination, ".lcm") && protectedCopy &&
        SameProjectPath(destination, m_strSingleFilePath)) {
        ErrorMessageBox(IDS_PROTECTED_COPY_OWN_FILE, MB_ICONERROR, shown);
        return true;
    }
    if (const int error = SaveRefusal(destination)) {
        ReportFileError(destination, error);
        return true;
    }
    if (ownFile)
        return false; // its lock is this copy's own
    // Another name of the project's own file (a hard link): the copy would be the project.
    if (m_projectLock.IsHeldFile(destination)) {
        ErrorMessageBox(IDS_COPY_DESTINATION_SAME_FILE, MB_ICONINFORMATION, shown);
        return true;
    }
    // The copy that has it open would save over the copy made here.
    ProjectLock::Holder holder;
    switch (destinationLock.Take(destination, &holder)) {
    case ProjectLock::LOCK_HELD_BY_PROGRAM:
        ErrorMessageBox(IDS_COPY_DESTINATION_LOCKED_BY_PROGRAM, MB_ICONINFORMATION, shown,
                        LockingProgramText(holder));
        return true;
    case ProjectLock::LOCK_HELD_ELSEWHERE:
        if (holder.pid != 0)
            ErrorMessageBox(IDS_COPY_DESTINATION_OPEN_ELSEWHERE, MB_ICONINFORMATION, shown,
                            int(holder.pid), holder.host);
        else
            ErrorMessageBox(IDS_COPY_DESTINATION_OPEN_ELSEWHERE_UNSEEN, MB_ICONINFORMATION,
                            shown);
        return true;
    case ProjectLock::LOCK_BEING_TAKEN:
        ErrorMessageBox(IDS_COPY_DESTINATION_BEING_OPENED, MB_ICONINFORMATION, shown);
        return true;
    case ProjectLock::LOCK_UNREADABLE:
        ErrorMessageBox(IDS_COPY_DESTINATION_LOCK_UNREADABLE, MB_ICONINFORMATION, shown,
                        PathToText(ProjectLock::LockPath(destination)),
                        FileErrorReason(holder.error));
        return true;
    default:
        // Held here until the copy is in place; or a lock that nobody can take (something
        // that is no lock at the lock path, a stale lock that cannot be removed).
        return false;
    }
}

bool LumicadeApp::CopyProjectTo(const std::string& destination, bool protectedCopy) {
    ProjectLock destinationLock;
    if (TellCopyRefused(destination, protectedCopy, destinationLock))
        return false;
    return WriteProjectCopy(destination, protectedCopy);
}

bool LumicadeApp::WriteProjectCopy(const std::string& destination, bool protectedCopy) {
    if (ContainsNoCase(destination, ".lcm")) {
        // Over the project's own file the copy is a save of it.
        if (!MayReplaceProjectFile(destination))
            return false;
        const std::string saved = m_strSingleFilePath;
        bool ok = true;
        if (protectedCopy)
            ok = SaveAttributesAs(g_strProjectPath);
        m_strSingleFilePath = destination;
        // The destination is a packed project whatever form the open project has (an ON-LINE
        // project is kept as separate files): it is packed, or nothing would be copied.
        if (ok)
            ok = PackProject(destination);
        m_strSingleFilePath = saved;
        // The working attributes file goes back to its unprotected record at once.
        if (protectedCopy)
            SaveAttributes(false);
        return ok;
    }
    bool ok = CopyProjectFile(g_strProjectPath, destination);
    if (ok && protectedCopy)
        ok = SaveAttributesAs(destination);
    for (int kind : {PFK_MTD, PFK_ATR, PFK_ATS, PFK_MAD, PFK_MMD, PFK_MPO}) {
        const std::string from = GetProjectFilePath(g_strProjectPath, kind);
        if (kind == PFK_ATS && !FileExists(from))
            continue;
        ok = CopyProjectFile(from, GetProjectFilePath(destination, kind)) && ok;
    }
    return ok;
}

void LumicadeApp::TransferToMarquee() {
    // A read-only project goes to the marquee as it is edited; its own file is left alone.
    if ((m_bProjectReadOnly ? SaveWorkingCopy() : SaveProject()) && m_transferDialog)
        m_transferDialog();
}

bool LumicadeApp::LoadOrCreateProject(bool tagsLoaded) {
    WaitCursor wait;
    TagDatabase tags(m_project.Tags());
    if (FileExists(g_strProjectPath)) {
        std::string bytes;
        if (!ReadWholeFile(g_strProjectPath, bytes)) {
            ReportFileError(g_strProjectPath, errno);
            return false;
        }
        // A damaged record keeps the defaults for what it cannot give.
        m_project.Attributes().SetDefaults();
        ShowModelMessages(m_project.Attributes().ReadFile(g_strProjectPath));
        g_bProjectOpen = 1;
        bool optionCardOk = true;
        ModelResult linqetReport;
        if (SelectedPlcs().HasOptionCardPlc())
            optionCardOk = TagAddressCheck().InitializeOptionCardFromProject(true, linqetReport);
        else if (m_linkSettings.mode == COMM_MODE_ETHERNET_CARD)
            optionCardOk = TagAddressCheck().InitializeOptionCardFromProject(false, linqetReport);
        ShowModelMessages(linqetReport);
        if (!optionCardOk)
            ErrorMessageBox(IDS_LINQET_INIT_FAILED, MB_ICONINFORMATION);
        if (!tagsLoaded)
            LoadProjectTagDatabaseWithProgress(m_project.Tags(), m_pMainWindow);
        LoadMessageLists();
        ClearTagUsage(m_project.Tags());
        ShowModelMessages(m_project.Attributes().AddTagUses(m_project.Tags()));
        ShowModelMessages(m_project.RelinkMessageTags());
        tags.CountExpressionTagUses(false);
        return true;
    }

    if (!WriteFileAtomic(g_strProjectPath, std::string_view())) {
        return false;
    }
    m_project.Attributes().SetDefaults();
    if (const PlcDetails* plc1 = SelectedPlcs().GetPlc(1);
        plc1 && g_Panel.IsOptionCardDriverPLC(plc1->GetMfgCode(), plc1->GetModelCode())) {
        m_project.Attributes().m_byPlc1Port = 0; // not used
        m_project.Attributes().m_byPlc2Port = 2; // PLC port
    }
    ShowModelMessages(m_project.Attributes().WriteFile(g_strProjectPath));
    // A new project's tag file is its own, whatever file of that name was held before.
    TagFile::ReleaseHeldProjectTagFile();
    SaveProject();
    g_bProjectOpen = 1;
    if (m_linkSettings.mode == COMM_MODE_ETHERNET_CARD && !SelectedPlcs().HasThinkNDoPlc()) {
        ModelResult linqetReport;
        const bool optionCardOk = TagAddressCheck().InitializeOptionCardFromProject(false, linqetReport);
        ShowModelMessages(linqetReport);
        if (!optionCardOk)
            ErrorMessageBox(IDS_LINQET_INIT_FAILED_M17, MB_ICONINFORMATION);
    }
    return true;
}

bool LumicadeApp::RunStartDialog() {
    if (g_bProjectOpen && !CloseProject())
        return false;
    StartDialogResult choice;
    choice.m_nMode = PROJECT_MODE_NONE;
    if (m_startDialog)
        m_startDialog(choice);
    if (choice.m_nMode == PROJECT_MODE_NONE)
        return false;
    const bool ok = OpenStartChoice(choice);
    UpdateWindowTitle();
    return ok;
}

bool LumicadeApp::ConvertSeparateFiles(StartDialogResult& c) {
    if (m_strSingleFilePath.empty() || !ContainsNoCase(m_strSingleFilePath, ".lcm"))
        m_strSingleFilePath = fs::path(c.m_strPath).replace_extension(".lcm").string();
    const bool existedBefore = FileExists(m_strSingleFilePath);
    auto dropPacked = [&] {
        std::error_code ec;
        if (!existedBefore)
            fs::remove(m_strSingleFilePath, ec);
    };
    if (!m_singleFile.pack(c.m_strPath, m_strSingleFilePath)) {
        ErrorMessageBox(IDS_CONVERSION_NOT_VERIFIED, MB_ICONERROR, PathToText(m_strSingleFilePath));
        dropPacked();
        return false;
    }
    m_projectLock.Follow(m_strSingleFilePath);
    if (!m_singleFile.unpack(m_strSingleFilePath, c.m_strWorkPath)) {
        dropPacked();
        return false;
    }
    // The packed file must give back every file of the project before any original goes.
    for (int kind : {-1, int(PFK_MTD), int(PFK_MAD), int(PFK_MMD), int(PFK_GRP), int(PFK_MPO),
                     int(PFK_ATR), int(PFK_ATS)}) {
        const std::string original = kind < 0 ? c.m_strPath : GetProjectFilePath(c.m_strPath, kind);
        const std::string copy =
            kind < 0 ? c.m_strWorkPath : GetProjectFilePath(c.m_strWorkPath, kind);
        if (!FileExists(original))
            continue;
        std::string a, b;
        if (!ReadWholeFile(original, a) || !ReadWholeFile(copy, b) || a != b) {
            ErrorMessageBox(IDS_CONVERSION_NOT_VERIFIED, MB_ICONERROR, PathToText(m_strSingleFilePath));
            m_singleFile.removeWorkingFiles(c.m_strWorkPath);
            dropPacked();
            return false;
        }
    }
    if (ReportModelResult(BackupProjectToZip(c.m_strPath, c.m_strWorkName)))
        m_singleFile.removeWorkingFiles(c.m_strPath);
    else
        ErrorMessageBox(IDS_BACKUP_KEEPS_FILES, MB_ICONINFORMATION);
    c.m_strChosenFolder = c.m_strWorkFolder;
    c.m_strChosenName = c.m_strWorkName;
    c.m_strChosenPath = c.m_strWorkPath;
    return true;
}

bool LumicadeApp::CarryOverPlcs(const StartDialogResult& c) {
    // From the load of the tags to their conversion, only the conversion changes them.
    TagsAsReadScope tagsAsRead;
    PlcDetailsList& set = SelectedPlcs();
    // The set holds the PLCs now selected; the project's own are those it was loaded with.
    const bool changed = set.IsPlcSelectionChanged(c.m_strPlc1Name, c.m_strPlc2Name);
    const std::string savedPath = g_strProjectPath;
    g_strProjectPath = c.m_strChosenPath;
    RecoverPlcCarryOver(g_strProjectPath);

    // With changed PLCs the tags are read with the project's own PLCs; their working copies
    // stand in for the attributes files meanwhile.
    const std::string name1 = changed ? c.m_strPlc1Name : c.m_strPlc1Selected;
    const std::string name2 = changed ? c.m_strPlc2Name : c.m_strPlc2Selected;
    bool renamed[2] = {false, false};
    if (changed) {
        const std::pair<int, int> kinds[2] = {{PFK_ATR, PFK_ATR_WORK}, {PFK_ATS, PFK_ATS_WORK}};
        for (int i = 0; i < 2; ++i) {
            const std::string attr = GetProjectFilePath(g_strProjectPath, kinds[i].first);
            const std::string work = GetProjectFilePath(g_strProjectPath, kinds[i].second);
            if (!FileExists(attr) || !FileExists(work))
                continue;
            if (!RenameChecked(attr, attr + "1"))
                continue;
            if (!RenameChecked(work, attr)) {
                RenameChecked(attr + "1", attr);
                continue;
            }
            renamed[i] = true;
        }
    }
    auto restore = [&] {
        const std::pair<int, int> kinds[2] = {{PFK_ATR, PFK_ATR_WORK}, {PFK_ATS, PFK_ATS_WORK}};
        for (int i = 0; i < 2; ++i) {
            if (!renamed[i])
                continue;
            const std::string attr = GetProjectFilePath(g_strProjectPath, kinds[i].first);
            const std::string work = GetProjectFilePath(g_strProjectPath, kinds[i].second);
            // The working copy goes back under its own name: it holds the new PLC's settings.
            if (RenameChecked(attr, work))
                RenameChecked(attr + "1", attr);
        }
    };

    uint8_t codes[4] = {};
    for (int i = 0; i < 2; ++i) {
        const std::string& name = i == 0 ? name1 : name2;
        HMODULE module = nullptr;
        PLC_DETAILS details{};
        if (!name.empty() &&
            ReportModelResult(PlcDetailsList::LoadPlcByName(name, &module, &details))) {
            codes[2 * i] = details.mfgCode;
            codes[2 * i + 1] = details.modelCode;
        }
        FreePluginLibrary(module);
    }
    auto list = std::make_unique<PlcDetailsList>();
    if (!ReportModelResult(list->LoadPlcs(codes[0], codes[1], codes[2], codes[3]))) {
        restore();
        g_strProjectPath = savedPath;
        return false;
    }
    ShowModelMessages(list->InitializeAttributes(g_strProjectPath));
    SetAppPlcSet(list.get());
    const bool tagsOk = LoadProjectTagDatabaseWithProgress(m_project.Tags(), m_pMainWindow);
    SetAppPlcSet(m_pPlcDetailsList.get());
    restore();
    list.reset();
    g_strProjectPath = savedPath;
    if (!tagsOk) {
        DeleteAllTags(m_project.Tags());
        return false;
    }
    const bool modifiedBefore = m_project.Changes().TagsModified();
    if (m_convertTagAddresses &&
        !m_convertTagAddresses(c.m_strChosenPath, c.m_strPlc1Name, c.m_strPlc2Name))
        return false;
    // With the project's own PLCs, and no tag changed by the conversion, the tags are those a
    // load would give now.
    m_tagsLoadedByCarryOver = !changed && !modifiedBefore && !m_project.Changes().TagsModified();
    return true;
}

bool LumicadeApp::OpenStartChoice(const StartDialogResult& choice) {
    ReleaseProjectLock();
    // The user's project file is locked while it is open here (an ON-LINE project is read from
    // the marquee and has none).
    if (choice.m_nMode == PROJECT_MODE_OFFLINE && !LockChosenProject(choice)) {
        ReleaseProjectLock();
        if (m_bSingleFileMode && !choice.m_strWorkPath.empty() &&
            choice.m_strWorkPath != choice.m_strPath)
            m_singleFile.removeWorkingFiles(choice.m_strWorkPath);
        return false;
    }
    const bool opened = OpenLockedChoice(choice);
    if (!opened)
        ReleaseProjectLock();
    return opened;
}

bool LumicadeApp::OpenLockedChoice(const StartDialogResult& choice) {
    TagStoreKeep keepTagChunks; // the carry-over's tags are freed and the project's loaded again
    m_tagsLoadedByCarryOver = false;
    StartDialogResult c = choice;
    PlcDetailsList& set = SelectedPlcs();
    if (c.m_nProjectState != PROJECT_CHOICE_NEW) {
        // An existing project whose file is gone is not opened (nor made anew in its place).
        if (!FileExists(c.m_strChosenPath)) {
            ErrorMessageBox(IDS_COPY_FILE_NOT_FOUND, MB_ICONERROR, PathToText(c.m_strChosenPath));
            return false;
        }
        ShowModelMessages(set.InitializeAttributes(c.m_strChosenPath));
        m_nProjectMode = c.m_nMode;
        m_project.Attributes().SetDefaults();
        ShowModelMessages(m_project.Attributes().ReadFile(c.m_strChosenPath));
        if (m_project.Attributes().IsOldFormat()) {
            const int answer =
                ErrorMessageBox(IDS_OLDER_PROJECT_CONVERT, MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDCANCEL)
                return false;
            if (answer == IDYES)
                ShowModelMessages(BackupProjectToZip(c.m_strChosenPath, c.m_strChosenName));
        }
        if (ContainsNoCase(c.m_strChosenName, ".grq") && m_bSingleFileMode &&
            !ConvertSeparateFiles(c))
            return false;
        const bool carryOver =
            set.IsEthernetPlc(1) || set.IsEthernetPlc(2) || set.IsControlLogixPlc(1) ||
            set.IsControlLogixPlc(2) ||
            set.IsPlcSelectionChanged(c.m_strPlc1Name, c.m_strPlc2Name) ||
            (c.m_bHadPlc2 && set.GetCount() == 1);
        if (carryOver && !CarryOverPlcs(c))
            return false;
    } else {
        ShowModelMessages(set.InitializeAttributes(c.m_strChosenPath));
    }

    m_nProjectMode = c.m_nMode;
    WaitCursor wait;
    // Tags the carry-over loaded as a load would give them are kept, not loaded again.
    const bool keepTags = std::exchange(m_tagsLoadedByCarryOver, false);
    switch (c.m_nMode) {
    case PROJECT_MODE_OFFLINE: {
        g_strProjectPath = c.m_strChosenPath;
        {
            auto settings = OpenSettings();
            ChangedSettings(*settings).setValue(
                SettingsKeys::kLastProject,
                PathToQString(fs::path(m_strSingleFilePath).filename().string()));
        }
        if (!keepTags)
            DeleteAllTags(m_project.Tags());
        if (!LoadOrCreateProject(keepTags)) {
            g_strProjectPath.clear();
            return false;
        }
        std::string report;
        if (set.IsThinkNDoPlc(1) && !c.m_strMapFile1.empty())
            ShowModelMessages(TagFile(m_project.Tags()).ImportMapFile(c.m_strMapFile1, 1, &report));
        if (set.GetCount() == 2 && set.IsThinkNDoPlc(2) && !c.m_strMapFile2.empty())
            ShowModelMessages(TagFile(m_project.Tags()).ImportMapFile(c.m_strMapFile2, 2, &report));
        if (m_project.MarqueeGroups().empty()) {
            MarqueeComGroup master;
            master.id = 1;
            master.name = "Master";
            m_project.MarqueeGroups().push_back(master);
        }
        m_project.Attributes().m_wStatusMarqueeId = 1;
        RefreshViews(false);
        return true;
    }
    case PROJECT_MODE_READ_OFFLINE:
        return true;
    case PROJECT_MODE_ONLINE:
        g_strProjectPath = c.m_strChosenPath;
        if (!keepTags)
            DeleteAllTags(m_project.Tags());
        if (!LoadOrCreateProject(keepTags)) {
            g_strProjectPath.clear();
            return false;
        }
        return true;
    default:
        return false;
    }
}
