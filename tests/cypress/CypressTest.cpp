#include "CypressFiles.h"
#include "TestSupport.h"
#include "FileUtil.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace {

using namespace cypress;

const char* const kInvalidUnit = "Error T02_1:  Invalid Unit Number.";
const char* const kInvalidType = "Error T02_2:  Invalid Address Type.";
const char* const kInvalidAddress = "Error T02_3:  Invalid Address.";
const char* const kInvalidBit = "Error T02_4:  Invalid Bit Number.";
const char* const kTypeMismatch =
    "Error T02_7:  Address type does not match Tag data type, or the address is invalid.";
const char* const kCannotOpen = "Error M02_5:  Unable to open PLC attributes file (*.atr).";

std::string WriteAtr(const std::string& name, const Bytes& bytes)
{
    const std::string path = PrivateTempFolder() + name;
    EXPECT_TRUE(WriteFileAtomic(path, bytes));
    return path;
}

class CypressTest : public PluginFixture<CypressTest> {
public:
    static constexpr const char* kPluginName = "Cypress";

protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        m_compare = s_plugin->Bind<FN_CompareMapStringsBytes>("CompareMapStrings");
        ASSERT_TRUE(m_compare);
    }

    PFN_CompareMapStringsBytes m_compare = nullptr;
};

// ---- Identity and exports ------------------------------------------------------------------

TEST_F(CypressTest, IdentityAndDetails)
{
    EXPECT_STREQ(s_plugin->Name(), "Ethernet Drivers GE SRTP - Rev E");
    EXPECT_EQ(s_plugin->Byte("Plc_Mfg_Code"), 20);
    EXPECT_EQ(s_plugin->Byte("Plc_Model_Code"), 10);
    EXPECT_EQ(s_plugin->Byte("Plc_Protocol_code"), 0);

    PLC_DETAILS d{};
    auto details = s_plugin->Bind<FN_PlcDetails>("PlcDetails");
    details(&d);
    EXPECT_STREQ(d.plcName, s_plugin->Name());
    EXPECT_STREQ(d.driverName, "Cypress");
    EXPECT_EQ(d.mfgCode, 20);
    EXPECT_EQ(d.modelCode, 10);
    EXPECT_STREQ(d.manufacturer, "Ethernet Drivers");
    EXPECT_STREQ(d.model, "GE SRTP");
    EXPECT_STREQ(d.nameSuffix, "");
    EXPECT_STREQ(d.helpFile, "Heron.hlp");
    EXPECT_EQ(d.helpContextId, 348261u);
    EXPECT_EQ(d.helpContextId2, 348256u);
    EXPECT_EQ(d.addressSize, 5u);
    EXPECT_EQ(d.reserved1, 4u);
    EXPECT_EQ(d.reserved2, 2u);
    EXPECT_EQ(d.discreteValueSize, 2u);
    EXPECT_EQ(d.reserved3, 1u);
    EXPECT_EQ(d.flag1, 0);
    EXPECT_EQ(d.flag2, 0);
    EXPECT_EQ(d.flag3, 1);

    auto setType = s_plugin->Bind<FN_SetApplicationType>("SetApplicationType");
    setType(2);
    details(&d);
    EXPECT_STREQ(d.helpFile, "Heron_X.hlp");
    setType(0);
    details(&d);
    EXPECT_STREQ(d.helpFile, "Heron.hlp");

    EXPECT_EQ(s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(0), 0);
    EXPECT_TRUE(s_plugin->Bind<FN_IsPipPLCFileAvailable>("IsPipPLCFileAvailable")());
}

TEST_F(CypressTest, ExportsOnlyTheInterface)
{
    const std::set<std::string> expected = {
        PLC_COMMON_EXPORT_NAMES, "SetApplicationType", "SetPipPanel", "IsPipPLCFileAvailable",
        "GetNoOfPlcsMapped"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);
}

TEST_F(CypressTest, ResourceLibraryIsAbsent)
{
    ScriptedPrompter prompter;
    EXPECT_FALSE(s_plugin->Bind<FN_LoadResourceDll>("LoadResourceDll")(1));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Unable to load Cypress_Res.dll"});
    EXPECT_TRUE(s_plugin->Bind<FN_UnloadResourceDll>("UnloadResourceDll")());
}

// ---- Attributes file -----------------------------------------------------------------------

TEST_F(CypressTest, DefaultFileAndHeaderChecks)
{
    const std::string path = PrivateTempFolder() + "cypress-default.atr";
    ASSERT_TRUE(s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>(
        "CreateAtrFileWithDefaultAttributes")(path.c_str()));
    Bytes expected = {20, 10, 0};
    expected.resize(32, 0);
    expected.insert(expected.end(), {6, 0, 30, 0, 0, 0});
    EXPECT_EQ(ReadBytes(path), expected);

    auto matches = s_plugin->Bind<FN_IsAtrFileMatchingWithPLCDll>("IsAtrFileMatchingWithPLCDll");
    EXPECT_TRUE(matches(path.c_str()));
    EXPECT_FALSE(matches(WriteAtr("cy-hazel.atr", {20, 18, 0}).c_str()));
    EXPECT_FALSE(matches(WriteAtr("cy-one.atr", {20}).c_str()));
}

TEST_F(CypressTest, ReadsPlcRecordsAndRefusesDamagedFiles)
{
    auto count = s_plugin->Bind<FN_GetNoOfPlcsMapped>("GetNoOfPlcsMapped");
    EXPECT_EQ(count(WriteAtr("cy0.atr", AtrFile({})).c_str()), 0);
    // The trailing flag byte may be missing.
    EXPECT_EQ(count(WriteAtr("cy2.atr", AtrFile({Record(1), Record(2)}, -1)).c_str()), 2);

    Bytes cut = AtrFile({Record(1), Record(2), Record(3)}, -1);
    cut.resize(cut.size() - 3);
    Bytes foreign = AtrFile({Record(1)});
    foreign[1] = 18;
    for (const Bytes& bad : {cut, foreign, Bytes{20, 10, 0}}) {
        ScriptedPrompter prompter;
        // The list read before stays as it was.
        EXPECT_EQ(count(WriteAtr("cy-bad.atr", bad).c_str()), 2);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kCannotOpen});
    }
}

// ---- Addresses -----------------------------------------------------------------------------

struct AddressCase {
    const char* text;
    int dataType;
    Bytes bytes;
    int ioKind;
    int bitFlag;
    const char* rebuilt;
};

TEST_F(CypressTest, ValidatesAndRebuildsAddresses)
{
    const std::string atr = WriteAtr("cy-plcs.atr", AtrFile({Record(2), Record(64)}));
    const AddressCase cases[] = {
        {"%r5", UNSIGNED_INT_16, {255, 9, 0, 5, 255}, 0, 0, "%R05"},
        {"2-%AI100", SIGNED_INT_16, {2, 10, 0, 100, 255}, 0, 0, "2-%AI100"},
        {"%r17/3", DISCRETE, {255, 9, 0, 17, 3}, 0, 1, "%R17/3"},
        {"%R10/15", DISCRETE, {255, 9, 0, 10, 15}, 0, 1, "%R10/15"},
        {"%I1", DISCRETE, {255, 0, 0, 1, 255}, 0, 1, "%I01"},
        {"%S32", DISCRETE, {255, 5, 0, 32, 255}, 1, 1, "%S32"},
        {"%sc1", DISCRETE, {255, 8, 0, 1, 255}, 0, 1, "%SC01"},
        {"%R9999", FLOATING_PT_32, {255, 9, 0x27, 0x0F, 255}, 0, 0, "%R9999"},
        {"64-%AQ512", ASCII_STRING, {64, 11, 2, 0, 255}, 0, 0, "64-%AQ512"},
        {"255-%M4096", DISCRETE, {255, 3, 0x10, 0, 255}, 0, 1, "%M4096"},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        const ValidateResult r = ValidateAsHost(m_validate, c.text, c.dataType, atr.c_str(), 5);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.ioKind, c.ioKind);
        EXPECT_EQ(r.bitFlag, c.bitFlag);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(RebuildAsHost(m_rebuild, r.bytes, c.bitFlag), c.rebuilt);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

struct RejectCase {
    const char* text;
    int dataType;
    std::vector<std::string> messages;
};

TEST_F(CypressTest, RejectsAddressesWithTheirMessages)
{
    const std::string atr = WriteAtr("cy-plcs2.atr", AtrFile({Record(1), Record(2)}));
    const RejectCase cases[] = {
        {"%S33", DISCRETE, {kInvalidAddress}},
        {"%S1", SIGNED_INT_16, {kTypeMismatch}},
        {"%R10/16", DISCRETE, {kInvalidBit}},
        {"%R10/255", DISCRETE, {kInvalidBit}},  // never "no bit" on a discrete register
        {"%R10/", DISCRETE, {kInvalidBit}},
        {"%R10/1x", DISCRETE, {"The number is not an unsigned value.", kInvalidBit}},
        {"%R10", DISCRETE, {kTypeMismatch}},
        {"%I5/1", DISCRETE, {kTypeMismatch}},
        {"%R5/1", UNSIGNED_INT_16, {kTypeMismatch}},
        {"%X5", UNSIGNED_INT_16, {kInvalidType}},
        {"R5", UNSIGNED_INT_16, {kInvalidType}},
        {"%R0", UNSIGNED_INT_16, {kInvalidAddress}},
        {"%R10000", UNSIGNED_INT_16, {kInvalidAddress}},
        {"%R1A", UNSIGNED_INT_16, {kInvalidAddress}},
        {"%R", UNSIGNED_INT_16, {"The number is an empty string", kInvalidAddress}},
        {"%R99999999999", UNSIGNED_INT_16, {"The number is out of range.", kInvalidAddress}},
        {"x%R5", UNSIGNED_INT_16, {kInvalidAddress}},
        // A PLC id that the list does not hold, that is no number, or that only its low byte
        // would make one of the list.
        {"9-%R1", UNSIGNED_INT_16, {kInvalidUnit}},
        {"x-%R1", UNSIGNED_INT_16, {kInvalidUnit}},
        {"-%R1", UNSIGNED_INT_16, {kInvalidUnit}},
        {"258-%R1", UNSIGNED_INT_16, {kInvalidUnit}},
    };
    auto validate = s_plugin->Bind<FN_ValidatePlc>("ValidatePlc");
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        EXPECT_FALSE(ValidateAsHost(validate, c.text, c.dataType, atr.c_str(), 5).ok);
        EXPECT_EQ(prompter.Texts(), c.messages);
        prompter.Clear();
        EXPECT_FALSE(ValidateAsHost(m_validateQuiet, c.text, c.dataType, atr.c_str(), 5).ok);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

TEST_F(CypressTest, PlcIdIsCheckedAgainstTheNamedFileOnlyWhenGiven)
{
    const std::string empty = WriteAtr("cy-empty.atr", AtrFile({}));
    const std::string withThree = WriteAtr("cy-three.atr", AtrFile({Record(3)}));
    ScriptedPrompter prompter;
    // Without a PLC id the file is not needed at all.
    const std::string missing = PrivateTempFolder() + "cy-missing.atr";
    EXPECT_TRUE(ValidateAsHost(m_validate, "%R1", UNSIGNED_INT_16, missing.c_str(), 5).ok);
    EXPECT_EQ(prompter.Count(), 0u);
    EXPECT_FALSE(ValidateAsHost(m_validate, "1-%R1", UNSIGNED_INT_16, empty.c_str(), 5).ok);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kInvalidUnit});
    EXPECT_TRUE(ValidateAsHost(m_validate, "3-%R1", UNSIGNED_INT_16, withThree.c_str(), 5).ok);
    // The same path in other letter case is not read again: the list of three stays.
    std::string upper = withThree;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    prompter.Clear();
    EXPECT_TRUE(ValidateAsHost(m_validate, "3-%R1", UNSIGNED_INT_16, upper.c_str(), 5).ok);
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(CypressTest, RebuildRefusesDamagedRecords)
{
    const struct {
        Bytes bytes;
        const char* message;
    } cases[] = {
        {{65, 9, 0, 1, 255}, kInvalidUnit},
        {{0, 9, 0, 1, 255}, kInvalidUnit},
        {{255, 12, 0, 1, 255}, kInvalidType},
        {{255, 9, 0, 0, 255}, kInvalidAddress},
        {{255, 5, 0, 33, 255}, kInvalidAddress},
        {{255, 9, 0, 1, 16}, kInvalidBit},
    };
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        bool ok = true;
        EXPECT_EQ(RebuildAsHost(m_rebuild, c.bytes, true, &ok), "");
        EXPECT_FALSE(ok);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message});
    }
    ScriptedPrompter prompter;
    auto quiet = s_plugin->Bind<FN_ReBuildAddress>("ReBuildAddressWithOutMsg");
    EXPECT_EQ(RebuildAsHost(quiet, {65, 9, 0, 1, 255}, false), "");
    EXPECT_EQ(prompter.Count(), 0u);

    // A successful rebuild sets the IO kind of the area.
    Bytes s1 = {255, 5, 0, 1, 255};
    PLC_ADDRESS_INFO info{};
    info.addressBytes = s1.data();
    char text[PLC_ADDRESS_TEXT_SIZE];
    ASSERT_TRUE(m_rebuild(&info, text, nullptr));
    EXPECT_STREQ(text, "%S01");
    EXPECT_EQ(info.ioKind, 1);
}

TEST_F(CypressTest, OrdersRecords)
{
    const Bytes noId = {255, 0, 0, 1, 255};
    const Bytes plc2 = {2, 11, 0, 1, 255};
    const Bytes plc2Register = {2, 9, 1, 0, 255};
    const Bytes plc2RegisterLow = {2, 9, 0, 255, 255};
    const Bytes bit0 = {2, 9, 1, 0, 0};
    const struct {
        const Bytes& a;
        const Bytes& b;
        int order;
    } cases[] = {
        {noId, noId, 0},
        {noId, plc2, 1}, // no PLC id sorts after every PLC id
        {plc2Register, plc2, -1},
        {plc2Register, plc2RegisterLow, 1},
        {bit0, plc2Register, -1}, // bit 0 before no bit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_compare(c.a.data(), c.b.data()), c.order);
        EXPECT_EQ(m_compare(c.b.data(), c.a.data()), -c.order);
    }
}

} // namespace
