#include "ShellFixture.h"

#include "Codepage.h"
#include "ProjectLock.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QSysInfo>

#include <sys/wait.h>
#include <unistd.h>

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

class StaleLockTest : public ShellTest {
protected:
    // A packed project with message 1, saved and closed.
    std::string MakeProject(const std::string& lcm) {
        EXPECT_TRUE(Open(lcm));
        theApp.Project().Messages().Add(TestMessage(1));
        EXPECT_TRUE(theApp.SaveProject());
        ScriptedPrompter quiet;
        EXPECT_TRUE(theApp.CloseProject());
        return lcm;
    }
};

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
    } stale[] = {
        {"empty (ended between making and writing it)", [&] { WriteText(lockFile, ""); }},
        {"damaged", [&] { WriteText(lockFile, "\x01\x02zz\n\n"); }},
        {"no process id", [&] { WriteText(lockFile, "x\n" + app + "\n" + Host() + "\n"); }},
        {"a folder", [&] { fs::create_directory(lockFile); }},
        {"a process that has ended",
         [&] {
             WriteText(lockFile, std::to_string(EndedProcess()) + "\n" + app + "\n" + Host() + "\n");
         }},
        {"this process's own id (reused after a restart)",
         [&] { WriteText(lockFile, std::to_string(getpid()) + "\n" + app + "\n" + Host() + "\n"); }},
    };
    for (const auto& row : stale) {
        SCOPED_TRACE(row.name);
        fs::remove_all(lockFile); // what a row before may have left
        row.leave();
        ProjectLock lock;
        ProjectLock::Holder holder;
        EXPECT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_TAKEN);
        qint64 pid = 0;
        QString host, program;
        EXPECT_TRUE(QLockFile(PathToQString(lockFile)).getLockInfo(&pid, &host, &program));
        EXPECT_EQ(pid, getpid()) << "the lock names this process now";
        lock.Release();
        EXPECT_FALSE(fs::exists(lockFile));

        row.leave();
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
    WriteText(lockFile, std::to_string(getpid()) + "\n" + app + "\nsome-other-host\n");
    ProjectLock lock, second;
    ProjectLock::Holder holder;
    EXPECT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
    EXPECT_EQ(holder.pid, getpid());
    EXPECT_EQ(holder.host, "some-other-host");
    fs::remove(lockFile);
    ASSERT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_TAKEN);
    EXPECT_EQ(second.Take(lcm, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
    EXPECT_EQ(holder.pid, getpid());
    EXPECT_TRUE(fs::exists(lockFile)) << "the holder keeps its lock";
}
