// Where the project open in a copy of the program goes while it is open, as other processes
// move it: its folder renamed or moved (with or without a link put at its old name), its very
// bytes put back by a sync tool's rename. And the lock's own edges: copies that reach one lock
// file through views whose file locks do not meet, a close that cannot remove its lock file,
// the file read again only where it changed, and file times kept to whole seconds.
#include "ShellFixture.h"
#include "TestSupport.h"

#include "FormattedStrings.h"
#include "LockHolderProcess.h"
#include "LockTestSupport.h"
#include "ProjectLock.h"
#include "ShellStrings.h"
#include "StringTable.h"

#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace fs = std::filesystem;

namespace {

using ProjectLockPlaceTest = ShellTest;

// The lock files anywhere under `folder`.
std::vector<std::string> LockFilesUnder(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".lock")
            found.push_back(entry.path().string());
    return found;
}

// Runs a shell command line as a process of its own (as a user, or a sync tool, would).
void RunShell(const std::string& command) {
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromStdString(command)});
    ASSERT_TRUE(shell.waitForFinished(20000));
    ASSERT_EQ(shell.exitCode(), 0) << command;
}

// Whether some open file holds a lock on the project file's lock byte, as this process sees it.
bool FileLocked(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = off_t(1) << 62;
    probe.l_len = 1;
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

} // namespace

// The folder of a project that another process holds is renamed, moved, or renamed with a link
// put at its old name. The holder tells where the project is now (or, where its path still
// leads to the file, that nothing changed, and saves there); the lock file went with the folder
// and still keeps a third copy out; letting go removes it where it is.
TEST_F(ProjectLockPlaceTest, AHolderFollowsItsFolderWhereverItWent) {
    const std::string folder = m_root + "proj";
    const std::string lcm = folder + "/P.lcm";
    const struct {
        const char* what;
        const char* command; // run in m_root
        std::string place;   // where the project is then, from m_root
        bool told;           // told as moved (else nothing changed)
    } rows[] = {
        {"renamed", "mv proj proj2", "proj2", true},
        {"moved into another folder", "mkdir archive && mv proj archive/proj", "archive/proj", true},
        {"renamed, a link to it put at its old name", "mv proj proj.real && ln -s proj.real proj",
         "proj.real", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const char* left : {"proj", "proj2", "archive", "proj.real"})
            fs::remove_all(m_root + left);
        fs::create_directory(folder);
        WriteText(lcm, "project bytes");
        LockHolderProcess holder(lcm, LockHolderProcess::PROJECT);
        ASSERT_TRUE(holder.Holds()) << holder.Answer();
        RunShell("cd '" + m_root + "' && " + row.command);
        const std::string place = fs::canonical(m_root + row.place).string() + "/P.lcm";
        if (row.told) {
            EXPECT_EQ(holder.Check(),
                      "checked " + std::to_string(int(ProjectLock::FOLDER_MOVED)) + " " + place);
        } else {
            EXPECT_EQ(holder.Check(), "checked " + std::to_string(int(ProjectLock::UNCHANGED)));
            EXPECT_TRUE(holder.Save());
            EXPECT_EQ(FileText(place).rfind("saved by ", 0), 0u) << "saved where it is";
        }
        EXPECT_TRUE(fs::exists(place + ".lock"));
        ProjectLock third;
        ProjectLock::Holder seen;
        EXPECT_EQ(third.Take(place, &seen), ProjectLock::LOCK_HELD_ELSEWHERE);
        EXPECT_EQ(seen.pid, holder.Pid());
        holder.Release();
        EXPECT_EQ(LockFilesUnder(m_root), std::vector<std::string>{}) << "a lock file left";
    }
}

// The folder of the open project renamed while it is open: the save says so, and where the
// project is now. Yes saves it there and keeps it open for writing; No saves it under another
// name and keeps it open read-only; Cancel saves nothing. Renamed with a link put at its old
// name, it is saved there without a question. Closing leaves no lock file anywhere.
TEST_F(ProjectLockPlaceTest, ASaveAfterTheFolderWasRenamedTellsWhereTheProjectIsNow) {
    const std::string lcm = m_root + "proj/P.lcm";
    const std::string elsewhere = m_root + "Elsewhere.lcm";
    const std::string moved = m_root + "proj2/P.lcm";
    theApp.SetSaveFileChooser([&](const std::string&) { return elsewhere; });
    const struct {
        const char* what;
        bool link;  // a link to the renamed folder put at its old name
        int answer; // to the question, where one is asked
    } rows[] = {
        {"renamed, answered Yes", false, IDYES},
        {"renamed, answered No", false, IDNO},
        {"renamed, answered Cancel", false, IDCANCEL},
        {"renamed, a link put at its old name", true, IDCANCEL},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const char* left : {"proj", "proj2", "Elsewhere.lcm"})
            fs::remove_all(m_root + left);
        fs::create_directory(m_root + "proj");
        MakeProject(lcm);
        {
            ScriptedPrompter opening;
            ASSERT_TRUE(Open(lcm));
        }
        theApp.Project().Messages().Add(TestMessage(2));
        theApp.Project().Changes().SetMessagesModified();
        fs::rename(m_root + "proj", m_root + "proj2");
        if (row.link)
            fs::create_directory_symlink(m_root + "proj2", m_root + "proj");
        const std::string before = FileText(moved);
        ScriptedPrompter prompts;
        prompts.Answer(row.answer);
        const bool saved = theApp.SaveProject();
        const bool savedThere = row.link || row.answer == IDYES;
        EXPECT_EQ(saved, savedThere);
        if (row.link) {
            EXPECT_TRUE(prompts.Texts().empty());
        } else {
            ASSERT_FALSE(prompts.Texts().empty());
            EXPECT_EQ(prompts.Texts().front(),
                      LoadFormattedString(IDS_PROJECT_FOLDER_MOVED_ASK, lcm,
                                          fs::canonical(moved).string()));
        }
        EXPECT_EQ(FileText(moved) != before, savedThere) << "saved where the project is now";
        EXPECT_EQ(fs::exists(elsewhere), row.answer == IDNO && !row.link);
        EXPECT_EQ(theApp.IsProjectReadOnly(), row.answer == IDNO && !row.link);
        if (savedThere) {
            // Saved again, it is asked nothing more.
            theApp.Project().Messages().Add(TestMessage(3));
            theApp.Project().Changes().SetMessagesModified();
            prompts.Clear();
            EXPECT_TRUE(theApp.SaveProject());
            EXPECT_TRUE(prompts.Texts().empty());
        }
        ScriptedPrompter closing;
        closing.Answers({IDNO, IDNO});
        EXPECT_TRUE(theApp.CloseProject());
        EXPECT_EQ(LockFilesUnder(m_root), std::vector<std::string>{}) << "a lock file left";
        fs::remove(m_root + "proj");
    }
}

// A sync tool puts bytes back in the project's place by a temporary renamed over it (`cp`,
// then `mv`), while another process holds the project: the project's very bytes are taken as
// its own file, and locked; other bytes are told as another file, and not locked.
TEST_F(ProjectLockPlaceTest, ItsVeryBytesPutBackByARenameAreTakenAsItsOwn) {
    const std::string lcm = m_root + "P.lcm";
    const struct {
        const char* what;
        const char* source; // copied to a temporary beside the project, then renamed over it
        ProjectLock::Change told;
        bool locked;
    } rows[] = {
        {"its very bytes", "P.lcm", ProjectLock::UNCHANGED, true},
        {"other bytes of its size", "other", ProjectLock::FILE_REPLACED, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        WriteText(lcm, "project bytes");
        LockHolderProcess holder(lcm, LockHolderProcess::PROJECT);
        ASSERT_TRUE(holder.Holds()) << holder.Answer();
        ASSERT_TRUE(holder.Save());
        const std::string own = FileText(lcm);
        std::string other = own;
        other.back() ^= 1;
        WriteText(m_root + "other", other);
        RunShell("cd '" + m_root + "' && cp " + row.source + " .sync.tmp && mv .sync.tmp P.lcm");
        EXPECT_EQ(holder.Check(), "checked " + std::to_string(int(row.told)));
        EXPECT_EQ(FileLocked(lcm), row.locked) << "the file in its place locked by its holder";
        holder.Release();
    }
}

// A copy that closes the project where its lock file cannot be removed (its folder made
// read-only meanwhile) leaves a lock that names nobody: the next copy takes it without telling
// that a copy ended without closing the project.
TEST_F(ProjectLockPlaceTest, ALockThatCouldNotBeRemovedAtCloseIsNotToldAsLeftOpen) {
    const std::string folder = m_root + "shared";
    fs::create_directory(folder);
    const std::string lcm = MakeProject(folder + "/P.lcm");
    const std::string lockFile = ProjectLock::LockPath(lcm);
    {
        ProjectLock first;
        ProjectLock::Holder holder;
        ASSERT_EQ(first.Take(lcm, &holder), ProjectLock::LOCK_TAKEN);
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        {
            PermissionsApply asAnyUser;
            first.Release();
        }
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    }
    ASSERT_TRUE(fs::exists(lockFile)) << "the folder took no change";
    ScriptedPrompter prompts;
    ASSERT_TRUE(Open(lcm));
    for (const std::string& told : prompts.Texts())
        EXPECT_NE(told, LoadFormattedString(IDS_PROJECT_LEFT_OPEN, lcm));
    EXPECT_FALSE(theApp.IsProjectReadOnly());
}

// The project's bytes pass through the program when it opens and saves the project: the lock
// takes their digest from there, and reads the file again only where its size or times
// changed (a touch), once.
TEST_F(ProjectLockPlaceTest, TheLockReadsTheProjectAgainOnlyWhereItChanged) {
    const std::string lcm = MakeProject(m_root + "P.lcm");
    const int before = ProjectLock::WholeReadsForTests();
    {
        ScriptedPrompter opening;
        ASSERT_TRUE(Open(lcm));
    }
    EXPECT_EQ(ProjectLock::WholeReadsForTests(), before) << "at opening";
    ScriptedPrompter prompts;
    for (uint16_t number : {2, 3}) {
        theApp.Project().Messages().Add(TestMessage(number));
        theApp.Project().Changes().SetMessagesModified();
        ASSERT_TRUE(theApp.SaveProject());
    }
    ASSERT_TRUE(theApp.SaveProject()); // nothing changed: the file is left as it is
    EXPECT_EQ(ProjectLock::WholeReadsForTests(), before) << "at the saves";
    const struct timespec touched[2] = {{2000000, 0}, {2000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, lcm.c_str(), touched, 0), 0);
    theApp.Project().Messages().Add(TestMessage(4));
    theApp.Project().Changes().SetMessagesModified();
    ASSERT_TRUE(theApp.SaveProject());
    EXPECT_EQ(ProjectLock::WholeReadsForTests(), before + 1) << "after a touch";
    EXPECT_TRUE(prompts.Texts().empty());
}

// Where the file system keeps file times to whole seconds, a rewrite of the project's file
// with other bytes of its size within the second the holder noted it leaves its times as they
// were: the check compares the bytes then (never trusting a digest noted for those times), and
// tells the rewrite. The file as it was is unchanged.
TEST_F(ProjectLockPlaceTest, WholeSecondTimesHaveTheBytesCompared) {
    const std::string lcm = m_root + "P.lcm";
    for (const bool rewritten : {false, true}) {
        SCOPED_TRACE(rewritten ? "rewritten" : "as it was");
        // At the start of a second, so that the rewrite falls within the one the holder noted.
        std::this_thread::sleep_until(
            std::chrono::ceil<std::chrono::seconds>(std::chrono::system_clock::now()) +
            std::chrono::milliseconds(5));
        WriteText(lcm, "project bytes");
        SetCoarseFileTimesForTests(true);
        ProjectLock lock;
        ProjectLock::Holder holder;
        ASSERT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_TAKEN);
        if (rewritten) {
            const int fd = ::open(lcm.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, "PROJECT BYTES", 13), 13);
            ::close(fd);
        }
        EXPECT_EQ(lock.Check(), rewritten ? ProjectLock::FILE_REPLACED : ProjectLock::UNCHANGED);
        SetCoarseFileTimesForTests(false);
    }
}

// What the answer of F_OFD_GETLK about the lock in the way tells: another copy's OFD lock
// (no process) and a holder that cannot be seen from here (process 0) are told as another
// copy; only a process seen here is named as another program.
TEST(ProjectFileLockHolder, OnlyAProcessSeenHereIsAnotherProgram) {
    const struct {
        long long answered;
        ProjectLock::Outcome told;
        long long pid;
    } rows[] = {
        {-1, ProjectLock::LOCK_HELD_ELSEWHERE, 0},
        {0, ProjectLock::LOCK_HELD_ELSEWHERE, 0},
        {4321, ProjectLock::LOCK_HELD_BY_PROGRAM, 4321},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("l_pid " + std::to_string(row.answered));
        long long pid = -5;
        EXPECT_EQ(ProjectLock::FileLockHolderForTests(row.answered, &pid), row.told);
        EXPECT_EQ(pid, row.pid);
    }
}
