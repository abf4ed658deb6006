#include "FileUtil.h"
#include "JuniperFiles.h"
#include "PlcListTestSupport.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <unistd.h>

namespace {

const char* const kBadPlcId = "Invalid PLC ID or PLC ID does not exist!";
const char* const kBadArea = "Invalid Address Type!";
const char* const kBadAddress = "Invalid Address!";
const char* const kBadBit = "Invalid Bit Number!";
const char* const kMismatch =
    "Address type does not match Tag data type, or the address is invalid!";
const char* const kBadBlockType = "Invalid Block Type!";
const char* const kBadBlock = "Invalid Block Offset value!";
const char* const kCannotOpen = "Error M02_5:  Unable to open PLC attributes file (*.atr).";

class JuniperTest : public PlcListFixture<JuniperTest> {
public:
    static constexpr const char* kPluginName = "Juniper";
    static constexpr size_t kAddressSize = 7;

protected:
    void SetUp() override {
        PlcListFixture::SetUp();
        s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(0);
        UseAtrFile("juniper.atr",
                   JuniperFile({{1, {10, 0, 0, 1}}, {2, {10, 0, 0, 2}}, {64, {10, 0, 0, 64}}}), 3);
    }
};

TEST_F(JuniperTest, IdentityDetailsAndExports) {
    ExpectDetails(*s_plugin, {.plcName = "Ethernet Drivers Siemens ISO TCP/IP  - Rev A",
                              .driverName = "Juniper",
                              .mfgCode = 5,
                              .modelCode = 5,
                              .protocolCode = 0,
                              .manufacturer = "Ethernet Drivers",
                              .model = "Siemens ISO TCP/IP",
                              .nameSuffix = "",
                              .helpFile = "Juniper.hlp",
                              .helpContextId = 495648,
                              .helpContextId2 = 495653,
                              .addressSize = 7,
                              .reserved1 = 2,
                              .reserved2 = 4,
                              .discreteValueSize = 2,
                              .reserved3 = 0,
                              .flag1 = 1,
                              .flag2 = 0,
                              .flag3 = 1});
    const std::set<std::string> expected = {PLC_COMMON_EXPORT_NAMES, "SetPipPanel",
                                            "GetNoOfPlcsMapped"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);
    EXPECT_TRUE(s_plugin->Bind<FN_LoadResourceDll>("LoadResourceDll")(1));
}

TEST_F(JuniperTest, AcceptedAddressesGiveTheirRecordAndRebuild) {
    struct Case {
        const char* text;
        int dataType;
        Bytes bytes;
        int ioKind;
        const char* rebuilt;
    };
    const Case cases[] = {
        {"MW20", UNSIGNED_INT_16, {1, 0xA3, 0, 20, 0xFF, 0xFF, 0xFF}, 0, "1-MW20"},
        {"mw20", SIGNED_INT_16, {1, 0xA3, 0, 20, 0xFF, 0xFF, 0xFF}, 0, "1-MW20"},
        {"DB10.DBX3.2", DISCRETE, {1, 0xB4, 0, 3, 0, 10, 2}, 0, "1-DB10.DBX3.2"},
        {"DB10.DBW20", SIGNED_INT_16, {1, 0xA4, 0, 20, 0, 10, 0xFF}, 0, "1-DB10.DBW20"},
        {"64-db127.dbx8191.7",
         DISCRETE,
         {64, 0xB4, 0x1F, 0xFF, 0, 127, 7},
         0,
         "64-DB127.DBX8191.7"},
        {"2-DB1.DBD8188", FLOATING_PT_32, {2, 0x94, 0x1F, 0xFC, 0, 1, 0xFF}, 0, "2-DB1.DBD8188"},
        {"DB5.DBB0", ASCII_STRING, {1, 0x84, 0, 0, 0, 5, 0xFF}, 0, "1-DB5.DBB0"},
        {"2-I0.3", DISCRETE, {2, 0xB1, 0, 0, 0xFF, 0xFF, 3}, 0, "2-I0.3"},
        {"I0.0", DISCRETE, {1, 0xB1, 0, 0, 0xFF, 0xFF, 0}, 0, "1-I0.0"},
        {"IB0", ASCII_STRING, {1, 0x81, 0, 0, 0xFF, 0xFF, 0xFF}, 1, "1-IB0"},
        {"QB0", ASCII_STRING, {1, 0x82, 0, 0, 0xFF, 0xFF, 0xFF}, 0, "1-QB0"},
        {"ID124", UNSIGNED_INT_32, {1, 0x91, 0, 124, 0xFF, 0xFF, 0xFF}, 0, "1-ID124"},
        {"C255", UNSIGNED_INT_16, {1, 0x1C, 0, 255, 0xFF, 0xFF, 0xFF}, 0, "1-C255"},
        {"T255", SIGNED_INT_16, {1, 0x1D, 0, 255, 0xFF, 0xFF, 0xFF}, 0, "1-T255"},
        {"M255.7", DISCRETE, {1, 0xB3, 0, 255, 0xFF, 0xFF, 7}, 0, "1-M255.7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        const ValidateResult r = Validate(c.text, c.dataType);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.ioKind, c.ioKind);
        EXPECT_EQ(r.bitFlag, 0);
        EXPECT_EQ(RebuildAsHost(m_rebuild, r.bytes, c.dataType == DISCRETE), c.rebuilt);
        EXPECT_EQ(Validate(c.rebuilt, c.dataType).bytes, c.bytes);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

TEST_F(JuniperTest, RefusedAddressesShowTheirMessages) {
    struct Case {
        const char* text;
        int dataType;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"", UNSIGNED_INT_16, {kBadAddress}},
        {"MW255", UNSIGNED_INT_16, {kBadAddress}},
        {"ID125", UNSIGNED_INT_32, {kBadAddress}},
        {"DB1.DBD8189", UNSIGNED_INT_32, {kBadAddress}},
        {"MW", UNSIGNED_INT_16, {kBadAddress}},
        {"MW2x", UNSIGNED_INT_16, {kBadAddress}},
        {"MW99999999999", UNSIGNED_INT_16, {"The number is out of range.", kBadAddress}},
        {"DBD8", UNSIGNED_INT_32, {kBadArea}},
        {"20", UNSIGNED_INT_16, {kBadArea}},
        {"XW2", UNSIGNED_INT_16, {kBadArea}},
        {"DB0.DBW0", UNSIGNED_INT_16, {kBadBlock}},
        {"DB128.DBW0", UNSIGNED_INT_16, {kBadBlock}},
        {"DB.DBW0", UNSIGNED_INT_16, {kBadBlock}},
        {"DB1x.DBW0", UNSIGNED_INT_16, {kBadBlock}},
        {"DB10.DBQ3", UNSIGNED_INT_16, {kBadBlockType}},
        {"DB10", UNSIGNED_INT_16, {kBadBlockType}},
        {"I0", DISCRETE, {kBadBit}},
        {"I0.8", DISCRETE, {kBadBit}},
        {"I0.", DISCRETE, {kBadBit}},
        {"MW20.3", UNSIGNED_INT_16, {kBadBit}},
        {"I0.x", DISCRETE, {"The number is not an unsigned value.", kBadBit}},
        {"I0.3", UNSIGNED_INT_16, {kMismatch}},
        {"MW20", UNSIGNED_INT_8, {kMismatch}},
        {"MW20", BCD_INT_16, {kMismatch}},
        {"MD20", SIGNED_INT_8, {kMismatch}},
        {"DB1.DBB0", NOTHING, {kMismatch}},
        {"0-MW0", UNSIGNED_INT_16, {kBadPlcId}},
        {"65-MW0", UNSIGNED_INT_16, {kBadPlcId}},
        {"-MW0", UNSIGNED_INT_16, {kBadPlcId}},
        {"x-MW0", UNSIGNED_INT_16, {kBadPlcId}},
        {"3-MW0", UNSIGNED_INT_16, {kBadPlcId}}, // PLC 3 is not listed
        // A part before the '-' that begins with DB passes the list check (as PLC 1) and is
        // refused by the grammar, with its number message.
        {"DB1-MW0", UNSIGNED_INT_16, {"The number is not an unsigned value.", kBadPlcId}},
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

TEST_F(JuniperTest, RebuildChecksTheRecord) {
    struct Case {
        Bytes bytes;
        const char* message;
    };
    const Case cases[] = {
        {{1, 0x55, 0, 0, 0xFF, 0xFF, 0xFF}, kBadArea},
        {{1, 0xA3, 0, 255, 0xFF, 0xFF, 0xFF}, kBadAddress},
        {{1, 0xA3, 0, 2, 0xFF, 0xFF, 3}, kBadBit},
        {{1, 0xB1, 0, 2, 0xFF, 0xFF, 8}, kBadBit},
        {{1, 0xA4, 0, 2, 0, 0, 0xFF}, kBadBlock},
        {{1, 0xA4, 0, 2, 0xFF, 0xFF, 0xFF}, kBadBlock},
        {{1, 0xA3, 0, 2, 0, 5, 0xFF}, kBadBlock},
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        bool ok = true;
        EXPECT_EQ(RebuildAsHost(m_rebuild, c.bytes, false, &ok), "");
        EXPECT_FALSE(ok);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message});
    }
    // The PLC id is not looked up.
    EXPECT_EQ(RebuildAsHost(m_rebuild, {200, 0xA3, 0, 2, 0xFF, 0xFF, 0xFF}, false), "200-MW2");
}

TEST_F(JuniperTest, CompareGivesTheFirstByteDifference) {
    auto compare = s_plugin->Bind<FN_CompareMapStringsBytes>("CompareMapStrings");
    auto bytes = [&](const char* text, int dataType) { return Validate(text, dataType).bytes; };
    const Bytes db10w0 = bytes("DB10.DBW0", UNSIGNED_INT_16);
    const Bytes db5w2 = bytes("DB5.DBW2", UNSIGNED_INT_16);
    // Offset before block number.
    EXPECT_EQ(compare(db10w0.data(), db5w2.data()), -2);
    EXPECT_EQ(compare(db5w2.data(), db10w0.data()), 2);
    const Bytes plc1 = bytes("MW0", UNSIGNED_INT_16), plc2 = bytes("2-C0", UNSIGNED_INT_16);
    EXPECT_LT(compare(plc1.data(), plc2.data()), 0);
    EXPECT_EQ(compare(plc1.data(), plc1.data()), 0);
}

TEST_F(JuniperTest, PlcIdsComeFromTheNamedFile) {
    ScriptedPrompter prompter;
    const std::string ats = PrivateTempFolder() + "juniper.ats";
    ASSERT_TRUE(WriteFileAtomic(ats, JuniperFile({{2, {10, 0, 0, 2}}})));
    EXPECT_FALSE(ValidateAsHost(m_validate, "MW20", UNSIGNED_INT_16, ats.c_str(), 7).ok);
    EXPECT_TRUE(ValidateAsHost(m_validate, "2-MW20", UNSIGNED_INT_16, ats.c_str(), 7).ok);
    // The same path in other letter case is not read again.
    std::string upper = ats;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(ValidateAsHost(m_validate, "2-MW20", UNSIGNED_INT_16, upper.c_str(), 7).ok);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kBadPlcId});
    prompter.Clear();

    // A file that cannot be read shows its message also without address messages, and
    // leaves no PLC; the first file's PLCs are found again afterwards.
    const std::string missing = PrivateTempFolder() + "missing.atr";
    ::unlink(missing.c_str());
    EXPECT_FALSE(ValidateAsHost(m_validateQuiet, "MW20", UNSIGNED_INT_16, missing.c_str(), 7).ok);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kCannotOpen});
    EXPECT_TRUE(Validate("MW20", UNSIGNED_INT_16).ok);
    EXPECT_TRUE(ValidateAsHost(m_validate, "2-MW20", UNSIGNED_INT_16, ats.c_str(), 7).ok);
}

TEST_F(JuniperTest, AttributesFileBytesAndDamagedFiles) {
    auto create =
        s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>("CreateAtrFileWithDefaultAttributes");
    const std::string path = PrivateTempFolder() + "out.atr";
    // The current set: the file read in SetUp, written back byte for byte.
    const Bytes original =
        JuniperFile({{1, {10, 0, 0, 1}}, {2, {10, 0, 0, 2}}, {64, {10, 0, 0, 64}}});
    ASSERT_TRUE(create(path.c_str()));
    EXPECT_EQ(ReadBytes(path), original);

    // A non-default set survives write -> read -> write.
    const Bytes custom = JuniperFile(
        {{64, {192, 168, 0, 10}, 1102, 3, 9, 7}, {1, {192, 168, 0, 11}, 102, 2, 0, 0}}, 255, 17, 1);
    ASSERT_TRUE(WriteFileAtomic(m_atr, custom));
    ASSERT_EQ(m_count(m_atr.c_str()), 2);
    ASSERT_TRUE(create(path.c_str()));
    EXPECT_EQ(ReadBytes(path), custom);
    // One PLC at 192.168.0.10, port 102, PG, rack 0, slot 2: length 16, one 10-byte record.
    Bytes one = {5, 5, 0};
    one.resize(32, 0);
    one.insert(one.end(), {0x10, 0x00, 0x1E, 0x00, 0x01, 0x00, 0xC0, 0xA8, 0x00, 0x0A, 0x00, 0x66,
                           0x01, 0x00, 0x02, 0x00});
    EXPECT_EQ(JuniperFile({{1, {192, 168, 0, 10}}}), one);
    ASSERT_TRUE(WriteFileAtomic(m_atr, one));
    ASSERT_EQ(m_count(m_atr.c_str()), 1);
    ASSERT_TRUE(create(path.c_str()));
    EXPECT_EQ(ReadBytes(path), one);

    ScriptedPrompter prompter;
    EXPECT_FALSE(create(""));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{
                                    "Error M03_7:  Unable to save PLC attributes file (*.atr)."});
    prompter.Clear();

    Bytes cut = custom;
    cut.pop_back(); // no skip flag
    Bytes shortRecord = custom;
    shortRecord.resize(45);
    for (const Bytes& damaged : {cut, shortRecord, Bytes(custom.begin(), custom.begin() + 34)}) {
        ASSERT_TRUE(WriteFileAtomic(path, damaged));
        EXPECT_EQ(m_count(path.c_str()), 0);
    }
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>(3, kCannotOpen));
}

} // namespace
