// The command wrappers against the simulated marquee: payloads, replies, round trips.
#include "CommandSet.h"
#include "MarqueeInfo.h"
#include "PlcDetailsList.h"
#include "ProjectCommFixture.h"
#include "TestSupport.h"
#include "TextProgressCtrl.h"
#include "TagFile.h"

#include <functional>

using marqueesim::MarqueeState;
using marqueesim::SimRequest;

namespace {

std::vector<int> CodesOf(const std::vector<SimRequest>& received) {
    std::vector<int> codes;
    for (const auto& r : received)
        codes.push_back(r.header.code);
    return codes;
}

} // namespace

TEST_F(CommFixture, SmallPayloadsReachTheMarqueeAsGiven) {
    const uint8_t savedType = g_byDeviceType;
    struct Case {
        const char* what;
        std::function<bool(CommInterface&)> run;
        uint8_t code;
        Bytes payload;
    } cases[] = {
        {"start upload", [](CommInterface& c) { return c.StartUpload(); }, 8, {0}},
        {"clear memory", [](CommInterface& c) { return c.ClearMemory(); }, 11, {1, 1, 1, 1, 1, 1}},
        {"group 2 unit 0x123",
         [](CommInterface& c) { return c.SetGroupAndUnit(2, 0x123); },
         99,
         {0x21, 0x23}},
        {"delete power-up 1",
         [](CommInterface& c) { return c.DeleteMessage(true, 1); },
         50,
         {0xFD, 0xE9}},
        {"delete message 300",
         [](CommInterface& c) { return c.DeleteMessage(false, 300); },
         50,
         {0x01, 0x2C}},
        {"memory test",
         [](CommInterface& c) { return c.TestMemory(3, nullptr, nullptr, nullptr, nullptr); },
         39,
         {3}},
        {"ethernet setting",
         [](CommInterface& c) { return c.WriteEthernetSettings(5, "AB"); },
         118,
         {5, 'A', 'B'}},
        {"tag value",
         [](CommInterface& c) {
             const uint8_t p[3] = {1, 2, 3};
             return c.WriteTagValue(3, p);
         },
         55,
         {1, 2, 3}},
        {"control byte on a 208",
         [](CommInterface& c) {
             g_byDeviceType = 208;
             return c.SendControlByte(2);
         },
         105,
         {2}},
        {"warm start", [](CommInterface& c) { return c.WarmStart(); }, 4, {}},
        {"RAM to flash", [](CommInterface& c) { return c.RamToFlash(); }, 60, {}},
        {"flash to RAM", [](CommInterface& c) { return c.FlashToRam(); }, 61, {}},
        {"execute boot", [](CommInterface& c) { return c.ExecuteBoot(); }, 62, {}},
        {"finish firmware", [](CommInterface& c) { return c.FinishFirmwareUpgrade(); }, 63, {}},
    };
    for (const Case& c : cases) {
        CommInterface comm(linkSettings);
        ASSERT_TRUE(c.run(comm)) << c.what;
        const SimRequest last = sim.Received().back();
        EXPECT_EQ(last.header.code, c.code) << c.what;
        EXPECT_EQ(last.payload, c.payload) << c.what;
    }
    g_byDeviceType = 209;
    const size_t before = sim.ReceivedCount();
    CommInterface comm(linkSettings);
    EXPECT_TRUE(comm.SendControlByte(2));
    EXPECT_EQ(sim.ReceivedCount(), before) << "a 209 gets no control byte";
    EXPECT_EQ(prompter.Count(), 0u);
    g_byDeviceType = savedType;
}

TEST_F(CommFixture, RepliesAreSplitAsTheCommandsDefine) {
    sim.WithState([](MarqueeState& s) {
        s.memoryTestReply = {7, 0x12, 0x34, 0x56, 0x78, 9, 10};
        s.plcStatus = 0x0102;
        s.clock = {1, 13, 45, 30, 12, 24, 26};
        s.ethernetSettings = {'1', '0', '.', '1'};
        s.info[marqueesim::INFO_DEVICE_TYPE] = 1;
        s.info[marqueesim::INFO_EXEC_REV_LETTER] = 'E';
        s.info[marqueesim::INFO_EXEC_REV_NUMBER] = 7;
    });
    CommInterface comm(linkSettings);
    uint8_t status = 0, b5 = 0, b6 = 0;
    uint32_t value = 0;
    ASSERT_TRUE(comm.TestMemory(1, &status, &value, &b5, &b6));
    EXPECT_EQ(status, 7);
    EXPECT_EQ(value, 0x12345678u);
    EXPECT_EQ(b5, 9);
    EXPECT_EQ(b6, 10);
    uint32_t plc = 0;
    ASSERT_TRUE(comm.ReadPlcStatus(&plc));
    EXPECT_EQ(plc, 0x0102u);
    MARQUEE_TIME_DATE clock{};
    ASSERT_TRUE(comm.ReadTimeDate(&clock));
    EXPECT_EQ(clock.byHour, 13);
    EXPECT_EQ(clock.byYear, 26);
    std::string settings;
    ASSERT_TRUE(comm.ReadEthernetSettings(settings));
    EXPECT_EQ(settings, "10.1");
    std::string user, freeMemory, revision;
    ASSERT_TRUE(comm.ReadMemoryAndRevision(user, freeMemory, revision));
    EXPECT_EQ(g_MarqueeInfo.byDeviceType, 208) << "a marquee reporting 1 is a 208";
    EXPECT_EQ(user, "524288");
    EXPECT_EQ(revision, "E.7");
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(CommFixture, ShortAndOversizeRepliesFailTheCommand) {
    const char* const badLength =
        "Error C32: Incorrect Communication Packet  (Incorrect message length).";
    struct Case {
        const char* what;
        uint8_t code;
        size_t replySize;
        std::function<bool(CommInterface&)> run;
    } cases[] = {
        {"information of 43 bytes", 18, 43, [](CommInterface& c) { return c.ReadMarqueeInfo(); }},
        {"clock of 6 bytes", 12, 6, [](CommInterface& c) { return c.ReadTimeDate(nullptr); }},
        {"memory test of 6 bytes", 39, 6,
         [](CommInterface& c) { return c.TestMemory(1, nullptr, nullptr, nullptr, nullptr); }},
        {"PLC status of 1 byte", 84, 1, [](CommInterface& c) { return c.ReadPlcStatus(nullptr); }},
        {"group frame of 241 bytes", 101, 241,
         [](CommInterface& c) { return c.ReadMarqueeGroups(); }},
    };
    TestCommProject project;
    project.Install();
    const MARQUEE_INFO savedInfo = g_MarqueeInfo;
    for (const Case& c : cases) {
        sim.SetHandler(
            c.code, [n = c.replySize](MarqueeState&, const SimRequest&, std::vector<uint8_t>& r) {
                r.assign(n, 1);
                return uint8_t(0);
            });
        prompter.Clear();
        g_MarqueeInfo.byDeviceType = 99;
        CommInterface comm(linkSettings);
        EXPECT_FALSE(c.run(comm)) << c.what;
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{badLength}) << c.what;
        EXPECT_EQ(g_MarqueeInfo.byDeviceType, 99) << c.what << ": nothing is taken from it";
    }
    SetCommProject(nullptr);
    g_MarqueeInfo = savedInfo;
}

TEST_F(CommFixture, MessageListAsksFromTheStartAndListsTheNumbers) {
    sim.WithState([](MarqueeState& s) {
        s.messages[3] = {4, 0, 0, 0xFC};
        s.messages[700] = {4, 0, 0, 0xFC};
        s.messages[65001] = {4, 0, 0, 0xFC};
    });
    CommInterface comm(linkSettings);
    std::vector<IMAGE_INFO> list;
    ASSERT_TRUE(comm.ReadMessageNumbers(0, list));
    const SimRequest request = sim.Received().back();
    EXPECT_EQ(request.payload, (Bytes{0, 1, 0xFD, 0xE8}));
    EXPECT_EQ(request.header.frameFlags, comm.m_link.GetImageTitleBit() | 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].m_nNumber, 3u);
    EXPECT_EQ(list[1].m_nNumber, 700u);
    EXPECT_EQ(list[1].m_pBuffer, nullptr);

    list.clear();
    ASSERT_TRUE(comm.ReadMessageNumbers(3, list));
    EXPECT_EQ(sim.Received().back().payload, (Bytes{0xFD, 0xE9, 0xFF, 0xDC}));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].m_nNumber, 65001u);
}

TEST_F(CommFixture, FirmwareFramesAreStoredWhole) {
    const std::string path = PrivateTempFolder() + "firmware-frames.bin";
    std::string file(401, '\0');
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = char(i * 3);
    ASSERT_TRUE(WriteFileAtomic(path, file));
    TextProgressCtrl bar;
    CommInterface comm(linkSettings, &bar);
    ASSERT_TRUE(comm.SendFirmwareFile(path));
    EXPECT_EQ(CodesOf(sim.Received()), (std::vector<int>{104, 104, 104}));
    const Bytes stored = sim.State().images["firmware file"];
    EXPECT_EQ(std::string(stored.begin(), stored.end()), file);
    EXPECT_EQ(bar.value(), 401);
    std::remove(path.c_str());
    EXPECT_FALSE(comm.SendFirmwareFile(path)) << "a missing file";
    EXPECT_EQ(prompter.Count(), 0u);
}

// ---- Round trips through the simulated marquee, with the project's own files ----

class CommandRoundTrip : public ProjectCommTest {
protected:
    void SetUp() override {
        ProjectCommTest::SetUp();
        m_oldPlcs = GetAppPlcSet();
        SetAppPlcSet(m_plcs);
    }
    void TearDown() override {
        SetAppPlcSet(m_oldPlcs);
        ProjectCommTest::TearDown();
    }
    PlcDetailsList* m_oldPlcs = nullptr;
};

TEST_F(CommandRoundTrip, PlcAttributesFileComesBackAsItWasWritten) {
    ASSERT_TRUE(Select(20, 8));
    // The project's PLC 1 attributes file, its header with the protocol code cleared, as the
    // read-back header holds maker and model only.
    Bytes file = ReadBytes(Path(PFK_ATR));
    ASSERT_GT(file.size(), 34u);
    file[2] = 0;
    WriteBytes(Path(PFK_ATR), file);
    g_MarqueeInfo.byPlc1Maker = 20;
    g_MarqueeInfo.byPlc1Model = 8;
    CommInterface comm(linkSettings);
    ASSERT_TRUE(comm.WritePlcAttributes(1));
    EXPECT_EQ(sim.Received().back().header.plcNum, 1);
    const std::string base = m_root + "BACK";
    ASSERT_TRUE(comm.ReadPlcAttributes(base, 1));
    EXPECT_EQ(ReadBytes(base + ".$tr"), file);
    EXPECT_EQ(m_prompter.Count(), 0u);

    // A marquee without PLC 2 attributes: the read fails with its own text.
    EXPECT_FALSE(comm.ReadPlcAttributes(base, 2));
    EXPECT_EQ(m_prompter.Texts().back(),
              "Error C19:  Unable to read PLC 2 Attributes from Marquee.");
}

TEST_F(CommandRoundTrip, ProjectAttributesGoOutSealed) {
    ProjectAttributes attributes;
    std::string bytes;
    attributes.Write(bytes);
    WriteBytes(g_strProjectPath, Bytes(bytes.begin(), bytes.end()));
    CommInterface comm(linkSettings);
    ASSERT_TRUE(comm.WriteProjectAttributes());
    const std::string path = m_root + "SYS";
    ASSERT_TRUE(comm.ReadSystemAttributes(path, false));
    const Bytes back = ReadBytes(path + ".$mq");
    ASSERT_EQ(back.size(), bytes.size());
    EXPECT_EQ(Bytes(back.begin(), back.end() - 2), Bytes(bytes.begin(), bytes.end() - 2));

    g_strProjectPath = m_root + "missing.grq";
    EXPECT_FALSE(comm.WriteProjectAttributes());
    EXPECT_EQ(m_prompter.Texts().back(),
              "Error C10: Error in sending Project attributes to Marquee.");
}

TEST_F(CommandRoundTrip, InitialValuesComeBackIntoTheTags) {
    Tag* count = Add(TAG_KIND_INTERNAL, 1, "COUNT", UNSIGNED_INT_32);
    count->hasInitialValue = 1;
    count->retentive = 1;
    count->initialValue = {1, 2, 3, 4};
    Tag* text = Add(TAG_KIND_INTERNAL, 2, "TEXT", ASCII_STRING);
    text->charCount = 4;
    text->hasInitialValue = 1;
    text->initialText = "ABCDEFG";
    Add(TAG_KIND_INTERNAL, 3, "PLAIN", UNSIGNED_INT_16);
    CommInterface comm(linkSettings);
    ASSERT_TRUE(comm.WriteTagInitialValues());
    for (auto& t : ProjectTags())
        t->ClearInitialValue();
    ASSERT_TRUE(comm.ReadTagInitialValues());
    EXPECT_EQ(count->initialValue, (std::array<uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(count->retentive, 1);
    EXPECT_EQ(text->initialText, "ABCD");
    EXPECT_EQ(text->hasInitialValue, 1);
    EXPECT_EQ(ProjectTags()[2]->hasInitialValue, 0);
}

TEST_F(CommandRoundTrip, MarqueeGroupsOverSeveralFrames) {
    for (int i = 1; i <= 12; ++i) {
        MarqueeComGroup g;
        g.id = i;
        g.name = "MARQUEE NUMBER " + std::to_string(i) + std::string(20, 'X');
        g.address.group = i % 16;
        g.address.unit = 100 + i;
        project.groups.push_back(g);
    }
    MarqueeComGroup all;
    all.id = 13;
    all.name = "ALL";
    for (int i = 1; i <= 12; ++i)
        all.members.push_back(i);
    project.groups.push_back(all);
    std::vector<std::string> records;
    for (const auto& g : project.groups)
        records.push_back(g.BuildRecord());

    CommInterface comm(linkSettings);
    ASSERT_TRUE(comm.WriteMarqueeGroups());
    ASSERT_GE(sim.State().groupFrames.size(), 3u);
    project.groups.clear();
    ASSERT_TRUE(comm.ReadMarqueeGroups());
    std::vector<std::string> back;
    for (const auto& g : project.groups)
        back.push_back(g.BuildRecord());
    EXPECT_EQ(back, records);
    EXPECT_EQ(m_prompter.Count(), 0u);
}

TEST_F(CommandRoundTrip, AGroupTooLongForAFrameSendsNothing) {
    MarqueeComGroup big;
    big.id = 1;
    big.name = "EVERY MARQUEE";
    for (int i = 2; i <= 120; ++i)
        big.members.push_back(i);
    project.groups.push_back(big);
    CommInterface comm(linkSettings);
    EXPECT_FALSE(comm.WriteMarqueeGroups());
    EXPECT_EQ(sim.ReceivedCount(), 0u);
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"The marquee group EVERY MARQUEE cannot be written to the "
                                       "Marquee: its record does not fit into one frame."});
}

TEST_F(CommandRoundTrip, TagDatabaseReadBackLoadsTheSameTags) {
    ASSERT_TRUE(Select(20, 8, 44, 1));
    Add(TAG_KIND_INTERNAL, 1, "LEVEL", UNSIGNED_INT_16);
    Add(TAG_KIND_INTERNAL, 9, "MESSAGE TEXT", ASCII_STRING)->charCount = 12;
    AddPlc(TAG_KIND_PLC1, 2, "PUMP", UNSIGNED_INT_16, "40001");
    AddPlc(TAG_KIND_PLC1, 3, "COIL", DISCRETE, "1");
    AddPlc(TAG_KIND_PLC2, 4, "SPEED", SIGNED_INT_32, "12");
    for (int i = 0; i < 30; ++i)
        Add(TAG_KIND_INTERNAL, 10 + uint32_t(i), "FILLER_TAG_NUMBER_" + std::to_string(i),
            FLOATING_PT_32)
            ->ioType = uint8_t(i % 3);
    AddCalcAndStore();
    TagPtrList before;
    CopyTagList(ProjectTags(), before);

    CommInterface comm(linkSettings);
    ASSERT_TRUE(comm.WriteTagDatabase());
    const auto codes = Codes();
    ASSERT_GE(codes.size(), 3u) << "several frames";
    EXPECT_EQ(codes.front(), 97);
    const std::string base = m_root + "READ";
    ASSERT_TRUE(comm.ReadTagDatabase(base));

    const uint8_t plcCodes[4] = {20, 8, 44, 1};
    ASSERT_TRUE(LoadTagsShown(base + ".$ap", true, plcCodes));
    ASSERT_EQ(ProjectTags().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        // The reader takes every record's value size as its character count; only a
        // string's count is the tag's own.
        Tag a = *ProjectTags()[i];
        const Tag& b = *before[i];
        if (a.dataType != ASCII_STRING)
            a.charCount = b.charCount;
        EXPECT_TRUE(a == b) << b.name;
        EXPECT_EQ(ProjectTags()[i]->ioType, before[i]->ioType) << before[i]->name;
        EXPECT_EQ(ProjectTags()[i]->addressBytes, before[i]->addressBytes) << before[i]->name;
    }
    EXPECT_EQ(m_prompter.Count(), 0u);
}

TEST_F(CommandRoundTrip, ATagTooLongForAFrameSendsNothing) {
    ASSERT_TRUE(Select(20, 8));
    Add(TAG_KIND_INTERNAL, 1, "A", UNSIGNED_INT_16);
    Tag* calc = Add(TAG_KIND_EXPRESSION, 2, std::string(40, 'E'), UNSIGNED_INT_32);
    // A sum of many constants compiles to far more than one frame holds.
    for (int i = 0; i < 40; ++i) {
        if (i > 0)
            calc->tokens.emplace_back(TOK_ADD);
        ExpressionToken constant(TOK_DEC16);
        SetConstantValue(constant, uint32_t(i));
        calc->tokens.push_back(constant);
    }
    CommInterface comm(linkSettings);
    EXPECT_FALSE(comm.WriteTagDatabase());
    EXPECT_EQ(sim.ReceivedCount(), 0u);
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"Error C09:  Tags could not be written to the Marquee.\n"
                                       "The record of tag " +
                                       std::string(40, 'E') + " does not fit into one frame."});
}
