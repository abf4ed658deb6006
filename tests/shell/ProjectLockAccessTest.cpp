// Locks this copy cannot read, remove or make, holders it cannot see, and how long a lock in
// the making is waited for: each is told for what it is, and nothing is taken that may be
// another copy's.
#include "ShellFixture.h"
#include "TestSupport.h"

#include "FormattedStrings.h"
#include "LockHolderProcess.h"
#include "LockTestSupport.h"
#include "ProjectLock.h"
#include "ShellStrings.h"
#include "StringTable.h"

#include <QSysInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace fs = std::filesystem;

namespace {

using ProjectLockAccessTest = ShellTest;

// The lock file `path`, held (flock) by this process through a descriptor of its own, as
// another process holds its lock.
class HeldHere {
public:
    explicit HeldHere(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        EXPECT_EQ(::flock(m_fd, LOCK_EX), 0);
    }
    ~HeldHere() { ::close(m_fd); }
    HeldHere(const HeldHere&) = delete;
    HeldHere& operator=(const HeldHere&) = delete;

private:
    int m_fd;
};

// A folder on a small file system of its own, filled to the last byte, for the object's
// lifetime (only where this process may mount).
class FullDisk {
public:
    explicit FullDisk(const std::string& folder) : m_folder(folder) {
        fs::create_directories(folder);
        m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0;
    }
    ~FullDisk() {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    bool Mounted() const { return m_mounted; }
    // Fills what is left of the disk.
    void Fill() {
        const int fd = ::open((m_folder + "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }

private:
    std::string m_folder;
    bool m_mounted = false;
};

} // namespace

// A lock file this user may not read (another user's made with umask 077, or one its owner
// made unreadable, held or stale) is told at once, with the reason, and read-only is offered:
// Yes opens the project read-only, No leaves it closed. Copy Project As refuses that
// destination, and a new project is not made there.
TEST_F(ProjectLockAccessTest, ALockThatCannotBeReadIsToldAndReadOnlyOffered) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    const std::string lockFile = ProjectLock::LockPath(lcm);
    const std::string other = MakeProject(m_root + "Other.lcm");
    std::unique_ptr<LockHolderProcess> owner;
    const struct {
        const char* what;
        std::function<void()> make;
    } locks[] = {
        {"another user's, stale",
         [&] {
             WriteText(lockFile, LockText(EndedProcess(), Host()));
             ::chmod(lockFile.c_str(), 0600);
             if (::chown(lockFile.c_str(), kOtherUser, kOtherUser) != 0)
                 ::chmod(lockFile.c_str(), 0); // only root makes a file another user's
         }},
        {"held, made unreadable by its owner",
         [&] {
             owner = std::make_unique<LockHolderProcess>(lockFile);
             ASSERT_TRUE(owner->Holds());
             ::chmod(lockFile.c_str(), 0);
         }},
    };
    const std::string reason = FileErrorReason(EACCES);
    const std::string fresh = m_root + "Fresh.lcm";
    const std::string freshLock = ProjectLock::LockPath(fresh);
    for (const auto& row : locks) {
        SCOPED_TRACE(row.what);
        owner.reset();
        fs::remove(lockFile);
        row.make();
        const std::string lockBytes = FileText(lockFile); // root reads it; a user gets ""
        WriteText(freshLock, LockText(EndedProcess(), Host()));
        ::chmod(freshLock.c_str(), 0);
        {
            PermissionsApply asAnyUser;
            ProjectLock lock;
            ProjectLock::Holder holder;
            EXPECT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_UNREADABLE);
            EXPECT_EQ(holder.error, EACCES);

            const std::string asked =
                LoadFormattedString(IDS_PROJECT_LOCK_UNREADABLE, lockFile, lcm, reason);
            {
                ScriptedPrompter prompts;
                prompts.Answer(IDNO);
                EXPECT_FALSE(Open(lcm));
                EXPECT_EQ(prompts.Texts(), std::vector<std::string>{asked});
                EXPECT_EQ(g_bProjectOpen, 0);
            }
            {
                ScriptedPrompter prompts;
                prompts.Answer(IDYES);
                ASSERT_TRUE(Open(lcm));
                ASSERT_FALSE(prompts.Texts().empty());
                EXPECT_EQ(prompts.Texts().front(), asked);
                EXPECT_TRUE(theApp.IsProjectReadOnly());
                prompts.Clear();
                EXPECT_FALSE(theApp.SaveProject());
                EXPECT_EQ(prompts.Texts(), std::vector<std::string>{LoadFormattedString(
                                               IDS_PROJECT_LOCK_UNREADABLE_SAVE, lcm)});
                EXPECT_TRUE(theApp.CloseProject());
            }
            {
                // Copy Project As from another project onto this one.
                ASSERT_TRUE(Open(other));
                const std::string before = FileText(lcm);
                theApp.SetSaveFileChooser([&](const std::string&) { return lcm; });
                ScriptedPrompter prompts;
                prompts.Answer(IDYES);
                theApp.CopyProjectAs(false, false);
                EXPECT_EQ(prompts.Texts(),
                          std::vector<std::string>{LoadFormattedString(
                              IDS_COPY_DESTINATION_LOCK_UNREADABLE, lcm, lockFile, reason)});
                EXPECT_EQ(FileText(lcm), before);
                EXPECT_TRUE(theApp.CloseProject());
            }
            {
                // A project kept as separate files is edited in its own files: not opened.
                StartDialogResult choice;
                ASSERT_TRUE(PrepareStartChoice(lcm, PlcName("Dogwood"), choice));
                choice.m_strChosenName = "Trial.grq";
                ScriptedPrompter prompts;
                prompts.Answer(IDYES);
                EXPECT_FALSE(theApp.OpenStartChoice(choice));
                EXPECT_EQ(prompts.Texts(),
                          std::vector<std::string>{LoadFormattedString(
                              IDS_PROJECT_LOCK_UNREADABLE_SEPARATE, lcm, lockFile, reason)});
                EXPECT_EQ(g_bProjectOpen, 0);
            }
            {
                // A new project under a name whose lock cannot be read is not made.
                ScriptedPrompter prompts;
                EXPECT_FALSE(Open(fresh));
                EXPECT_EQ(prompts.Texts(),
                          std::vector<std::string>{LoadFormattedString(
                              IDS_PROJECT_LOCK_UNREADABLE_NEW, fresh, freshLock, reason)});
                EXPECT_FALSE(fs::exists(fresh));
            }
        }
        EXPECT_EQ(FileText(lockFile), lockBytes) << "the lock was left as it was";
        fs::remove(freshLock);
    }
}

// Why no lock can be had for a project in a folder that takes files is told as it is: another
// user's stale lock in a folder with the sticky bit (which this user may not remove) is named
// with its reason, a full disk with its own; neither is called a folder that cannot be
// written. The project opens read-only.
TEST_F(ProjectLockAccessTest, WhyTheLockCannotBeMadeIsToldAsItIs) {
    // Another user's shared folder, open to all with the sticky bit, as /tmp is.
    const std::string shared = m_root + "shared/";
    fs::create_directories(shared);
    const std::string lcm = MakeProject(shared + "Trial.lcm");
    const std::string lockFile = ProjectLock::LockPath(lcm);
    WriteText(lockFile, LockText(EndedProcess(), Host()));
    fs::last_write_time(lockFile, fs::file_time_type::clock::now() - std::chrono::minutes(1));
    ASSERT_EQ(::chown(lockFile.c_str(), kOtherUser, kOtherUser), 0) << "needs root";
    ASSERT_EQ(::chown(shared.c_str(), kOtherUser, kOtherUser), 0);
    ::chmod(shared.c_str(), 01777);
    {
        PermissionsApply asAnyUser;
        ProjectLock lock;
        ProjectLock::Holder holder;
        EXPECT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_STALE_KEPT);
        EXPECT_EQ(holder.error, EPERM);
        ScriptedPrompter prompts;
        ASSERT_TRUE(Open(lcm));
        ASSERT_FALSE(prompts.Texts().empty());
        EXPECT_EQ(prompts.Texts().front(),
                  LoadFormattedString(IDS_PROJECT_STALE_LOCK_KEPT, lcm, lockFile,
                                      FileErrorReason(EPERM)));
        EXPECT_TRUE(theApp.IsProjectReadOnly());
        EXPECT_TRUE(theApp.CloseProject());
        EXPECT_TRUE(fs::exists(lockFile));
    }
    ::chown(shared.c_str(), ::getuid(), ::getgid());
    ::chmod(shared.c_str(), 0755);

    // A full disk.
    const std::string small = m_root + "small/";
    FullDisk disk(small);
    if (disk.Mounted()) {
        const std::string onDisk = MakeProject(small + "Trial.lcm");
        disk.Fill();
        ScriptedPrompter prompts;
        ASSERT_TRUE(Open(onDisk));
        ASSERT_FALSE(prompts.Texts().empty());
        EXPECT_EQ(prompts.Texts().front(),
                  LoadFormattedString(IDS_PROJECT_LOCK_NOT_MADE, onDisk, FileErrorReason(ENOSPC)));
        EXPECT_TRUE(theApp.IsProjectReadOnly());
        EXPECT_TRUE(theApp.CloseProject());
        EXPECT_FALSE(fs::exists(ProjectLock::LockPath(onDisk)));
    } else {
        // No mount here: a file that may not grow stands in for the full disk.
        const std::string lcm2 = MakeProject(m_root + "Small.lcm");
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit none = old;
        none.rlim_cur = 0;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
        ProjectLock lock;
        ProjectLock::Holder holder;
        const ProjectLock::Outcome outcome = lock.Take(lcm2, &holder);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(outcome, ProjectLock::LOCK_UNUSABLE);
        EXPECT_EQ(holder.error, EFBIG);
    }
}

// A held lock whose process cannot be seen from here (a copy in another PID namespace names
// its own id: one that is nobody's here, or another process's, as its "process 1" is this
// system's init) is told as another copy, with no process number that is not it. The holder
// that is seen is named.
TEST_F(ProjectLockAccessTest, AHolderThatCannotBeSeenIsToldAsAnotherCopy) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    const std::string lockFile = ProjectLock::LockPath(lcm);
    for (const long long pid : {1LL, EndedProcess()}) {
        SCOPED_TRACE("process " + std::to_string(pid));
        WriteText(lockFile, LockText(pid, Host()));
        HeldHere held(lockFile);
        ProjectLock lock;
        ProjectLock::Holder holder;
        EXPECT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
        // Told once a copy removing a stale lock would have let go, not after the time a lock
        // in the making is given.
        EXPECT_EQ(ProjectLock::SettlingTimeForTests(), ProjectLock::kRemovingTime);
        EXPECT_EQ(holder.pid, 0);
        ScriptedPrompter prompts;
        prompts.Answer(IDNO);
        EXPECT_FALSE(Open(lcm));
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{LoadFormattedString(
                                       IDS_PROJECT_OPEN_ELSEWHERE_UNSEEN, lcm)});
    }
    fs::remove(lockFile);
    LockHolderProcess seen(lockFile);
    ASSERT_TRUE(seen.Holds());
    ProjectLock lock;
    ProjectLock::Holder holder;
    EXPECT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
    EXPECT_EQ(holder.pid, seen.Pid());
}

// A lock of this running system is judged by its file lock whatever host name it names (a
// copy in a container of another name): a stale one is taken over, a held one is held. A lock
// of another machine (another boot) is never judged from here.
TEST_F(ProjectLockAccessTest, TheFileLockDecidesOnThisSystemWhateverTheHostName) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    const std::string lockFile = ProjectLock::LockPath(lcm);
    const long long gone = EndedProcess();
    const struct {
        const char* what;
        std::string text;
        bool held;
        ProjectLock::Outcome outcome;
    } rows[] = {
        {"this system, another host name, stale", LockText(gone, "container-7"), false,
         ProjectLock::LOCK_TAKEN_OVER},
        {"this system, another host name, held", LockText(gone, "container-7"), true,
         ProjectLock::LOCK_HELD_ELSEWHERE},
        {"another machine", LockText(gone, "elsewhere", "another-machine", "another-boot"), false,
         ProjectLock::LOCK_HELD_ELSEWHERE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        WriteText(lockFile, row.text);
        fs::last_write_time(lockFile, fs::file_time_type::clock::now() - std::chrono::minutes(1));
        std::unique_ptr<HeldHere> held;
        if (row.held)
            held = std::make_unique<HeldHere>(lockFile);
        ProjectLock lock;
        ProjectLock::Holder holder;
        EXPECT_EQ(lock.Take(lcm, &holder), row.outcome);
        lock.Release();
        held.reset();
        fs::remove(lockFile);
    }
}

// A lock that names no holder yet is waited for while it is less than two seconds old: its
// maker, still holding it, names itself a moment later and is told. One older than that is
// not waited for: its maker is told as opening the project right now.
TEST_F(ProjectLockAccessTest, ALockIsInTheMakingForTwoSeconds) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    const std::string lockFile = ProjectLock::LockPath(lcm);
    const struct {
        const char* what;
        std::chrono::milliseconds age;
        ProjectLock::Outcome outcome;
    } rows[] = {
        {"made a second ago", std::chrono::milliseconds(1000), ProjectLock::LOCK_HELD_ELSEWHERE},
        {"made two and a half seconds ago", std::chrono::milliseconds(2500),
         ProjectLock::LOCK_BEING_TAKEN},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        WriteText(lockFile, "");
        fs::last_write_time(lockFile, fs::file_time_type::clock::now() - row.age);
        HeldHere maker(lockFile);
        std::thread naming([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            WriteText(lockFile, LockText(::getpid(), Host()));
        });
        ProjectLock lock;
        ProjectLock::Holder holder;
        const ProjectLock::Outcome outcome = lock.Take(lcm, &holder);
        naming.join();
        EXPECT_EQ(outcome, row.outcome);
        fs::remove(lockFile);
    }
}
