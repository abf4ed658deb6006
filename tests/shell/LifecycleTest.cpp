#include "ShellFixture.h"
#include "TestSupport.h"

#include "AppServices.h"
#include "Ledger.h"
#include "LockHolderProcess.h"
#include "LockTestSupport.h"
#include "ModelMessages.h"
#include "ModelStrings.h"
#include "ProjectAttributes.h"
#include "ProjectLock.h"
#include "ShellStrings.h"
#include "StringTable.h"

#include <QSysInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

// The files of a packed project, unpacked into a folder of their own.
std::string Unpacked(const std::string& single, const std::string& folder, const char* ext) {
    fs::create_directories(folder);
    const std::string project = folder + "p.lcm";
    EXPECT_TRUE(Ledger::CreateProjectFilesFromSingleFileFormat(single, project));
    return FileText(ext ? GetProjectFilePath(project, PFK_MAD) : project);
}

} // namespace

namespace {

// A project tag made as a window makes it: what the call reports is shown.
uint32_t CreateDefaultTagShown(uint32_t index, uint32_t addressType)
{
    ModelResult report;
    const uint32_t created = TagDatabase(ProjectTags()).CreateDefaultTag(index, addressType, false, report);
    ShowModelMessages(report);
    return created;
}

} // namespace

TEST_F(ShellTest, CreateSaveCloseAndReopenGiveBackTheSameBytes) {
    const std::string lcm = m_root + "demo.lcm";
    ASSERT_TRUE(Open(lcm));
    EXPECT_TRUE(g_bProjectOpen);
    EXPECT_TRUE(fs::exists(lcm)) << "a new project is packed at once";
    ASSERT_EQ(theApp.Project().MarqueeGroups().size(), 1u);
    EXPECT_EQ(theApp.Project().MarqueeGroups()[0].name, "Master");
    EXPECT_EQ(theApp.Project().MarqueeGroups()[0].id, 1);

    const uint32_t tag = CreateDefaultTagShown(1, 72);
    ASSERT_EQ(tag, 1u);
    for (uint16_t n : {7, 3, 12}) {
        Message m = TestMessage(n);
        m.triggerTag = tag;
        m.activeLine.SetText("line " + std::to_string(n));
        ASSERT_TRUE(theApp.Project().Messages().Add(m));
    }
    Message p = TestMessage(2);
    p.type = MSG_TYPE_POWER_UP;
    p.triggerTag = tag;
    theApp.Project().PowerUpMessages().Add(p);
    // The uses of the tags are counted as the editors count them.
    ClearTagUsage(ProjectTags());
    ShowModelMessages(theApp.Project().Attributes().AddTagUses(theApp.Project().Tags()));
    ShowModelMessages(theApp.Project().RelinkMessageTags());
    theApp.Project().Changes().SetMessagesModified();
    const std::string work = g_strProjectPath;

    ScriptedPrompter prompts;
    prompts.Answer(IDYES);
    ASSERT_TRUE(theApp.CloseProject());
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{LoadResString(IDS_SAVE_BEFORE_CLOSING)});
    EXPECT_FALSE(g_bProjectOpen);
    EXPECT_FALSE(fs::exists(work)) << "closing removes the working files";
    const std::string saved = FileText(lcm);

    ASSERT_TRUE(Open(lcm));
    EXPECT_EQ(theApp.Project().Messages().GetCount(), 3);
    EXPECT_EQ(theApp.Project().PowerUpMessages().GetCount(), 1);
    EXPECT_EQ(theApp.Project().Messages().GetByNumber(12).activeLine.text, "line 12");
    // Saved again unchanged, the packed file and the working files are left as they are (the
    // same file, not a copy renamed over it); a change is written.
    const auto fileId = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const std::string files[] = {lcm, GetProjectFilePath(g_strProjectPath, PFK_MAD),
                                 GetProjectFilePath(g_strProjectPath, PFK_MMD),
                                 GetProjectFilePath(g_strProjectPath, PFK_MTD)};
    std::vector<ino_t> before;
    for (const std::string& f : files)
        before.push_back(fileId(f));
    ASSERT_TRUE(theApp.SaveProject());
    EXPECT_EQ(FileText(lcm), saved) << "an unchanged project saves to the same bytes";
    for (size_t i = 0; i < std::size(files); ++i)
        EXPECT_EQ(fileId(files[i]), before[i]) << files[i] << " was written again";
    theApp.Project().Messages().Add(TestMessage(20));
    theApp.Project().Changes().SetMessagesModified();
    ASSERT_TRUE(theApp.SaveProject());
    EXPECT_NE(FileText(lcm), saved);
    EXPECT_NE(fileId(lcm), before[0]) << "a changed project is written";
    EXPECT_EQ(Unpacked(lcm, m_root + "unpacked/", ".mad"),
              FileText(GetProjectFilePath(g_strProjectPath, PFK_MAD)));
}

TEST_F(ShellTest, CloseAnswersDecideWhatSurvives) {
    const std::string lcm = m_root + "demo.lcm";
    ASSERT_TRUE(Open(lcm));
    const std::string packed = FileText(lcm);
    theApp.Project().Messages().Add(TestMessage(5));
    theApp.Project().Changes().SetMessagesModified();

    { // Cancel: nothing is closed.
        ScriptedPrompter prompts;
        prompts.Answers({IDCANCEL, IDCANCEL});
        EXPECT_FALSE(theApp.CloseProject());
        EXPECT_FALSE(theApp.CanExit());
        EXPECT_TRUE(g_bProjectOpen);
        EXPECT_TRUE(fs::exists(g_strProjectPath));
    }
    { // No: the changes are dropped, the packed file stays as it was.
        ScriptedPrompter prompts;
        prompts.Answer(IDNO);
        EXPECT_TRUE(theApp.CloseProject());
        EXPECT_EQ(FileText(lcm), packed);
    }
    { // An unmodified project closes without a question.
        ASSERT_TRUE(Open(lcm));
        ScriptedPrompter prompts;
        EXPECT_TRUE(theApp.CanExit());
        EXPECT_EQ(prompts.Count(), 0u);
    }
}

TEST_F(ShellTest, CopyAsAndCopyProtected) {
    const std::string lcm = m_root + "demo.lcm";
    ASSERT_TRUE(Open(lcm));
    Message m = TestMessage(9);
    m.activeLine.SetText("copied");
    theApp.Project().Messages().Add(m);
    std::string next;
    theApp.SetSaveFileChooser([&](const std::string&) { return next; });

    next = m_root + "copy.lcm";
    theApp.CopyProjectAs(false, false);
    EXPECT_EQ(Unpacked(next, m_root + "u1/", "mad"),
              FileText(GetProjectFilePath(g_strProjectPath, PFK_MAD)));

    ScriptedPrompter prompts;
    prompts.Answer(IDYES);
    next = m_root + "prot.lcm";
    theApp.CopyProjectAs(true, false);
    ProjectAttributes copy, work;
    ASSERT_TRUE(copy.Read(Unpacked(next, m_root + "u2/", nullptr)));
    ASSERT_TRUE(ReportModelResult(work.ReadFile(g_strProjectPath)));
    EXPECT_EQ(copy.m_bProtected, 1);
    EXPECT_EQ(work.m_bProtected, 0) << "the working project stays editable";

    // The user's own project file never becomes a protected copy.
    const std::string own = FileText(lcm);
    prompts.Clear();
    prompts.Answer(IDYES);
    next = lcm;
    theApp.CopyProjectAs(true, false);
    EXPECT_EQ(prompts.Last().text, LoadFormattedString(IDS_PROTECTED_COPY_OWN_FILE, lcm));
    ProjectAttributes ownAttributes;
    ASSERT_TRUE(ownAttributes.Read(Unpacked(lcm, m_root + "u3/", nullptr)));
    EXPECT_EQ(ownAttributes.m_bProtected, 0);
    (void)own;

    // The working file itself as destination copies nothing.
    prompts.Clear();
    next = g_strProjectPath;
    const std::string before = FileText(g_strProjectPath);
    theApp.CopyProjectAs(false, false);
    EXPECT_EQ(prompts.Count(), 0u);
    EXPECT_EQ(FileText(g_strProjectPath), before);
}

TEST_F(ShellTest, PerFileCopyWithoutPlc2MakesNoAtsFile) {
    ASSERT_TRUE(Open(m_root + "demo.lcm"));
    ASSERT_TRUE(theApp.CopyProjectTo(m_root + "flat.grq", false));
    for (int kind : {PFK_MTD, PFK_ATR, PFK_MAD, PFK_MMD, PFK_MPO})
        EXPECT_TRUE(fs::exists(GetProjectFilePath(m_root + "flat.grq", kind))) << kind;
    EXPECT_FALSE(fs::exists(m_root + "flat.ats"));
    EXPECT_FALSE(fs::exists(m_root + "flat.grp"));
}

TEST_F(ShellTest, ReadOnlyProjectFileIsNotReplaced) {
    const std::string lcm = m_root + "demo.lcm";
    ASSERT_TRUE(Open(lcm));
    const std::string packed = FileText(lcm);
    ::chmod(lcm.c_str(), 0444);
    theApp.Project().Messages().Add(TestMessage(1));
    theApp.Project().Changes().SetMessagesModified();

    ScriptedPrompter prompts;
    EXPECT_FALSE(theApp.SaveProject());
    EXPECT_EQ(prompts.Texts().front(), LoadFormattedString(IDS_PROJECT_FILE_READ_ONLY, lcm));
    EXPECT_EQ(FileText(lcm), packed);
    EXPECT_TRUE(theApp.Project().Changes().MessagesModified()) << "the changes are still unsaved";

    // Closing with Yes keeps the working files and says where they are.
    prompts.Clear();
    prompts.Answer(IDYES);
    const std::string work = g_strProjectPath;
    EXPECT_TRUE(theApp.CloseProject());
    EXPECT_TRUE(fs::exists(GetProjectFilePath(work, PFK_MAD)));
    EXPECT_EQ(prompts.Last().text, LoadFormattedString(IDS_CLOSE_KEEPS_WORK_FILES,
                                                       fs::path(work).parent_path().string()));
    ::chmod(lcm.c_str(), 0644);
}

TEST_F(ShellTest, FileThatIsNoProjectIsNotOpenedAndNotChanged) {
    const std::string lcm = m_root + "junk.lcm";
    ASSERT_TRUE(WriteFileAtomic(lcm, std::string("not a project at all")));
    ScriptedPrompter prompts;
    EXPECT_FALSE(Open(lcm));
    EXPECT_GE(prompts.Count(), 1u);
    EXPECT_FALSE(g_bProjectOpen);
    EXPECT_EQ(FileText(lcm), "not a project at all");
}

TEST_F(ShellTest, InterruptedCarryOverIsPutBackAtTheNextOpen) {
    const std::string project = m_root + "c.lcm";
    // The state between the two renames of a carry-over: the attributes under "1", the
    // working copy under the attributes file's name.
    WriteFileAtomic(project + "x", std::string());
    WriteFileAtomic(GetProjectFilePath(project, PFK_ATR) + "1", std::string("original"));
    WriteFileAtomic(GetProjectFilePath(project, PFK_ATR), std::string("working"));
    RecoverPlcCarryOver(project);
    EXPECT_EQ(FileText(GetProjectFilePath(project, PFK_ATR)), "original");
    EXPECT_EQ(FileText(GetProjectFilePath(project, PFK_ATR_WORK)), "working");
    EXPECT_FALSE(fs::exists(GetProjectFilePath(project, PFK_ATR) + "1"));
}

TEST_F(ShellTest, TitleFollowsModeAndProject) {
    const std::string base = std::string("Lumicade ") + GetProductVersion();
    EXPECT_EQ(theApp.WindowTitle(), base);
    // The start dialog has chosen ON-LINE and is reading the project: none is open yet.
    theApp.SetProjectMode(PROJECT_MODE_ONLINE);
    EXPECT_EQ(theApp.WindowTitle(), base);
    theApp.SetProjectMode(PROJECT_MODE_OFFLINE);
    ASSERT_TRUE(Open(m_root + "demo.lcm"));
    EXPECT_EQ(theApp.WindowTitle(), base + " - [" + m_root + "demo.lcm]");
    theApp.SetProjectMode(PROJECT_MODE_ONLINE);
    EXPECT_EQ(theApp.WindowTitle(), base + " - [ONLINE]");
    // The start dialog reads ON-LINE again: the lists already show the read, its project is
    // not open yet, and the title does not name the project before it.
    g_bProjectOpen = 0;
    EXPECT_EQ(theApp.WindowTitle(), base);
    g_bProjectOpen = 1;
    theApp.SetProjectMode(PROJECT_MODE_OFFLINE);
}

TEST_F(ShellTest, DamagedMessageFileOpensWhatItKeepsAndChangesNothing) {
    // A packed project whose messages file ends inside its second record.
    const std::string good = m_root + "good.lcm";
    ASSERT_TRUE(Open(good));
    theApp.Project().Messages().Add(TestMessage(1));
    theApp.Project().Messages().Add(TestMessage(2));
    Message p = TestMessage(1);
    p.type = MSG_TYPE_POWER_UP;
    theApp.Project().PowerUpMessages().Add(p);
    theApp.Project().MarqueeGroups().push_back(MarqueeComGroup());
    theApp.Project().MarqueeGroups().back().id = 2;
    theApp.Project().MarqueeGroups().back().name = "Line 2";
    ASSERT_TRUE(theApp.SaveProject());
    const std::string mad = GetProjectFilePath(g_strProjectPath, PFK_MAD);
    std::string bytes = FileText(mad);
    ASSERT_TRUE(WriteFileAtomic(mad, bytes.substr(0, bytes.size() - 5)));
    const std::string damaged = m_root + "damaged.lcm";
    ASSERT_TRUE(Ledger::CreateSingleFormatFile(g_strProjectPath, damaged));
    ScriptedPrompter prompts;
    prompts.Answer(IDNO);
    theApp.CloseProject();
    const std::string packed = FileText(damaged);

    prompts.Clear();
    ASSERT_TRUE(Open(damaged));
    ASSERT_GE(prompts.Count(), 1u);
    EXPECT_EQ(prompts.Texts().front(), LoadResString(653));
    EXPECT_EQ(theApp.Project().Messages().GetCount(), 1) << "the whole first record is kept";
    EXPECT_EQ(theApp.Project().PowerUpMessages().GetCount(), 0) << "power-up messages are not read";
    EXPECT_EQ(theApp.Project().GetGroupName(2), "Line 2")
        << "the marquee database is read all the same";
    prompts.Answer(IDNO);
    theApp.CloseProject();
    EXPECT_EQ(FileText(damaged), packed);
}

TEST_F(ShellTest, OnlineCloseOffersACopyAndWritesIt) {
    ASSERT_TRUE(Open(m_root + "demo.lcm"));
    theApp.SetProjectMode(PROJECT_MODE_ONLINE);
    theApp.SetSingleFileMode(false); // an ON-LINE project is kept as separate files
    theApp.Project().Changes().SetMessagesModified();
    const std::string copy = m_root + "online-copy.lcm";
    theApp.SetSaveFileChooser([&](const std::string&) { return copy; });
    ScriptedPrompter prompts;
    prompts.Answers({IDYES, IDNO});
    EXPECT_TRUE(theApp.CloseProject());
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{LoadResString(IDS_SAVE_ONLINE_AS_COPY),
                                                         LoadResString(IDS_WRITE_BEFORE_COPY_ASK)}))
        << "no save question ON-LINE";
    EXPECT_TRUE(fs::exists(copy)) << "the copy is packed although the project is not";
    theApp.SetSingleFileMode(true);
}

TEST_F(ShellTest, ExistingProjectWhoseFileIsGoneIsNotMadeAnew) {
    StartDialogResult choice;
    choice.m_nMode = PROJECT_MODE_OFFLINE;
    choice.m_nProjectState = PROJECT_CHOICE_EXISTING;
    choice.m_strChosenPath = m_root + "tmp/gone.lcm";
    choice.m_strChosenName = "gone.lcm";
    ScriptedPrompter prompts;
    EXPECT_FALSE(theApp.OpenStartChoice(choice));
    EXPECT_EQ(prompts.Last().text,
              LoadFormattedString(IDS_COPY_FILE_NOT_FOUND, choice.m_strChosenPath));
    EXPECT_FALSE(fs::exists(choice.m_strChosenPath));
    EXPECT_FALSE(g_bProjectOpen);
}

TEST_F(ShellTest, SavingShowsProgressOverTheMainWindowAndGivesItBack) {
    QWidget window;
    window.show();
    theApp.SetMainWindow(&window, nullptr);
    ASSERT_TRUE(Open(m_root + "demo.lcm"));
    for (uint16_t n = 1; n <= 400; ++n)
        theApp.Project().Messages().Add(TestMessage(n));
    bool blockedWhileSaving = false;
    theApp.SingleFile().pack = [&](const std::string& project, const std::string& single) {
        blockedWhileSaving = !window.isEnabled();
        return m_savedCalls.pack(project, single);
    };
    EXPECT_TRUE(theApp.SaveProject());
    EXPECT_FALSE(blockedWhileSaving) << "the progress window is gone before the pack";
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(theApp.LoadMessageLists());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(theApp.Project().Messages().GetCount(), 400);
    theApp.SetMainWindow(nullptr, nullptr);
}

// Each of the three change flags alone makes closing, opening another project and exiting ask
// to save; Cancel keeps the project open with its change still marked, No lets it go.
TEST_F(ShellTest, EveryKindOfChangeAloneAsksBeforeTheProjectGoes) {
    struct Flag {
        const char* name;
        void (ProjectChanges::*set)(bool);
        bool (ProjectChanges::*get)() const;
    } const flags[] = {
        {"messages", &ProjectChanges::SetMessagesModified, &ProjectChanges::MessagesModified},
        {"tags", &ProjectChanges::SetTagsModified, &ProjectChanges::TagsModified},
        {"attributes", &ProjectChanges::SetAttributesModified,
         &ProjectChanges::AttributesModified},
    };
    struct Road {
        const char* name;
        std::function<bool()> leave;
    } const roads[] = {
        {"close", [] { return theApp.CloseProject(); }},
        {"open another", [] { return theApp.RunStartDialog() || !g_bProjectOpen; }},
        {"exit", [] { return theApp.CanExit(); }},
    };
    const std::string lcm = m_root + "demo.lcm";
    // Opening another project: the start dialog is left without a choice, so that only the
    // question about the open project decides.
    int startDialogRuns = 0;
    theApp.SetStartDialogRunner([&startDialogRuns](StartDialogResult&) { ++startDialogRuns; });
    for (const Flag& f : flags)
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(f.name) + " changed, " + road.name);
            if (!g_bProjectOpen) {
                ASSERT_TRUE(Open(lcm));
            }
            theApp.Project().Changes().Clear();
            (theApp.Project().Changes().*f.set)(true);
            const std::string work = g_strProjectPath;
            startDialogRuns = 0;
            {
                ScriptedPrompter prompts;
                prompts.Answer(IDCANCEL);
                EXPECT_FALSE(road.leave());
                EXPECT_EQ(prompts.Texts(),
                          std::vector<std::string>{LoadResString(IDS_SAVE_BEFORE_CLOSING)});
                EXPECT_TRUE(g_bProjectOpen) << "Cancel keeps the project";
                EXPECT_EQ(g_strProjectPath, work);
                EXPECT_TRUE(fs::exists(work)) << "and its working files";
                EXPECT_TRUE((theApp.Project().Changes().*f.get)()) << "and its change still marked";
                EXPECT_EQ(startDialogRuns, 0) << "no other project is offered";
            }
            {
                ScriptedPrompter prompts;
                prompts.Answer(IDNO);
                EXPECT_TRUE(road.leave());
                EXPECT_EQ(prompts.Count(), 1u);
                EXPECT_FALSE(g_bProjectOpen);
                EXPECT_FALSE(fs::exists(work));
            }
        }
}

TEST_F(ShellTest, RefusedTagFileIsKeptUntilTheUserChangesTheTags) {
    // A packed project of a serial PLC (its open reads the tag file once, with no PLC
    // carry-over) with a tag, whose tag file then has a head of a later file version.
    const char* plc = "Willow";
    ASSERT_TRUE(Open(m_root + "good.lcm", plc));
    ASSERT_EQ(CreateDefaultTagShown(1, 72), 1u);
    ASSERT_TRUE(theApp.SaveProject());
    const std::string mtd = GetProjectFilePath(g_strProjectPath, PFK_MTD);
    std::string refused = FileText(mtd);
    ASSERT_GT(refused.size(), 17u);
    refused[2] = 3; // the file version
    ASSERT_TRUE(WriteFileAtomic(mtd, refused));
    const std::string lcm = m_root + "refused.lcm";
    ASSERT_TRUE(Ledger::CreateSingleFormatFile(g_strProjectPath, lcm));
    ScriptedPrompter prompts;
    prompts.Answer(IDNO);
    theApp.CloseProject();
    auto packedTags = [&](const char* folder) {
        const std::string project = m_root + folder + "/p.lcm";
        fs::create_directories(m_root + folder);
        EXPECT_TRUE(Ledger::CreateProjectFilesFromSingleFileFormat(lcm, project));
        return FileText(GetProjectFilePath(project, PFK_MTD));
    };

    prompts.Clear();
    ASSERT_TRUE(Open(lcm, plc));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{LoadResString(IDS_TAG_FILE_OPEN_FAILED)});
    EXPECT_TRUE(ProjectTags().empty());
    Message m = TestMessage(4);
    m.activeLine.SetText("changed");
    ASSERT_TRUE(theApp.Project().Messages().Add(m));
    theApp.Project().Changes().SetMessagesModified();
    ASSERT_TRUE(theApp.SaveProject());
    EXPECT_EQ(FileText(GetProjectFilePath(g_strProjectPath, PFK_MTD)), refused);
    EXPECT_EQ(packedTags("saved"), refused) << "a save keeps the refused tag file";
    EXPECT_EQ(theApp.Project().Messages().GetByNumber(4).activeLine.text, "changed");
    // A PLC change marks the tags changed and leaves the list empty: nothing of the user's.
    theApp.Project().Changes().SetTagsModified();
    prompts.Answer(IDYES);
    ASSERT_TRUE(theApp.CloseProject());
    EXPECT_EQ(packedTags("closed"), refused) << "saving at close keeps it too";

    // Tags the user makes afterwards are what a save writes.
    prompts.Clear();
    ASSERT_TRUE(Open(lcm, plc));
    ASSERT_EQ(CreateDefaultTagShown(1, 72), 1u);
    theApp.Project().Changes().SetTagsModified();
    ASSERT_TRUE(theApp.SaveProject());
    const std::string made = packedTags("made");
    EXPECT_NE(made, refused);
    theApp.Project().Changes().SetTagsModified(false);
    ASSERT_TRUE(theApp.SaveProject());
    EXPECT_EQ(packedTags("again"), made) << "the written file is no longer held";
}

namespace {

// The message numbers a packed project holds.
std::vector<int> PackedMessageNumbers(const std::string& lcm, const std::string& folder) {
    fs::create_directories(folder);
    const std::string project = folder + "p.lcm";
    EXPECT_TRUE(Ledger::CreateProjectFilesFromSingleFileFormat(lcm, project));
    MessageList list;
    EXPECT_TRUE(list.Load(project, false).Messages().empty());
    std::vector<int> numbers;
    for (int i = 0; i < list.GetCount(); ++i)
        numbers.push_back(list.GetAt(i).number);
    return numbers;
}

// Two copies of the program on one project: the lock beside the project file, the question on
// opening a project another copy has open, and what a read-only project refuses.
using ProjectLockTest = ShellTest;

} // namespace

// Two holders of one project, in one process (two program objects) and in two processes: the
// second is told who has it; a lock left by a process that is gone is taken over.
TEST_F(ProjectLockTest, OneHolderAtATimeAndAGoneHolderIsTakenOver) {
    const std::string lcm = m_root + "Trial.lcm";
    const std::string lockFile = ProjectLock::LockPath(lcm);
    EXPECT_EQ(lockFile, m_root + "Trial.lcm.lock");

    ProjectLock first, second;
    ProjectLock::Holder holder;
    ASSERT_EQ(first.Take(lcm, &holder), ProjectLock::LOCK_TAKEN);
    EXPECT_TRUE(fs::exists(lockFile));
    EXPECT_EQ(second.Take(lcm, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
    EXPECT_EQ(holder.pid, static_cast<long long>(getpid()));
    EXPECT_EQ(holder.host, Host());
    first.Release();
    EXPECT_FALSE(fs::exists(lockFile));
    EXPECT_EQ(second.Take(lcm, &holder), ProjectLock::LOCK_TAKEN);
    second.Release();

    LockHolderProcess other(lockFile);
    ASSERT_TRUE(other.Holds());
    EXPECT_EQ(first.Take(lcm, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
    EXPECT_EQ(holder.pid, other.Pid());
    other.Vanish();
    EXPECT_TRUE(fs::exists(lockFile)) << "the gone process left its lock";
    EXPECT_EQ(first.Take(lcm, &holder), ProjectLock::LOCK_TAKEN_OVER);
    EXPECT_EQ(second.Take(lcm, &holder), ProjectLock::LOCK_HELD_ELSEWHERE);
    EXPECT_EQ(holder.pid, static_cast<long long>(getpid()));

    // A folder that takes no new file has no lock to give: the project opens without one.
    const std::string locked = m_root + "ro/";
    fs::create_directories(locked);
    ::chmod(locked.c_str(), 0555);
    if (::access(locked.c_str(), W_OK) != 0) { // root writes anyway
        EXPECT_EQ(second.Take(locked + "x.lcm", &holder), ProjectLock::LOCK_UNUSABLE);
    }
    ::chmod(locked.c_str(), 0755);
}

// Opening a project tells once that a copy of the program ended without closing it (its
// unsaved changes are not in the file); a project without a lock, or whose holder let go, opens
// without a word about it.
TEST_F(ProjectLockTest, AProjectLeftOpenByACopyThatEndedIsToldOnce) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    const std::string told = LoadFormattedString(IDS_PROJECT_LEFT_OPEN, lcm);
    enum class Before { NoLock, HolderLetGo, HolderEnded };
    const struct {
        const char* what;
        Before before;
        bool tells;
    } cases[] = {
        {"no lock", Before::NoLock, false},
        {"the other copy closed it", Before::HolderLetGo, false},
        {"the other copy ended without closing it", Before::HolderEnded, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<LockHolderProcess> other;
        if (c.before != Before::NoLock) {
            other = std::make_unique<LockHolderProcess>(ProjectLock::LockPath(lcm));
            ASSERT_TRUE(other->Holds());
            if (c.before == Before::HolderLetGo)
                other.reset();
            else
                other->Vanish();
        }
        ScriptedPrompter prompts;
        ASSERT_TRUE(Open(lcm));
        const std::vector<std::string> texts = prompts.Texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), told), c.tells ? 1 : 0);
        EXPECT_FALSE(theApp.IsProjectReadOnly());
        ASSERT_TRUE(theApp.CloseProject());
        // Closed and opened again: nothing more to tell.
        prompts.Clear();
        ASSERT_TRUE(Open(lcm));
        const std::vector<std::string> again = prompts.Texts();
        EXPECT_EQ(std::count(again.begin(), again.end(), told), 0);
        ASSERT_TRUE(theApp.CloseProject());
    }
}

// Copy Project As onto a file that is there asks whether to replace it, and only where the copy
// may go there: over the project open read-only it is refused without that question.
TEST_F(ProjectLockTest, CopyAsRefusesTheReadOnlyProjectBeforeAskingToReplaceIt) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    const std::string other = MakeProject(m_root + "Other.lcm");
    const std::string packed = FileText(lcm);
    LockHolderProcess holder(ProjectLock::LockPath(lcm));
    ASSERT_TRUE(holder.Holds());
    {
        ScriptedPrompter opening;
        opening.Answer(IDYES);
        ASSERT_TRUE(Open(lcm));
    }
    ASSERT_TRUE(theApp.IsProjectReadOnly());
    theApp.Project().Messages().Add(TestMessage(2));
    theApp.Project().Changes().SetMessagesModified();
    std::string next;
    theApp.SetSaveFileChooser([&](const std::string&) { return next; });
    const struct {
        const char* what;
        std::string destination;
        int answer;
        std::vector<std::string> told;
        bool copied;
    } cases[] = {
        {"the project open read-only", lcm, IDYES,
         {LoadFormattedString(IDS_PROJECT_READ_ONLY_SAVE, lcm)}, false},
        {"another project, not replaced", other, IDNO,
         {LoadFormattedString(IDS_REPLACE_FILE_ASK, other)}, false},
        {"another project, replaced", other, IDYES,
         {LoadFormattedString(IDS_REPLACE_FILE_ASK, other)}, true},
        {"a new file", m_root + "New.lcm", IDYES, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = FileText(c.destination);
        ScriptedPrompter prompts;
        prompts.Answer(c.answer);
        next = c.destination;
        theApp.CopyProjectAs(false, false);
        EXPECT_EQ(prompts.Texts(), c.told);
        if (c.copied) {
            EXPECT_EQ(PackedMessageNumbers(c.destination,
                                           m_root + "u" + std::to_string(&c - cases) + "/"),
                      (std::vector<int>{1, 2}));
        } else {
            EXPECT_EQ(FileText(c.destination), before);
        }
    }
    EXPECT_EQ(FileText(lcm), packed);
    ScriptedPrompter closing;
    closing.Answer(IDNO);
    EXPECT_TRUE(theApp.CloseProject());
}

// A project open in another copy of the program is told on opening: No leaves it closed, Yes
// opens it read-only. Read-only, it is edited as any other but never saved over: Save Project
// says so and keeps the changes marked, Copy Project As keeps them in another project (never
// over the project itself), and closing with changes offers that copy.
TEST_F(ProjectLockTest, AProjectOpenElsewhereOpensReadOnlyOrNotAtAll) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    const std::string packed = FileText(lcm);
    LockHolderProcess other(ProjectLock::LockPath(lcm));
    ASSERT_TRUE(other.Holds());
    const std::string question = LoadFormattedString(IDS_PROJECT_OPEN_ELSEWHERE, lcm,
                                                     int(other.Pid()), Host());

    ScriptedPrompter prompts;
    prompts.Answer(IDNO);
    EXPECT_FALSE(Open(lcm));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{question});
    EXPECT_EQ(g_bProjectOpen, 0);

    prompts.Clear();
    prompts.Answer(IDYES);
    ASSERT_TRUE(Open(lcm));
    // The question comes first; what the open itself tells of the project follows it.
    ASSERT_FALSE(prompts.Texts().empty());
    EXPECT_EQ(prompts.Texts().front(), question);
    EXPECT_TRUE(theApp.IsProjectReadOnly());
    EXPECT_EQ(theApp.WindowTitle(),
              std::string("Lumicade ") + GetProductVersion() + " - [" + lcm + "] (Read-Only)");

    theApp.Project().Messages().Add(TestMessage(2));
    theApp.Project().Changes().SetMessagesModified();
    const std::string refused = LoadFormattedString(IDS_PROJECT_READ_ONLY_SAVE, lcm);
    prompts.Clear();
    EXPECT_FALSE(theApp.SaveProject());
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{refused});
    EXPECT_EQ(FileText(lcm), packed);
    EXPECT_TRUE(theApp.Project().Changes().MessagesModified());

    std::string next = lcm;
    theApp.SetSaveFileChooser([&](const std::string&) { return next; });
    prompts.Clear();
    theApp.CopyProjectAs(false, false);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{refused});
    EXPECT_EQ(FileText(lcm), packed);
    next = m_root + "Mine.lcm";
    prompts.Clear();
    theApp.CopyProjectAs(false, false);
    EXPECT_TRUE(prompts.Texts().empty()) << prompts.Texts().front();
    EXPECT_EQ(PackedMessageNumbers(next, m_root + "u/"), (std::vector<int>{1, 2}));

    prompts.Clear();
    prompts.Answer(IDNO);
    EXPECT_TRUE(theApp.CloseProject());
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{LoadResString(IDS_SAVE_ONLINE_AS_COPY)});
    EXPECT_EQ(FileText(lcm), packed);
    EXPECT_FALSE(theApp.IsProjectReadOnly());
    EXPECT_TRUE(other.Holds()) << "the other copy keeps its lock";

    // The other copy gone without letting go: the project opens as usual and saves.
    other.Vanish();
    prompts.Clear();
    ASSERT_TRUE(Open(lcm));
    for (const std::string& told : prompts.Texts())
        EXPECT_EQ(told.find("another copy"), std::string::npos) << told;
    EXPECT_FALSE(theApp.IsProjectReadOnly());
    theApp.Project().Messages().Add(TestMessage(3));
    EXPECT_TRUE(theApp.SaveProject());
    EXPECT_EQ(PackedMessageNumbers(lcm, m_root + "v/"), (std::vector<int>{1, 3}));
    EXPECT_TRUE(theApp.CloseProject());
    EXPECT_FALSE(fs::exists(ProjectLock::LockPath(lcm))) << "closing lets go of the lock";
}
