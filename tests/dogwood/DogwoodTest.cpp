#include "DogwoodFiles.h"
#include "TestSupport.h"
#include "CompiledHelp.h"
#include "FileUtil.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using namespace dogwood;


const char* const kInvalidUnit = "Error T02_1:  Invalid Unit Number.";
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

class DogwoodTest : public PluginFixture<DogwoodTest> {
public:
    static constexpr const char* kPluginName = "Dogwood";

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

TEST_F(DogwoodTest, IdentityAndDetails)
{
    EXPECT_STREQ(s_plugin->Name(), "Ethernet Drivers Modbus TCP/IP - Rev E");
    EXPECT_EQ(s_plugin->Byte("Plc_Mfg_Code"), 20);
    EXPECT_EQ(s_plugin->Byte("Plc_Model_Code"), 8);
    EXPECT_EQ(s_plugin->Byte("Plc_Protocol_code"), 0);

    PLC_DETAILS d{};
    d.flag1 = 1;
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_STREQ(d.plcName, s_plugin->Name());
    EXPECT_STREQ(d.driverName, "Dogwood");
    EXPECT_STREQ(d.manufacturer, "Ethernet Drivers");
    EXPECT_STREQ(d.model, "Modbus TCP/IP");
    EXPECT_STREQ(d.nameSuffix, "");
    EXPECT_STREQ(d.helpFile, "Plover.hlp");
    EXPECT_EQ(d.helpContextId, 344133u);
    EXPECT_EQ(d.helpContextId2, 348224u);
    EXPECT_EQ(d.addressSize, 5u);
    EXPECT_EQ(d.reserved1, 4u);
    EXPECT_EQ(d.reserved2, 2u);
    EXPECT_EQ(d.discreteValueSize, 1u);
    EXPECT_EQ(d.reserved3, 1u);
    EXPECT_EQ(d.flag1, 1);
    EXPECT_EQ(d.flag2, 0);
    EXPECT_EQ(d.flag3, 0);

    auto setType = s_plugin->Bind<FN_SetApplicationType>("SetApplicationType");
    setType(1);
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_STREQ(d.helpFile, "Plover_X.hlp");
    setType(0);
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_STREQ(d.helpFile, "Plover.hlp");

    EXPECT_EQ(s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(0), 0);
    EXPECT_TRUE(s_plugin->Bind<FN_IsPipPLCFileAvailable>("IsPipPLCFileAvailable")());
    EXPECT_TRUE(s_plugin->Bind<FN_InitializeGlobalAttributeValues>(
        "InitializeGlobalAttributeValues")("whatever.atr"));
}

TEST_F(DogwoodTest, ExportsOnlyTheInterface)
{
    const std::set<std::string> expected = {
        PLC_COMMON_EXPORT_NAMES, "SetApplicationType", "SetPipPanel", "IsPipPLCFileAvailable",
        "GetNoOfPlcsMapped"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);
}

TEST_F(DogwoodTest, ResourceLibraryIsAbsent)
{
    ScriptedPrompter prompter;
    EXPECT_FALSE(s_plugin->Bind<FN_LoadResourceDll>("LoadResourceDll")(2));
    EXPECT_EQ(prompter.Count(), 0u);
    EXPECT_TRUE(s_plugin->Bind<FN_UnloadResourceDll>("UnloadResourceDll")());
    EXPECT_FALSE(s_plugin->Bind<FN_LoadResourceDll>("LoadResourceDll")(1));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Unable to load Dogwood_Res.dll"});
}

// ---- Attributes file -----------------------------------------------------------------------

TEST_F(DogwoodTest, DefaultFileAndHeaderChecks)
{
    const std::string path = PrivateTempFolder() + "default.atr";
    ASSERT_TRUE(s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>(
        "CreateAtrFileWithDefaultAttributes")(path.c_str()));
    EXPECT_EQ(ReadBytes(path), AtrFile({}, 0));
    EXPECT_EQ(ReadBytes(path).size(), 38u);

    auto matches = s_plugin->Bind<FN_IsAtrFileMatchingWithPLCDll>("IsAtrFileMatchingWithPLCDll");
    auto exists = s_plugin->Bind<FN_IsAtrFileExist>("IsAtrFileExist");
    EXPECT_TRUE(exists(path.c_str()));
    EXPECT_TRUE(matches(path.c_str()));
    EXPECT_TRUE(matches(WriteAtr("two.atr", {20, 8}).c_str()));
    EXPECT_FALSE(matches(WriteAtr("one.atr", {20}).c_str()));
    EXPECT_FALSE(matches(WriteAtr("other.atr", {44, 1, 0}).c_str()));
    EXPECT_FALSE(exists((PrivateTempFolder() + "missing.atr").c_str()));
    EXPECT_FALSE(matches((PrivateTempFolder() + "missing.atr").c_str()));

    ScriptedPrompter prompter;
    EXPECT_FALSE(s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>(
        "CreateAtrFileWithDefaultAttributes")(""));
    EXPECT_EQ(prompter.Texts(),
              std::vector<std::string>{"Error M03_7:  Unable to save PLC attributes file (*.atr)."});
}

TEST_F(DogwoodTest, ReadsPlcCountAndRefusesShortOrForeignFiles)
{
    auto count = s_plugin->Bind<FN_GetNoOfPlcsMapped>("GetNoOfPlcsMapped");
    EXPECT_EQ(count(WriteAtr("d.atr", AtrFile({})).c_str()), 0);
    EXPECT_EQ(count(WriteAtr("p2.atr", AtrFile({Record(1), Record(2)})).c_str()), 2);
    // Without the trailing flag byte the file is still whole.
    EXPECT_EQ(count(WriteAtr("noflag.atr", AtrFile({Record(1)}, -1)).c_str()), 1);

    Bytes shortFile = AtrFile({Record(1), Record(2), Record(3)});
    shortFile.resize(shortFile.size() - 14);  // the last record cut short
    Bytes foreign = AtrFile({Record(1)});
    foreign[0] = 44;
    for (const Bytes& bad : {shortFile, foreign, Bytes{20, 8, 0}}) {
        ScriptedPrompter prompter;
        // The list read before stays as it was.
        EXPECT_EQ(count(WriteAtr("bad.atr", bad).c_str()), 1) ;
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kCannotOpen});
        count(WriteAtr("noflag.atr", AtrFile({Record(1)}, -1)).c_str());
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

TEST_F(DogwoodTest, ValidatesAndRebuildsAddresses)
{
    const std::string atr = WriteAtr("plcs.atr", AtrFile({Record(1), Record(2), Record(64)}));
    const AddressCase cases[] = {
        {"1", DISCRETE, {255, 0, 0, 1, 255}, 0, 1, "00001"},
        {"10001", DISCRETE, {255, 1, 0, 1, 255}, 1, 1, "10001"},
        {"40001", UNSIGNED_INT_16, {255, 3, 0, 1, 255}, 0, 0, "400001"},
        {"400001", UNSIGNED_INT_16, {255, 3, 0, 1, 255}, 0, 0, "400001"},
        {"465535", FLOATING_PT_32, {255, 3, 0xFF, 0xFF, 255}, 0, 0, "465535"},
        {"2-30001/15", DISCRETE, {2, 2, 0, 1, 15}, 1, 1, "2-30001/15"},
        {"64-49999/0", DISCRETE, {64, 3, 0x27, 0x0F, 0}, 0, 1, "64-409999/0"},
        {"1-39999", SIGNED_INT_32, {1, 2, 0x27, 0x0F, 255}, 1, 0, "1-39999"},
        // A PLC id of three digits with leading zeros names the PLC of its value.
        {"064-40001", UNSIGNED_INT_16, {64, 3, 0, 1, 255}, 0, 0, "64-400001"},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        const ValidateResult r = ValidateAsHost(m_validate, c.text, c.dataType, atr.c_str(), 5);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.ioKind, c.ioKind);
        EXPECT_EQ(r.bitFlag, c.bitFlag);
        EXPECT_EQ(RebuildAsHost(m_rebuild, r.bytes, c.bitFlag), c.rebuilt);
        EXPECT_EQ(prompter.Count(), 0u);
        // The rebuilt text checks to the same record.
        EXPECT_EQ(ValidateAsHost(m_validate, c.rebuilt, c.dataType, atr.c_str(), 5).bytes,
                  c.bytes);
    }
}

struct RejectCase {
    const char* text;
    int dataType;
    std::vector<std::string> messages;
};

TEST_F(DogwoodTest, RejectsAddressesWithTheirMessages)
{
    const std::string atr = WriteAtr("plcs2.atr", AtrFile({Record(1), Record(2)}));
    const RejectCase cases[] = {
        {"0", DISCRETE, {kInvalidAddress}},
        {"10000", DISCRETE, {kInvalidAddress}},
        {"20001", UNSIGNED_INT_16, {kInvalidAddress}},
        {"50000", UNSIGNED_INT_16, {kInvalidAddress}},
        {"400000", UNSIGNED_INT_16, {kInvalidAddress}},
        {"465536", UNSIGNED_INT_16, {kInvalidAddress}},
        {"2-30001/15", SIGNED_INT_16, {kTypeMismatch}},
        {"30001", DISCRETE, {kTypeMismatch}},
        {"00001", FLOATING_PT_32, {kTypeMismatch}},
        {"00001/1", DISCRETE, {kTypeMismatch}},
        {"40001/16", DISCRETE, {kInvalidBit}},
        {"40001/", DISCRETE, {kInvalidBit}},
        {"40001/1x", DISCRETE, {"The number is not an unsigned value.", kInvalidBit}},
        {"2-4-1", UNSIGNED_INT_16, {kInvalidAddress}},
        {" 40001", UNSIGNED_INT_16, {kInvalidAddress}},
        // PLC id not in the list, not a number, or too large to be one: no conversion message.
        {"9-40001", UNSIGNED_INT_16, {kInvalidAddress}},
        {"x-40001", UNSIGNED_INT_16, {kInvalidAddress}},
        {"-40001", UNSIGNED_INT_16, {kInvalidAddress}},
        {"258-40001", UNSIGNED_INT_16, {kInvalidAddress}},
        {"4294967297-1", DISCRETE, {kInvalidAddress}},
        {"99999999999", UNSIGNED_INT_16, {"The number is out of range.", kInvalidAddress}},
        // A PLC id in the list, spelled with more than three digits.
        {"0002-40001", UNSIGNED_INT_16, {kInvalidUnit}},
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
    // After the silent export the messages are back on.
    ScriptedPrompter prompter;
    EXPECT_FALSE(ValidateAsHost(validate, "0", DISCRETE, atr.c_str(), 5).ok);
    EXPECT_EQ(prompter.Count(), 1u);
}

TEST_F(DogwoodTest, PlcListComesFromTheNamedFile)
{
    const std::string onlyTwo = WriteAtr("only2.atr", AtrFile({Record(2)}));
    const std::string withOne = WriteAtr("with1.atr", AtrFile({Record(1)}));
    ScriptedPrompter prompter;
    EXPECT_FALSE(ValidateAsHost(m_validate, "40001", UNSIGNED_INT_16, onlyTwo.c_str(), 5).ok);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kInvalidAddress});
    EXPECT_TRUE(ValidateAsHost(m_validate, "40001", UNSIGNED_INT_16, withOne.c_str(), 5).ok);
    EXPECT_TRUE(ValidateAsHost(m_validate, "2-40001", UNSIGNED_INT_16, onlyTwo.c_str(), 5).ok);

    // An unreadable file shows its message; the list loaded before is used.
    prompter.Clear();
    const std::string missing = PrivateTempFolder() + "missing.atr";
    EXPECT_TRUE(ValidateAsHost(m_validate, "2-40001", UNSIGNED_INT_16, missing.c_str(), 5).ok);
    EXPECT_EQ(prompter.Texts().front(), kCannotOpen);
}

// One call of ValidatePlcWithOutMsg, with the file at the path as the step leaves it.
struct CheckStep {
    const char* write; // the list written at the path before the call: "1", "1+2" or nullptr
    const char* path;  // "same" or "other"
    int pass;
    const char* text;
    bool accepted;
};

// A file replaced at the same path between two checks is seen at the next check, whichever
// pass it starts with; only pass 1 of the same text in the next call after its pass 0 (one
// address checked as the program checks it) goes without looking at the file again.
TEST_F(DogwoodTest, ChecksSeeAFileReplacedAtTheSamePath)
{
    const std::string same = PrivateTempFolder() + "replaced.atr";
    const std::string other = WriteAtr("other.atr", AtrFile({Record(1)}));
    const CheckStep steps[] = {
        {"1", "same", 0, "2-40001", false},
        // The next tag's check sees PLC 2 come, and the one after sees it go.
        {"1+2", "same", 0, "2-40001", true},
        {nullptr, "same", 1, "2-40001", true},
        {"1", "same", 0, "2-40001", false},
        // Pass 1 of another text is a check of its own.
        {"1+2", "same", 0, "2-40001", true},
        {"1", "same", 1, "2-40002", false},
        // Another call of the plug-in between the two passes: pass 1 looks again.
        {"1+2", "same", 0, "2-40001", true},
        {"1", nullptr, 0, nullptr, true},
        {nullptr, "same", 1, "2-40001", false},
        // Pass 1 on another path reads that file.
        {"1+2", "same", 0, "2-40001", true},
        {nullptr, "other", 1, "2-40001", false},
        {nullptr, "same", 0, "2-40001", true},
    };
    int number = 0;
    for (const CheckStep& step : steps) {
        SCOPED_TRACE(++number);
        if (step.write) {
            const bool two = std::string(step.write) == "1+2";
            ASSERT_TRUE(WriteFileAtomic(same, two ? AtrFile({Record(1), Record(2)})
                                                  : AtrFile({Record(1)})));
        }
        if (!step.text) {
            // Another call of the plug-in: a rebuild.
            EXPECT_EQ(RebuildAsHost(m_rebuild, {1, 3, 0, 1, 255}, false), "1-400001");
            continue;
        }
        char buffer[PLC_ADDRESS_TEXT_SIZE] = {};
        std::snprintf(buffer, sizeof buffer, "%s", step.text);
        PLC_ADDRESS_INFO info{};
        const std::string& path = std::string(step.path) == "same" ? same : other;
        const bool accepted = m_validateQuiet(&info, buffer, sizeof buffer, UNSIGNED_INT_16, 0,
                                              step.pass, path.c_str()) != 0;
        delete[] info.addressBytes;
        EXPECT_EQ(accepted, step.accepted);
    }
}

// What one quiet check answered.
struct QuietAnswer {
    bool accepted = false;
    std::string text;
    Bytes bytes;
    int ioKind = -1;
    int bitFlag = -1;
    int validated = -1;

    bool operator==(const QuietAnswer&) const = default;
};

// Pass 1 of the text that pass 0 checked in the call before is answered as pass 0 was (text,
// record fields and address bytes of its own); a pass 1 that differs from it in the text, the
// data type, the buffer's size or the attributes path gets its own answer.
TEST_F(DogwoodTest, PassOneOfACheckGetsItsOwnAnswer)
{
    const std::string atr = WriteAtr("passes.atr", AtrFile({Record(1), Record(2)}));
    const std::string other = WriteAtr("passes-other.atr", AtrFile({Record(1)}));
    const auto check = [&](const char* text, int dataType, int pass, int size,
                           const std::string& path) {
        std::vector<char> buffer(static_cast<size_t>(size), '\0');
        std::snprintf(buffer.data(), buffer.size(), "%s", text);
        PLC_ADDRESS_INFO info{};
        QuietAnswer a;
        a.accepted = m_validateQuiet(&info, buffer.data(), size, dataType, 0, pass,
                                     path.c_str()) != 0;
        a.text = buffer.data();
        if (info.addressBytes)
            a.bytes.assign(info.addressBytes, info.addressBytes + 5);
        a.ioKind = info.ioKind;
        a.bitFlag = info.bitFlag;
        a.validated = info.validated;
        delete[] info.addressBytes;
        return a;
    };
    struct Pair {
        const char* what;
        const char* text0;
        int type0;
        const char* text1;
        int type1;
        int size1;
        bool otherPath1;
        bool accepted1;
    };
    const Pair pairs[] = {
        {"the same check", "2-30001/15", DISCRETE, "2-30001/15", DISCRETE, 80, false, true},
        {"the same refused check", "3-40001", UNSIGNED_INT_16, "3-40001", UNSIGNED_INT_16, 80,
         false, false},
        {"another data type", "40001", UNSIGNED_INT_16, "40001", DISCRETE, 80, false, false},
        {"another text", "40001", UNSIGNED_INT_16, "2-40002", SIGNED_INT_32, 80, false, true},
        {"after a refused text", "99999", UNSIGNED_INT_16, "40001", UNSIGNED_INT_16, 80, false,
         true},
        {"another buffer size", "40001", UNSIGNED_INT_16, "40001", UNSIGNED_INT_16, 120, false,
         true},
        {"another path", "2-40001", UNSIGNED_INT_16, "2-40001", UNSIGNED_INT_16, 80, true, false},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        const std::string& path1 = p.otherPath1 ? other : atr;
        // The answer of the second check when it is made on its own (pass 0 always checks).
        const QuietAnswer alone = check(p.text1, p.type1, 0, p.size1, path1);
        EXPECT_EQ(alone.accepted, p.accepted1);
        check(p.text0, p.type0, 0, 80, atr);
        EXPECT_EQ(check(p.text1, p.type1, 1, p.size1, path1), alone);
    }
}

// In a run of checks that the program holds (HoldAtrFileState: it changes no attributes file
// meanwhile), the file is looked at by the run's first check only; the first check of the next
// run, or of none, looks again. A file replaced before a run begins is seen by it.
TEST_F(DogwoodTest, AHeldRunOfChecksLooksAtTheFileOnce)
{
    const auto hold = s_plugin->Bind<FN_HoldAtrFileState>("HoldAtrFileState");
    ASSERT_TRUE(hold);
    const std::string path = PrivateTempFolder() + "held.atr";
    const auto write = [&](bool two) {
        ASSERT_TRUE(WriteFileAtomic(path, two ? AtrFile({Record(1), Record(2)})
                                              : AtrFile({Record(1)})));
    };
    const auto accepts = [&](const char* text) {
        char buffer[PLC_ADDRESS_TEXT_SIZE] = {};
        std::snprintf(buffer, sizeof buffer, "%s", text);
        PLC_ADDRESS_INFO info{};
        const bool accepted = m_validateQuiet(&info, buffer, sizeof buffer, UNSIGNED_INT_16, 0, 0,
                                              path.c_str()) != 0;
        delete[] info.addressBytes;
        return accepted;
    };
    write(false);
    EXPECT_FALSE(accepts("2-40001"));
    write(true);
    hold(1);
    EXPECT_TRUE(accepts("2-40001")); // the run's first check sees PLC 2 come
    write(false);
    EXPECT_TRUE(accepts("2-40002")); // not looked at again within the run
    hold(0);
    EXPECT_FALSE(accepts("2-40001")); // a check of no run looks again
    write(true);
    EXPECT_TRUE(accepts("2-40001"));
    hold(1);
    write(false);
    hold(0);
    hold(1);
    EXPECT_FALSE(accepts("2-40001")); // a new run looks again
    hold(0);
}

TEST_F(DogwoodTest, RebuildRefusesDamagedRecords)
{
    ScriptedPrompter prompter;
    bool ok = true;
    EXPECT_EQ(RebuildAsHost(m_rebuild, {65, 3, 0, 1, 255}, false, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(RebuildAsHost(m_rebuild, {1, 4, 0, 1, 255}, false, &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(prompter.Texts(),
              (std::vector<std::string>{kInvalidUnit, "Error T02_2:  Invalid Address Type."}));
    prompter.Clear();
    auto quiet = s_plugin->Bind<FN_ReBuildAddress>("ReBuildAddressWithOutMsg");
    EXPECT_EQ(RebuildAsHost(quiet, {65, 3, 0, 1, 255}, false, &ok), "");
    EXPECT_EQ(prompter.Count(), 0u);
    // The bit shows only for a discrete tag on a register.
    EXPECT_EQ(RebuildAsHost(m_rebuild, {3, 3, 0, 1, 7}, false), "3-400001");
}

TEST_F(DogwoodTest, OrdersRecords)
{
    const Bytes noId40001 = {255, 3, 0, 1, 255};
    const Bytes plc1Bit = {1, 3, 0, 1, 0};
    const Bytes plc2Coil = {2, 0, 0, 1, 255};
    EXPECT_EQ(m_compare(noId40001.data(), noId40001.data()), 0);
    EXPECT_EQ(m_compare(plc1Bit.data(), noId40001.data()), -1);  // bit 0 before no bit
    EXPECT_EQ(m_compare(noId40001.data(), plc2Coil.data()), -1); // 255 counts as PLC 1
    EXPECT_EQ(m_compare(plc2Coil.data(), plc1Bit.data()), 1);
    const Bytes highOffset = {1, 3, 1, 0, 255};
    const Bytes lowOffset = {1, 3, 0, 255, 255};
    EXPECT_EQ(m_compare(highOffset.data(), lowOffset.data()), 1);
}

TEST(DogwoodHelp, ComposesHelpPathBesideTheProgram)
{
    EXPECT_EQ(ComposeCompiledHelpPath("/opt/lumicade/bin/lumicade.exe"), "/opt/lumicade/bin/lumicade.chm");
    EXPECT_EQ(ComposeCompiledHelpPath("/opt/bin/a.b.c"), "/opt/bin/a.chm");
    // A program name without an extension is its own base name.
    EXPECT_EQ(ComposeCompiledHelpPath("/opt/bin/lumicade"), "/opt/bin/lumicade.chm");
}

} // namespace
