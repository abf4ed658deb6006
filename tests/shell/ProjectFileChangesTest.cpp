// What may happen to a project's file and its path while a copy of the program has it open:
// links and folders put in its place, the file rewritten in place, another program's lock on
// it, a file the user may not write. The holder saves only over the file it holds, asks where
// that is no longer what stands there, and never writes through what was put in its place.
#include "ShellFixture.h"
#include "TestSupport.h"

#include "FormattedStrings.h"
#include "LockHolderProcess.h"
#include "LockTestSupport.h"
#include "ProjectLock.h"
#include "ShellStrings.h"
#include "StringTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace fs = std::filesystem;

namespace {

using ProjectFileChangesTest = ShellTest;

// Sets the modification time of `path` to `seconds` after the epoch, and one nanosecond more.
void SetTime(const std::string& path, time_t seconds) {
    const struct timespec times[2] = {{seconds, 1}, {seconds, 1}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Rewrites the file at `path` in place (its inode kept), as `cp` into an existing file does.
void RewriteInPlace(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}

// Another program's plain (process-owned) lock on a file, as lockf takes it, held by a process
// of its own (forked from this one) until the object ends.
class ProgramLock {
public:
    explicit ProgramLock(const std::string& path) {
        int ready[2], end[2];
        if (::pipe(ready) != 0 || ::pipe(end) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(end[1]);
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            const char locked = fd >= 0 && ::lockf(fd, F_TLOCK, 0) == 0 ? 'y' : 'n';
            ::write(ready[1], &locked, 1);
            char byte = 0;
            ::read(end[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(end[0]);
        m_end = end[1];
        char locked = 0;
        m_locked = ::read(ready[0], &locked, 1) == 1 && locked == 'y';
        ::close(ready[0]);
    }
    ~ProgramLock() {
        if (m_child <= 0)
            return;
        ::close(m_end);
        ::waitpid(m_child, nullptr, 0);
    }
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;
    bool Locked() const { return m_locked; }
    pid_t Pid() const { return m_child; }

private:
    pid_t m_child = -1;
    int m_end = -1;
    bool m_locked = false;
};

// The name the system gives this program (as /proc shows it).
std::string ThisProgram() {
    std::string name = FileText("/proc/self/comm");
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

} // namespace

// What the check before a save says after each thing that may happen to the project's file
// or path once the lock is taken: a file is the held one only while its identity, its size
// and modification time (or else its bytes) and its place are the ones this holder last read
// or wrote.
TEST_F(ProjectFileChangesTest, TheCheckBeforeASaveTellsEachChange) {
    const std::string shared = m_root + "shared/";
    const std::string lcm = shared + "P.lcm";
    const std::string original = "project bytes";
    const struct {
        const char* what;
        bool fileAtTake; // a file stood at the path when the lock was taken
        std::function<void()> change;
        ProjectLock::Change told;
    } rows[] = {
        {"nothing", true, [] {}, ProjectLock::UNCHANGED},
        {"nothing, and no file yet", false, [] {}, ProjectLock::UNCHANGED},
        {"a file put where none stood when the lock was taken", false,
         [&] { WriteText(lcm, "another program's file"); }, ProjectLock::FILE_REPLACED},
        {"another file renamed over it", true,
         [&] {
             WriteText(shared + "incoming", "another program's bytes");
             fs::rename(shared + "incoming", lcm);
         },
         ProjectLock::FILE_REPLACED},
        {"its very bytes renamed over it (a sync tool)", true,
         [&] {
             WriteText(shared + "incoming", original);
             fs::rename(shared + "incoming", lcm);
         },
         ProjectLock::UNCHANGED},
        {"a dangling link put in its place", true,
         [&] {
             fs::rename(lcm, m_root + "moved.lcm");
             fs::create_symlink(shared + "nowhere.lcm", lcm);
         },
         ProjectLock::PATH_MOVED},
        {"its folder renamed", true, [&] { fs::rename(shared, m_root + "shared2"); },
         ProjectLock::FOLDER_MOVED},
        {"its folder renamed, and a link to it put at its old name", true,
         [&] {
             fs::rename(shared, m_root + "shared2");
             fs::create_directory_symlink(m_root + "shared2", m_root + "shared");
         },
         ProjectLock::UNCHANGED},
        {"rewritten in place with other bytes of its size, its times put back", true,
         [&] {
             struct stat before {};
             ASSERT_EQ(::stat(lcm.c_str(), &before), 0);
             RewriteInPlace(lcm, "PROJECT BYTES");
             const struct timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, lcm.c_str(), times, 0), 0);
         },
         ProjectLock::FILE_REPLACED},
        {"rewritten in place with other bytes of its size", true,
         [&] { RewriteInPlace(lcm, "PROJECT BYTES"); }, ProjectLock::FILE_REPLACED},
        {"rewritten in place with other bytes, its time set back", true,
         [&] {
             RewriteInPlace(lcm, "other");
             SetTime(lcm, 1000000);
         },
         ProjectLock::FILE_REPLACED},
        {"touched", true, [&] { SetTime(lcm, 2000000); }, ProjectLock::UNCHANGED},
        {"its very bytes copied back into it", true, [&] { RewriteInPlace(lcm, original); },
         ProjectLock::UNCHANGED},
        {"moved away, and a link to it put at its path", true,
         [&] {
             fs::create_directory(m_root + "archive");
             fs::rename(lcm, m_root + "archive/P.lcm");
             fs::create_symlink(m_root + "archive/P.lcm", lcm);
         },
         ProjectLock::PATH_MOVED},
        {"moved away, and a link to the user's notes put at its path", true,
         [&] {
             fs::rename(lcm, m_root + "moved.lcm");
             WriteText(m_root + "notes.txt", "notes");
             fs::create_symlink(m_root + "notes.txt", lcm);
         },
         ProjectLock::PATH_MOVED},
        {"a link put where no file stood", false,
         [&] {
             WriteText(m_root + "notes.txt", "notes");
             fs::create_symlink(m_root + "notes.txt", lcm);
         },
         ProjectLock::PATH_MOVED},
        {"its folder replaced by a link to another folder with a file of its name", true,
         [&] {
             fs::create_directory(m_root + "other");
             WriteText(m_root + "other/P.lcm", original);
             fs::rename(shared, m_root + "shared.old");
             fs::create_directory_symlink(m_root + "other", m_root + "shared");
         },
         ProjectLock::PATH_MOVED},
        {"its folder replaced by another folder with the same file in it", true,
         [&] {
             fs::rename(shared, m_root + "shared.old");
             fs::create_directory(shared);
             fs::copy_file(m_root + "shared.old/P.lcm", lcm);
             fs::copy_file(m_root + "shared.old/P.lcm.lock", lcm + ".lock");
         },
         ProjectLock::PATH_MOVED},
        {"its lock file removed", true, [&] { fs::remove(lcm + ".lock"); },
         ProjectLock::LOCK_LOST},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const char* left : {"shared", "shared.old", "shared2", "other", "archive",
                                 "notes.txt", "moved.lcm"})
            fs::remove_all(m_root + left);
        fs::create_directory(shared);
        if (row.fileAtTake)
            WriteText(lcm, original);
        ProjectLock lock;
        ProjectLock::Holder holder;
        ASSERT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_TAKEN);
        row.change();
        EXPECT_EQ(lock.Check(), row.told);
    }
}

// A link or another folder put in the place of the project's file while it is open: the save
// asks, and writes nothing through it, whatever the answer (No saves nothing now; Yes saves
// the project under another name and leaves it open read-only). Neither the user's file the
// link names nor another copy's project is touched, and that copy keeps its project.
TEST_F(ProjectFileChangesTest, ASaveNeverWritesThroughWhatWasPutInTheProjectsPlace) {
    const std::string shared = m_root + "shared/";
    const std::string lcm = shared + "P.lcm";
    const std::string elsewhere = m_root + "Elsewhere.lcm";
    const std::string notes = m_root + "notes.txt";
    const std::string other = m_root + "X.lcm";
    std::unique_ptr<LockHolderProcess> copyB;
    const struct {
        const char* what;
        std::function<void()> put;
        std::string untouched; // the file the path leads to now
    } rows[] = {
        {"a link to the user's notes",
         [&] {
             fs::rename(lcm, m_root + "moved.lcm");
             fs::create_symlink(notes, lcm);
         },
         notes},
        {"a link to a project another copy holds",
         [&] {
             copyB = std::make_unique<LockHolderProcess>(other, LockHolderProcess::PROJECT);
             ASSERT_TRUE(copyB->Holds());
             fs::rename(lcm, m_root + "moved.lcm");
             fs::create_symlink(other, lcm);
         },
         other},
        {"a link to the project's own file, moved away",
         [&] {
             fs::rename(lcm, m_root + "moved.lcm");
             fs::create_symlink(m_root + "moved.lcm", lcm);
         },
         m_root + "moved.lcm"},
        {"a dangling link",
         [&] {
             fs::rename(lcm, m_root + "moved.lcm");
             fs::create_symlink(m_root + "nowhere.lcm", lcm);
         },
         m_root + "nowhere.lcm"},
        {"a link to another folder in place of its folder",
         [&] {
             fs::rename(shared, m_root + "shared.old");
             fs::create_directory_symlink(m_root + "otherFolder", m_root + "shared");
         },
         m_root + "otherFolder/P.lcm"},
    };
    theApp.SetSaveFileChooser([&](const std::string&) { return elsewhere; });
    for (const auto& row : rows) {
        for (const int answer : {IDNO, IDYES}) {
            SCOPED_TRACE(std::string(row.what) + ", answered " + std::to_string(answer));
            copyB.reset();
            for (const char* left : {"shared", "shared.old", "otherFolder", "moved.lcm",
                                     "Elsewhere.lcm", "X.lcm", "X.lcm.lock", "nowhere.lcm"})
                fs::remove_all(m_root + left);
            fs::create_directories(shared);
            fs::create_directories(m_root + "otherFolder");
            WriteText(notes, "the user's notes");
            MakeProject(other);
            MakeProject(m_root + "otherFolder/P.lcm");
            MakeProject(lcm);
            {
                ScriptedPrompter opening;
                ASSERT_TRUE(Open(lcm));
            }
            theApp.Project().Messages().Add(TestMessage(2));
            theApp.Project().Changes().SetMessagesModified();
            row.put();
            const std::string before = FileText(row.untouched);
            ScriptedPrompter prompts;
            prompts.Answer(answer);
            EXPECT_FALSE(theApp.SaveProject());
            ASSERT_FALSE(prompts.Texts().empty());
            EXPECT_EQ(prompts.Texts().front(), LoadFormattedString(IDS_PROJECT_PATH_MOVED_ASK, lcm));
            EXPECT_EQ(FileText(row.untouched), before) << "written through what was put there";
            EXPECT_EQ(fs::exists(row.untouched), !before.empty());
            EXPECT_EQ(fs::exists(elsewhere), answer == IDYES) << "the copy under another name";
            EXPECT_EQ(theApp.IsProjectReadOnly(), answer == IDYES);
            EXPECT_TRUE(theApp.Project().Changes().Any() || answer == IDYES);
            if (copyB) {
                ProjectLock third;
                ProjectLock::Holder holder;
                EXPECT_EQ(third.Take(other, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
                EXPECT_EQ(holder.pid, copyB->Pid());
            }
            ScriptedPrompter closing;
            closing.Answers({IDNO, IDNO});
            EXPECT_TRUE(theApp.CloseProject());
        }
    }
}

// The project file rewritten in place while open (a backup copied into it): the save asks as
// for a replaced file, and No keeps what was put back. The project's own bytes put back (in
// place, or by a rename), a touch, and the holder's own saves ask nothing.
TEST_F(ProjectFileChangesTest, AFileRewrittenInPlaceIsNotSavedOverWithoutAsking) {
    const std::string lcm = MakeProject(m_root + "P.lcm");
    const std::string backup = m_root + "Backup.lcm";
    fs::copy_file(lcm, m_root + "Same.lcm");
    {
        ASSERT_TRUE(Open(lcm));
        theApp.Project().Messages().Add(TestMessage(3));
        ASSERT_TRUE(theApp.SaveProject());
        ScriptedPrompter quiet;
        ASSERT_TRUE(theApp.CloseProject());
    }
    fs::copy_file(lcm, backup);
    fs::remove(lcm);
    fs::copy_file(m_root + "Same.lcm", lcm);
    const struct {
        const char* what;
        std::function<void()> change;
        bool asked;
    } rows[] = {
        {"a backup copied into it", [&] { RewriteInPlace(lcm, FileText(backup)); }, true},
        {"its own bytes copied back into it", [&] { RewriteInPlace(lcm, FileText(lcm)); }, false},
        {"touched", [&] { SetTime(lcm, 3000000); }, false},
        {"its own bytes put back by a rename (a sync tool)",
         [&] {
             WriteText(m_root + ".sync.tmp", FileText(lcm));
             fs::rename(m_root + ".sync.tmp", lcm);
         },
         false},
        {"nothing (saved twice)", [] {}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        {
            ScriptedPrompter opening;
            ASSERT_TRUE(Open(lcm));
        }
        theApp.Project().Messages().Add(TestMessage(2));
        theApp.Project().Changes().SetMessagesModified();
        row.change();
        const std::string there = FileText(lcm);
        ScriptedPrompter prompts;
        prompts.Answer(IDCANCEL);
        EXPECT_EQ(theApp.SaveProject(), !row.asked);
        if (row.asked) {
            EXPECT_EQ(prompts.Texts(), std::vector<std::string>{LoadFormattedString(
                                           IDS_PROJECT_FILE_REPLACED_ASK, lcm)});
            EXPECT_EQ(FileText(lcm), there) << "what was put back is kept";
        } else {
            EXPECT_TRUE(prompts.Texts().empty());
            theApp.Project().Messages().Add(TestMessage(4));
            theApp.Project().Changes().SetMessagesModified();
            EXPECT_TRUE(theApp.SaveProject()) << "the holder's own save is its own";
            EXPECT_TRUE(prompts.Texts().empty());
        }
        ScriptedPrompter closing;
        closing.Answers({IDNO, IDNO});
        EXPECT_TRUE(theApp.CloseProject());
        fs::remove(lcm);
        fs::copy_file(m_root + "Same.lcm", lcm);
    }
}

// Another program's own lock on the project file (lockf, with no copy of the program running)
// is told by that program's name and process, not as another copy, and read-only is offered:
// Yes opens it read-only, No leaves it closed. Copy Project As refuses it as a destination.
TEST_F(ProjectFileChangesTest, AnotherProgramsLockIsToldByItsName) {
    const std::string lcm = MakeProject(m_root + "P.lcm");
    ProgramLock program(lcm);
    ASSERT_TRUE(program.Locked());
    ProjectLock lock;
    ProjectLock::Holder holder;
    EXPECT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_HELD_BY_PROGRAM);
    EXPECT_EQ(holder.pid, program.Pid());
    EXPECT_EQ(holder.program, ThisProgram());
    EXPECT_FALSE(fs::exists(ProjectLock::LockPath(lcm))) << "no lock file is left";
    const std::string named = LoadFormattedString(IDS_LOCK_HOLDER_PROGRAM, ThisProgram(),
                                                  int(program.Pid()));
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE("answered " + std::to_string(answer));
        ScriptedPrompter prompts;
        prompts.Answer(answer);
        EXPECT_EQ(Open(lcm), answer == IDYES);
        ASSERT_FALSE(prompts.Texts().empty());
        EXPECT_EQ(prompts.Texts().front(),
                  LoadFormattedString(IDS_PROJECT_LOCKED_BY_PROGRAM, lcm, named));
        if (answer == IDYES) {
            EXPECT_TRUE(theApp.IsProjectReadOnly());
            ScriptedPrompter closing;
            closing.Answers({IDNO, IDNO});
            EXPECT_TRUE(theApp.CloseProject());
        }
    }
    // As the destination of a copy.
    ASSERT_TRUE(Open(m_root + "Other.lcm"));
    theApp.SetSaveFileChooser([&](const std::string&) { return lcm; });
    const std::string before = FileText(lcm);
    ScriptedPrompter prompts;
    theApp.CopyProjectAs(false, false);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{LoadFormattedString(
                                   IDS_COPY_DESTINATION_LOCKED_BY_PROGRAM, lcm, named)});
    EXPECT_EQ(FileText(lcm), before);
}

// A project file the user may not write (made read-only, or another user's readable file in a
// folder the user may write) opens read-only, saying why, and takes no lock, so that its owner
// can open it meanwhile. Saving it says so once and leaves the file as it is.
TEST_F(ProjectFileChangesTest, AFileTheUserMayNotWriteOpensReadOnly) {
    const struct {
        const char* what;
        mode_t mode;
        uid_t owner;
    } rows[] = {
        {"the user's own file made read-only", 0444, ::getuid()},
        {"another user's readable file", 0644, kOtherUser},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string lcm = MakeProject(m_root + "P.lcm");
        const std::string packed = FileText(lcm);
        ASSERT_EQ(::chown(lcm.c_str(), row.owner, ::getgid()), 0);
        ASSERT_EQ(::chmod(lcm.c_str(), row.mode), 0);
        {
            PermissionsApply asAnyUser;
            ScriptedPrompter prompts;
            ASSERT_TRUE(Open(lcm));
            ASSERT_FALSE(prompts.Texts().empty());
            EXPECT_EQ(prompts.Texts().front(),
                      LoadFormattedString(IDS_PROJECT_FILE_NOT_WRITABLE, lcm,
                                          FileErrorReason(EACCES)));
            EXPECT_TRUE(theApp.IsProjectReadOnly());
            EXPECT_FALSE(fs::exists(ProjectLock::LockPath(lcm)));
            theApp.Project().Messages().Add(TestMessage(2));
            theApp.Project().Changes().SetMessagesModified();
            prompts.Clear();
            EXPECT_FALSE(theApp.SaveProject());
            EXPECT_EQ(prompts.Texts(), std::vector<std::string>{LoadFormattedString(
                                           IDS_PROJECT_FILE_NOT_WRITABLE_SAVE, lcm)});
            EXPECT_EQ(FileText(lcm), packed);
            ProjectLock owner;
            ProjectLock::Holder holder;
            EXPECT_EQ(owner.Take(lcm, &holder), ProjectLock::LOCK_TAKEN) << "the owner is let in";
            owner.Release();
            ScriptedPrompter closing;
            closing.Answers({IDNO, IDNO});
            EXPECT_TRUE(theApp.CloseProject());
        }
        ASSERT_EQ(::chown(lcm.c_str(), ::getuid(), ::getgid()), 0);
        ASSERT_EQ(::chmod(lcm.c_str(), 0644), 0);
        fs::remove(lcm);
    }
}

// Copy Project As onto another name of the project's own file (a hard link) is told as such,
// not as another copy of the program holding it, and writes nothing.
TEST_F(ProjectFileChangesTest, CopyAsOntoAHardLinkOfItsOwnFileIsToldAsSuch) {
    const std::string lcm = MakeProject(m_root + "P.lcm");
    const std::string hard = m_root + "Hard.lcm";
    {
        ScriptedPrompter opening;
        ASSERT_TRUE(Open(lcm));
    }
    // Saved as it is read, so that the save before the copy leaves the file as it is.
    ASSERT_TRUE(theApp.SaveProject());
    fs::create_hard_link(lcm, hard);
    theApp.SetSaveFileChooser([&](const std::string&) { return hard; });
    const std::string before = FileText(lcm);
    ScriptedPrompter prompts;
    theApp.CopyProjectAs(false, false);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{LoadFormattedString(
                                   IDS_COPY_DESTINATION_SAME_FILE, hard)});
    EXPECT_EQ(FileText(hard), before);
    EXPECT_EQ(fs::hard_link_count(lcm), 2u);
    EXPECT_FALSE(fs::exists(ProjectLock::LockPath(hard)));
}

// A lock left beside a project that was never made (a copy of a project cut short by a kill)
// is taken over without a word when a project of that name is made: there is no file whose
// unsaved changes the user could be told of. One left beside a project that exists is told.
TEST_F(ProjectFileChangesTest, ALockLeftBesideAProjectNeverMadeSaysNothing) {
    const struct {
        const char* what;
        bool exists;
    } rows[] = {{"a project never made", false}, {"a project that exists", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string lcm = m_root + (row.exists ? "Old.lcm" : "New.lcm");
        if (row.exists)
            MakeProject(lcm);
        LockHolderProcess cutShort(ProjectLock::LockPath(lcm));
        ASSERT_TRUE(cutShort.Holds());
        cutShort.Vanish();
        ScriptedPrompter prompts;
        ASSERT_TRUE(Open(lcm));
        const std::vector<std::string> texts = prompts.Texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(),
                             LoadFormattedString(IDS_PROJECT_LEFT_OPEN, lcm)),
                  row.exists ? 1 : 0);
        EXPECT_FALSE(theApp.IsProjectReadOnly());
        EXPECT_TRUE(theApp.CloseProject());
        EXPECT_FALSE(fs::exists(ProjectLock::LockPath(lcm)));
    }
}
