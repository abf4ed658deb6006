#include "ShellFixture.h"
#include "TestSupport.h"

#include "Codepage.h"
#include "ProjectLock.h"
#include "ShellStrings.h"
#include "StringTable.h"
#include "FormattedStrings.h"
#include "LockHolderProcess.h"
#include "LockTestSupport.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QSysInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A folder that takes no new file for the lifetime of the object, whoever the test runs as:
// without write permission, or, for a user whom permissions do not stop, marked immutable.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& folder) : m_folder(folder) {
        ::chmod(folder.c_str(), 0555);
        if (::access(folder.c_str(), W_OK) == 0)
            SetImmutable(true);
    }
    ~ReadOnlyFolder() {
        if (m_immutable)
            SetImmutable(false);
        ::chmod(m_folder.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether a file can be made in the folder after all.
    bool Writable() const {
        const std::string probe = m_folder + "probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }

private:
    void SetImmutable(bool on) {
        const int fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0)
                m_immutable = on;
        }
        ::close(fd);
    }

    std::string m_folder;
    bool m_immutable = false;
};

using StaleLockTest = ShellTest;

} // namespace

// What a copy of the program that ended without letting go may leave as the lock: each is
// taken over, and the project opens for writing without a word of another copy. A lock of a
// process on another host is held.
TEST_F(StaleLockTest, ALockNamingNoLiveHolderIsTakenOver) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    const std::string lockFile = ProjectLock::LockPath(lcm);
    // The program a lock names is this program: a reused id then names a process of it.
    const std::string app = QCoreApplication::applicationFilePath().toStdString();
    const struct {
        const char* name;
        std::function<void()> leave;
        // A lock that names a process that has ended is told as left open by a copy that
        // ended without closing it; one that names nobody is taken without a word.
        ProjectLock::Outcome taken;
    } stale[] = {
        {"empty (ended between making and writing it)", [&] { WriteText(lockFile, ""); }, ProjectLock::LOCK_TAKEN},
        {"damaged", [&] { WriteText(lockFile, "\x01\x02zz\n\n"); }, ProjectLock::LOCK_TAKEN},
        {"no process id", [&] { WriteText(lockFile, "x\n" + app + "\n" + Host() + "\n"); },
         ProjectLock::LOCK_TAKEN},
        {"a process that has ended",
         [&] {
             WriteText(lockFile, std::to_string(EndedProcess()) + "\n" + app + "\n" + Host() + "\n");
         },
         ProjectLock::LOCK_TAKEN_OVER},
        {"this process's own id (reused after a restart)",
         [&] { WriteText(lockFile, std::to_string(getpid()) + "\n" + app + "\n" + Host() + "\n"); },
         ProjectLock::LOCK_TAKEN_OVER},
        // The program's file name, as the program writes it: the name agrees with the process
        // of that id, so only its being this very process tells the lock stale.
        {"this process's own id, naming the program as it names itself",
         [&] {
             WriteText(lockFile, std::to_string(getpid()) + "\n" +
                                     fs::path(app).filename().string() + "\n" + Host() + "\n");
         },
         ProjectLock::LOCK_TAKEN_OVER},
    };
    // What a copy that ended left is older than a moment.
    const auto leave = [&](const auto& row) {
        fs::remove_all(lockFile); // what a row before may have left
        row.leave();
        fs::last_write_time(lockFile, fs::file_time_type::clock::now() - std::chrono::minutes(1));
    };
    for (const auto& row : stale) {
        SCOPED_TRACE(row.name);
        leave(row);
        ProjectLock lock;
        ProjectLock::Holder holder;
        EXPECT_EQ(lock.Take(lcm, &holder), row.taken);
        qint64 pid = 0;
        QString host, program;
        EXPECT_TRUE(QLockFile(PathToQString(lockFile)).getLockInfo(&pid, &host, &program));
        EXPECT_EQ(pid, getpid()) << "the lock names this process now";
        lock.Release();
        EXPECT_FALSE(fs::exists(lockFile));

        leave(row);
        ScriptedPrompter prompts;
        ASSERT_TRUE(Open(lcm));
        for (const std::string& told : prompts.Texts())
            EXPECT_EQ(told.find("another copy"), std::string::npos) << told;
        EXPECT_FALSE(theApp.IsProjectReadOnly());
        theApp.Project().Messages().Add(TestMessage(2));
        EXPECT_TRUE(theApp.SaveProject());
        EXPECT_TRUE(theApp.CloseProject());
        EXPECT_FALSE(fs::exists(lockFile));
    }

    // A live process elsewhere is not judged from here; this process holds what it holds.
    ProjectLock lock, second;
    ProjectLock::Holder holder;
    WriteText(lockFile, std::to_string(getpid()) + "\n" + app + "\nsome-other-host\n");
    EXPECT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
    EXPECT_EQ(holder.pid, getpid());
    EXPECT_EQ(holder.host, "some-other-host");
    fs::remove(lockFile);
    ASSERT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_TAKEN);
    EXPECT_EQ(second.Take(lcm, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
    EXPECT_EQ(holder.pid, getpid());
    EXPECT_TRUE(fs::exists(lockFile)) << "the holder keeps its lock";
}

// A lock that names no holder yet is waited for while it may still be in the making (its
// age is set here, near the end of that time): one that nobody holds is then taken, one its
// maker holds while writing it is told as being opened right now, and one whose maker
// writes it meanwhile names that holder.
TEST_F(StaleLockTest, ALockInTheMakingIsWaitedFor) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    const std::string lockFile = ProjectLock::LockPath(lcm);
    const auto makeNearlyOld = [&] {
        WriteText(lockFile, "");
        fs::last_write_time(lockFile, fs::file_time_type::clock::now() -
                                          ProjectLock::kMakingTime +
                                          std::chrono::milliseconds(200));
    };
    ProjectLock lock;
    ProjectLock::Holder holder;
    makeNearlyOld();
    EXPECT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_TAKEN);
    lock.Release();

    makeNearlyOld();
    const int maker = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(maker, LOCK_EX), 0);
    EXPECT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_BEING_TAKEN);
    EXPECT_EQ(holder.pid, 0);
    ScriptedPrompter prompts;
    EXPECT_FALSE(Open(lcm));
    EXPECT_EQ(prompts.Texts(),
              std::vector<std::string>{LoadFormattedString(IDS_PROJECT_BEING_OPENED, lcm)});
    EXPECT_EQ(g_bProjectOpen, 0);

    // The maker writes its name a moment later: that holder is named.
    makeNearlyOld();
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        WriteText(lockFile, std::to_string(getpid()) + "\nlumicade\n" + Host() + "\n");
    });
    EXPECT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
    writer.join();
    EXPECT_EQ(holder.pid, getpid());
    ::close(maker);
}

// What stands at the lock path and is no lock is never opened in a way that waits (a FIFO),
// never followed (a link, even to an endless file), and never removed (a folder, empty or
// not; a file larger than any lock, whatever its first bytes): the project opens read-only,
// saying what stands there, and a new project is not made there.
TEST_F(StaleLockTest, WhatIsNoLockAtTheLockPathIsToldAndLeftAlone) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    const std::string lockFile = ProjectLock::LockPath(lcm);
    // A file at the lock path that begins with `text`, of `size` bytes, a minute old.
    const auto oldFile = [&](const std::string& text, std::uintmax_t size) {
        WriteText(lockFile, text);
        fs::resize_file(lockFile, size);
        fs::last_write_time(lockFile, fs::file_time_type::clock::now() - std::chrono::minutes(1));
    };
    const struct {
        const char* name;
        std::function<void()> make;
        ProjectLock::Blocker blocker;
        unsigned told;
    } rows[] = {
        {"a link to an endless file", [&] { fs::create_symlink("/dev/zero", lockFile); },
         ProjectLock::BLOCKED_BY_LINK, IDS_LOCK_BLOCKER_LINK},
        {"a link to nowhere", [&] { fs::create_symlink(m_root + "nowhere", lockFile); },
         ProjectLock::BLOCKED_BY_LINK, IDS_LOCK_BLOCKER_LINK},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lockFile.c_str(), 0644), 0); },
         ProjectLock::BLOCKED_BY_FIFO, IDS_LOCK_BLOCKER_FIFO},
        {"a folder with a file in it",
         [&] {
             fs::create_directory(lockFile);
             WriteText(lockFile + "/kept", "x");
         },
         ProjectLock::BLOCKED_BY_FOLDER, IDS_LOCK_BLOCKER_FOLDER},
        {"an empty folder", [&] { fs::create_directory(lockFile); },
         ProjectLock::BLOCKED_BY_FOLDER, IDS_LOCK_BLOCKER_FOLDER},
        // Files of a gigabyte (sparse), a minute old: their first bytes read as a lock that
        // names no holder.
        {"a large file of zeros", [&] { oldFile("", std::uintmax_t(1) << 30); },
         ProjectLock::BLOCKED_BY_LARGE_FILE, IDS_LOCK_BLOCKER_LARGE_FILE},
        {"a large file of text that is no lock",
         [&] { oldFile("notes\nof a user\n", std::uintmax_t(1) << 30); },
         ProjectLock::BLOCKED_BY_LARGE_FILE, IDS_LOCK_BLOCKER_LARGE_FILE},
        {"a file one byte larger than a lock may be",
         [&] { oldFile("", std::uintmax_t(ProjectLock::kMaxLockBytes) + 1); },
         ProjectLock::BLOCKED_BY_LARGE_FILE, IDS_LOCK_BLOCKER_LARGE_FILE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(lockFile);
        row.make();
        const auto kind = fs::symlink_status(lockFile).type();
        ProjectLock lock;
        ProjectLock::Holder holder;
        EXPECT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_BLOCKED);
        EXPECT_EQ(holder.blocker, row.blocker);

        ScriptedPrompter prompts;
        ASSERT_TRUE(Open(lcm));
        ASSERT_FALSE(prompts.Texts().empty());
        EXPECT_EQ(prompts.Texts().front(),
                  LoadFormattedString(IDS_PROJECT_LOCK_BLOCKED, lcm, LoadResString(row.told),
                                      lockFile));
        EXPECT_TRUE(theApp.IsProjectReadOnly());
        theApp.Project().Messages().Add(TestMessage(2));
        theApp.Project().Changes().SetMessagesModified();
        prompts.Clear();
        EXPECT_FALSE(theApp.SaveProject());
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{LoadFormattedString(
                                       IDS_PROJECT_LOCK_BLOCKED_SAVE, lcm)});
        prompts.Answer(IDNO);
        EXPECT_TRUE(theApp.CloseProject());
        EXPECT_EQ(fs::symlink_status(lockFile).type(), kind) << "what stood there is kept";
        if (kind == fs::file_type::regular) {
            EXPECT_GT(fs::file_size(lockFile), std::uintmax_t(ProjectLock::kMaxLockBytes));
        }
    }
    // A file of the largest size a lock may have, of zeros, a minute old, is a stale lock that
    // names no holder (as a file system that read back zeros left it): it is taken over.
    fs::remove_all(lockFile);
    oldFile("", std::uintmax_t(ProjectLock::kMaxLockBytes));
    {
        ProjectLock lock;
        ProjectLock::Holder holder;
        EXPECT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_TAKEN);
    }
    // A new project is not made beside such a thing.
    const std::string fresh = m_root + "Fresh.lcm";
    fs::create_symlink("/dev/zero", ProjectLock::LockPath(fresh));
    ScriptedPrompter prompts;
    EXPECT_FALSE(Open(fresh));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{LoadFormattedString(
                                   IDS_PROJECT_LOCK_BLOCKED_NEW, fresh,
                                   LoadResString(IDS_LOCK_BLOCKER_LINK),
                                   ProjectLock::LockPath(fresh))});
    EXPECT_FALSE(fs::exists(fresh));
}

// The lock belongs to the file a save writes: a project opened through a link to its file, or
// through a link to its folder, is held against the project opened by its own path.
TEST_F(StaleLockTest, AProjectOpenedThroughALinkIsLockedAsTheFileItNames) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    fs::create_symlink(lcm, m_root + "Link.lcm");
    fs::create_directory_symlink(m_root, m_root + "alias");
    ProjectLock viaLink, viaFolder, direct;
    ProjectLock::Holder holder;
    ASSERT_EQ(viaLink.Take(m_root + "Link.lcm", &holder), ProjectLock::LOCK_TAKEN);
    EXPECT_EQ(direct.Take(lcm, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
    EXPECT_EQ(viaFolder.Take(m_root + "alias/Trial.lcm", &holder),
              ProjectLock::LOCK_HELD_ELSEWHERE);
    viaLink.Release();
    ASSERT_EQ(viaFolder.Take(m_root + "alias/Link.lcm", &holder), ProjectLock::LOCK_TAKEN);
    EXPECT_EQ(direct.Take(lcm, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
    EXPECT_TRUE(fs::is_symlink(m_root + "Link.lcm"));
    EXPECT_FALSE(fs::exists(m_root + "Link.lcm.lock"));
}

// A lock is stale only when every sign agrees: its file lock is free and the process it
// names does not run on this system. A file system that keeps a file lock per name (FUSE)
// shows no holder's file lock through another name: a lock naming a live copy of the program
// of this boot is held all the same, and that copy is named. An id that another program has
// now, or a process of an earlier boot, holds nothing: that lock is taken over.
TEST_F(StaleLockTest, ALockIsStaleOnlyWhenItsProcessDoesNotRunEither) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    const std::string lockFile = ProjectLock::LockPath(lcm);
    LockHolderProcess otherCopy(ProjectLock::LockPath(m_root + "Other.lcm"));
    ASSERT_TRUE(otherCopy.Holds());
    const std::string machine = QSysInfo::machineUniqueId().toStdString();
    const std::string named = std::to_string(otherCopy.Pid()) + "\nproject_lock_holder\n" + Host();
    const struct {
        const char* what;
        std::string text;
        ProjectLock::Outcome outcome;
    } rows[] = {
        {"a live copy of this boot", named + "\n" + machine + "\n" +
                                         QSysInfo::bootUniqueId().toStdString() + "\n",
         ProjectLock::LOCK_HELD_ELSEWHERE},
        {"a live copy, in a lock file without ids", named + "\n", ProjectLock::LOCK_HELD_ELSEWHERE},
        {"an id another program has now",
         std::to_string(otherCopy.Pid()) + "\nlumicade\n" + Host() + "\n",
         ProjectLock::LOCK_TAKEN_OVER},
        {"a process of an earlier boot", named + "\n" + machine + "\nan-earlier-boot\n",
         ProjectLock::LOCK_TAKEN_OVER},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        WriteText(lockFile, row.text);
        fs::last_write_time(lockFile, fs::file_time_type::clock::now() - std::chrono::minutes(1));
        ProjectLock lock;
        ProjectLock::Holder holder;
        EXPECT_EQ(lock.Take(lcm, &holder), row.outcome);
        if (row.outcome == ProjectLock::LOCK_HELD_ELSEWHERE) {
            EXPECT_EQ(holder.pid, otherCopy.Pid());
            EXPECT_TRUE(fs::exists(lockFile)) << "another copy's lock is kept";
        }
        lock.Release();
        fs::remove(lockFile);
    }
    EXPECT_TRUE(otherCopy.Holds());
}

// Copies of the program that all find one stale lock at the same moment: in every round
// exactly one holds it afterwards (the one that removed the stale lock, or one that came
// just after), and each other is told who holds it (or that it is being opened). Each round's holder ends without letting go, leaving the next round's stale lock.
TEST_F(StaleLockTest, CopiesStartedTogetherOnAStaleLockLeaveOneHolder) {
    const std::string lcm = m_root + "Trial.lcm";
    WriteText(lcm, "");
    const std::string lockFile = ProjectLock::LockPath(lcm);
    WriteText(lockFile, std::to_string(EndedProcess()) + "\nlumicade\n" + Host() + "\n");
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectOneHolderOfCopiesStartedTogether(
            8,
            [&](int copy, ProjectLock& lock) {
                // A copy that found the stale lock is still at it when another has removed it.
                ProjectLock::SetLookPauseForTests(std::chrono::milliseconds(2 + copy % 3));
                ProjectLock::Holder holder;
                return lock.Take(lcm, &holder);
            },
            true);
    }
}

// A project in a folder that takes no file (so no lock either) opens read-only and says why;
// saving it says so again and leaves the file alone; Copy Project As saves the changes
// elsewhere.
TEST_F(StaleLockTest, AProjectInAFolderThatCannotBeWrittenOpensReadOnly) {
    fs::create_directories(m_root + "ro/");
    const std::string lcm = MakeProject(m_root + "ro/Trial.lcm");
    const std::string packed = FileText(lcm);
    ReadOnlyFolder readOnly(m_root + "ro/");
    ASSERT_FALSE(readOnly.Writable()) << "no way to make a folder read-only here";

    ScriptedPrompter prompts;
    ASSERT_TRUE(Open(lcm));
    // Why comes first; what the open itself tells of the project follows it.
    ASSERT_FALSE(prompts.Texts().empty());
    EXPECT_EQ(prompts.Texts().front(), LoadFormattedString(IDS_PROJECT_FOLDER_READ_ONLY, lcm));
    EXPECT_TRUE(theApp.IsProjectReadOnly());
    EXPECT_NE(theApp.WindowTitle().find("(Read-Only)"), std::string::npos);

    theApp.Project().Messages().Add(TestMessage(2));
    theApp.Project().Changes().SetMessagesModified();
    prompts.Clear();
    EXPECT_FALSE(theApp.SaveProject());
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{
                                   LoadFormattedString(IDS_PROJECT_FOLDER_READ_ONLY_SAVE, lcm)});
    EXPECT_EQ(FileText(lcm), packed);
    EXPECT_TRUE(theApp.Project().Changes().MessagesModified());

    const std::string elsewhere = m_root + "Elsewhere.lcm";
    theApp.SetSaveFileChooser([&](const std::string&) { return elsewhere; });
    prompts.Clear();
    theApp.CopyProjectAs(false, false);
    EXPECT_TRUE(prompts.Texts().empty()) << prompts.Texts().front();
    EXPECT_EQ(FileText(lcm), packed);
    prompts.Answer(IDNO);
    EXPECT_TRUE(theApp.CloseProject());

    ASSERT_TRUE(Open(elsewhere));
    EXPECT_FALSE(theApp.IsProjectReadOnly());
    EXPECT_EQ(theApp.Project().Messages().GetCount(), 2);
}

// Copy Project As refuses a destination it may not replace before asking whether to replace
// it: a project another copy of the program has open (naming that copy), one being opened
// right now, a read-only file, and a file in a folder that takes no change. The destination
// keeps its bytes in each case.
TEST_F(StaleLockTest, CopyAsRefusesADestinationItMayNotReplaceBeforeAsking) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    const std::string held = MakeProject(m_root + "Held.lcm");
    const std::string opening = MakeProject(m_root + "Opening.lcm");
    const std::string readOnlyFile = MakeProject(m_root + "ReadOnly.lcm");
    fs::create_directories(m_root + "ro/");
    const std::string inReadOnlyFolder = MakeProject(m_root + "ro/Other.lcm");
    ::chmod(readOnlyFile.c_str(), 0444);

    LockHolderProcess otherCopy(ProjectLock::LockPath(held));
    ASSERT_TRUE(otherCopy.Holds());
    const std::string openingLock = ProjectLock::LockPath(opening);
    WriteText(openingLock, "");
    const int maker = ::open(openingLock.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(maker, LOCK_EX), 0);
    fs::last_write_time(openingLock, fs::file_time_type::clock::now() - std::chrono::minutes(1));

    ASSERT_TRUE(Open(lcm));
    theApp.Project().Messages().Add(TestMessage(2));
    theApp.Project().Changes().SetMessagesModified();
    std::string next;
    theApp.SetSaveFileChooser([&](const std::string&) { return next; });
    ReadOnlyFolder readOnly(m_root + "ro/");
    ASSERT_FALSE(readOnly.Writable()) << "no way to make a folder read-only here";
    const struct {
        const char* what;
        std::string destination;
        std::string told;
    } cases[] = {
        {"open in another copy", held,
         LoadFormattedString(IDS_COPY_DESTINATION_OPEN_ELSEWHERE, held, int(otherCopy.Pid()),
                             Host())},
        {"being opened by another copy", opening,
         LoadFormattedString(IDS_COPY_DESTINATION_BEING_OPENED, opening)},
        {"a read-only file", readOnlyFile,
         LoadFormattedString(IDS_FILE_ACCESS_ERROR, readOnlyFile, FileErrorReason(EACCES))},
        {"in a folder that takes no change", inReadOnlyFolder,
         LoadFormattedString(IDS_FILE_ACCESS_ERROR, inReadOnlyFolder,
                             FileErrorReason(::access((m_root + "ro/").c_str(), W_OK) == 0
                                                 ? 0
                                                 : errno))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = FileText(c.destination);
        ScriptedPrompter prompts;
        prompts.Answer(IDYES);
        next = c.destination;
        theApp.CopyProjectAs(false, false);
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{c.told});
        EXPECT_EQ(FileText(c.destination), before);
    }
    ::close(maker);
    ::chmod(readOnlyFile.c_str(), 0644);
}
