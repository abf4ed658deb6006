// OK in the start dialog for an existing project, followed by the opening it asks for: a
// project kept as separate files (".grq") is packed and opened, and another PLC 1 asks
// whether the tags may move, then converts them.

#include "StartDialog.h"
#include "TestSupport.h"
#include "ModelMessages.h"
#include "PlcChangePrompts.h"

#include "ShellFixture.h"

#include "AppServices.h"
#include "BenchProject.h"
#include "Ledger.h"
#include "PlchostStrings.h"
#include "PluginLibrary.h"
#include "SeedTags.h"
#include "SettingsKeys.h"
#include "ShellStrings.h"
#include "StringTable.h"

#include <QComboBox>

#include <sys/stat.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

class ExistingProjectOkTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_savedQuit = StartDialog::QuitHook();
        StartDialog::QuitHook() = [] {};
        theApp.SetSingleFileMode(true);
        // What the program installs: the conversion after a PLC change, and its log.
        theApp.SetTagAddressConverter(
            [](const std::string& project, const std::string& plc1, const std::string& plc2) {
                PlcChangePrompts prompts;
                return theApp.SelectedPlcs().ConvertTagAddresses(project, plc1, plc2, true,
                                                                 theApp.Project().Tags(),
                                                                 theApp.Project().Changes(), prompts);
            });
        SetTagLogViewer([this](const std::string& log) { m_logs.push_back(log); });
    }
    void TearDown() override {
        SetTagLogViewer({});
        theApp.SetTagAddressConverter({});
        StartDialog::QuitHook() = m_savedQuit;
        ShellTest::TearDown();
    }

    // A packed Dogwood project `name` with the tags `tags` (added as they are: name, kind,
    // data type, address bytes of the Dogwood plug-in) and message 4, which the first of
    // them triggers; saved and closed.
    void MakeProject(const std::string& path, const std::vector<SeedTag>& tags) {
        ASSERT_TRUE(Open(path));
        AddSeedTags(tags);
        Message message = TestMessage(4);
        message.triggerTag = 1;
        theApp.Project().Messages().Add(message);
        ASSERT_TRUE(theApp.SaveProject());
        ScriptedPrompter quiet;
        ASSERT_TRUE(theApp.CloseProject());
        theApp.OpenSettings()->remove(SettingsKeys::kLastProject);
    }

    // The user names the project and presses OK twice: the first accepts it, the second
    // ends the dialog. True when the dialog ended.
    static bool NameAndOk(StartDialog& dlg, const char* name) {
        dlg.m_projectCombo->setEditText(name);
        dlg.OnProjectNameEdited();
        dlg.OnOkButton();
        dlg.OnOkButton();
        return dlg.result() == QDialog::Accepted;
    }

    // The start dialog accepts the project `name` and the opening OK asks for runs, telling
    // the user nothing.
    static void OpenByName(const char* name) {
        LinkSettings link;
        StartDialog dlg(theApp.Project(), link);
        ASSERT_TRUE(NameAndOk(dlg, name));
        StartDialogResult r;
        dlg.FillResult(r);
        ScriptedPrompter prompts;
        ASSERT_TRUE(theApp.OpenStartChoice(r));
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{});
    }

    static const Tag* TestTag(const char* name) {
        for (const auto& tag : ProjectTags())
            if (tag->name == name)
                return tag.get();
        return nullptr;
    }

    // Whether the plug-in `file` takes the attributes file `path` as its own.
    static bool AttrFileOf(const char* file, const std::string& path) {
        HMODULE module = nullptr;
        PLC_DETAILS details{};
        if (!ReportModelResult(PlcDetailsList::LoadPlcByName(PlcName(file), &module, &details)))
            return false;
        auto matches = BindExport<PFN_IsAtrFileMatchingWithPLCDll>(module,
                                                                   "IsAtrFileMatchingWithPLCDll");
        const bool mine = fs::exists(path) && matches && matches(path.c_str());
        FreePluginLibrary(module);
        return mine;
    }

    std::function<void()> m_savedQuit;
    std::vector<std::string> m_logs;
    LinkSettings linkSettings; // the link settings the dialogs are handed
};

// A project kept as separate files: the files of a packed project unpacked beside "old.grq"
// in a folder of their own, which is the project folder of the start dialog.
class SeparateFilesTest : public ExistingProjectOkTest {
protected:
    void SetUp() override {
        ExistingProjectOkTest::SetUp();
        MakeProject(m_root + "seed.lcm", {{"Run", TAG_KIND_INTERNAL, DISCRETE, {}}});
        fs::create_directories(m_root + "sep");
        m_grq = m_root + "sep/old.grq";
        ASSERT_TRUE(Ledger::CreateProjectFilesFromSingleFileFormat(m_root + "seed.lcm", m_grq));
        for (const auto& e : fs::directory_iterator(m_root + "sep"))
            m_before[e.path().string()] = FileText(e.path().string());
        g_strProjectFolder = m_root + "sep/";
    }

    // The start dialog accepts "old.grq" and OK opens it as the program does.
    bool OpenSeparate() {
        StartDialog dlg(theApp.Project(), linkSettings);
        if (!NameAndOk(dlg, "old.grq"))
            return false;
        dlg.FillResult(m_choice);
        return theApp.OpenStartChoice(m_choice);
    }

    void ExpectOriginalsKept() {
        for (const auto& [path, bytes] : m_before)
            EXPECT_EQ(FileText(path), bytes) << path;
        EXPECT_FALSE(fs::exists(m_root + "sep/old.lcm"));
        EXPECT_FALSE(g_bProjectOpen);
    }

    std::string m_grq;
    std::map<std::string, std::string> m_before;
    StartDialogResult m_choice;
};

} // namespace

TEST_F(SeparateFilesTest, OkPacksTheProjectOpensItsWorkingCopyAndKeepsTheOriginalsInTheBackup) {
    ScriptedPrompter prompts;
    ASSERT_TRUE(OpenSeparate()) << ::testing::PrintToString(prompts.Texts());
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{});
    // The dialog named the working copy in the temporary folder; the project opens there.
    EXPECT_EQ(m_choice.m_strWorkFolder, g_strTempFolder);
    EXPECT_EQ(m_choice.m_strWorkName.size(), std::string("old123456.lcm").size());
    EXPECT_EQ(m_choice.m_strWorkName.rfind("old", 0), 0u) << m_choice.m_strWorkName;
    EXPECT_EQ(g_strProjectPath, m_choice.m_strWorkPath);
    EXPECT_TRUE(g_bProjectOpen);
    EXPECT_EQ(theApp.Project().Messages().GetCount(), 1);
    EXPECT_EQ(theApp.SingleFilePath(), m_root + "sep/old.lcm");
    ASSERT_TRUE(fs::exists(m_root + "sep/old.lcm"));
    for (const auto& [path, bytes] : m_before)
        EXPECT_FALSE(fs::exists(path)) << path;
    // The backup archive holds every original file.
    std::string archive;
    for (const auto& e : fs::directory_iterator(g_strTempFolder))
        if (e.path().filename().string().rfind("~old", 0) == 0)
            archive = FileText(e.path().string());
    ASSERT_FALSE(archive.empty());
    for (const auto& [path, bytes] : m_before)
        EXPECT_NE(archive.find(fs::path(path).filename().string()), std::string::npos) << path;
}

TEST_F(SeparateFilesTest, FailedPackKeepsEveryOriginal) {
    theApp.SingleFile().pack = [](const std::string&, const std::string&) { return false; };
    ScriptedPrompter prompts;
    EXPECT_FALSE(OpenSeparate());
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{LoadFormattedString(
                                   IDS_CONVERSION_NOT_VERIFIED, m_root + "sep/old.lcm")});
    ExpectOriginalsKept();
}

TEST_F(SeparateFilesTest, PackThatLosesAFileIsCaughtBeforeAnythingIsRemoved) {
    // A pack that reports success but leaves out the messages.
    theApp.SingleFile().pack = [](const std::string& project, const std::string& single) {
        const std::string mad = GetProjectFilePath(project, PFK_MAD);
        const std::string hidden = mad + ".hidden";
        fs::rename(mad, hidden);
        const bool ok = Ledger::CreateSingleFormatFile(project, single);
        fs::rename(hidden, mad);
        return ok;
    };
    ScriptedPrompter prompts;
    EXPECT_FALSE(OpenSeparate());
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{LoadFormattedString(
                                   IDS_CONVERSION_NOT_VERIFIED, m_root + "sep/old.lcm")});
    ExpectOriginalsKept();
}

// Dogwood -> Willow at OK: the P01 question; No keeps the dialog open and changes nothing,
// Yes ends it, and the opening converts the tags with Willow and gives the project Willow's
// attributes file.
TEST_F(ExistingProjectOkTest, AnotherPlc1AsksAtOkAndTheOpeningConvertsTheTags) {
    // A coil and a holding register of Dogwood, and an internal tag.
    MakeProject(m_root + "Demo.lcm", {{"Run", TAG_KIND_PLC1, DISCRETE, {255, 0, 0, 5, 255}},
                                      {"Level", TAG_KIND_PLC1, UNSIGNED_INT_16, {255, 3, 0, 12, 255}},
                                      {"Count", TAG_KIND_INTERNAL, UNSIGNED_INT_16, {}}});
    const std::string packed = FileText(m_root + "Demo.lcm");
    const std::string dogwood = PlcName("Dogwood");
    const std::string willow = PlcName("Willow");
    const std::string p01 = LoadFormattedString(IDS_PLC_NOT_COMPATIBLE_P01, dogwood, willow);

    StartDialog dlg(theApp.Project(), linkSettings);
    dlg.m_projectCombo->setEditText("Demo.lcm");
    dlg.OnProjectNameEdited();
    dlg.OnOkButton();
    ASSERT_EQ(dlg.m_nProjectState, PROJECT_CHOICE_EXISTING);
    const std::string work = dlg.m_strWorkPath;
    ASSERT_TRUE(dlg.m_pPlc1Picker->SelectPlcByName(willow));
    emit dlg.m_pPlc1Picker->m_models->activated(dlg.m_pPlc1Picker->m_models->currentIndex());
    ASSERT_EQ(dlg.m_strPlc1Selected, willow);

    {
        // No: the dialog stays open and nothing is changed.
        ScriptedPrompter prompts;
        prompts.Answer(IDNO);
        dlg.OnOkButton();
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{p01});
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(theApp.Project().Changes().TagsModified());
        EXPECT_TRUE(AttrFileOf("Dogwood", GetProjectFilePath(work, PFK_ATR)));
        EXPECT_EQ(FileText(m_root + "Demo.lcm"), packed);
    }

    ScriptedPrompter prompts;
    prompts.Answer(IDYES);
    dlg.OnOkButton();
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{p01});
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    StartDialogResult r;
    dlg.FillResult(r);
    EXPECT_EQ(r.m_strPlc1Name, dogwood);
    EXPECT_EQ(r.m_strPlc1Selected, willow);

    prompts.Clear();
    ASSERT_TRUE(theApp.OpenStartChoice(r));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{});
    std::string plc1;
    theApp.SelectedPlcs().GetPlcName(plc1, 1);
    EXPECT_EQ(plc1, willow);
    // Willow refuses both Dogwood addresses.
    for (const char* name : {"Level", "Run"}) {
        ASSERT_NE(TestTag(name), nullptr) << name;
        EXPECT_EQ(TestTag(name)->kind, TAG_KIND_INTERNAL) << name;
        EXPECT_EQ(TestTag(name)->address, "") << name;
    }
    EXPECT_EQ(TestTag("Count")->kind, TAG_KIND_INTERNAL);
    ASSERT_EQ(m_logs.size(), 1u);
    // In the order of the tag list, each with its Dogwood address.
    EXPECT_NE(m_logs[0].find("1 ) Run  with address 00005  -- "), std::string::npos)
        << m_logs[0];
    EXPECT_NE(m_logs[0].find("2 ) Level  with address 400012  -- "), std::string::npos)
        << m_logs[0];
    // The project's attributes file is Willow's; the tag file names Willow.
    EXPECT_TRUE(AttrFileOf("Willow", GetProjectFilePath(g_strProjectPath, PFK_ATR)));
    PlcDetailsList names;
    ASSERT_TRUE(ReportModelResult(names.LoadFromProject(g_strProjectPath)));
    names.GetPlcName(plc1, 1);
    EXPECT_EQ(plc1, willow);
}

// Opening a project remembers its file for the next start; opening it again, with nothing to
// change in the settings, leaves the settings file as it is (each write flushes it twice).
TEST_F(ExistingProjectOkTest, OpenRemembersTheProjectAndRewritesNoUnchangedSettings) {
    MakeProject(m_root + "Demo.lcm", {{"Count", TAG_KIND_INTERNAL, UNSIGNED_INT_16, {}}});
    const std::string settingsFile = m_root + "settings.conf";
    const auto inode = [&settingsFile] {
        struct stat st {};
        return ::stat(settingsFile.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    OpenByName("Demo.lcm");
    EXPECT_EQ(theApp.OpenSettings()->value(SettingsKeys::kLastProject).toString(), "Demo.lcm");
    {
        ScriptedPrompter quiet;
        ASSERT_TRUE(theApp.CloseProject());
    }
    const std::string before = FileText(settingsFile);
    const ino_t first = inode();
    ASSERT_NE(first, ino_t(0));
    OpenByName("Demo.lcm");
    EXPECT_EQ(inode(), first) << "the open rewrote unchanged settings";
    EXPECT_EQ(FileText(settingsFile), before);
}

// The full-size project of the benchmarks (65,000 messages; 30,000 tags, 15,000 of them Dogwood
// PLC tags on two PLCs) opens through the start dialog with every PLC tag kept and no log, and
// saving it gives back the very files it was opened from.
TEST_F(ExistingProjectOkTest, FullSizeBenchmarkProjectOpensAndSavesUnchanged) {
    ASSERT_TRUE(Open(m_root + "Big.lcm"));
    ASSERT_TRUE(BuildBenchProject());
    ASSERT_TRUE(theApp.SaveProject());
    // The working files by extension.
    auto workingFiles = [] {
        std::map<std::string, std::string> files;
        const fs::path project(g_strProjectPath);
        for (const auto& e : fs::directory_iterator(project.parent_path()))
            if (e.path().stem() == project.stem())
                files[e.path().extension().string()] = FileText(e.path().string());
        return files;
    };
    const std::map<std::string, std::string> saved = workingFiles();
    ASSERT_TRUE(saved.count(".mtd") && saved.count(".mad") && saved.count(".atr"));
    {
        ScriptedPrompter quiet;
        quiet.Answer(IDNO);
        ASSERT_TRUE(theApp.CloseProject());
    }
    theApp.OpenSettings()->remove(SettingsKeys::kLastProject);

    OpenByName("Big.lcm");
    EXPECT_EQ(m_logs.size(), 0u);
    size_t plcTags = 0;
    for (const auto& tag : ProjectTags())
        plcTags += tag->kind == TAG_KIND_PLC1;
    EXPECT_EQ(plcTags, 15000u);
    EXPECT_EQ(theApp.Project().Messages().GetCount(), 65000);

    ASSERT_TRUE(theApp.SaveProject());
    const std::map<std::string, std::string> again = workingFiles();
    for (const auto& [ext, bytes] : saved) {
        ASSERT_TRUE(again.count(ext)) << ext;
        const std::string& now = again.at(ext);
        const auto differ = std::mismatch(bytes.begin(), bytes.end(), now.begin(), now.end());
        EXPECT_TRUE(now == bytes) << ext << " changed at byte " << differ.first - bytes.begin()
                                  << " of " << bytes.size() << " (now " << now.size() << ")";
    }
}
