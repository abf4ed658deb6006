// One holder for one file, whatever name it is opened by; a holder that keeps what it holds
// through its saves, lets go of nothing that is no longer its own, and does not save over a
// file that was put in its project's place.
#include "ShellFixture.h"
#include "TestSupport.h"

#include "FormattedStrings.h"
#include "LockHolderProcess.h"
#include "LockTestSupport.h"
#include "ProjectLock.h"
#include "ShellStrings.h"
#include "StringTable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using ProjectLockIdentityTest = ShellTest;

// The names of one file: its path, a hard link, a symbolic link, and the path through a
// linked folder.
struct Names {
    std::string path, hardLink, symbolicLink, throughFolder;
    std::vector<std::string> All() const { return {path, hardLink, symbolicLink, throughFolder}; }
};

Names NamesOf(const std::string& root, const std::string& file) {
    Names n{file, root + "Hard.lcm", root + "Soft.lcm",
            root + "alias/" + fs::path(file).filename().string()};
    fs::create_hard_link(file, n.hardLink);
    fs::create_symlink(file, n.symbolicLink);
    fs::create_directory_symlink(root, root + "alias");
    return n;
}

// A file bind-mounted at `at` for the object's lifetime (only where this process may mount).
class BoundFile {
public:
    BoundFile(const std::string& file, const std::string& at) : m_at(at) {
        WriteText(at, "");
        m_bound = ::mount(file.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~BoundFile() {
        if (m_bound)
            ::umount(m_at.c_str());
    }
    BoundFile(const BoundFile&) = delete;
    BoundFile& operator=(const BoundFile&) = delete;
    bool Bound() const { return m_bound; }

private:
    std::string m_at;
    bool m_bound = false;
};

// The system's lock list laid out by a test (ShiftingLockList) for the object's lifetime, with
// the project file taken as one on a FUSE file system, where the list is read.
class LockListLaidOut {
public:
    explicit LockListLaidOut(const ShiftingLockList& list) {
        ProjectLock::SetTakenAsFuseForTests(true);
        ProjectLock::SetLockListForTests([&list] { return list.Open(); });
    }
    ~LockListLaidOut() {
        ProjectLock::SetLockListForTests(nullptr);
        ProjectLock::SetTakenAsFuseForTests(false);
    }
    LockListLaidOut(const LockListLaidOut&) = delete;
    LockListLaidOut& operator=(const LockListLaidOut&) = delete;
};

// The OFD lock of the project file `file` as the system lists it (another copy's, or this one's).
std::string FileLockLine(const std::string& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return ShiftingLockList::Line("OFDLCK", -1, st.st_dev, st.st_ino,
                                  "4611686018427387904 4611686018427387904");
}

} // namespace

// Another copy has the project open under one name: opened under any other name of the same
// file (a hard link, a link, a linked folder, a bind mount of the file alone) it is told as open
// in another copy and opens read-only, and no lock file is left beside the other name.
TEST_F(ProjectLockIdentityTest, AFileHeldUnderOneNameIsHeldUnderEveryName) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    const Names names = NamesOf(m_root, lcm);
    BoundFile bound(lcm, m_root + "Bound.lcm");
    std::vector<std::string> all = names.All();
    if (bound.Bound())
        all.push_back(m_root + "Bound.lcm");
    for (const std::string& heldAs : all) {
        LockHolderProcess other(heldAs, LockHolderProcess::PROJECT);
        ASSERT_TRUE(other.Holds()) << heldAs;
        for (const std::string& openedAs : all) {
            SCOPED_TRACE("held as " + heldAs + ", opened as " + openedAs);
            const std::set<std::string> before = FolderNames(m_root);
            ProjectLock lock;
            ProjectLock::Holder holder;
            EXPECT_EQ(lock.Take(openedAs, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
            ScriptedPrompter prompts;
            prompts.Answer(IDYES);
            ASSERT_TRUE(Open(openedAs));
            ASSERT_FALSE(prompts.Texts().empty());
            // Through the lock file of its own name the holder is named; through another
            // name of the file it is "another copy".
            const bool sameLockFile =
                ProjectLock::LockPath(openedAs) == ProjectLock::LockPath(heldAs);
            EXPECT_EQ(prompts.Texts().front(),
                      sameLockFile ? LoadFormattedString(IDS_PROJECT_OPEN_ELSEWHERE, openedAs,
                                                         int(other.Pid()), Host())
                                   : LoadFormattedString(IDS_PROJECT_OPEN_ELSEWHERE_UNSEEN,
                                                         openedAs));
            EXPECT_TRUE(theApp.IsProjectReadOnly());
            EXPECT_TRUE(theApp.CloseProject());
            EXPECT_EQ(FolderNames(m_root), before) << "a lock file was left beside another name";
        }
    }
}

// Copies of the program started together on one file, each by another of its names: in every
// round exactly one holds it. Each round's holder ends without letting go (a stale lock for
// the next round) or lets go, in turn.
TEST_F(ProjectLockIdentityTest, CopiesStartedTogetherUnderDifferentNamesLeaveOneHolder) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    const std::vector<std::string> names = NamesOf(m_root, lcm).All();
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectOneHolderOfCopiesStartedTogether(
            8,
            [&](int copy, ProjectLock& lock) {
                ProjectLock::SetLookPauseForTests(std::chrono::milliseconds(copy % 3));
                ProjectLock::Holder holder;
                return lock.Take(names[size_t(copy + round) % names.size()], &holder);
            },
            round % 2 == 0);
    }
}

// The system lists its file locks a page at a time and walks its list again for each page: a
// lock another program takes between two pages shifts the rest of the list, and the line that
// ended one page starts the next again. A lone copy of the program on a FUSE file system (where
// it reads the list) holds its project wherever its lock stands in the list, every line of
// every piece shifted so: never told that another copy holds it. Two copies that hold the file
// through two names are two locks in the list wherever they stand: the second is told.
TEST_F(ProjectLockIdentityTest, ALoneCopyHoldsItsProjectWhileOtherLocksComeAndGo) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    const std::string fileLock = FileLockLine(lcm);
    const int pageLines = ShiftingLockList(0, {fileLock}, 0, {}).LinesPerPage();
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::vector<int> shifts;
        ProjectLock::Outcome outcome;
    } rows[] = {
        {"alone, a lock taken before each piece", {fileLock}, {1}, ProjectLock::LOCK_TAKEN},
        {"alone, locks taken and let go", {fileLock}, {1, -1}, ProjectLock::LOCK_TAKEN},
        {"two holders", {fileLock, fileLock}, {1}, ProjectLock::LOCK_HELD_ELSEWHERE},
    };
    for (const auto& row : rows) {
        // Every place from before the end of the first half page to past the end of the first
        // page: the places where pieces of the readings end.
        std::vector<int> otherwise;
        for (int before = pageLines / 2 - 2; before <= pageLines + 1; ++before) {
            const ShiftingLockList list(before, row.lines, 2 * pageLines, row.shifts);
            const LockListLaidOut laidOut(list);
            ProjectLock lock;
            ProjectLock::Holder holder;
            if (lock.Take(lcm, &holder) != row.outcome)
                otherwise.push_back(before);
        }
        EXPECT_EQ(otherwise, std::vector<int>{}) << row.what << ": lines before the project's";
    }
}

// The same shifting list may leave a lock out of a reading: the line that would have started
// a page when another program lets go of a lock between two pages. Another copy holds the
// project: a copy that opens it is told which process holds it wherever its lock stands in
// the list, never "another copy" without a process.
TEST_F(ProjectLockIdentityTest, TheHolderIsNamedWhileOtherLocksComeAndGo) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    LockHolderProcess other(lcm, LockHolderProcess::PROJECT);
    ASSERT_TRUE(other.Holds()) << other.Answer();
    struct stat st {};
    ASSERT_EQ(::stat(ProjectLock::LockPath(lcm).c_str(), &st), 0);
    const std::string holderLock =
        ShiftingLockList::Line("FLOCK ", other.Pid(), st.st_dev, st.st_ino, "0 EOF");
    const int pageLines = ShiftingLockList(0, {holderLock}, 0, {}).LinesPerPage();
    for (const std::vector<int>& shifts : {std::vector<int>{-1}, std::vector<int>{-1, 1}}) {
        std::vector<int> unnamed;
        for (int before = 0; before <= 2 * pageLines + 1; ++before) {
            const ShiftingLockList list(before, {holderLock}, 2 * pageLines, shifts);
            const LockListLaidOut laidOut(list);
            ProjectLock lock;
            ProjectLock::Holder holder;
            EXPECT_EQ(lock.Take(lcm, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
            if (holder.pid != other.Pid())
                unnamed.push_back(before);
        }
        EXPECT_EQ(unnamed, std::vector<int>{}) << "lines before the holder's, shifts "
                                               << shifts.size();
    }
}

// A save puts a new file in the project's place: the holder holds that one from then on, so a
// name given to the new file (a hard link made after the save) meets the holder as well.
TEST_F(ProjectLockIdentityTest, TheHolderHoldsTheFileEachSavePutsInPlace) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    LockHolderProcess other(lcm, LockHolderProcess::PROJECT);
    ASSERT_TRUE(other.Holds());
    for (int save = 0; save < 3; ++save) {
        SCOPED_TRACE("save " + std::to_string(save));
        struct stat before {};
        ASSERT_EQ(::stat(lcm.c_str(), &before), 0);
        ASSERT_TRUE(other.Save());
        struct stat after {};
        ASSERT_EQ(::stat(lcm.c_str(), &after), 0);
        ASSERT_NE(after.st_ino, before.st_ino) << "the save renames a new file into place";
        const std::string link = m_root + "Later" + std::to_string(save) + ".lcm";
        fs::create_hard_link(lcm, link);
        ProjectLock lock;
        ProjectLock::Holder holder;
        EXPECT_EQ(lock.Take(link, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
        EXPECT_EQ(holder.pid, 0);
    }
}

// Copy Project As holds the destination's lock from its look until the copy is in place: a
// copy of the program that opens the destination meanwhile is told it is open elsewhere, and
// once the copy is made the destination is free again, with no lock file left.
TEST_F(ProjectLockIdentityTest, CopyAsHoldsTheDestinationUntilTheCopyIsInPlace) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    const struct {
        const char* what;
        std::string destination;
    } cases[] = {
        {"an existing project", MakeProject(m_root + "Dest.lcm")},
        {"a new file", m_root + "New.lcm"},
    };
    ASSERT_TRUE(Open(lcm));
    theApp.Project().Messages().Add(TestMessage(2));
    theApp.Project().Changes().SetMessagesModified();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theApp.SetSaveFileChooser([&](const std::string&) { return c.destination; });
        std::string meanwhile;
        const auto pack = theApp.SingleFile().pack;
        theApp.SingleFile().pack = [&](const std::string& project, const std::string& single) {
            if (single == c.destination) {
                LockHolderProcess other(c.destination, LockHolderProcess::PROJECT);
                meanwhile = other.Answer();
            }
            return pack(project, single);
        };
        ScriptedPrompter prompts;
        prompts.Answer(IDYES);
        theApp.CopyProjectAs(false, false);
        theApp.SingleFile().pack = pack;
        EXPECT_EQ(meanwhile, "busy " + std::to_string(ProjectLock::LOCK_HELD_ELSEWHERE));
        EXPECT_FALSE(fs::exists(ProjectLock::LockPath(c.destination)));
        LockHolderProcess later(c.destination, LockHolderProcess::PROJECT);
        EXPECT_TRUE(later.Holds()) << later.Answer();
    }
}

// Before a save the holder looks whether the file at its project's path and its lock are still
// the ones it has: another file renamed over the project, or its lock file removed (and taken
// by another copy), is not saved over without asking. Cancel saves nothing; No saves the
// project under another name and leaves it open read-only; Yes replaces what is there.
TEST_F(ProjectLockIdentityTest, AFileReplacedUnderItsHolderIsNotSavedOverWithoutAsking) {
    const std::string lcm = m_root + "Trial.lcm";
    const std::string lockFile = ProjectLock::LockPath(lcm);
    const std::string elsewhere = m_root + "Elsewhere.lcm";
    std::unique_ptr<LockHolderProcess> thirdCopy;
    const struct {
        const char* what;
        std::function<void()> change;
        unsigned asked;
        bool lockComesBack; // a save the user let replace the file makes the lock whole again
    } changes[] = {
        {"another file renamed over the project",
         [&] {
             WriteText(m_root + "incoming", "another program's file");
             fs::rename(m_root + "incoming", lcm);
         },
         IDS_PROJECT_FILE_REPLACED_ASK, true},
        {"the lock file removed", [&] { fs::remove(lockFile); }, IDS_PROJECT_LOCK_LOST_ASK, true},
        {"the lock file removed and taken by another copy",
         [&] {
             fs::remove(lockFile);
             thirdCopy = std::make_unique<LockHolderProcess>(lockFile);
             ASSERT_TRUE(thirdCopy->Holds());
         },
         IDS_PROJECT_LOCK_LOST_ASK, false},
    };
    theApp.SetSaveFileChooser([&](const std::string&) { return elsewhere; });
    for (const auto& c : changes) {
        for (const int answer : {IDCANCEL, IDNO, IDYES}) {
            SCOPED_TRACE(std::string(c.what) + ", answered " + std::to_string(answer));
            thirdCopy.reset();
            fs::remove(lockFile);
            fs::remove(elsewhere);
            fs::remove(lcm);
            MakeProject(lcm);
            {
                ScriptedPrompter opening;
                ASSERT_TRUE(Open(lcm));
            }
            theApp.Project().Messages().Add(TestMessage(2));
            theApp.Project().Changes().SetMessagesModified();
            c.change();
            const std::string there = FileText(lcm);
            ScriptedPrompter prompts;
            prompts.Answer(answer);
            const bool saved = theApp.SaveProject();
            ASSERT_FALSE(prompts.Texts().empty());
            EXPECT_EQ(prompts.Texts().front(),
                      c.asked == IDS_PROJECT_FILE_REPLACED_ASK
                          ? LoadFormattedString(c.asked, lcm)
                          : LoadFormattedString(c.asked, lockFile, lcm));
            EXPECT_EQ(saved, answer == IDYES);
            if (answer == IDYES) {
                EXPECT_NE(FileText(lcm), there);
            } else {
                EXPECT_EQ(FileText(lcm), there) << "saved over without leave";
                EXPECT_TRUE(theApp.Project().Changes().Any());
            }
            EXPECT_EQ(fs::exists(elsewhere), answer == IDNO) << "the copy under another name";
            EXPECT_EQ(theApp.IsProjectReadOnly(), answer == IDNO);
            // Saved again: asked again unless the user chose to replace the file and the
            // lock is this copy's again (read-only after No, it says so instead).
            prompts.Clear();
            prompts.Answer(IDCANCEL);
            theApp.SaveProject();
            EXPECT_EQ(prompts.Texts().size(), answer == IDYES && c.lockComesBack ? 0u : 1u);
            ScriptedPrompter closing;
            closing.Answers({IDNO, IDNO});
            EXPECT_TRUE(theApp.CloseProject());
        }
    }
}

// The holder lets go of its own lock file only: one that another copy made after the
// holder's was removed stays, and a third copy is still told who has the project.
TEST_F(ProjectLockIdentityTest, ReleaseLeavesALockFileThatIsNoLongerItsOwn) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    const std::string lockFile = ProjectLock::LockPath(lcm);
    ProjectLock first;
    ProjectLock::Holder holder;
    ASSERT_EQ(first.Take(lcm, &holder), ProjectLock::LOCK_TAKEN);
    fs::remove(lockFile);
    LockHolderProcess second(lockFile);
    ASSERT_TRUE(second.Holds());
    first.Release();
    EXPECT_TRUE(fs::exists(lockFile));
    ProjectLock third;
    EXPECT_EQ(third.Take(lcm, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
    EXPECT_EQ(holder.pid, second.Pid());
}
