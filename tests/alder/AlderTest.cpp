#include "AlderFiles.h"
#include "PlcListDialogs.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

const char* const kInvalidUnit = "Error T02_1:  Invalid Unit Number.";
const char* const kInvalidType = "Error T02_2:  Invalid Address Type.";
const char* const kInvalidAddress = "Error T02_3:  Invalid Address.";
const char* const kInvalidBit = "Error T02_4:  Invalid Bit Number.";
const char* const kTypeMismatch =
    "Error T02_7:  Address type does not match Tag data type, or the address is invalid.";
const char* const kInvalidPlcId = "Error T02_9: Invalid PLC ID";
const char* const kCannotOpen = "Error M02_5:  Unable to open PLC attributes file (*.atr).";
const char* const kCannotSave = "Error M03_7:  Unable to save PLC attributes file (*.atr).";
using Texts = std::vector<std::string>;

class AlderTest : public PluginFixture<AlderTest> {
public:
    static constexpr const char* kPluginName = "Alder";

protected:
    void SetUp() override {
        PluginFixture::SetUp();
        m_compare = s_plugin->Bind<FN_CompareMapStringsText>("CompareMapStrings");
        m_form = s_plugin->Bind<FN_FormConfigAttributes>("FormConfigAttributes");
        m_resetMaps = s_plugin->Bind<FN_ResetConfigAttributes>("ResetConfigAttributes");
        m_resetIndexes = s_plugin->Bind<FN_ResetReBuildIndexes>("ResetReBuildIndexes");
        m_create = s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>(
            "CreateAtrFileWithDefaultAttributes");
        m_attrString = s_plugin->Bind<FN_GetAttrString>("GetAttrString");
        ASSERT_TRUE(m_compare && m_form && m_resetMaps && m_resetIndexes && m_create &&
                    m_attrString);
    }

    // Enters a tag into its map as the program does at a save; the completed address bytes.
    Bytes Form(const char* text, int dataType, const std::string& atr, int valueSize,
               bool* ok = nullptr) {
        Bytes bytes(4, 0);
        const bool result = m_form(text, dataType, atr.c_str(), bytes.data(), valueSize) != 0;
        if (ok)
            *ok = result;
        else
            EXPECT_TRUE(result) << text;
        return bytes;
    }

    std::string AttrString() {
        char buffer[4096];
        m_attrString(buffer, sizeof buffer);
        return buffer;
    }

    Bytes CurrentSet() { return WrittenSet(*s_plugin); }

    PFN_CompareMapStringsText m_compare = nullptr;
    PFN_FormConfigAttributes m_form = nullptr;
    PFN_ResetConfigAttributes m_resetMaps = nullptr;
    PFN_ResetReBuildIndexes m_resetIndexes = nullptr;
    PFN_CreateAtrFileWithDefaultAttributes m_create = nullptr;
    PFN_GetAttrString m_attrString = nullptr;
};

// ---- Identity, exports and the frame -------------------------------------------------------

TEST_F(AlderTest, IdentityAndExports) {
    EXPECT_EQ(std::string(s_plugin->Name()), "Ethernet Drivers Universal Ethernet  - Rev G");
    EXPECT_EQ(s_plugin->Byte("Plc_Mfg_Code"), 41);
    EXPECT_EQ(s_plugin->Byte("Plc_Model_Code"), 1);
    EXPECT_EQ(s_plugin->Byte("Plc_Protocol_code"), 0);

    PLC_DETAILS d{};
    d.flag1 = 1;
    d.reserved1 = 77;
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_STREQ(d.plcName, s_plugin->Name());
    EXPECT_STREQ(d.driverName, "Alder");
    EXPECT_STREQ(d.manufacturer, "Ethernet Drivers");
    EXPECT_STREQ(d.model, "Universal Ethernet");
    EXPECT_STREQ(d.helpFile, "Alder.hlp");
    EXPECT_EQ(d.helpContextId, 364565u);
    EXPECT_EQ(d.helpContextId2, 364560u);
    EXPECT_EQ(d.addressSize, 4u);
    // Fields Alder does not write keep the caller's values.
    EXPECT_EQ(d.reserved1, 77u);
    EXPECT_EQ(d.flag1, 1);
    EXPECT_EQ(d.flag2, 0);
    EXPECT_EQ(d.flag3, 1);

    auto setType = s_plugin->Bind<FN_SetApplicationType>("SetApplicationType");
    setType(2);
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_STREQ(d.helpFile, "Wren_X.hlp");
    setType(0);
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_STREQ(d.helpFile, "Wren.hlp");

    const std::set<std::string> expected = {PLC_COMMON_EXPORT_NAMES, "SetApplicationType",
                                            "FormConfigAttributes",  "ResetConfigAttributes",
                                            "ResetReBuildIndexes",   "GetAttrString",
                                            "GetControlLogixPLCIDs"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);

    ScriptedPrompter prompter;
    EXPECT_FALSE(s_plugin->Bind<FN_LoadResourceDll>("LoadResourceDll")(2));
    EXPECT_TRUE(s_plugin->Bind<FN_UnloadResourceDll>("UnloadResourceDll")());
    EXPECT_FALSE(s_plugin->Bind<FN_LoadResourceDll>("LoadResourceDll")(1));
    EXPECT_EQ(prompter.Texts(), Texts{"Unable to load Alder_Res.dll"});
}

TEST_F(AlderTest, PlcIdPicksThePlcAndItsFileIsLoadedOnce) {
    const std::string atr = WriteTemp("ids.atr", AlderFile({{1, 1}, {2, 1}}));
    EXPECT_TRUE(ValidateAsHost(m_validate, "40001", UNSIGNED_INT_16, atr.c_str(), 4).ok);
    EXPECT_TRUE(ValidateAsHost(m_validate, "2>40001", UNSIGNED_INT_16, atr.c_str(), 4).ok);
    for (const char* bad : {"x>40001", "9>40001"}) {
        ScriptedPrompter prompter;
        EXPECT_FALSE(ValidateAsHost(m_validate, bad, UNSIGNED_INT_16, atr.c_str(), 4).ok);
        EXPECT_EQ(prompter.Texts(), Texts{kInvalidPlcId}) << bad;
    }
    // The same path in other letters is not loaded again: PLC 9 of the new content stays
    // unknown.
    WriteTemp("ids.atr", AlderFile({{9, 1}}));
    std::string upper = atr;
    upper.replace(upper.size() - 7, 3, "IDS");
    EXPECT_FALSE(ValidateAsHost(m_validate, "9>40001", UNSIGNED_INT_16, upper.c_str(), 4).ok);
}

TEST_F(AlderTest, QuietCallsLeaveMessagesOn) {
    const std::string atr = WriteTemp("quiet.atr", AlderFile({{1, 1}}));
    ScriptedPrompter prompter;
    EXPECT_FALSE(ValidateAsHost(m_validateQuiet, "50000", UNSIGNED_INT_16, atr.c_str(), 4).ok);
    bool ok = true;
    RebuildAsHost(s_plugin->Bind<FN_ReBuildAddress>("ReBuildAddressWithOutMsg"), {0, 0, 0, 255},
                  false, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(prompter.Count(), 0u);
    EXPECT_FALSE(ValidateAsHost(m_validate, "50000", UNSIGNED_INT_16, atr.c_str(), 4).ok);
    EXPECT_EQ(prompter.Texts(), Texts{kInvalidAddress});
}

// ---- Address grammars ----------------------------------------------------------------------

struct Accepted {
    const char* text;
    int dataType;
    int ioKind;
    int bitFlag;
    uint8_t bit;
    const char* rebuilt;
};

// PLC 1 Modbus, 2 ControlLogix, 3 PLC-5, 4 SLC 5/05, 5 SRTP.
TEST_F(AlderTest, AcceptsAndRebuildsEveryGrammarsAddresses) {
    const std::string atr = WriteTemp("five.atr", AlderFile(FiveTypes()));
    const std::string name77(77, 'n');
    const std::string long77 = "2>" + name77;
    const Accepted cases[] = {
        {"40001", UNSIGNED_INT_16, 0, 0, 255, "1>1-400001"},
        {"400001", UNSIGNED_INT_16, 0, 0, 255, "1>1-400001"},
        {"1>2-30001", SIGNED_INT_32, 1, 0, 255, "1>2-30001"},
        {"00001", DISCRETE, 0, 1, 255, "1>1-00001"},
        {"10001", DISCRETE, 1, 1, 255, "1>1-10001"},
        {"40001/3", DISCRETE, 0, 1, 3, "1>1-400001/3"},
        {"40001abc", UNSIGNED_INT_16, 0, 0, 255, "1>1-400001"},
        {"247-465535", FLOATING_PT_32, 0, 0, 255, "1>247-465535"},
        {"2>Counts[3].ACC", SIGNED_INT_16, 0, 0, 255, "2>Counts[3].ACC"},
        {"2>Motor.Run", DISCRETE, 0, 1, 255, "2>Motor.Run"},
        {"2>", UNSIGNED_INT_16, 0, 0, 255, "2>"},
        {"2>Level", SIGNED_INT_8, 0, 0, 255, "2>Level"},
        {long77.c_str(), ASCII_STRING, 0, 0, 255, long77.c_str()},
        {"3>N7:10", SIGNED_INT_16, 0, 0, 255, "3>N7:10"},
        {"3>n9:999", UNSIGNED_INT_32, 0, 0, 255, "3>N9:999"},
        {"3>B3/37", DISCRETE, 0, 1, 5, "3>B3:2/5"},
        {"3>B3:2/5", DISCRETE, 0, 1, 5, "3>B3:2/5"},
        {"3>I:012/07", DISCRETE, 1, 1, 7, "3>I:12/7"},
        {"3>O5:0", SIGNED_INT_16, 0, 0, 255, "3>O:0"},
        {"3>T4:0.DN", DISCRETE, 1, 1, 13, "3>T4:0.DN"},
        {"3>T4:0.ACC", UNSIGNED_INT_16, 0, 0, 1, "3>T4:0.ACC"},
        {"3>R6:0.DN", DISCRETE, 1, 1, 13, "3>R6:0.DN"},
        {"3>C12:4.pre", SIGNED_INT_32, 0, 0, 0, "3>C12:4.PRE"},
        {"3>ST9:0", ASCII_STRING, 0, 0, 255, "3>ST9:0"},
        {"3>F8:0", FLOATING_PT_32, 0, 0, 255, "3>F8:0"},
        {"4>N7:255", SIGNED_INT_16, 0, 0, 255, "4>N7:255"},
        {"4>S:1", SIGNED_INT_16, 0, 0, 255, "4>S:1"},
        {"4>B3/37", DISCRETE, 0, 1, 5, "4>B3:2/5"},
        {"4>C5:3.ACC", UNSIGNED_INT_16, 0, 0, 1, "4>C5:3.ACC"},
        {"5>%r5", SIGNED_INT_16, 0, 0, 255, "5>%R05"},
        {"5>%I100", DISCRETE, 1, 1, 255, "5>%I100"},
        {"5>%SA128", DISCRETE, 0, 1, 255, "5>%SA128"},
        {"5>%AQ12", UNSIGNED_INT_16, 1, 0, 255, "5>%AQ12"},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        const ValidateResult r = ValidateAsHost(m_validate, c.text, c.dataType, atr.c_str(), 4);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, (Bytes{0, 0, 0, c.bit}));
        EXPECT_EQ(r.ioKind, c.ioKind);
        EXPECT_EQ(r.bitFlag, c.bitFlag);
        EXPECT_EQ(r.text, c.text); // Alder keeps the spelling it was given

        m_resetMaps();
        const Bytes formed = Form(c.text, c.dataType, atr, 4);
        EXPECT_EQ(formed[3], c.bit);
        m_resetIndexes(atr.c_str());
        EXPECT_EQ(RebuildAsHost(m_rebuild, formed, c.bitFlag), c.rebuilt);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

struct Refused {
    std::string text;
    int dataType;
    Texts messages;
};

TEST_F(AlderTest, RefusesAddressesWithTheirMessages) {
    const std::string atr = WriteTemp("five2.atr", AlderFile(FiveTypes()));
    const Refused cases[] = {
        {"0-40001", UNSIGNED_INT_16, {kInvalidUnit}},
        {"248-40001", UNSIGNED_INT_16, {kInvalidUnit}},
        {"1234-40001", UNSIGNED_INT_16, {kInvalidUnit}},
        {"x-40001", UNSIGNED_INT_16, {"The number is not an unsigned value.", kInvalidUnit}},
        {"50000", UNSIGNED_INT_16, {kInvalidAddress}},
        {"465536", UNSIGNED_INT_16, {kInvalidAddress}},
        {"", UNSIGNED_INT_16, {"The number is an empty string", kInvalidAddress}},
        {"00001", SIGNED_INT_16, {kTypeMismatch}},
        {"40001", DISCRETE, {kTypeMismatch}},
        {"40001/16", DISCRETE, {kInvalidBit}},
        {"40001/3", SIGNED_INT_16, {kTypeMismatch}},
        {"1-2-40001", UNSIGNED_INT_16, {kInvalidAddress}},
        {"2>My Tag", SIGNED_INT_16, {kInvalidAddress}},
        {"2>" + std::string(257, 'a'), SIGNED_INT_16, {kInvalidAddress}},
        // Its rebuilt text would not fit the program's 80-character buffer.
        {"2>" + std::string(78, 'a'), SIGNED_INT_16, {kInvalidAddress}},
        {"2>Tag", NOTHING, {kTypeMismatch}},
        {"3>N5:10", SIGNED_INT_16, {kInvalidAddress}},
        {"3>N10:1000", SIGNED_INT_16, {kInvalidAddress}},
        {"3>N7", SIGNED_INT_16, {kInvalidAddress}},
        {"3>I:018/00", DISCRETE, {"The number is not an octal value.", kInvalidAddress}},
        {"3>T4:0.ACC", DISCRETE, {kTypeMismatch}},
        {"3>T4:0.XX", UNSIGNED_INT_16, {kInvalidAddress}},
        {"3>T4:0", UNSIGNED_INT_16, {"This address type should specify a flag", kInvalidAddress}},
        {"3>N7:0.5",
         SIGNED_INT_16,
         {"This address type should NOT specify a flag", kInvalidAddress}},
        {"3>ST9:0", SIGNED_INT_16, {kTypeMismatch}},
        {"3>F8:0", SIGNED_INT_32, {kTypeMismatch}},
        {"3>N7:0", DISCRETE, {kInvalidAddress}},
        // Words are 16 bits: bit 16 and above, or a number that only fits in its low byte,
        // would name another bit.
        {"3>N7:0/16", DISCRETE, {kInvalidBit}},
        {"3>N7:0/259", DISCRETE, {kInvalidBit}},
        {"3>B3/16000", DISCRETE, {kInvalidBit}},
        {"3>X7:0", SIGNED_INT_16, {kInvalidType}},
        {"4>N7:256", SIGNED_INT_16, {kInvalidAddress}},
        {"4>N300:0", SIGNED_INT_16, {kInvalidAddress}},
        {"4>S2:1", SIGNED_INT_16, {kInvalidAddress}},
        {"4>I:0/0", DISCRETE, {kInvalidType}},
        {"5>%R16385", SIGNED_INT_16, {kInvalidAddress}},
        {"5>%I1", SIGNED_INT_16, {kTypeMismatch}},
        {"5>%R1", DISCRETE, {kTypeMismatch}},
        {"5>%R1/3", SIGNED_INT_16, {kInvalidAddress}},
        // Without a '%' the whole text goes to the number conversion, which says why.
        {"5>R1", SIGNED_INT_16, {"The number is not an unsigned value.", kInvalidAddress}},
        {"5>%I1*", DISCRETE, {kInvalidAddress}},
        {"5>%X1", SIGNED_INT_16, {kInvalidType}},
        {"5>%SA129", DISCRETE, {kInvalidAddress}},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        // The program hands a buffer as long as the text, whatever its length.
        std::vector<char> buffer(std::max<size_t>(c.text.size() + 1, PLC_ADDRESS_TEXT_SIZE));
        std::copy(c.text.begin(), c.text.end(), buffer.begin());
        PLC_ADDRESS_INFO info{};
        EXPECT_FALSE(m_validate(&info, buffer.data(), static_cast<int>(buffer.size()), c.dataType,
                                0, 0, atr.c_str()));
        EXPECT_EQ(info.addressBytes, nullptr);
        EXPECT_EQ(prompter.Texts(), c.messages);
    }
}

struct Order {
    const char* a;
    int typeA;
    const char* b;
    int typeB;
    int expected;
};

TEST_F(AlderTest, OrdersByListPositionThenTypeThenGrammar) {
    // PLC 7 stands first in the list, PLC 2 second.
    const std::string atr = WriteTemp("order.atr", AlderFile({{7, 1}, {2, 2}, {3, 3}, {4, 5}}));
    const Order cases[] = {
        {"2>A", SIGNED_INT_16, "7>40001", SIGNED_INT_16, 1},
        {"7>49999", SIGNED_INT_16, "2>A", SIGNED_INT_16, -1},
        {"7>2-40001", SIGNED_INT_16, "7>40002", SIGNED_INT_16, 1},
        {"7>30001", SIGNED_INT_16, "7>40002", SIGNED_INT_16, 1},
        {"7>40001/2", DISCRETE, "7>40001/3", DISCRETE, -1},
        {"7>40001", SIGNED_INT_16, "7>400001", SIGNED_INT_16, 0},
        {"2>B", SIGNED_INT_16, "2>a", SIGNED_INT_16, -1},
        {"2>Z", SIGNED_INT_16, "2>A", SIGNED_INT_32, -1},
        {"3>T4:1.DN", DISCRETE, "3>T4:0.ACC", SIGNED_INT_16, 1},
        {"3>N7:0", SIGNED_INT_16, "3>B3:0/1", DISCRETE, 1},
        {"3>N9:0", SIGNED_INT_16, "3>N7:5", SIGNED_INT_16, 1},
        {"3>N7:5/1", DISCRETE, "3>N7:5", SIGNED_INT_16, -1},
        {"4>%R2", SIGNED_INT_16, "4>%R10", SIGNED_INT_16, -1},
        {"4>%AI1", SIGNED_INT_16, "4>%R10", SIGNED_INT_16, 1},
    };
    for (const Order& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " : " + c.b);
        EXPECT_EQ(m_compare(c.a, c.b, c.typeA, c.typeB, atr.c_str()), c.expected);
        EXPECT_EQ(m_compare(c.b, c.a, c.typeB, c.typeA, atr.c_str()), -c.expected);
    }
}

// ---- Register maps -------------------------------------------------------------------------

TEST_F(AlderTest, MapsGetOffsetsCountsAndBlocksPerPlc) {
    const std::vector<AlderPlc> plcs = {{1, 1}, {2, 1}, {3, 2}};
    const std::string atr = WriteTemp("maps.atr", AlderFile(plcs));
    m_resetMaps();
    EXPECT_EQ(Form("40001", SIGNED_INT_16, atr, 2), (Bytes{3, 0, 0, 255}));
    EXPECT_EQ(Form("40002", SIGNED_INT_32, atr, 4), (Bytes{3, 0, 1, 255}));
    EXPECT_EQ(Form("40004/5", DISCRETE, atr, 1), (Bytes{3, 0, 3, 5}));
    EXPECT_EQ(Form("2>40001", SIGNED_INT_16, atr, 10), (Bytes{3, 0, 36, 255}));
    EXPECT_EQ(Form("3>Count", SIGNED_INT_32, atr, 4), (Bytes{5, 0, 0, 255}));
    EXPECT_EQ(Form("3>Name", ASCII_STRING, atr, 10), (Bytes{5, 0, 2, 255}));

    AlderMaps maps;
    maps.modbus = {
        Entry({1, 0xC000, 0, 1, 0, 1, 1, 0xFFFF}), Entry({1, 0xC000, 1, 2, 0, 1, 2, 0xFFFF}),
        Entry({1, 0xE000, 3, 1, 0, 1, 4, 0x20}), Entry({2, 0xC000, 36, 5, 0, 1, 1, 0xFFFF})};
    maps.logix = {LogixEntry(3, 0, 1, 4, "Count"), LogixEntry(3, 2, 10, 10, "Name")};
    const Bytes expected = AlderFile(plcs, maps);
    EXPECT_EQ(CurrentSet(), expected);

    // A fresh save starts from empty maps.
    m_resetMaps();
    EXPECT_EQ(Form("2>40001", SIGNED_INT_16, atr, 2), (Bytes{3, 0, 0, 255}));
}

TEST_F(AlderTest, RebuildTakesTheEntriesInTheOrderTheyWereFormed) {
    const std::string atr = WriteTemp("rebuild.atr", AlderFile({{1, 1}, {2, 1}, {4, 3}}));
    m_resetMaps();
    for (const char* text : {"40001", "40002", "40004", "2>40001"})
        Form(text, SIGNED_INT_16, atr, 2);
    Form("4>N7:1", SIGNED_INT_16, atr, 2);
    const std::string saved = PrivateTempFolder() + "rebuild-saved.atr";
    ASSERT_TRUE(m_create(saved.c_str()));

    // Reading the tag database back: the saved file is loaded and read in order, whatever
    // offsets the address bytes carry; after the last entry the first comes again.
    m_resetIndexes(saved.c_str());
    ScriptedPrompter prompter;
    std::vector<std::string> texts;
    for (int i = 0; i < 5; ++i)
        texts.push_back(RebuildAsHost(m_rebuild, {3, 0x12, 0x34, 255}, false));
    EXPECT_EQ(texts, (Texts{"1>1-400001", "1>1-400002", "1>1-400004", "2>1-400001", "1>1-400001"}));
    EXPECT_EQ(RebuildAsHost(m_rebuild, {7, 0, 0, 255}, false), "4>N7:1");

    // Empty maps and unknown kinds are refused with the address message.
    bool ok = true;
    EXPECT_EQ(RebuildAsHost(m_rebuild, {9, 0, 0, 255}, false, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(RebuildAsHost(m_rebuild, {0, 0, 0, 255}, false, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(prompter.Texts(), (Texts{kInvalidAddress, kInvalidAddress}));
}

TEST_F(AlderTest, RefusesToFormAnAddressThatFailsOrNoLongerFitsTheMap) {
    const std::string atr = WriteTemp("limits.atr", AlderFile({{1, 1}}));
    m_resetMaps();
    ScriptedPrompter prompter;
    bool ok = true;
    Bytes untouched = Form("50000", SIGNED_INT_16, atr, 2, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(untouched, Bytes(4, 0));
    // An element count above 255 would wrap in its byte.
    Form("40001", ASCII_STRING, atr, 512, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(prompter.Texts(), (Texts{kInvalidAddress, kInvalidAddress}));
}

TEST_F(AlderTest, AttrStringAndControlLogixIds) {
    const std::string atr = WriteTemp(
        "summary.atr", AlderFile({{3, 1, {192, 168, 0, 10}}, {12, 2, {10, 1, 2, 3}}, {5, 2}}));
    auto ids = s_plugin->Bind<FN_GetControlLogixPLCIDs>("GetControlLogixPLCIDs");
    m_resetIndexes(WriteTemp("none.atr", AlderFile({{1, 1}})).c_str());
    unsigned int found[8] = {};
    int count = -1;
    EXPECT_FALSE(ids(found, 8, &count));
    EXPECT_EQ(count, 0);

    m_resetIndexes(atr.c_str());
    EXPECT_EQ(AttrString(),
              "PLC DETAILS FOR\r\nEthernet Drivers Universal Ethernet  - Rev G\r\n\r\n"
              "Id-   IP Address  -Name\r\n------------------------------\r\n"
              "03-192.168.000.010-Modbus TCP/IP\r\n"
              "12-010.001.002.003-ControlLogix Ethernet/IP\r\n"
              "05-192.168.000.010-ControlLogix Ethernet/IP\r\n");
    EXPECT_TRUE(ids(found, 8, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(found[0], 12u);
    EXPECT_EQ(found[1], 5u);
    // A small buffer gets the start of the text; the result is the whole length.
    char small[16];
    EXPECT_EQ(m_attrString(small, sizeof small), static_cast<int>(AttrString().size()));
    EXPECT_STREQ(small, "PLC DETAILS FOR");
}

// ---- Attributes file -----------------------------------------------------------------------

TEST_F(AlderTest, DefaultFileAndHeaderChecks) {
    // A library that never loaded a file writes the defaults: a copy of the plug-in loads
    // as a library of its own.
    const std::string copy = PrivateTempFolder() + "AlderFresh.so";
    std::filesystem::copy_file(s_plugin->Path(), copy,
                               std::filesystem::copy_options::overwrite_existing);
    void* fresh = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(fresh, nullptr) << dlerror();
    const std::string path = PrivateTempFolder() + "default.atr";
    auto create = reinterpret_cast<PFN_CreateAtrFileWithDefaultAttributes>(
        dlsym(fresh, "CreateAtrFileWithDefaultAttributes"));
    ASSERT_TRUE(create(path.c_str()));
    dlclose(fresh);
    const Bytes bytes = ReadBytes(path);
    EXPECT_EQ(bytes.size(), 123u);
    EXPECT_EQ(bytes, AlderFile({}));
    EXPECT_EQ(bytes[32], 0x55);
    EXPECT_EQ(bytes[33], 0x00);

    auto matches = s_plugin->Bind<FN_IsAtrFileMatchingWithPLCDll>("IsAtrFileMatchingWithPLCDll");
    EXPECT_TRUE(matches(path.c_str()));
    EXPECT_TRUE(matches(WriteTemp("two.atr", {41, 1}).c_str()));
    EXPECT_FALSE(matches(WriteTemp("one.atr", {41}).c_str()));
    EXPECT_FALSE(matches(WriteTemp("dogwood.atr", {20, 8, 0}).c_str()));

    ScriptedPrompter prompter;
    EXPECT_FALSE(m_create(""));
    EXPECT_EQ(prompter.Texts(), Texts{kCannotSave});
}

TEST_F(AlderTest, WriteReadWriteKeepsANonDefaultSet) {
    AlderMaps maps;
    maps.modbus = {Entry({1, 0xE000, 0, 1, 0, 7, 12, 0x8000})};
    maps.logix = {LogixEntry(2, 0, 1, 5, "Tank.Level"), LogixEntry(2, 2, 1, 3, "Odd")};
    maps.pccc = {Entry({3, 0x4000, 0, 1, 6, 4, 2, 0x2000}),
                 Entry({4, 0xC000, 1, 1, 26, 7, 9, 0xFFFF})};
    maps.srtp = {Entry({5, 0x4000, 0, 1, 3, 100, 0xFFFF})};
    const std::vector<AlderPlc> plcs = {{1, 1, {10, 0, 0, 1}, 0, 5},
                                        {2, 2, {10, 0, 0, 2}, 3, 120},
                                        {3, 3},
                                        {4, 4},
                                        {64, 5, {172, 16, 1, 200}, 1, 6553}};
    const Bytes file =
        AlderFile(plcs, maps, 45, 12, 0x22, {192, 168, 5, 5, 255, 255, 0, 0, 192, 168, 5, 1});
    m_resetIndexes(WriteTemp("full.atr", file).c_str());
    EXPECT_EQ(CurrentSet(), file);
}

TEST_F(AlderTest, ReadsOlderFormsOfTheFile) {
    // Version 0: the entries carry no bit mask (14-byte Modbus entries).
    Bytes v0 = AlderFile({{1, 1}}, {{Entry({1, 0xC000, 0, 1, 0, 1, 1})}, {}, {}, {}});
    v0[80] = 0;
    AlderMaps written;
    written.modbus = {Entry({1, 0xC000, 0, 1, 0, 1, 1, 0xFFFF})};
    m_resetIndexes(WriteTemp("v0.atr", v0).c_str());
    EXPECT_EQ(CurrentSet(), AlderFile({{1, 1}}, written));

    // The two-byte settings: timeout and poll time, no byte order. (Its empty Modbus section
    // also empties the map that the file before filled.)
    Bytes old = AlderFile({{1, 1}}, {}, 30, 0, 0x10);
    old.erase(old.begin() + 34, old.begin() + 42);
    old.insert(old.begin() + 34, {45, 9});
    m_resetIndexes(WriteTemp("old.atr", old).c_str());
    EXPECT_EQ(CurrentSet(), AlderFile({{1, 1}}, {}, 45, 9, 0));

    // A stored PLC timeout of 305 tenths reads back as 30; the high half of a byte's word is
    // not part of the byte.
    Bytes odd = AlderFile({{1, 1}});
    odd[95] = 0x12;
    odd[107] = 0x01;
    odd[108] = 0x31;
    m_resetIndexes(WriteTemp("odd.atr", odd).c_str());
    EXPECT_EQ(CurrentSet(), AlderFile({{1, 1}}));
}

TEST_F(AlderTest, ShortOrDamagedFilesChangeNothing) {
    AlderMaps maps;
    maps.modbus = {Entry({1, 0xC000, 0, 1, 0, 1, 1, 0xFFFF})};
    const Bytes good = AlderFile({{1, 1}, {2, 2}}, maps);
    const std::string goodPath = WriteTemp("good.atr", good);
    Bytes cutInPlcList = good;
    cutInPlcList.resize(110);
    Bytes cutInMap = good;
    cutInMap.resize(good.size() - 20);
    Bytes hugeCount = good;
    hugeCount[77] = 0xFF; // PLC count 0xFF02 in a file of two entries
    for (const Bytes& bad : {cutInPlcList, cutInMap, hugeCount, Bytes{41, 1, 0}}) {
        m_resetIndexes(goodPath.c_str());
        ScriptedPrompter prompter;
        m_resetIndexes(WriteTemp("bad.atr", bad).c_str());
        EXPECT_EQ(prompter.Texts(), Texts{kCannotOpen});
        EXPECT_EQ(CurrentSet(), good);
    }
}

TEST_F(AlderTest, LargeMapsUseTheLongLength) {
    const std::string atr = WriteTemp("long.atr", AlderFile({{1, 2}}));
    m_resetMaps();
    const std::string name(70, 'T');
    for (int i = 0; i < 800; ++i)
        Form((name + std::to_string(1000 + i)).c_str(), SIGNED_INT_16, atr, 2);
    const Bytes big = CurrentSet();
    ASSERT_GT(big.size(), 0x10000u);
    EXPECT_EQ(big[32], 0);
    EXPECT_EQ(big[33], 0);
    const uint32_t length = big[34] | big[35] << 8 | big[36] << 16 | uint32_t(big[37]) << 24;
    EXPECT_EQ(length, big.size() - 38);
    // And it reads back whole.
    m_resetIndexes(WriteTemp("long-saved.atr", big).c_str());
    EXPECT_EQ(CurrentSet(), big);
}

} // namespace
