#include "ShellFixture.h"
#include "TestSupport.h"

#include "AppServices.h"
#include "FileFaultsForTests.h"
#include "ProjectOptions.h"
#include "ShellStrings.h"
#include "StringTable.h"

#include <algorithm>
#include <cerrno>
#include <set>

namespace fs = std::filesystem;

namespace {

// Changes every part of the open project that a save writes: a tag, a message, a power-up
// message, the marquee groups, the attributes and the options (a file that holds its bytes
// already is not written).
void ChangeEverything(int round) {
    ModelResult report;
    ASSERT_NE(TagDatabase(ProjectTags()).CreateDefaultTag(uint32_t(round) + 1, 72, false, report),
              0u);
    Message m;
    m.number = uint16_t(round + 1);
    m.activeLine.SetText("round " + std::to_string(round));
    ASSERT_TRUE(theApp.Project().Messages().Add(m));
    Message p;
    p.number = 1;
    p.type = MSG_TYPE_POWER_UP;
    p.activeLine.SetText("power up " + std::to_string(round));
    theApp.Project().PowerUpMessages().RemoveAll();
    ASSERT_TRUE(theApp.Project().PowerUpMessages().Add(p));
    theApp.Project().MarqueeGroups()[0].name = "Group " + std::to_string(round);
    theApp.Project().Attributes().m_wYearTag = uint16_t(100 + round);
    SetTagNameAsAddressOption(uint8_t(round % 2));
    theApp.Project().Changes().SetTagsModified();
    theApp.Project().Changes().SetMessagesModified();
}

} // namespace

// Each call a save makes to write its files (make the temporary, set its mode, write, flush,
// close, rename) fails in turn, one per round: the save says it failed, naming the project and
// the very file that could not be written; the project file keeps its bytes; no temporary is
// left behind and the changes stay marked. The next save without a fault writes them all.
TEST_F(ShellTest, EachFailedCallOfASaveLeavesTheProjectFileAsItWas) {
    const std::string lcm = m_root + "Kept.lcm";
    ASSERT_TRUE(Open(lcm));
    ChangeEverything(0);
    ASSERT_TRUE(theApp.SaveProject());
    const std::string work = fs::path(g_strProjectPath).parent_path().string();

    std::set<std::string> failedFiles;
    int round = 1;
    for (;; ++round) {
        ChangeEverything(round);
        const std::string before = FileText(lcm);
        const std::set<std::string> projectNames = FolderNames(m_root);
        const std::set<std::string> workNames = FolderNames(work);
        ScriptedPrompter prompts;
        FailFileCallForTests(round, ENOSPC);
        const bool saved = theApp.SaveProject();
        const std::vector<std::string> calls = FileCallsForTests();
        FailFileCallForTests(0, 0);
        if (calls.size() < size_t(round)) {
            ASSERT_TRUE(saved) << "the save makes " << calls.size() << " calls";
            break;
        }
        SCOPED_TRACE("call " + std::to_string(round) + " about " + calls[size_t(round) - 1]);
        const std::string failed = calls[size_t(round) - 1];
        failedFiles.insert(failed);
        EXPECT_FALSE(saved);
        EXPECT_EQ(FileText(lcm), before) << "the project file was changed";
        EXPECT_EQ(FolderNames(m_root), projectNames);
        EXPECT_EQ(FolderNames(work), workNames);
        EXPECT_TRUE(theApp.Project().Changes().Any());
        ASSERT_FALSE(prompts.Texts().empty());
        EXPECT_EQ(prompts.Texts().back(),
                  LoadFormattedString(IDS_SAVE_FAILED_PROJECT_KEPT, lcm, failed));

        ASSERT_TRUE(theApp.SaveProject());
        EXPECT_NE(FileText(lcm), before);
    }
    // Each file of the save failed in some round, the project file's own writes among them.
    std::set<std::string> written = {g_strProjectPath, lcm};
    for (int kind : {PFK_MTD, PFK_MMD, PFK_MAD, PFK_GRP, PFK_MPO})
        written.insert(GetProjectFilePath(g_strProjectPath, kind));
    EXPECT_EQ(failedFiles, written);
    SetTagNameAsAddressOption(0);
}

// Copy Project As saves first and then packs the working files into the copy. Each call of
// the two fails in turn: a failed working file makes no copy (it would mix old parts and new);
// a failed write of the project file itself still makes the copy (the way to keep the
// changes then); a failed write of the copy leaves none behind. Whatever copy is made holds
// what the project holds once saved.
TEST_F(ShellTest, ACopyIsMadeOnlyFromWholeWorkingFiles) {
    const std::string lcm = m_root + "Kept.lcm";
    const std::string copy = m_root + "Copy.lcm";
    ASSERT_TRUE(Open(lcm));
    theApp.SetSaveFileChooser([&](const std::string&) { return copy; });
    const std::string work = fs::path(g_strProjectPath).parent_path().string();

    for (int round = 1;; ++round) {
        ChangeEverything(round);
        fs::remove(copy);
        const std::string before = FileText(lcm);
        ScriptedPrompter prompts;
        FailFileCallForTests(round, EIO);
        theApp.CopyProjectAs(false, false);
        const std::vector<std::string> calls = FileCallsForTests();
        FailFileCallForTests(0, 0);
        if (calls.size() < size_t(round)) {
            EXPECT_TRUE(fs::exists(copy));
            break;
        }
        const std::string failed = calls[size_t(round) - 1];
        SCOPED_TRACE("call " + std::to_string(round) + " about " + failed);
        if (failed == copy) {
            EXPECT_FALSE(fs::exists(copy)) << "a copy half written";
        } else if (failed == lcm) {
            EXPECT_EQ(FileText(lcm), before);
            EXPECT_TRUE(fs::exists(copy)) << "no copy of whole working files";
        } else {
            EXPECT_EQ(fs::path(failed).parent_path().string(), work);
            EXPECT_EQ(FileText(lcm), before);
            EXPECT_FALSE(fs::exists(copy)) << "a copy of half-written working files";
        }
        ASSERT_TRUE(theApp.SaveProject());
        if (fs::exists(copy)) {
            EXPECT_EQ(FileText(copy), FileText(lcm));
        }
    }
}

// ON-LINE, Copy Project As first asks whether to write the project to the marquee; answered
// No, nothing is saved, and the copy packs the working files as they are. After a save that
// failed at a working file they hold new parts beside old ones: no copy is made, and the
// user is told why. After a save that wrote them all, the copy holds them.
TEST_F(ShellTest, OnlineCopyAnsweredNoIsNotMadeFromAFailedSave) {
    const std::string lcm = m_root + "Kept.lcm";
    const std::string copy = m_root + "Copy.lcm";
    ASSERT_TRUE(Open(lcm));
    theApp.SetSaveFileChooser([&](const std::string&) { return copy; });
    theApp.SetProjectMode(PROJECT_MODE_ONLINE);
    const std::string work = fs::path(g_strProjectPath).parent_path().string();
    const std::string refused = LoadResString(IDS_COPY_AFTER_FAILED_SAVE);

    int workingFileFaults = 0;
    for (int round = 1;; ++round) {
        ChangeEverything(round);
        fs::remove(copy);
        {
            ScriptedPrompter quiet;
            FailFileCallForTests(round, EIO);
            theApp.SaveProject();
        }
        const std::vector<std::string> calls = FileCallsForTests();
        FailFileCallForTests(0, 0);
        if (calls.size() < size_t(round))
            break;
        const std::string failed = calls[size_t(round) - 1];
        SCOPED_TRACE("call " + std::to_string(round) + " about " + failed);
        ScriptedPrompter prompts;
        prompts.Answer(IDNO);
        theApp.CopyProjectAs(false, false);
        if (fs::path(failed).parent_path().string() == work) {
            ++workingFileFaults;
            EXPECT_FALSE(fs::exists(copy)) << "a copy of half-written working files";
            EXPECT_EQ(prompts.Texts().back(), refused);
        } else {
            EXPECT_TRUE(fs::exists(copy)) << "no copy of whole working files";
        }
        ASSERT_TRUE(theApp.SaveProject());
        // Saved whole again: the copy answered No is made.
        fs::remove(copy);
        ScriptedPrompter again;
        again.Answer(IDNO);
        theApp.CopyProjectAs(false, false);
        EXPECT_TRUE(fs::exists(copy));
        const std::vector<std::string> told = again.Texts();
        EXPECT_EQ(std::count(told.begin(), told.end(), refused), 0);
    }
    EXPECT_GT(workingFileFaults, 0);
    theApp.SetProjectMode(PROJECT_MODE_OFFLINE);
}
