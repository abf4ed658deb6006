// The project's lock on file systems that do not answer as a disk does: one that reads back
// other bytes than were just written (a FUSE file system of FAT sticks), one that answers a
// look from what it kept of an earlier one (a FUSE view of the folder), one made read-only
// while the project is open, one that keeps file times to whole seconds; and a file with the
// project's very bytes that another copy holds, renamed into its place.
#include "ShellFixture.h"
#include "TestSupport.h"

#include "FileUtil.h"
#include "FormattedStrings.h"
#include "LockTestSupport.h"
#include "ProjectLock.h"
#include "ShellStrings.h"
#include "StringTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

using ProjectLockFileSystemTest = ShellTest;

} // namespace

// A lock file whose text reads back as zeros right after it was written (as a FUSE file system
// of FAT sticks gives it): where the file lock holds, the lock is taken, and a lone copy is
// never told that another copy is opening the project; where the file system keeps no file
// locks, the lock cannot be had, and the reason is told. A text that reads back is taken there.
TEST_F(ProjectLockFileSystemTest, ALockTextThatReadsBackOtherwiseIsNeverAnotherCopy) {
    const std::string lcm = m_root + "P.lcm";
    WriteText(lcm, "project bytes");
    const std::string lockFile = ProjectLock::LockPath(lcm);
    const struct {
        const char* what;
        bool zeros;       // the text reads back as zeros
        bool noFileLocks; // the file system keeps no file locks
        ProjectLock::Outcome told;
        int error;
    } rows[] = {
        {"zeros read back, the file lock held", true, false, ProjectLock::LOCK_TAKEN, 0},
        {"zeros read back, no file locks", true, true, ProjectLock::LOCK_UNUSABLE, EIO},
        {"its text read back, no file locks", false, true, ProjectLock::LOCK_TAKEN, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ProjectLock::SetReadBackDiffersForTests(row.zeros);
        ProjectLock::SetNoFileLocksForTests(row.noFileLocks);
        ProjectLock lock;
        ProjectLock::Holder holder;
        const ProjectLock::Outcome told = lock.Take(lcm, &holder);
        ProjectLock::SetReadBackDiffersForTests(false);
        ProjectLock::SetNoFileLocksForTests(false);
        EXPECT_EQ(told, row.told);
        EXPECT_EQ(holder.error, row.error);
        EXPECT_EQ(lock.Holds(), row.told == ProjectLock::LOCK_TAKEN);
        if (lock.Holds())
            EXPECT_EQ(FileText(lockFile).rfind(std::to_string(::getpid()) + "\n", 0), 0u)
                << "the lock names its holder";
        else
            EXPECT_FALSE(fs::exists(lockFile)) << "no lock file left";
        lock.Release();
        EXPECT_FALSE(fs::exists(lockFile));
    }
}

// Two copies start together from a lock file left empty a minute ago, one of them through a
// FUSE view of the folder that sees no file lock of the other, and that may also answer a look
// from what it kept of the first one (a bindfs view): the other overtakes it between judging the
// lock stale and removing it, and makes its own (which the file system may give the very
// identity of the one removed). The copy through the view asks the file system itself before it
// removes anything, so it never removes the lock the other has just made: in each round exactly
// one holds the project.
TEST_F(ProjectLockFileSystemTest, AViewThatKeepsWhatItSawNeverRemovesANewLock) {
    const std::string lcm = m_root + "P.lcm";
    WriteText(lcm, "project bytes");
    const std::string lockFile = ProjectLock::LockPath(lcm);
    for (const bool keepsWhatItSaw : {false, true})
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string(keepsWhatItSaw ? "a view that keeps what it saw"
                                                    : "a view that sees no file lock") +
                         ", round " + std::to_string(round));
            WriteText(lockFile, "");
            fs::last_write_time(lockFile,
                                fs::file_time_type::clock::now() - std::chrono::minutes(1));
            ExpectOneHolderOfCopiesStartedTogether(
                2,
                [&](int copy, ProjectLock& lock) {
                    if (copy == 1) {
                        ProjectLock::SetFileLocksUnseenForTests(true);
                        ProjectLock::SetAttributesKeptForTests(keepsWhatItSaw);
                        ProjectLock::SetRemovalPauseForTests(std::chrono::milliseconds(300));
                    }
                    ProjectLock::Holder holder;
                    return lock.Take(lcm, &holder);
                },
                false);
            EXPECT_FALSE(fs::exists(lockFile)) << "let go at the end";
        }
}

// Copies close two projects cleanly where their lock files can no longer be removed, emptied
// or dated back (their file system made read-only meanwhile, then writable again): the next
// copy takes each lock without telling that a copy ended without closing the project, also
// where the file system is attached again under another device number, and the note of each
// goes once its lock is taken. A lock left by a copy that ended is told as before.
TEST_F(ProjectLockFileSystemTest, ALockClosedOnAReadOnlyFileSystemIsNotToldAsLeftOpen) {
    const std::vector<std::string> projects = {MakeProject(m_root + "P.lcm"),
                                               MakeProject(m_root + "Q.lcm")};
    for (const std::string& lcm : projects) {
        ProjectLock first;
        ProjectLock::Holder holder;
        ASSERT_EQ(first.Take(lcm, &holder), ProjectLock::LOCK_TAKEN);
        ProjectLock::SetReadOnlyAtCloseForTests(true);
        first.Release();
        ProjectLock::SetReadOnlyAtCloseForTests(false);
        ASSERT_EQ(FileText(ProjectLock::LockPath(lcm)).rfind(std::to_string(::getpid()) + "\n", 0),
                  0u)
            << "the lock file stays as it was, naming its holder";
    }
    const std::string note = PrivateTempFolder() + "closed-locks";
    for (const unsigned shift : {0u, 1u}) {
        SCOPED_TRACE(shift ? "attached again under another device number" : "as it was");
        const std::string& lcm = projects[shift];
        ProjectLock::SetDeviceShiftForTests(shift);
        ScriptedPrompter prompts;
        ASSERT_TRUE(Open(lcm));
        for (const std::string& told : prompts.Texts())
            EXPECT_NE(told, LoadFormattedString(IDS_PROJECT_LEFT_OPEN, lcm));
        EXPECT_FALSE(theApp.IsProjectReadOnly());
        theApp.CloseProject();
        ProjectLock::SetDeviceShiftForTests(0);
    }
    EXPECT_EQ(FileText(note), "") << "each line goes once its lock is taken";
    // The same lock text left by a copy that ended without closing the project.
    const std::string& lcm = projects[0];
    WriteText(ProjectLock::LockPath(lcm), LockText(EndedProcess(), Host()));
    ScriptedPrompter prompts;
    ASSERT_TRUE(Open(lcm));
    const std::vector<std::string> told = prompts.Texts();
    EXPECT_NE(std::find(told.begin(), told.end(), LoadFormattedString(IDS_PROJECT_LEFT_OPEN, lcm)),
              told.end());
}

// A file with the project's very bytes renamed into its place (a sync tool's temporary) is
// taken as the project's own only where no other copy holds it: a copy of the project that
// another copy of the program has open, renamed over the project, is told as another file.
TEST_F(ProjectLockFileSystemTest, ItsVeryBytesRenamedInAreNotTakenWhereAnotherCopyHoldsThem) {
    const std::string lcm = m_root + "P.lcm";
    const std::string copy = m_root + "Q.lcm";
    const struct {
        const char* what;
        bool held; // another copy holds the file renamed in
        ProjectLock::Change told;
    } rows[] = {
        {"held by another copy", true, ProjectLock::FILE_REPLACED},
        {"held by nobody", false, ProjectLock::UNCHANGED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        WriteText(lcm, "project bytes");
        ProjectLock first;
        ProjectLock::Holder holder;
        ASSERT_EQ(first.Take(lcm, &holder), ProjectLock::LOCK_TAKEN);
        WriteText(copy, "project bytes");
        ProjectLock other;
        if (row.held) {
            ASSERT_EQ(other.Take(copy, &holder), ProjectLock::LOCK_TAKEN);
        }
        ASSERT_EQ(::rename(copy.c_str(), lcm.c_str()), 0);
        EXPECT_EQ(first.Check(), row.told);
        other.Release();
        first.Release();
    }
}
