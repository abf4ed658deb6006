#include "FileUtil.h"
#include "LarchFiles.h"
#include "PlcListTestSupport.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const char* const kBadUnit = "Error T02_1:  Invalid Unit Number.";
const char* const kBadArea = "Error T02_2:  Invalid Address Type.";
const char* const kBadAddress = "Error T02_3:  Invalid Address.";
const char* const kBadBit = "Error T02_4:  Invalid Bit Number.";
const char* const kMismatch =
    "Error T02_7:  Address type does not match Tag data type, or the address is invalid.";
const char* const kCannotOpen = "Error M02_5:  Unable to open PLC attributes file (*.atr).";

class LarchTest : public PlcListFixture<LarchTest> {
public:
    static constexpr const char* kPluginName = "Larch";
    static constexpr size_t kAddressSize = 5;

protected:
    void SetUp() override {
        PlcListFixture::SetUp();
        UseAtrFile("larch.atr",
                   LarchFile({{1, {10, 0, 0, 1}}, {2, {10, 0, 0, 2}}, {12, {10, 0, 0, 12}}}), 3);
    }
};

TEST_F(LarchTest, IdentityDetailsAndExports) {
    ExpectDetails(*s_plugin, {.plcName = "Ethernet Drivers Directlogic ECOM  - Rev C",
                              .driverName = "Larch",
                              .mfgCode = 20,
                              .modelCode = 9,
                              .protocolCode = 0,
                              .manufacturer = "Ethernet Drivers",
                              .model = "Directlogic ECOM",
                              .nameSuffix = "",
                              .helpFile = "Heron.hlp",
                              .helpContextId = 348245,
                              .helpContextId2 = 348240,
                              .addressSize = 5,
                              .reserved1 = 3,
                              .reserved2 = 1,
                              .discreteValueSize = 2,
                              .reserved3 = 4,
                              .flag1 = 0,
                              .flag2 = 0,
                              .flag3 = 1});
    const std::set<std::string> expected = {PLC_COMMON_EXPORT_NAMES, "SetApplicationType",
                                            "SetPipPanel", "IsPipPLCFileAvailable",
                                            "GetNoOfPlcsMapped"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);
    // The help file stays whatever the application type.
    s_plugin->Bind<FN_SetApplicationType>("SetApplicationType")(1);
    PLC_DETAILS d{};
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_STREQ(d.helpFile, "Heron.hlp");
    EXPECT_TRUE(s_plugin->Bind<FN_IsPipPLCFileAvailable>("IsPipPLCFileAvailable")());

    // Resources: the own module, or a separate resource library that is not there.
    auto load = s_plugin->Bind<FN_LoadResourceDll>("LoadResourceDll");
    auto unload = s_plugin->Bind<FN_UnloadResourceDll>("UnloadResourceDll");
    ScriptedPrompter prompter;
    EXPECT_FALSE(load(2));
    EXPECT_TRUE(load(0));
    EXPECT_TRUE(unload());
    EXPECT_FALSE(load(1));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Unable to load Larch_Res.dll"});
    EXPECT_TRUE(unload());
}

TEST_F(LarchTest, AcceptedAddressesGiveTheirRecordAndRebuild) {
    struct Case {
        const char* text;
        int dataType;
        Bytes bytes;
        int ioKind;
        int bitFlag;
        const char* rebuilt;
    };
    const Case cases[] = {
        {"X0", DISCRETE, {0xFF, 0x41, 0x00, 0x00, 0}, 0, 1, "X0000"},
        {"X17", DISCRETE, {0xFF, 0x41, 0x00, 0x0F, 0}, 0, 1, "X0017"},
        {"x20", DISCRETE, {0xFF, 0x41, 0x01, 0x00, 0}, 0, 1, "X0020"},
        {"GY3777", DISCRETE, {0xFF, 0x40, 0xFF, 0x0F, 9}, 0, 1, "GY3777"},
        {"V2000", UNSIGNED_INT_16, {0xFF, 0x04, 0x00, 0xFF, 2}, 0, 0, "V02000"},
        {"V2000/17", DISCRETE, {0xFF, 0x04, 0x00, 0x0F, 2}, 0, 1, "V02000/17"},
        {"2-V2000", FLOATING_PT_32, {2, 0x04, 0x00, 0xFF, 2}, 0, 0, "2-V02000"},
        {"12-SP1", DISCRETE, {12, 0x42, 0x80, 0x01, 4}, 1, 1, "12-SP001"},
        {"255-C777", DISCRETE, {0xFF, 0x41, 0x9F, 0x0F, 3}, 0, 1, "C0777"},
        {"T7", DISCRETE, {0xFF, 0x42, 0x40, 0x07, 6}, 1, 1, "T007"},
        {"CT377", DISCRETE, {0xFF, 0x42, 0x6F, 0x0F, 5}, 1, 1, "CT377"},
        {"V700", SIGNED_INT_16, {0xFF, 0x01, 0xC0, 0xFF, 2}, 1, 0, "V00700"},
        {"V677", SIGNED_INT_16, {0xFF, 0x01, 0xBF, 0xFF, 2}, 0, 0, "V00677"},
        {"V37777", ASCII_STRING, {0xFF, 0x3F, 0xFF, 0xFF, 2}, 0, 0, "V37777"},
        {"V40400/0", DISCRETE, {0xFF, 0x41, 0x00, 0x00, 2}, 0, 1, "V40400/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        const ValidateResult r = Validate(c.text, c.dataType);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.ioKind, c.ioKind);
        EXPECT_EQ(r.bitFlag, c.bitFlag);
        EXPECT_EQ(RebuildAsHost(m_rebuild, r.bytes, c.dataType == DISCRETE), c.rebuilt);
        EXPECT_EQ(Validate(c.rebuilt, c.dataType).bytes, c.bytes);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

TEST_F(LarchTest, RefusedAddressesShowTheirMessages) {
    struct Case {
        const char* text;
        int dataType;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"", DISCRETE, {kBadArea}},
        {"20", DISCRETE, {kBadArea}},
        {"XY20", DISCRETE, {kBadArea}},
        {"X8", DISCRETE, {"The number is not an octal value.", kBadAddress}},
        {"X", DISCRETE, {"The number is an empty string", kBadAddress}},
        {"X2x", DISCRETE, {kBadAddress}},
        {"X2000", DISCRETE, {kBadAddress}},
        {"V41120", UNSIGNED_INT_16, {kBadAddress}},
        {"X0/1", DISCRETE, {kMismatch}},
        {"X0", UNSIGNED_INT_16, {kMismatch}},
        {"V2000", DISCRETE, {kMismatch}},
        {"V2000/3", UNSIGNED_INT_16, {kMismatch}},
        {"V2000/20", DISCRETE, {kBadBit}},
        {"V2000/177", DISCRETE, {kBadBit}},
        {"V2000/", DISCRETE, {kBadBit}},
        {"V2000/8", DISCRETE, {"The number is not an octal value.", kBadBit}},
        // The PLC-id check of the list comes first.
        {"65-V2000", UNSIGNED_INT_16, {kBadUnit}},
        {"0-V2000", UNSIGNED_INT_16, {kBadUnit}},
        {"1234-V2000", UNSIGNED_INT_16, {kBadUnit}},
        {"3-V2000", UNSIGNED_INT_16, {kBadUnit}},
        {"x-V2000", UNSIGNED_INT_16, {kBadUnit}},
        {"-V2000", UNSIGNED_INT_16, {kBadUnit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        EXPECT_FALSE(Validate(c.text, c.dataType).ok);
        EXPECT_EQ(prompter.Texts(), c.messages);
        prompter.Clear();
        EXPECT_FALSE(Validate(c.text, c.dataType, true).ok);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

TEST_F(LarchTest, PlcIdsAreLookedUpOnlyWhenGiven) {
    ScriptedPrompter prompter;
    const std::string empty = PrivateTempFolder() + "empty.atr";
    ASSERT_TRUE(WriteFileAtomic(empty, LarchFile({})));
    ASSERT_EQ(m_count(empty.c_str()), 0);
    // No PLC id, or 255: no lookup, even with an empty list.
    EXPECT_TRUE(ValidateAsHost(m_validate, "X20", DISCRETE, empty.c_str(), 5).ok);
    EXPECT_TRUE(ValidateAsHost(m_validate, "255-X20", DISCRETE, empty.c_str(), 5).ok);
    EXPECT_FALSE(ValidateAsHost(m_validate, "1-X20", DISCRETE, empty.c_str(), 5).ok);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kBadUnit});
    // Another path is read first.
    EXPECT_TRUE(Validate("12-X20", DISCRETE).ok);
}

TEST_F(LarchTest, RebuildAndCompare) {
    struct Case {
        Bytes bytes;
        const char* text; // nullptr: refused with message
        const char* message;
    };
    const Case cases[] = {
        {{0xFF, 0x41, 0x01, 0x00, 0}, "X0020", nullptr},
        {{0x02, 0x04, 0x00, 0xFF, 2}, "2-V02000", nullptr},
        {{0x41, 0x04, 0x00, 0xFF, 2}, nullptr, kBadUnit},
        {{0xFF, 0x04, 0x00, 0xFF, 10}, nullptr, kBadArea},
        {{0xFF, 0x42, 0x00, 0x00, 0}, nullptr, kBadAddress}, // X below its image
        {{0xFF, 0x41, 0x40, 0x00, 0}, nullptr, kBadAddress}, // X past 1777
        {{0xFF, 0x41, 0x00, 0x10, 0}, nullptr, kBadAddress}, // bit 16 of an X word
        {{0xFF, 0x42, 0x50, 0xFF, 2}, nullptr, kBadAddress}, // V41120 is in no row
        {{0xFF, 0x04, 0x00, 0x10, 2}, nullptr, kBadBit},
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        bool ok = false;
        const std::string text = RebuildAsHost(m_rebuild, c.bytes, false, &ok);
        EXPECT_EQ(ok, c.text != nullptr);
        EXPECT_EQ(text, c.text ? c.text : "");
        EXPECT_EQ(prompter.Texts(),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }

    auto compare = s_plugin->Bind<FN_CompareMapStringsBytes>("CompareMapStrings");
    auto bytes = [&](const char* text, int dataType) { return Validate(text, dataType).bytes; };
    // X0 and the V bit that images it are the same point.
    const Bytes x0 = bytes("X0", DISCRETE), v0 = bytes("V40400/0", DISCRETE);
    EXPECT_EQ(compare(x0.data(), v0.data()), 0);
    const Bytes ordered[] = {bytes("1-V2000", UNSIGNED_INT_16), bytes("2-V0", UNSIGNED_INT_16),
                             bytes("V0", UNSIGNED_INT_16), bytes("V2000/3", DISCRETE),
                             bytes("V2000", UNSIGNED_INT_16)};
    for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
        EXPECT_EQ(compare(ordered[i].data(), ordered[i + 1].data()), -1) << i;
        EXPECT_EQ(compare(ordered[i + 1].data(), ordered[i].data()), 1) << i;
    }
}

TEST_F(LarchTest, AttributesFileBytesAndDamagedFiles) {
    auto create =
        s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>("CreateAtrFileWithDefaultAttributes");
    const std::string path = PrivateTempFolder() + "def.atr";
    // Always the defaults, whatever the set holds.
    ASSERT_TRUE(create(path.c_str()));
    Bytes expected = {0x14, 0x09, 0x00};
    expected.resize(32, 0);
    expected.insert(expected.end(), {0x05, 0x00, 0x1E, 0x00, 0x00});
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(LarchFile({}), expected);
    // One PLC at 192.168.1.5 with the default port: length 12, record 00 C0 A8 01 05 70 70.
    Bytes one = expected;
    one[32] = 0x0C;
    one[36] = 1;
    one.insert(one.end(), {0x00, 0xC0, 0xA8, 0x01, 0x05, 0x70, 0x70});
    EXPECT_EQ(LarchFile({{1, {192, 168, 1, 5}}}), one);

    ScriptedPrompter prompter;
    EXPECT_FALSE(create(""));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{
                                    "Error M03_7:  Unable to save PLC attributes file (*.atr)."});
    prompter.Clear();

    // A file that cannot be read, or is cut short, keeps the list read before.
    const Bytes whole = LarchFile({{1, {1, 1, 1, 1}}, {64, {2, 2, 2, 2}, 7}});
    Bytes cut = whole;
    cut.pop_back();
    const std::string missing = PrivateTempFolder() + "missing.atr";
    ::unlink(missing.c_str());
    for (const Bytes& damaged : {cut, Bytes(whole.begin(), whole.begin() + 36)}) {
        ASSERT_TRUE(WriteFileAtomic(path, damaged));
        EXPECT_EQ(m_count(path.c_str()), 3);
    }
    EXPECT_EQ(m_count(missing.c_str()), 3);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>(3, kCannotOpen));
    EXPECT_TRUE(Validate("12-X0", DISCRETE).ok);
    // A whole file is read, and PLC id 64 survives its id - 1 coding.
    ASSERT_TRUE(WriteFileAtomic(path, whole));
    EXPECT_EQ(m_count(path.c_str()), 2);
    EXPECT_TRUE(ValidateAsHost(m_validate, "64-X0", DISCRETE, path.c_str(), 5).ok);
}

} // namespace
