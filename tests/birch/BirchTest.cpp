#include "BirchFiles.h"
#include "ByteAtr.h"
#include "PlcListDialogs.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

const char* const kInvalidType = "Error T02_2:  Invalid Address Type.";
const char* const kInvalidAddress = "Error T02_3:  Invalid Address.";
const char* const kInvalidBit = "Error T02_4:  Invalid Bit Number.";
const char* const kTypeMismatch =
    "Error T02_7:  Address type does not match Tag data type, or the address is invalid.";
const char* const kInvalidPlcId = "Error T02_9: Invalid PLC ID";
const char* const kCannotOpen = "Error M02_5:  Unable to open PLC attributes file (*.atr).";
using Texts = std::vector<std::string>;

Bytes AsBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// ---- Single-byte primitives ----------------------------------------------------------------

TEST(BirchPrimitives, WriteAndReadInTheChosenOrder) {
    using namespace SingleByteAtr;
    CAtrWriter out;
    EXPECT_EQ(WriteAtrWordOrdered(out, 0x1234, 1), 2);
    EXPECT_EQ(WriteAtrWordOrdered(out, 0x1234, 0), 2);
    EXPECT_EQ(WriteAtrWordOrdered(out, 0x51234, 0), 2); // higher bits are dropped
    EXPECT_EQ(WriteAtrUInt8(out, 300), 1);
    EXPECT_EQ(WriteAtrPad(out, 0), 0);
    EXPECT_EQ(WriteAtrPad(out, -2), 0);
    EXPECT_EQ(WriteAtrPad(out, 2), 2);
    EXPECT_EQ(AsBytes(out.Bytes()), (Bytes{0x34, 0x12, 0x12, 0x34, 0x12, 0x34, 44, 0, 0}));

    const std::string image = "\x34\x12"
                              "abc"
                              "\x01"
                              "abcd";
    CAtrInput in(image);
    unsigned value = 0;
    EXPECT_EQ(ReadAtrWordOrdered(in, &value, 1), 2);
    EXPECT_EQ(value, 0x1234u);
    std::string text;
    EXPECT_EQ(ReadAtrText(in, text, 3), 4); // with its pad byte
    EXPECT_EQ(text, "abc");
    text.clear();
    EXPECT_EQ(ReadAtrText(in, text, 4), 4);
    EXPECT_EQ(text, "abcd");
    EXPECT_EQ(SkipAtrPad(in, 0), 0);
    EXPECT_FALSE(in.IsShort());
    // At the end of the file a byte reads as 0 and still counts; the input knows it was short.
    value = 7;
    EXPECT_EQ(ReadAtrUInt8(in, &value), 1);
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(in.IsShort());
}

// ---- The plug-in ---------------------------------------------------------------------------

class BirchTest : public PluginFixture<BirchTest> {
public:
    static constexpr const char* kPluginName = "Birch";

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
        m_count = s_plugin->Bind<FN_GetNoOfPlcsMapped>("GetNoOfPlcsMapped");
        ASSERT_TRUE(m_compare && m_form && m_resetMaps && m_resetIndexes && m_create &&
                    m_attrString && m_count);
    }

    Bytes Form(const std::string& text, int dataType, const std::string& atr, int valueSize,
               bool* ok = nullptr) {
        Bytes bytes(5, 0);
        const bool result =
            m_form(text.c_str(), dataType, atr.c_str(), bytes.data(), valueSize) != 0;
        if (ok)
            *ok = result;
        else
            EXPECT_TRUE(result) << text;
        return bytes;
    }

    Bytes CurrentSet() { return WrittenSet(*s_plugin); }

    std::string AttrString() {
        char buffer[4096];
        m_attrString(buffer, sizeof buffer);
        return buffer;
    }

    PFN_CompareMapStringsText m_compare = nullptr;
    PFN_FormConfigAttributes m_form = nullptr;
    PFN_ResetConfigAttributes m_resetMaps = nullptr;
    PFN_ResetReBuildIndexes m_resetIndexes = nullptr;
    PFN_CreateAtrFileWithDefaultAttributes m_create = nullptr;
    PFN_GetAttrString m_attrString = nullptr;
    PFN_GetNoOfPlcsMapped m_count = nullptr;
};

TEST_F(BirchTest, IdentityAndExports) {
    EXPECT_EQ(std::string(s_plugin->Name()), "Ethernet Drivers Ethernet/IP - Rev H");
    EXPECT_EQ(s_plugin->Byte("Plc_Mfg_Code"), 20);
    EXPECT_EQ(s_plugin->Byte("Plc_Model_Code"), 7);
    EXPECT_EQ(s_plugin->Byte("Plc_Protocol_code"), 0);
    PLC_DETAILS d{};
    d.flag1 = 1;
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_STREQ(d.plcName, s_plugin->Name());
    EXPECT_STREQ(d.driverName, "Birch");
    EXPECT_STREQ(d.model, "Ethernet/IP");
    EXPECT_STREQ(d.helpFile, "Birch.hlp");
    EXPECT_EQ(d.helpContextId, 348213u);
    EXPECT_EQ(d.helpContextId2, 348208u);
    EXPECT_EQ(d.addressSize, 5u);
    EXPECT_EQ(d.flag1, 1);
    EXPECT_EQ(d.flag2, 0);
    EXPECT_EQ(d.flag3, 1);
    // The application type is stored only.
    s_plugin->Bind<FN_SetApplicationType>("SetApplicationType")(1);
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_STREQ(d.helpFile, "Birch.hlp");

    const std::set<std::string> expected = {PLC_COMMON_EXPORT_NAMES, "SetApplicationType",
                                            "SetPipPanel",           "IsPipPLCFileAvailable",
                                            "GetNoOfPlcsMapped",     "FormConfigAttributes",
                                            "ResetConfigAttributes", "ResetReBuildIndexes",
                                            "GetAttrString",         "GetControlLogixPLCIDs"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);
    EXPECT_EQ(s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(0), 0);
    EXPECT_TRUE(s_plugin->Bind<FN_IsPipPLCFileAvailable>("IsPipPLCFileAvailable")());

    ScriptedPrompter prompter;
    EXPECT_FALSE(s_plugin->Bind<FN_LoadResourceDll>("LoadResourceDll")(1));
    EXPECT_EQ(prompter.Texts(), Texts{"Unable to load Birch_Res.dll"});
}

TEST_F(BirchTest, PlcIdPicksThePlcAndItsType) {
    const std::string atr = WriteTemp("b-ids.atr", BirchFile({{1, 3}, {2, 1}}));
    EXPECT_EQ(m_count(atr.c_str()), 2);
    // N7 is a tag name on the ControlLogix PLC and no data-table address on the PLC-5.
    EXPECT_TRUE(ValidateAsHost(m_validate, "2>N7", SIGNED_INT_16, atr.c_str(), 5).ok);
    {
        ScriptedPrompter prompter;
        EXPECT_FALSE(ValidateAsHost(m_validate, "N7", SIGNED_INT_16, atr.c_str(), 5).ok);
        EXPECT_EQ(prompter.Texts(), Texts{kInvalidAddress});
    }
    m_resetMaps();
    EXPECT_EQ(Form("N7:0", SIGNED_INT_16, atr, 2), (Bytes{3, 3, 0, 0, 255}));
    EXPECT_EQ(Form("2>N7:0", SIGNED_INT_16, atr, 2), (Bytes{1, 4, 0, 0, 255}));
    for (const char* bad : {"x>N7:0", "9>N7:0"}) {
        ScriptedPrompter prompter;
        EXPECT_FALSE(ValidateAsHost(m_validate, bad, SIGNED_INT_16, atr.c_str(), 5).ok);
        EXPECT_EQ(prompter.Texts(), Texts{kInvalidPlcId}) << bad;
    }
}

// ---- ControlLogix symbolic addresses -------------------------------------------------------

struct LogixCase {
    std::string text;
    int dataType;
    int valueSize;
    Bytes path;
    int code;
    int count;
    int bitFlag;
    uint8_t bit;
    std::string rebuilt;
};

TEST_F(BirchTest, ControlLogixAddressesBecomeRequestPaths) {
    const std::string atr = WriteTemp("b-logix.atr", BirchFile(FourTypes()));
    const std::string name77(77, 'n');
    const LogixCase cases[] = {
        {"Motor", SIGNED_INT_16, 2, Symbol("Motor"), 3, 1, 0, 255, "1>Motor"},
        {"Line.Speed", FLOATING_PT_32, 4, Cat({Symbol("Line"), Symbol("Speed")}), 11, 1, 0, 255,
         "1>Line.Speed"},
        {"Arr[2,300]", UNSIGNED_INT_32, 4, Cat({Symbol("Arr"), {0x28, 2, 0x29, 0, 0x2C, 1}}), 8, 1,
         0, 255, "1>Arr[2,300]"},
        {"Flags[70]", DISCRETE, 1, Cat({Symbol("Flags"), {0x28, 2}}), 1, 1, 0, 6, "1>Flags[70]"},
        {"Status.5", DISCRETE, 1, Symbol("Status"), 0, 1, 1, 5, "1>Status.5"},
        {"Tag.31", DISCRETE, 1, Symbol("Tag"), 0, 1, 1, 31, "1>Tag.31"},
        {"Tag.32", DISCRETE, 1, Cat({Symbol("Tag"), Symbol("32")}), 0, 1, 1, 255, "1>Tag.32"},
        {"Tag.5", SIGNED_INT_32, 4, Cat({Symbol("Tag"), Symbol("5")}), 11, 1, 0, 255, "1>Tag.5"},
        {"5", DISCRETE, 1, Symbol("5"), 0, 1, 1, 255, "1>5"},
        {"Arr[3].Val", UNSIGNED_INT_16, 2, Cat({Symbol("Arr"), {0x28, 3}, Symbol("Val")}), 11, 1, 0,
         255, "1>Arr[3].Val"},
        {"Bits[1,2]", SIGNED_INT_16, 2, Cat({Symbol("Bits"), {0x28, 1, 0x28, 2}}), 7, 1, 0, 255,
         "1>Bits[1,2]"},
        {"Arr[ 5 ]", SIGNED_INT_16, 2, Cat({Symbol("Arr"), {0x28, 5}}), 7, 1, 0, 255, "1>Arr[5]"},
        {"Name[3]", ASCII_STRING, 20, Cat({Symbol("Name"), {0x28, 3}}), 10, 1, 0, 255, "1>Name[3]"},
        {"Total", SIGNED_INT_32, 10, Symbol("Total"), 4, 3, 0, 255, "1>Total"},
        {"Level", SIGNED_INT_8, 1, Symbol("Level"), 2, 1, 0, 255, "1>Level"},
        {"Buf[4]", UNSIGNED_INT_8, 1, Cat({Symbol("Buf"), {0x28, 4}}), 6, 1, 0, 255, "1>Buf[4]"},
        {name77, SIGNED_INT_16, 2, Symbol(name77), 3, 1, 0, 255, "1>" + name77},
    };
    for (const LogixCase& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        const ValidateResult r =
            ValidateAsHost(m_validate, c.text.c_str(), c.dataType, atr.c_str(), 5);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, (Bytes{0, 0, 0, 0, c.bit}));
        EXPECT_EQ(r.ioKind, 0);
        EXPECT_EQ(r.bitFlag, c.bitFlag);

        m_resetMaps();
        EXPECT_EQ(Form(c.text, c.dataType, atr, c.valueSize), (Bytes{1, 4, 0, 0, c.bit}));
        BirchMaps maps;
        maps.logix = {LogixEntry(1, c.count, c.code, c.path)};
        EXPECT_EQ(CurrentSet(), BirchFile(FourTypes(), maps));
        m_resetIndexes(atr.c_str());
        EXPECT_EQ(RebuildAsHost(m_rebuild, {1, 4, 0, 0, c.bit}, c.bitFlag), c.rebuilt);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

struct Refused {
    std::string text;
    int dataType;
    Texts messages;
};

void ExpectRefused(PFN_ValidatePlc validate, const std::string& atr,
                   std::initializer_list<Refused> cases) {
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        std::vector<char> buffer(std::max<size_t>(c.text.size() + 1, PLC_ADDRESS_TEXT_SIZE));
        std::copy(c.text.begin(), c.text.end(), buffer.begin());
        PLC_ADDRESS_INFO info{};
        EXPECT_FALSE(validate(&info, buffer.data(), static_cast<int>(buffer.size()), c.dataType, 0,
                              0, atr.c_str()));
        EXPECT_EQ(info.addressBytes, nullptr);
        EXPECT_EQ(prompter.Texts(), c.messages);
    }
}

TEST_F(BirchTest, RefusesControlLogixAddressesWithTheirMessages) {
    const std::string atr = WriteTemp("b-logix2.atr", BirchFile(FourTypes()));
    const std::string member = "Invlaid Structure Member:\n";
    const std::string dims = "Invlaid Dimension(s):\n";
    ExpectRefused(
        m_validate, atr,
        {
            {"A..B", SIGNED_INT_16, {member + "Member name not found."}},
            {"", SIGNED_INT_16, {member + "Member name not found."}},
            {"My Tag", SIGNED_INT_16, {member + "Found spaces in member name."}},
            {"4>" + std::string(256, 'a'),
             SIGNED_INT_16,
             {member + "Member name length is out of range."}},
            {"Tag." + std::string(256, 'a'),
             SIGNED_INT_16,
             {member + "Member name length is out of range."}},
            // A name that the grammar takes but whose text would not fit the program's buffer.
            {std::string(78, 'a'), SIGNED_INT_16, {kInvalidAddress}},
            {"Arr[]", SIGNED_INT_16, {dims + "Diemension(s) not found."}},
            {"Arr[1,2,3,4]", SIGNED_INT_16, {dims + "Maximum 3 dimensions allowed."}},
            {"Arr[1,x]", SIGNED_INT_16, {dims + "Dimension 2 value is not valid."}},
            {"Arr[1,2,-3]", SIGNED_INT_16, {dims + "Dimension 3 value is not valid."}},
            {"Arr[65536]", SIGNED_INT_16, {dims + "Dimension 1 value is out of range."}},
            {"Bits[1,2]", DISCRETE, {"Multi-dimensional Bit Arrays are not supported."}},
            {"Tag", NOTHING, {kTypeMismatch}},
        });
}

// ---- PLC-5 and SLC data-table addresses ----------------------------------------------------

struct TableCase {
    const char* text;
    int dataType;
    int ioKind;
    int entry[4]; // kind, file, element, bit
    const char* rebuilt;
};

TEST_F(BirchTest, DataTableAddressesOfPlc5AndSlc) {
    const std::string atr = WriteTemp("b-table.atr", BirchFile(FourTypes()));
    const TableCase cases[] = {
        {"3>N7:0", SIGNED_INT_16, 0, {7, 7, 0, 255}, "3>N7:0"},
        {"3>N7:0", NOTHING, 0, {7, 7, 0, 255}, "3>N7:0"},
        {"3>n9:999", UNSIGNED_INT_32, 0, {7, 9, 999, 255}, "3>N9:999"},
        {"3>B3:0/5", DISCRETE, 0, {3, 3, 0, 5}, "3>B3:0/5"},
        {"3>B3/100", DISCRETE, 0, {3, 3, 6, 4}, "3>B3:6/4"},
        {"3>T4:1.ACC", UNSIGNED_INT_16, 0, {4, 4, 1, 1}, "3>T4:1.ACC"},
        {"3>T4:1.dn", DISCRETE, 1, {4, 4, 1, 13}, "3>T4:1.DN"},
        {"3>R6:2.FD", DISCRETE, 1, {6, 6, 2, 8}, "3>R6:2.FD"},
        {"3>I:012/17", DISCRETE, 1, {1, 1, 10, 15}, "3>I:12/17"},
        // O, I and S keep a typed file number other than their default in the text, so
        // that it reads back to the same entry.
        {"3>O5:0", SIGNED_INT_16, 0, {0, 5, 0, 255}, "3>O5:0"},
        {"3>S4:1", SIGNED_INT_16, 1, {2, 4, 1, 255}, "3>S4:1"},
        {"3>I1:7", SIGNED_INT_16, 1, {1, 1, 7, 255}, "3>I:7"},
        {"3>O:0/37", DISCRETE, 0, {0, 0, 0, 31}, "3>O:0/37"},
        {"3>S:9999", SIGNED_INT_16, 1, {2, 2, 9999, 255}, "3>S:9999"},
        {"3>F8:3", FLOATING_PT_32, 0, {8, 8, 3, 255}, "3>F8:3"},
        {"3>ST9:2", ASCII_STRING, 0, {9, 9, 2, 255}, "3>ST9:2"},
        {"3>N7:4", ASCII_STRING, 0, {7, 7, 4, 255}, "3>N7:4"},
        {"2>N7:255", SIGNED_INT_16, 0, {7, 7, 255, 255}, "2>N7:255"},
        {"2>I:30/31", DISCRETE, 1, {1, 1, 30, 31}, "2>I:30/31"},
        {"2>C5:3.ACC", SIGNED_INT_32, 0, {5, 5, 3, 1}, "2>C5:3.ACC"},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        const ValidateResult r = ValidateAsHost(m_validate, c.text, c.dataType, atr.c_str(), 5);
        ASSERT_TRUE(r.ok);
        const uint8_t bit = static_cast<uint8_t>(c.entry[3]);
        EXPECT_EQ(r.bytes, (Bytes{0, 0, 0, 0, bit}));
        EXPECT_EQ(r.ioKind, c.ioKind);
        EXPECT_EQ(r.bitFlag, c.dataType == DISCRETE ? 1 : 0);

        m_resetMaps();
        const int plc = c.text[0] - '0';
        EXPECT_EQ(Form(c.text, c.dataType, atr, 2), (Bytes{uint8_t(plc), 3, 0, 0, bit}));
        BirchMaps maps;
        (plc == 2 ? maps.slc
                  : maps.plc5) = {Df1Entry(plc, c.entry[0], c.entry[1], c.entry[2], c.entry[3])};
        EXPECT_EQ(CurrentSet(), BirchFile(FourTypes(), maps));
        m_resetIndexes(atr.c_str());
        EXPECT_EQ(RebuildAsHost(m_rebuild, {uint8_t(plc), 3, 0, 0, bit}, false), c.rebuilt);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

// The address bytes of a data-table tag point at its register-map entry, and that entry of
// the attributes file holds the file number (bytes 2-3 of the 7): a rebuild takes it from
// there and from nowhere else. A file other than the default of O, I or S is written back, so
// that the text validates to the same entry again; the default file gets no file text.
TEST_F(BirchTest, DataTableRebuildTakesTheFileNumberFromTheAttributesFile) {
    const struct {
        int kind, file, element;
        const char* rebuilt;
    } cases[] = {
        {0, 5, 0, "3>O5:0"},
        {0, 0, 0, "3>O:0"},
        {2, 4, 1, "3>S4:1"},
        {2, 2, 1, "3>S:1"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rebuilt);
        BirchMaps maps;
        maps.plc5 = {Df1Entry(3, c.kind, c.file, c.element, 255)};
        const std::string atr =
            WriteTemp("b-rebuild" + std::to_string(n++) + ".atr", BirchFile(FourTypes(), maps));
        m_resetIndexes(atr.c_str());
        EXPECT_EQ(RebuildAsHost(m_rebuild, {3, 3, 0, 0, 255}, false), c.rebuilt);
    }
}

TEST_F(BirchTest, RefusesDataTableAddressesWithTheirMessages) {
    const std::string atr = WriteTemp("b-table2.atr", BirchFile(FourTypes()));
    ExpectRefused(
        m_validate, atr,
        {
            {"3>N7", SIGNED_INT_16, {kInvalidAddress}},
            {"3>N7:1000", SIGNED_INT_16, {kInvalidAddress}},
            {"2>N7:256", SIGNED_INT_16, {kInvalidAddress}},
            {"2>I:31", SIGNED_INT_16, {kInvalidAddress}},
            {"3>B4:0", SIGNED_INT_16, {kInvalidAddress}},
            {"3>N7:1x", SIGNED_INT_16, {kInvalidAddress}},
            {"3>X1:0", SIGNED_INT_16, {kInvalidType}},
            {"3>T4:0",
             UNSIGNED_INT_16,
             {"This address type should specify a flag", kInvalidAddress}},
            {"3>N7:0.ACC",
             SIGNED_INT_16,
             {"This address type should NOT specify a flag", kInvalidAddress}},
            {"3>T4:0.PRE", DISCRETE, {kInvalidAddress}},
            {"3>T4:0.DN", UNSIGNED_INT_16, {kInvalidAddress}},
            {"3>T4:0.XY", DISCRETE, {kInvalidAddress}},
            {"3>B3:0", DISCRETE, {kInvalidAddress}},
            {"3>B3:0/16", DISCRETE, {kInvalidBit}},
            {"3>B3:0/", DISCRETE, {kInvalidBit}},
            {"3>N7:0/3", SIGNED_INT_16, {kInvalidBit}},
            // Only the whole bit number counts, never its low byte.
            {"3>N7:0/259", DISCRETE, {kInvalidBit}},
            {"3>O:0/8", DISCRETE, {"The number is not an octal value.", kInvalidBit}},
            {"3>I:018/00", DISCRETE, {"The number is not an octal value.", kInvalidAddress}},
            {"3>B3/16000", DISCRETE, {kInvalidBit}},
            {"3>F8:0", SIGNED_INT_32, {kInvalidAddress}},
            {"3>ST9:0", SIGNED_INT_16, {kInvalidAddress}},
            {"3>N7:0", FLOATING_PT_32, {kInvalidAddress}},
        });
}

struct Order {
    const char* a;
    int typeA;
    const char* b;
    int typeB;
    int expected;
};

TEST_F(BirchTest, OrdersByListPositionThenTypeThenGrammar) {
    // PLC 9 (PLC-5) stands first in the list, PLC 1 (ControlLogix) second.
    const std::string atr = WriteTemp("b-order.atr", BirchFile({{9, 3}, {1, 1}, {4, 4}, {2, 2}}));
    const Order cases[] = {
        {"1>A", SIGNED_INT_16, "9>N7:0", SIGNED_INT_16, 1},
        {"4>A", SIGNED_INT_16, "1>Z", SIGNED_INT_16, 1},
        {"1>Z", SIGNED_INT_16, "1>A", SIGNED_INT_32, -1},
        {"1>Flags[33]", DISCRETE, "1>Flags[2]", DISCRETE, -1},
        {"1>B", SIGNED_INT_16, "1>a", SIGNED_INT_16, -1},
        {"9>N7:0", SIGNED_INT_16, "9>B3:0/1", DISCRETE, 1},
        {"9>N9:0", SIGNED_INT_16, "9>N7:5", SIGNED_INT_16, 1},
        {"9>N7:5/1", DISCRETE, "9>N7:5", SIGNED_INT_16, -1},
        {"9>O5:0", SIGNED_INT_16, "9>O6:0", SIGNED_INT_16, 0},
        {"2>T4:0.ACC", SIGNED_INT_16, "2>T4:0.DN", DISCRETE, -1},
    };
    for (const Order& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " : " + c.b);
        EXPECT_EQ(m_compare(c.a, c.b, c.typeA, c.typeB, atr.c_str()), c.expected);
        EXPECT_EQ(m_compare(c.b, c.a, c.typeB, c.typeA, atr.c_str()), -c.expected);
    }
}

// ---- Register maps -------------------------------------------------------------------------

TEST_F(BirchTest, MapsGetOffsetsAndRebuildInOrder) {
    const std::string atr = WriteTemp("b-maps.atr", BirchFile(FourTypes()));
    m_resetMaps();
    EXPECT_EQ(Form("3>N7:0", SIGNED_INT_16, atr, 2), (Bytes{3, 3, 0, 0, 255}));
    EXPECT_EQ(Form("3>N7:1", SIGNED_INT_16, atr, 2), (Bytes{3, 10, 0, 0, 255}));
    EXPECT_EQ(Form("3>B3/5", DISCRETE, atr, 1), (Bytes{3, 17, 0, 0, 5}));
    EXPECT_EQ(Form("Tag1", SIGNED_INT_16, atr, 2), (Bytes{1, 4, 0, 0, 255}));
    EXPECT_EQ(Form("Motor1", SIGNED_INT_16, atr, 2), (Bytes{1, 14, 0, 0, 255}));
    EXPECT_EQ(Form("Tag2", SIGNED_INT_16, atr, 2), (Bytes{1, 26, 0, 0, 255}));
    EXPECT_EQ(Form("4>Micro", FLOATING_PT_32, atr, 4), (Bytes{4, 4, 0, 0, 255}));
    EXPECT_EQ(Form("2>N7:3", SIGNED_INT_16, atr, 2), (Bytes{2, 3, 0, 0, 255}));
    const std::string saved = PrivateTempFolder() + "b-maps-saved.atr";
    ASSERT_TRUE(m_create(saved.c_str()));
    BirchMaps maps;
    maps.logix = {LogixEntry(1, 1, 3, Symbol("Tag1")), LogixEntry(1, 1, 3, Symbol("Motor1")),
                  LogixEntry(1, 1, 3, Symbol("Tag2"))};
    maps.slc = {Df1Entry(2, 7, 7, 3, 255)};
    maps.plc5 = {Df1Entry(3, 7, 7, 0, 255), Df1Entry(3, 7, 7, 1, 255), Df1Entry(3, 3, 3, 0, 5)};
    maps.micro800 = {LogixEntry(4, 1, 5, Symbol("Micro"))};
    EXPECT_EQ(ReadBytes(saved), BirchFile(FourTypes(), maps));

    // Read back: the saved file is loaded, entries come in order and start over.
    m_resetMaps();
    m_resetIndexes(saved.c_str());
    Texts texts;
    for (int i = 0; i < 4; ++i)
        texts.push_back(RebuildAsHost(m_rebuild, {1, 0, 0, 0, 255}, false));
    EXPECT_EQ(texts, (Texts{"1>Tag1", "1>Motor1", "1>Tag2", "1>Tag1"}));
    EXPECT_EQ(RebuildAsHost(m_rebuild, {3, 0, 0, 0, 5}, true), "3>N7:0");
    EXPECT_EQ(RebuildAsHost(m_rebuild, {4, 0, 0, 0, 255}, false), "4>Micro");
    EXPECT_EQ(RebuildAsHost(m_rebuild, {2, 0, 0, 0, 255}, false), "2>N7:3");

    ScriptedPrompter prompter;
    m_resetMaps();
    bool ok = true;
    EXPECT_EQ(RebuildAsHost(m_rebuild, {1, 0, 0, 0, 255}, false, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(RebuildAsHost(m_rebuild, {7, 0, 0, 0, 255}, false, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(prompter.Texts(), (Texts{kInvalidAddress, kInvalidAddress}));
}

TEST_F(BirchTest, AttrStringAndControlLogixIds) {
    auto ids = s_plugin->Bind<FN_GetControlLogixPLCIDs>("GetControlLogixPLCIDs");
    unsigned int found[4] = {};
    int count = -1;
    m_resetIndexes(WriteTemp("b-micro.atr", BirchFile({{1, 4}, {2, 4}})).c_str());
    EXPECT_FALSE(ids(found, 4, &count));
    EXPECT_EQ(count, 0);

    m_resetIndexes(WriteTemp("b-summary.atr",
                             BirchFile({{3, 1, {192, 168, 0, 10}}, {12, 7, {10, 1, 2, 3}}, {5, 2}}))
                       .c_str());
    EXPECT_EQ(AttrString(), "PLC DETAILS FOR\r\nEthernet Drivers Ethernet/IP - Rev H\r\n\r\n"
                            "Id-   IP Address  -Name\r\n------------------------------\r\n"
                            "03-192.168.000.010-ControlLogix Ethernet/IP\r\n"
                            "12-010.001.002.003-ControlLogix Ethernet/IP\r\n"
                            "05-192.168.001.010-SLC5/O5 (DF1 over Ethernet)\r\n");
    EXPECT_TRUE(ids(found, 4, &count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(found[0], 3u);
}

// ---- Attributes file -----------------------------------------------------------------------

TEST_F(BirchTest, DefaultFileOfAFreshLibrary) {
    const std::string copy = PrivateTempFolder() + "BirchFresh.so";
    std::filesystem::copy_file(s_plugin->Path(), copy,
                               std::filesystem::copy_options::overwrite_existing);
    void* fresh = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(fresh, nullptr) << dlerror();
    const std::string path = PrivateTempFolder() + "b-default.atr";
    auto create = reinterpret_cast<PFN_CreateAtrFileWithDefaultAttributes>(
        dlsym(fresh, "CreateAtrFileWithDefaultAttributes"));
    ASSERT_TRUE(create(path.c_str()));
    dlclose(fresh);
    const Bytes bytes = ReadBytes(path);
    EXPECT_EQ(bytes.size(), 51u);
    EXPECT_EQ(bytes[32], 19);
    EXPECT_EQ(bytes[36], 1); // section count
    EXPECT_EQ(bytes, BirchFile({}));
}

TEST_F(BirchTest, WriteReadWriteKeepsANonDefaultSet) {
    BirchMaps maps;
    maps.logix = {LogixEntry(1, 3, 4, Symbol("Total")),
                  LogixEntry(1, 1, 1, Cat({Symbol("Flags"), {0x28, 2}}))};
    maps.slc = {Df1Entry(2, 3, 3, 2, 5)};
    maps.plc5 = {Df1Entry(3, 4, 4, 1, 13), Df1Entry(0, 7, 300, 999, 255)};
    maps.micro800 = {LogixEntry(4, 1, 11, Cat({Symbol("A"), Symbol("B")}))};
    const std::vector<BirchPlc> plcs = {{1, 1, {192, 168, 1, 10}, 0, 30},
                                        {2, 2, {10, 0, 0, 2}, 3, 255},
                                        {3, 3},
                                        {64, 4, {172, 16, 0, 1}, 0, 1}};
    const Bytes file = BirchFile(plcs, maps, 99, 12);
    // One PLC as the marquee reads it.
    EXPECT_EQ(Bytes(file.begin() + 51, file.begin() + 61),
              (Bytes{0xC0, 0xA8, 0x01, 0x0A, 0x00, 0x01, 0x1E, 0x01, 0x00, 0x00}));
    m_resetIndexes(WriteTemp("b-full.atr", file).c_str());
    EXPECT_EQ(CurrentSet(), file);

    // A file without maps empties them: nothing of another file stays behind.
    m_resetIndexes(WriteTemp("b-nomaps.atr", BirchFile(plcs)).c_str());
    EXPECT_EQ(CurrentSet(), BirchFile(plcs));
}

TEST_F(BirchTest, ReadsTheOlderControlLogixLayout) {
    // Older entries carry the names and dimensions (16-bit values low byte first) in place
    // of the path, and the list has no two zero bytes after its count.
    Bytes older = BirchFile({{1, 1}});
    const Bytes entries = Cat({
        {1, 1, 3, 3, 'T', 'a', 'g', 0},                                      // plain tag
        {1, 1, 11, 4, 'L', 'i', 'n', 'e', 5, 0, 'S', 'p', 'e', 'e', 'd', 0}, // member
        {1, 2, 8, 3, 'A', 'r', 'r', 0, 2, 0, 2, 0, 0x2C, 0x01},              // two dimensions
    });
    Bytes section = {1};
    Size3(section, 2 + entries.size());
    section.insert(section.end(), {3, 0});
    section.insert(section.end(), entries.begin(), entries.end());
    older[36] = 2;
    older.insert(older.end(), section.begin(), section.end());
    older[32] = static_cast<uint8_t>(older.size() - 32);
    m_resetIndexes(WriteTemp("b-older.atr", older).c_str());
    BirchMaps maps;
    maps.logix = {LogixEntry(1, 1, 3, Symbol("Tag")),
                  LogixEntry(1, 1, 11, Cat({Symbol("Line"), Symbol("Speed")})),
                  LogixEntry(1, 2, 8, Cat({Symbol("Arr"), {0x28, 2, 0x29, 0, 0x2C, 1}}))};
    EXPECT_EQ(CurrentSet(), BirchFile({{1, 1}}, maps));
    EXPECT_EQ(RebuildAsHost(m_rebuild, {1, 0, 0, 0, 255}, false), "1>Tag");
    EXPECT_EQ(RebuildAsHost(m_rebuild, {1, 0, 0, 0, 255}, false), "1>Line.Speed");
    EXPECT_EQ(RebuildAsHost(m_rebuild, {1, 0, 0, 0, 255}, false), "1>Arr[2,300]");
}

TEST_F(BirchTest, ShortOrDamagedFilesChangeNothing) {
    BirchMaps maps;
    maps.plc5 = {Df1Entry(1, 7, 7, 0, 255)};
    const Bytes good = BirchFile({{1, 3}, {2, 1}}, maps);
    const std::string goodPath = WriteTemp("b-good.atr", good);
    Bytes cutInList = good;
    cutInList.resize(55);
    Bytes cutInMap = good;
    cutInMap.pop_back();
    Bytes hugeCount = good;
    hugeCount[41] = 200; // 200 PLCs in a file of two
    for (const Bytes& bad : {cutInList, cutInMap, hugeCount, Bytes{20, 7, 0}}) {
        m_resetIndexes(goodPath.c_str());
        ScriptedPrompter prompter;
        EXPECT_EQ(m_count(WriteTemp("b-bad.atr", bad).c_str()), 2);
        EXPECT_EQ(prompter.Texts(), Texts{kCannotOpen});
        EXPECT_EQ(CurrentSet(), good);
    }
}

TEST_F(BirchTest, LargeMapsUseTheLongLength) {
    const std::string atr = WriteTemp("b-long.atr", BirchFile({{1, 1}}));
    m_resetMaps();
    const std::string name(70, 'T');
    for (int i = 0; i < 1000; ++i)
        Form(name + std::to_string(1000 + i), SIGNED_INT_16, atr, 2);
    const Bytes big = CurrentSet();
    ASSERT_GT(big.size(), 0x10000u);
    EXPECT_EQ(big[32], 0);
    EXPECT_EQ(big[33], 0);
    const uint32_t length = big[34] | big[35] << 8 | big[36] << 16 | uint32_t(big[37]) << 24;
    EXPECT_EQ(length, big.size() - 32);
    m_resetIndexes(WriteTemp("b-long-saved.atr", big).c_str());
    EXPECT_EQ(CurrentSet(), big);
}

} // namespace
