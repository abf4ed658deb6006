#include "TagFileFixture.h"

#include "FakePlcServices.h"
#include "TagAddressCheck.h"
#include "ModelStrings.h"
#include "TagFile.h"

#include <algorithm>

namespace {

const char* const kReadOnly =
    "Error T05: This object requires a Read/Write Address.  \nEntered Address : %s  is READONLY "
    "location.  \nPlease enter a READWRITE location for this object;";

std::string ReadOnlyText(const std::string& address) {
    std::string text = kReadOnly;
    text.replace(text.find("%s"), 2, address);
    return text;
}

} // namespace

class TagAddressTest : public RealPlcTest {};

struct ValidateCase {
    const char* what;
    const char* address;
    uint32_t dataType;
    uint32_t ioType;      // given IO type (ioCheck 1)
    uint32_t addressType; // ioCheck 0
    int ioCheck;
    int result;
    uint32_t ioAfter;
    Bytes bytes;
    const char* addressAfter;
    std::vector<std::string> messages; // with showMessages
};

TEST_F(TagAddressTest, ValidatesThroughDogwood) {
    ASSERT_TRUE(Select(20, 8));
    const char* const invalid = "Error T02_3:  Invalid Address.";
    const ValidateCase cases[] = {
        {"blank", "   ", UNSIGNED_INT_16, 0, 1, 2, ADDRESS_EMPTY, 9, {}, "", {}},
        {"valid, trimmed",
         " 40001 ",
         UNSIGNED_INT_16,
         9,
         1,
         2,
         ADDRESS_VALID,
         0,
         {255, 3, 0, 1, 255},
         "40001",
         {}},
        {"not an address", "0", UNSIGNED_INT_16, 9, 1, 2, ADDRESS_INVALID, 9, {}, "0", {invalid}},
        {"read-only tag on a read/write area",
         "40001",
         UNSIGNED_INT_16,
         1,
         1,
         1,
         ADDRESS_VALID,
         0,
         {255, 3, 0, 1, 255},
         "40001",
         {}},
        {"read/write tag on a read-only area",
         "30001",
         UNSIGNED_INT_16,
         0,
         1,
         1,
         ADDRESS_IO_REFUSED,
         1,
         {},
         "30001",
         {ReadOnlyText("30001")}},
        {"write-only tag on a read/write area",
         "40001",
         UNSIGNED_INT_16,
         2,
         1,
         1,
         ADDRESS_IO_REFUSED,
         0,
         {},
         "40001",
         {ReadOnlyText("40001")}},
        {"read-only area for an R/W-only object",
         "30001",
         UNSIGNED_INT_16,
         9,
         1,
         0,
         ADDRESS_IO_REFUSED,
         1,
         {},
         "30001",
         {ReadOnlyText("30001")}},
        {"read-only area for an object that reads",
         "30001",
         UNSIGNED_INT_16,
         9,
         3,
         0,
         ADDRESS_VALID,
         1,
         {255, 2, 0, 1, 255},
         "30001",
         {}},
        {"no check",
         "10001",
         DISCRETE,
         9,
         1,
         2,
         ADDRESS_VALID,
         1,
         {255, 1, 0, 1, 255},
         "10001",
         {}},
        {"unknown check",
         "40001",
         UNSIGNED_INT_16,
         9,
         1,
         7,
         ADDRESS_IO_REFUSED,
         0,
         {},
         "40001",
         {ReadOnlyText("40001")}},
    };
    for (bool showMessages : {true, false}) {
        for (const ValidateCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (showMessages ? " (messages)" : " (silent)"));
            m_prompter.Clear();
            std::string address = c.address;
            Bytes bytes;
            uint32_t io = c.ioType;
            EXPECT_EQ(ValidateAddressShown(address, c.dataType, &bytes, &io, c.addressType,
                                           c.ioCheck, 1, showMessages),
                      c.result);
            EXPECT_EQ(io, c.ioAfter == 9 ? c.ioType : c.ioAfter);
            EXPECT_EQ(bytes, c.bytes);
            EXPECT_EQ(address, c.addressAfter);
            EXPECT_EQ(m_prompter.Texts(), showMessages ? c.messages : std::vector<std::string>{});
        }
    }
}

TEST_F(TagAddressTest, WithoutThePlcNothingIsValid) {
    std::string address = "40001";
    EXPECT_EQ(ValidateAddressShown(address, UNSIGNED_INT_16, nullptr, nullptr, 1, 2, 1, true),
              ADDRESS_INVALID);
    EXPECT_EQ(RebuildAddressTextShown(1, {255, 3, 0, 1, 255}, false), "");
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"Error P04: Invalid PLC dll instance handle!"});
}

TEST_F(TagAddressTest, RebuildsWithTheBitFlagOfDiscreteTags) {
    ASSERT_TRUE(Select(20, 8));
    EXPECT_EQ(RebuildAddressTextShown(1, {3, 3, 0, 1, 7}, true), "3-400001/7");
    EXPECT_EQ(RebuildAddressTextShown(1, {3, 3, 0, 1, 7}, false), "3-400001");
    // A short buffer is padded to the plug-in's address size, never read past.
    EXPECT_EQ(RebuildAddressTextShown(1, {3, 3}, false), "3-400000");
    EXPECT_EQ(m_prompter.Count(), 0u);
}

TEST_F(TagAddressTest, MissingExportsAreReportedNotCalled) {
    ASSERT_TRUE(Select(60, 1)); // a plug-in without address exports
    std::string address = "40001";
    EXPECT_EQ(ValidateAddressShown(address, UNSIGNED_INT_16, nullptr, nullptr, 1, 2, 1, true),
              ADDRESS_INVALID);
    EXPECT_EQ(RebuildAddressTextShown(1, {1, 2}, false), "");
    const std::string upgrade = "Please upgrade to PLC Dll released with this version of software";
    EXPECT_EQ(m_prompter.Texts(), (std::vector<std::string>{upgrade, upgrade}));
    m_prompter.Clear();
    EXPECT_EQ(ValidateAddressShown(address, UNSIGNED_INT_16, nullptr, nullptr, 1, 2, 1, false),
              ADDRESS_INVALID);
    EXPECT_EQ(m_prompter.Count(), 0u);
    // Without a register map the save goes on.
    Add(TAG_KIND_PLC1, 1, "P")->addressBytes = {1, 2};
    EXPECT_TRUE(ReportModelResult(TagFile(ProjectTags()).SaveProjectTagDatabase(true)));
}

class FakeAddressTest : public RealPlcTest {
protected:
    void SetUp() override {
        RealPlcTest::SetUp();
        SetTagPlcInfo(&m_fake);
        SetTagAddressService(&m_fake);
    }
    FakePlcServices m_fake;
};

TEST_F(FakeAddressTest, AnAddressOfTheWrongDataTypeKeepsOnlyItsBytes) {
    m_fake.accept = [](const std::string&, int pass) { return pass == 0; };
    m_fake.ioKind = 1;
    for (bool showMessages : {true, false}) {
        m_prompter.Clear();
        m_fake.calls.clear();
        std::string address = " X7 ";
        Bytes bytes;
        uint32_t io = 2;
        EXPECT_EQ(
            ValidateAddressShown(address, UNSIGNED_INT_16, &bytes, &io, 1, 2, 1, showMessages),
            ADDRESS_WRONG_DATA_TYPE);
        EXPECT_EQ(bytes, (Bytes{'X', '7'}));
        EXPECT_EQ(io, 2u);
        const std::string mode = showMessages ? " messages " : " quiet ";
        EXPECT_EQ(m_fake.calls, (std::vector<std::string>{"validate 0" + mode + "X7",
                                                          "validate 1" + mode + "X7"}));
        EXPECT_EQ(m_prompter.Texts(),
                  showMessages
                      ? std::vector<std::string>{"X7 is  correct format for Fake Maker "
                                                 "Fake PLC - Rev A\n Not correct Data type"}
                      : std::vector<std::string>{});
    }
}

// Each check hands back the bytes of its own address: none where the plug-in gave none, whatever
// the check before gave or the caller's vector held.
TEST_F(FakeAddressTest, ACheckGivesOnlyTheBytesOfItsOwnAddress) {
    std::string address = "A1";
    Bytes bytes;
    ModelResult report;
    ASSERT_EQ(TagAddressCheck().ValidateAddress(address, UNSIGNED_INT_16, &bytes, nullptr, 1,
                                                IO_CHECK_NONE, 1, false, report),
              ADDRESS_VALID);
    EXPECT_EQ(bytes, (Bytes{'A', '1'}));
    m_fake.withBytes = false;
    address = "B2";
    ASSERT_EQ(TagAddressCheck().ValidateAddress(address, UNSIGNED_INT_16, &bytes, nullptr, 1,
                                                IO_CHECK_NONE, 1, false, report),
              ADDRESS_VALID);
    EXPECT_TRUE(bytes.empty());
    // A refused address leaves the caller's bytes as they were.
    m_fake.withBytes = true;
    m_fake.accept = [](const std::string&, int) { return false; };
    bytes = {'C', '3'};
    EXPECT_EQ(TagAddressCheck().ValidateAddress(address, UNSIGNED_INT_16, &bytes, nullptr, 1,
                                                IO_CHECK_NONE, 1, false, report),
              ADDRESS_INVALID);
    EXPECT_EQ(bytes, (Bytes{'C', '3'}));
    EXPECT_TRUE(report.Messages().empty());
}

TEST_F(FakeAddressTest, TheAddressIsKeptAsThePluginSpelledIt) {
    // Accepted: the text of pass 1 replaces the user's spelling.
    m_fake.respell = [](const std::string& text, int pass) {
        return (pass == 0 ? "P0:" : "P1:") + text;
    };
    std::string address = " x7 ";
    Bytes bytes;
    uint32_t io = 0;
    EXPECT_EQ(ValidateAddressShown(address, UNSIGNED_INT_16, &bytes, &io, 1, 2, 1, true),
              ADDRESS_VALID);
    EXPECT_EQ(address, "P1:x7");

    // Wrong data type: the user's text stays, and the message names pass 0's spelling.
    m_fake.accept = [](const std::string&, int pass) { return pass == 0; };
    address = "x7";
    EXPECT_EQ(ValidateAddressShown(address, UNSIGNED_INT_16, &bytes, &io, 1, 2, 1, true),
              ADDRESS_WRONG_DATA_TYPE);
    EXPECT_EQ(address, "x7");
    EXPECT_EQ(m_prompter.Texts(),
              (std::vector<std::string>{"P0:x7 is  correct format for Fake Maker "
                                        "Fake PLC - Rev A\n Not correct Data type"}));
}

TEST_F(FakeAddressTest, TheOptionCardIsNotThere) {
    const std::string m17 = "Error M17: Initialization of configuration file data failed.";
    EXPECT_EQ(TagAddressCheck().GetTempConfigFilePath(), g_strPlcDllFolder + "Temp.cfg");
    // Each call as a window makes it: what the call reports is shown right after it.
    const auto shown = [](const auto& call) {
        ModelResult report;
        const auto value = call(report);
        ShowModelMessages(report);
        return value;
    };
    EXPECT_TRUE(shown([](ModelResult& r) {  // no configuration file
        return TagAddressCheck().InitializeOptionCardFromProject(false, r);
    }));
    EXPECT_EQ(m_prompter.Count(), 0u);
    WriteBytes(TagAddressCheck().GetTempConfigFilePath(), {1});
    EXPECT_FALSE(shown([](ModelResult& r) {
        return TagAddressCheck().InitializeOptionCardFromProject(false, r);
    }));
    EXPECT_FALSE(shown([](ModelResult& r) { return TagAddressCheck().LaunchOptionCardObject(2, "x.atr", r); }));
    EXPECT_EQ(shown([](ModelResult& r) { return TagAddressCheck().CommitToPanel(r); }), 0);
    EXPECT_EQ(m_prompter.Texts(), (std::vector<std::string>{m17, m17, m17}));
}

// The tag model tells of an option card without its library in its results and shows nothing
// itself; a save that could not sort by the card's address order still writes the file.
TEST_F(FakeAddressTest, AnOptionCardWithoutItsLibraryIsReportedNotShown) {
    m_fake.optionCard = true;
    const ModelMessage m17 = MakeModelMessage(IDS_OPTION_CARD_INIT_FAILED, MB_ICONINFORMATION);
    const auto same = [](const std::vector<ModelMessage>& messages, size_t count,
                         const ModelMessage& expected) {
        return messages.size() == count &&
               std::all_of(messages.begin(), messages.end(), [&](const ModelMessage& m) {
                   return m.stringId == expected.stringId && m.type == expected.type &&
                          m.args.empty();
               });
    };

    std::string address = "X7";
    ModelResult checked;
    EXPECT_EQ(TagAddressCheck().ValidateAddress(address, UNSIGNED_INT_16, nullptr, nullptr, 1,
                                                IO_CHECK_NONE, 1, false, checked),
              ADDRESS_INVALID);
    EXPECT_TRUE(same(checked.Messages(), 1, m17)) << "a quiet check still tells of the card";
    EXPECT_TRUE(m_fake.calls.empty());

    ModelResult rebuilt;
    EXPECT_EQ(TagAddressCheck().RebuildAddressText(1, {'X', '7'}, false, rebuilt), "");
    EXPECT_TRUE(same(rebuilt.Messages(), 1, m17));

    Add(TAG_KIND_PLC1, 1, "B")->addressBytes = {'B', '1'};
    Add(TAG_KIND_PLC1, 2, "A")->addressBytes = {'A', '1'};
    const std::string path = m_root + "card.mtd";
    const ModelResult saved = TagFile(ProjectTags()).SaveTagDatabase(path);
    EXPECT_TRUE(saved.Ok()) << "the sort's notice does not fail the save";
    EXPECT_TRUE(same(saved.Messages(), 1, m17));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ProjectTags()[0]->name, "B") << "without the card's order the tags keep theirs";
    EXPECT_EQ(m_prompter.Count(), 0u);
}
