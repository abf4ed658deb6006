#include "ShellFixture.h"
#include "TestSupport.h"

#include "Codepage.h"
#include "ProjectLock.h"
#include "ShellStrings.h"
#include "StringTable.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QSysInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string Host() { return QSysInfo::machineHostName().toStdString(); }

// The id of a process of this host that has ended.
long long EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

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
        {"a folder", [&] { fs::create_directory(lockFile); }, ProjectLock::LOCK_TAKEN},
        {"a process that has ended",
         [&] {
             WriteText(lockFile, std::to_string(EndedProcess()) + "\n" + app + "\n" + Host() + "\n");
         },
         ProjectLock::LOCK_TAKEN_OVER},
        {"this process's own id (reused after a restart)",
         [&] { WriteText(lockFile, std::to_string(getpid()) + "\n" + app + "\n" + Host() + "\n"); },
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

    // A lock that names no holder yet, made a moment ago, is being written by its holder;
    // a live process elsewhere is not judged from here; this process holds what it holds.
    WriteText(lockFile, "");
    ProjectLock lock, second;
    ProjectLock::Holder holder;
    EXPECT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
    EXPECT_TRUE(fs::exists(lockFile));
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
