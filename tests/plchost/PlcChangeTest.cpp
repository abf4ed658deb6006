#include "AppGlobals.h"
#include "AppServices.h"
#include "FileUtil.h"
#include "MessageBox.h"
#include "ModelMessages.h"
#include "PlcChangePrompts.h"
#include "PlcDetailsList.h"
#include "PluginRegistry.h"
#include "PlcHostFixture.h"
#include "PlcTagServices.h"
#include "PlchostStrings.h"
#include "ProjectChanges.h"
#include "ScriptedPrompter.h"
#include "TagFile.h"
#include "TagDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kDogwood[] = "Ethernet Drivers Modbus TCP/IP - Rev E";
const char kWillow[] = "Baldor Host_Comms2  - Rev B";

// A project folder with Dogwood (20/8), Willow (44/1), Aspen (31/9) and Ginkgo (31/8) in its
// plug-in folder; the set under test is the application's while the test runs.
class PlcChangeTest : public ::testing::Test {
protected:
    PlcChangeTest() : m_folder("plcchange")
    {
        m_ok = m_folder.AddReal("Dogwood") && m_folder.AddReal("Willow") &&
               m_folder.AddReal("Aspen") && m_folder.AddReal("Ginkgo");
        g_PluginRegistry.ResetForTests();
        m_oldDevice = g_byDeviceType;
        g_byDeviceType = 209;
        m_project = m_folder.Root() + "Proj.grq";
        m_oldApp = GetAppPlcSet();
        SetAppPlcSet(&m_plcs);
        InstallPlcTagServices();
        SetTagLogViewer([this](const std::string& log) {
            m_logs.push_back(log);
            std::string kept;
            m_backupDuringLog = ReadWholeFile(TagFile() + ".bak", kept) ? kept : "<none>";
        });
        DeleteAllTags(ProjectTags());
    }
    ~PlcChangeTest() override
    {
        DeleteAllTags(ProjectTags());
        SetTagLogViewer({});
        RemovePlcTagServices();
        SetAppPlcSet(m_oldApp);
        m_plcs.RemoveAllPlcs();
        g_PluginRegistry.ResetForTests();
        g_byDeviceType = m_oldDevice;
    }
    std::string TagFile() const { return GetProjectFilePath(m_project, PFK_MTD); }
    Tag& AddTag(const std::string& name, uint32_t kind, const std::string& address,
                     uint8_t dataType, uint32_t useCount)
    {
        auto tag = std::make_unique<Tag>();
        tag->index = static_cast<uint32_t>(ProjectTags().size() + 1);
        tag->name = name;
        tag->kind = kind;
        tag->address = address;
        tag->dataType = dataType;
        tag->ioType = TAG_IO_READ_WRITE;
        tag->useCount = useCount;
        ProjectTags().push_back(std::move(tag));
        return *ProjectTags().back();
    }
    // Loads the set and gives each PLC its default attributes, as a project has them.
    bool Select(uint8_t mfg1, uint8_t model1, uint8_t mfg2, uint8_t model2)
    {
        if (!ReportModelResult(m_plcs.LoadPlcs(mfg1, model1, mfg2, model2)))
            return false;
        for (int plcIndex = 1; plcIndex <= m_plcs.GetCount(); ++plcIndex) {
            std::string attr;
            m_plcs.GetAttrFilePath(attr, plcIndex, m_project);
            if (!ReportModelResult(CallCreateAtrFileWithDefaultAttributes(attr, m_plcs.GetPlc(plcIndex)->GetModule())))
                return false;
        }
        ShowModelMessages(m_plcs.InitializeAttributes(m_project));
        return true;
    }
    const Tag* Find(const std::string& name) const
    {
        for (const auto& tag : ProjectTags())
            if (tag->name == name)
                return tag.get();
        return nullptr;
    }

    PluginFolder m_folder;
    bool m_ok = false;
    uint8_t m_oldDevice = 0;
    std::string m_project;
    PlcDetailsList m_plcs;
    ProjectChanges m_changes;
    PlcChangePrompts m_window;
    PlcDetailsList* m_oldApp = nullptr;
    std::vector<std::string> m_logs;
    std::string m_backupDuringLog;
};

// What becomes of each tag when the project moves from Dogwood + Willow to Willow alone
// (PLC 2 dropped) or to Willow + Dogwood (PLC 2 kept).
TEST_F(PlcChangeTest, ConversionTable)
{
    ASSERT_TRUE(m_ok);
    struct Row {
        const char* name;
        uint32_t kind;
        const char* address;
        uint8_t dataType;
        uint32_t uses;
        // after, with PLC 2 dropped / with PLC 2 kept
        uint32_t kindDropped;
        const char* addressDropped;
        uint32_t kindKept;
        const char* addressKept;
    };
    const Row rows[] = {
        {"Valid", 1, "12", SIGNED_INT_32, 1, 1, "12", 1, "12"},
        {"NotWillow", 1, "3-x", SIGNED_INT_32, 1, 3, "", 3, ""},
        {"WrongType", 1, "12", SIGNED_INT_16, 1, 3, "", 3, ""},
        {"ReadOnlyUsed", 1, "3-150", UNSIGNED_INT_32, 2, 3, "", 3, ""},
        {"ReadOnlyIdle", 1, "3-150", UNSIGNED_INT_32, 0, 1, "3-150", 1, "3-150"},
        {"NoAddress", 1, "", SIGNED_INT_32, 1, 1, "", 1, ""},
        // Dogwood's default attributes list no PLC, so it refuses every address.
        {"Second", 2, "1-40001", UNSIGNED_INT_16, 1, 3, "", 3, ""},
        {"Inside", 3, "", SIGNED_INT_32, 1, 3, "", 3, ""},
    };
    const std::string entries[] = {
        "1 ) NotWillow  with address 3-x  -- Error E05: Unable to convert Address.\r\n"
        "Reason: Error E04: Address is not valid or Unable to load Dll..  Made as Internal "
        "Tag.\r\n\r\n",
        // The real plug-ins refuse a data type in their first pass already.
        "2 ) WrongType  with address 12  -- Error E05: Unable to convert Address.\r\n"
        "Reason: Error E04: Address is not valid or Unable to load Dll..  Made as Internal "
        "Tag.\r\n\r\n",
        "3 ) ReadOnlyUsed  with address 3-150  -- Error E05: Unable to convert Address.\r\n"
        "Reason: IO Type Mismatch..  Made as Internal Tag.\r\n\r\n",
        "4 ) Second  with address 1-40001  -- Error E05: Unable to convert Address.\r\n"
        "Reason: Deselected second PLC.  Made as Internal Tag.\r\n\r\n",
        "4 ) Second  with address 1-40001  -- Error E05: Unable to convert Address.\r\n"
        "Reason: Error E04: Address is not valid or Unable to load Dll..  Made as Internal "
        "Tag.\r\n\r\n",
    };
    for (const bool keepPlc2 : {false, true}) {
        SCOPED_TRACE(keepPlc2 ? "PLC 2 kept" : "PLC 2 dropped");
        m_logs.clear();
        DeleteAllTags(ProjectTags());
        for (const Row& r : rows)
            AddTag(r.name, r.kind, r.address, r.dataType, r.uses);
        ASSERT_TRUE(WriteFileAtomic(TagFile(), "old tag file"));
        ASSERT_TRUE(keepPlc2 ? Select(44, 1, 20, 8) : Select(44, 1, 0, 0));
        ScriptedPrompter prompts;

        EXPECT_TRUE(m_plcs.ConvertTagAddresses(m_project, kDogwood, kWillow, true, ProjectTags(), m_changes, m_window));

        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{}) << "the check is quiet";
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            const Tag* tag = Find(r.name);
            ASSERT_NE(tag, nullptr);
            EXPECT_EQ(tag->kind, keepPlc2 ? r.kindKept : r.kindDropped);
            EXPECT_EQ(tag->address, keepPlc2 ? r.addressKept : r.addressDropped);
            EXPECT_EQ(tag->ioType, TAG_IO_READ_WRITE);
            if (tag->kind == TAG_KIND_PLC1 || tag->kind == TAG_KIND_PLC2)
                EXPECT_EQ(tag->addressBytes.size(), m_plcs.GetAddressSize(tag->kind));
            else
                EXPECT_TRUE(tag->addressBytes.empty());
        }
        EXPECT_EQ(Find("Valid")->addressBytes, (std::vector<uint8_t>{255, 12}));
        EXPECT_EQ(Find("NoAddress")->addressBytes, (std::vector<uint8_t>{0, 0}));

        std::string expected = std::string("Converting tag addresses from ") + kDogwood +
                               " to " + kWillow + "\r\n";
        if (keepPlc2)
            expected += std::string("and\r\nConverting tag addresses from ") + kWillow +
                        " to " + kDogwood + "\r\n";
        expected += "....................\r\n\r\n";
        for (int i = 0; i < 3; ++i)
            expected += entries[i];
        expected += entries[keepPlc2 ? 4 : 3];
        ASSERT_EQ(m_logs.size(), 1u);
        EXPECT_EQ(m_logs[0], expected);
        // The old tag file stays beside the new one until the log is closed.
        EXPECT_EQ(m_backupDuringLog, "old tag file");
        EXPECT_FALSE(fs::exists(TagFile() + ".bak"));

        // What was saved reads back as it is in memory.
        std::vector<std::pair<std::string, uint32_t>> saved;
        for (const auto& tag : ProjectTags())
            saved.emplace_back(tag->name, tag->kind);
        ModelResult report;
        const bool loaded = ::TagFile(ProjectTags()).LoadTagDatabase(TagFile(), false, nullptr, report);
        ShowModelMessages(report);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(prompts.Count(), 0u);
        ASSERT_EQ(ProjectTags().size(), saved.size());
        for (const auto& [name, kind] : saved) {
            ASSERT_NE(Find(name), nullptr) << name;
            EXPECT_EQ(Find(name)->kind, kind) << name;
        }
        EXPECT_EQ(Find("Valid")->address, "255-12") << "rebuilt from the saved bytes";
    }
}

TEST_F(PlcChangeTest, NothingToShowOrSave)
{
    ASSERT_TRUE(m_ok);
    ASSERT_TRUE(Select(44, 1, 0, 0));
    ScriptedPrompter prompts;
    // No tags: nothing written.
    EXPECT_TRUE(m_plcs.ConvertTagAddresses(m_project, kDogwood, "", true, ProjectTags(), m_changes, m_window));
    EXPECT_FALSE(fs::exists(TagFile()));
    // Every tag converts: the file is written, no log window.
    AddTag("Fine", 1, "12", SIGNED_INT_32, 1);
    EXPECT_TRUE(m_plcs.ConvertTagAddresses(m_project, kDogwood, "", true, ProjectTags(), m_changes, m_window));
    EXPECT_TRUE(fs::exists(TagFile()));
    EXPECT_TRUE(m_logs.empty());
    EXPECT_EQ(prompts.Count(), 0u);
    // The tag took Willow's address bytes: a change to save. Checked again, it keeps them,
    // and the project has nothing new to save.
    EXPECT_TRUE(m_changes.TagsModified());
    m_changes.SetTagsModified(false);
    EXPECT_TRUE(m_plcs.ConvertTagAddresses(m_project, kDogwood, "", true, ProjectTags(), m_changes, m_window));
    EXPECT_FALSE(m_changes.TagsModified());
}

// The tag file a conversion saves: one that holds what the save writes already stays the same
// file; a tag whose address bytes changed (to bytes of the same size) is written.
TEST_F(PlcChangeTest, ConversionRewritesTheTagFileOnlyWhenItsBytesChange)
{
    ASSERT_TRUE(m_ok);
    ASSERT_TRUE(Select(44, 1, 0, 0));
    Tag& tag = AddTag("Fine", 1, "12", SIGNED_INT_32, 1);
    ScriptedPrompter prompts;
    ASSERT_TRUE(m_plcs.ConvertTagAddresses(m_project, kDogwood, "", true, ProjectTags(), m_changes, m_window));
    auto fileNow = [&](std::string& bytes) {
        struct stat st {};
        EXPECT_EQ(::stat(TagFile().c_str(), &st), 0);
        EXPECT_TRUE(ReadWholeFile(TagFile(), bytes));
        return st.st_ino;
    };
    std::string first;
    const ino_t firstFile = fileNow(first);

    ASSERT_TRUE(m_plcs.ConvertTagAddresses(m_project, kDogwood, "", true, ProjectTags(), m_changes, m_window));
    std::string again;
    EXPECT_EQ(fileNow(again), firstFile);
    EXPECT_EQ(again, first);

    // A file of other bytes than a save writes (here: the kind byte, which a load skips) is
    // written again, though no tag changed and the project has nothing new to save.
    // The head takes 17 bytes; the record's kind follows its use category and use count.
    constexpr size_t kFirstKindByte = 17 + 2 + 4;
    std::string other = first;
    ASSERT_EQ(other[kFirstKindByte], char(TAG_KIND_PLC1));
    other[kFirstKindByte] = char(TAG_KIND_PLC2);
    ASSERT_TRUE(WriteFileAtomic(TagFile(), other));
    m_changes.SetTagsModified(false);
    ASSERT_TRUE(m_plcs.ConvertTagAddresses(m_project, kDogwood, "", true, ProjectTags(), m_changes, m_window));
    std::string rewritten;
    fileNow(rewritten);
    EXPECT_EQ(rewritten, first);
    EXPECT_FALSE(m_changes.TagsModified());
    const ino_t rewrittenFile = fileNow(rewritten);

    tag.address = "13";
    ASSERT_TRUE(m_plcs.ConvertTagAddresses(m_project, kDogwood, "", true, ProjectTags(), m_changes, m_window));
    std::string changed;
    EXPECT_NE(fileNow(changed), rewrittenFile);
    EXPECT_EQ(changed.size(), first.size());
    EXPECT_NE(changed, first);
    EXPECT_EQ(Find("Fine")->addressBytes, (std::vector<uint8_t>{255, 13}));
    EXPECT_EQ(prompts.Count(), 0u);
}

// While the opening of a project holds its tags as read, a conversion that changes no tag
// takes the tag file the load found to hold them as it stands, without writing the tags
// again; any tag it changes, and any file that holds them otherwise, is written.
TEST_F(PlcChangeTest, ConversionOfTagsAsReadWritesOnlyWhatTheFileDoesNotHold)
{
    ASSERT_TRUE(m_ok);
    ASSERT_TRUE(Select(44, 1, 0, 0));
    AddTag("Fine", 1, "12", SIGNED_INT_32, 1);
    ScriptedPrompter prompts;
    ASSERT_TRUE(m_plcs.ConvertTagAddresses(m_project, kDogwood, "", true, ProjectTags(), m_changes, m_window));
    std::string first;
    ASSERT_TRUE(ReadWholeFile(TagFile(), first));
    // Loads `bytes` as the project's tag file, then changes the use count in memory without
    // a word (as no caller may) and the address text when one is given, and converts: the
    // file shows whether the tags were written.
    auto convertRead = [&](const std::string& bytes, bool asRead, const std::string& address) {
        EXPECT_TRUE(WriteFileAtomic(TagFile(), bytes));
        ModelResult report;
        EXPECT_TRUE(::TagFile(ProjectTags()).LoadTagDatabase(TagFile(), false, nullptr, report));
        EXPECT_TRUE(report.Messages().empty());
        ProjectTags().front()->useCount = 7;
        if (!address.empty())
            ProjectTags().front()->address = address;
        m_changes.SetTagsModified(false);
        std::optional<TagsAsReadScope> scope;
        if (asRead)
            scope.emplace();
        EXPECT_TRUE(m_plcs.ConvertTagAddresses(m_project, kDogwood, "", true, ProjectTags(), m_changes, m_window));
        std::string now;
        EXPECT_TRUE(ReadWholeFile(TagFile(), now));
        return now;
    };
    // The use count lies at offset 2 of the first record, after the 17 bytes of the head.
    std::string counted = first;
    counted[17 + 2] = 7;
    const std::string fine;  // the address as the load rebuilt it
    EXPECT_EQ(convertRead(first, false, fine), counted);  // outside the opening: written
    EXPECT_EQ(convertRead(first, true, fine), first);     // the file as read: left
    // A file of other bytes than a save writes (the kind byte, which a load skips) is written.
    std::string otherKind = first;
    otherKind[17 + 6] = char(TAG_KIND_PLC2);
    EXPECT_EQ(convertRead(otherKind, true, fine), counted);
    // A tag whose address the conversion changes is written.
    const std::string changed = convertRead(first, true, "13");
    EXPECT_NE(changed, first);
    EXPECT_NE(changed, counted);
    EXPECT_EQ(Find("Fine")->addressBytes, (std::vector<uint8_t>{255, 13}));
    EXPECT_TRUE(m_changes.TagsModified());
    EXPECT_EQ(prompts.Count(), 0u);
}

// A Dogwood attributes file that lists the PLCs with the ids `ids`.
std::string DogwoodAttributes(const std::vector<uint8_t>& ids)
{
    std::string bytes = {20, 8, 0};
    bytes.resize(32, '\0');
    const size_t length = 6 + 12 * ids.size();
    bytes += {char(length & 0xFF), char(length >> 8), 30, 0, char(ids.size())};
    for (const uint8_t id : ids)
        bytes += {char(id), char(192), char(168), 1, 10, 0x01, char(0xF6), char(0xFF), 0, 0, 3, 3};
    return bytes + '\0';
}

// Each conversion checks the tags against the attributes file that is at the project's path
// then: another file put at the same path between two conversions (the plug-in loaded all
// along) is the one each tag is checked against.
TEST_F(PlcChangeTest, ConversionChecksAgainstTheFileNowAtThePath)
{
    ASSERT_TRUE(m_ok);
    ASSERT_TRUE(Select(20, 8, 0, 0));
    std::string atr;
    m_plcs.GetAttrFilePath(atr, 1, m_project);
    const struct {
        std::vector<uint8_t> ids;
        bool secondKept;
    } steps[] = {{{1, 2}, true}, {{1}, false}, {{1, 2}, true}, {{2}, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.ids.size());
        DeleteAllTags(ProjectTags());
        AddTag("First", 1, "40001", UNSIGNED_INT_16, 1);
        AddTag("Second", 1, "2-40001", UNSIGNED_INT_16, 1);
        AddTag("Third", 1, "2-40002", UNSIGNED_INT_16, 1);
        ASSERT_TRUE(WriteFileAtomic(atr, DogwoodAttributes(step.ids)));
        m_logs.clear();
        ScriptedPrompter prompts;
        EXPECT_TRUE(m_plcs.ConvertTagAddresses(m_project, kDogwood, "", true, ProjectTags(), m_changes, m_window));
        EXPECT_EQ(prompts.Count(), 0u);
        const bool firstKept = step.ids.front() == 1;
        EXPECT_EQ(Find("First")->kind, firstKept ? TAG_KIND_PLC1 : TAG_KIND_INTERNAL);
        for (const char* name : {"Second", "Third"})
            EXPECT_EQ(Find(name)->kind, step.secondKept ? TAG_KIND_PLC1 : TAG_KIND_INTERNAL)
                << name;
        EXPECT_EQ(m_logs.size(), firstKept && step.secondKept ? 0u : 1u);
    }
}

// The question before a change, by the families involved and the user's answer.
TEST_F(PlcChangeTest, ChangeQuestions)
{
    ASSERT_TRUE(m_ok);
    const std::string p01 = std::string("Error P01:  \" ") + kDogwood +
                            " \"  is not compatible with \" " + kWillow +
                            " \". \n\nIf you continue, any tag with an invalid PLC address "
                            "will be converted to an internal tag. \nDo you want to Continue ?";
    const std::string p02 = "Error P02:  Change in selected plc may result in possible loss "
                            "\nof tag data.  Do you want to continue?";
    struct Row {
        const char* what;
        uint8_t mfg, model;     // the set's new PLC 1
        std::string previous;   // PLC 1 before
        int answer;
        std::string question;   // "" when none is asked
        unsigned type;
        bool accepted;
    };
    const Row rows[] = {
        {"not convertible, Yes", 44, 1, kDogwood, IDYES, p01, MB_YESNO | MB_ICONQUESTION, true},
        {"not convertible, No", 44, 1, kDogwood, IDNO, p01, MB_YESNO | MB_ICONQUESTION, false},
        {"same family, Yes", 31, 9, "Automation Direct Heron Productivity Serial  - Rev A", IDYES,
         p02, MB_YESNO, true},
        {"same family, No", 31, 9, "Automation Direct Heron Productivity Serial  - Rev A", IDNO,
         p02, MB_YESNO, false},
        {"same plug-in in other case", 44, 1, "BALDOR host_comms2  - rev b", IDNO, "", 0, true},
        {"no PLC before", 44, 1, "", IDNO, "", 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(ReportModelResult(m_plcs.LoadPlcs(r.mfg, r.model, 0, 0)));
        ScriptedPrompter prompts;
        prompts.Answer(r.answer);
        EXPECT_EQ(m_plcs.CheckPlcChanges(r.previous, "", m_window), r.accepted);
        if (r.question.empty()) {
            EXPECT_EQ(prompts.Count(), 0u);
        } else {
            ASSERT_EQ(prompts.Count(), 1u);
            EXPECT_EQ(prompts.Last().text, r.question);
            EXPECT_EQ(prompts.Last().type, r.type);
        }
    }
    // A previous plug-in that is gone refuses the change with the registry's message.
    ScriptedPrompter prompts;
    EXPECT_FALSE(m_plcs.CheckPlcChange("Nobody's PLC - Rev A", 1, m_window));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{
                                   "Error M30: Unable to find PLC dll with manufacturer id : 0 "
                                   "and model id : 0."});
    EXPECT_FALSE(m_plcs.CheckPlcChange(kDogwood, 2, m_window)) << "no PLC 2 in the set";
}

// The change asks and tells through the window it is given; the PLC host shows nothing itself.
TEST_F(PlcChangeTest, QuestionsGoToTheWindowOfTheChange)
{
    ASSERT_TRUE(m_ok);
    struct Window : IPlcChangeWindow {
        std::vector<unsigned> shown;
        int ShowMessage(const ModelMessage& message) override
        {
            shown.push_back(message.stringId);
            return IDYES;
        }
    } window;
    ASSERT_TRUE(ReportModelResult(m_plcs.LoadPlcs(44, 1, 0, 0)));
    ScriptedPrompter prompts;
    EXPECT_TRUE(m_plcs.CheckPlcChanges(kDogwood, "", window));
    EXPECT_FALSE(m_plcs.CheckPlcChange("Nobody's PLC - Rev A", 1, window));
    EXPECT_EQ(window.shown,
              (std::vector<unsigned>{IDS_PLC_NOT_COMPATIBLE_P01, IDS_PLC_DLL_NOT_FOUND}));
    EXPECT_EQ(prompts.Count(), 0u);
}

} // namespace
