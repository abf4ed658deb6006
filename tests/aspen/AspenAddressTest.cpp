#include "AspenFiles.h"
#include "FileUtil.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace aspen;

class AspenAddressTest : public PluginFixture<AspenAddressTest> {
public:
    static constexpr const char* kPluginName = "Aspen";

protected:
    void SetUp() override {
        PluginFixture::SetUp();
        m_atr = PrivateTempFolder() + "aspen.atr";
        ASSERT_TRUE(WriteFileAtomic(m_atr, AspenFile({1, 2, 3, 64})));
    }
    ValidateResult Check(const char* text, int dataType) {
        return ValidateAsHost(m_validate, text, dataType, m_atr.c_str(), 10);
    }
    std::string m_atr;
};

TEST_F(AspenAddressTest, IdentityAndExports) {
    EXPECT_STREQ(s_plugin->Name(), "Ethernet Drivers Heron Productivity Ethernet - Rev A");
    PLC_DETAILS d{};
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_EQ(d.mfgCode, 31);
    EXPECT_EQ(d.modelCode, 9);
    EXPECT_EQ(d.addressSize, 10u);
    EXPECT_EQ(d.helpContextId, 495733u);
    EXPECT_EQ(d.reserved1, 9u);
    EXPECT_EQ(d.reserved3, 1u);
    EXPECT_EQ(d.discreteValueSize, 1u);
    const std::set<std::string> expected = {
        PLC_COMMON_EXPORT_NAMES, "SetPipPanel",          "GetNoOfPlcsMapped",
        "GetPLCIdArray",         "PLCAddressUI_Init",    "PLCAddressUI_Exit",
        "PLCAddressUI_Set",      "PLCAddressUI_Get",     "PLCAddressUI_Enable",
        "PLCAddressUI_DataType", "PLCAddressUI_SetFocus"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);
}

TEST_F(AspenAddressTest, AcceptedAddressesAndTheirRecords) {
    struct Case {
        const char* text;
        int dataType;
        Bytes record;
        int ioKind;
        const char* rebuilt;
    } cases[] = {
        {"S16-100", SIGNED_INT_16, {1, 4, 0, 0, 100, 0, 0, 0, 0, 255}, 0, "1-S16-100"},
        {"c-5", DISCRETE, {1, 0, 0, 0, 5, 0, 0, 0, 0, 255}, 0, "1-C-5"},
        {"S16-999999",
         UNSIGNED_INT_16,
         {1, 4, 0x0F, 0x42, 0x3F, 0, 0, 0, 0, 255},
         0,
         "1-S16-999999"},
        {"2-S32-100/7", DISCRETE, {2, 9, 0, 0, 100, 0, 0, 0, 0, 7}, 0, "2-S32-100/7"},
        {"S32-5/31", DISCRETE, {1, 9, 0, 0, 5, 0, 0, 0, 0, 31}, 0, "1-S32-5/31"},
        {"S16-5/15", DISCRETE, {1, 4, 0, 0, 5, 0, 0, 0, 0, 15}, 0, "1-S16-5/15"},
        {"DI-0.1.2.3", DISCRETE, {1, 32, 0, 0x12, 3, 0, 0, 0, 0, 255}, 1, "1-DI-0.1.2.3"},
        {"MST-0.0.2.3", DISCRETE, {1, 34, 0, 0x02, 3, 0, 0, 0, 0, 255}, 1, "1-MST-0.0.2.3"},
        {"AR1F32-5(12)", FLOATING_PT_32, {1, 30, 0, 0, 5, 0, 1, 0, 12, 255}, 0, "1-AR1F32-5(12)"},
        {"3-AR2S16-1(4)(20)",
         SIGNED_INT_16,
         {3, 21, 0, 0, 1, 0, 4, 0, 20, 255},
         0,
         "3-AR2S16-1(4)(20)"},
        {"64-AR2BCD32-999999(65535)(1)/31",
         DISCRETE,
         {64, 29, 0x0F, 0x42, 0x3F, 0xFF, 0xFF, 0, 1, 31},
         0,
         "64-AR2BCD32-999999(65535)(1)/31"},
        {"US8-7", UNSIGNED_INT_16, {1, 3, 0, 0, 7, 0, 0, 0, 0, 255}, 0, "1-US8-7"},
        {"SBR-1", DISCRETE, {1, 1, 0, 0, 1, 0, 0, 0, 0, 255}, 1, "1-SBR-1"},
        {" STR-9 ", ASCII_STRING, {1, 16, 0, 0, 9, 0, 0, 0, 0, 255}, 0, "1-STR-9"},
    };
    ScriptedPrompter prompter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ValidateResult r = Check(c.text, c.dataType);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, c.record);
        EXPECT_EQ(r.ioKind, c.ioKind);
        EXPECT_EQ(r.bitFlag, 0);
        EXPECT_EQ(RebuildAsHost(m_rebuild, r.bytes, false), c.rebuilt);
        EXPECT_EQ(Check(c.rebuilt, c.dataType).bytes, c.record);
    }
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(AspenAddressTest, RefusedAddressesGiveOneMessage) {
    const std::string plcId = "Invalid PLC ID or PLC ID does not exist!";
    const std::string type = "Error T02_2:  Invalid Address Type.";
    const std::string address = "Error T02_3:  Invalid Address.";
    const std::string bit = "Error T02_4:  Invalid Bit Number.";
    const std::string mismatch =
        "Error T02_7:  Address type does not match Tag data type, or the address is invalid.";
    struct Case {
        const char* text;
        int dataType;
        std::string message;
    } cases[] = {
        {"", SIGNED_INT_16, address},
        {"65-C-1", DISCRETE, plcId},
        {"-C-1", DISCRETE, plcId},
        {"5-C-1", DISCRETE, plcId}, // no PLC 5 in the list
        {"C5", DISCRETE, type},
        {"XX-5", DISCRETE, plcId}, // a prefix that is neither a type nor a number
        {"1-XX-5", DISCRETE, type},
        {"C-", DISCRETE, address},
        {"S16-0", SIGNED_INT_16, address},
        {"S16-1000000", SIGNED_INT_16, address},
        {"DI-0.0.2.3", DISCRETE, address},
        {"DI-0.1.2", DISCRETE, address},
        {"DI-300.1.2.3", DISCRETE, address},
        {"DI-1.1.1.256", DISCRETE, address},
        {"S16-5x", SIGNED_INT_16, bit}, // what follows the number must be a bit
        {"AR1S16-5", SIGNED_INT_16, "Column Number Needed!"},
        {"AR1S16-5(3)(4)", SIGNED_INT_16, "Row Number Not Allowed!"},
        {"AR2S16-5(3)", SIGNED_INT_16, "Column Number Needed!"},
        {"AR2S16-5", SIGNED_INT_16, "Row Number Needed!"},
        {"AR2S16-5(300)(300)", SIGNED_INT_16, "Invalid Row times Column!"},
        {"S16-5(3)", SIGNED_INT_16, "Row / Column Not Allowed!"},
        {"AR2S16-5(x)(3)", SIGNED_INT_16, "Invalid Row Number!"},
        {"AR1S16-5(x)", SIGNED_INT_16, "Invalid Column Number!"},
        {"S16-5/16", DISCRETE, bit},
        {"C-5/0", DISCRETE, bit},
        {"S16-5/", DISCRETE, bit},
        {"S16-5/15", SIGNED_INT_16, mismatch},
        {"S16-5", DISCRETE, mismatch},
        {"US8-7", UNSIGNED_INT_8, mismatch},
        {"F32-1", SIGNED_INT_32, mismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        EXPECT_FALSE(Check(c.text, c.dataType).ok);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message});
        prompter.Clear();
        EXPECT_FALSE(ValidateAsHost(m_validateQuiet, c.text, c.dataType, m_atr.c_str(), 10).ok);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

TEST_F(AspenAddressTest, RebuildChecksTheRecordAndIgnoresTheList) {
    ScriptedPrompter prompter;
    bool ok = false;
    EXPECT_EQ(RebuildAsHost(m_rebuild, {5, 4, 0, 0, 1, 0, 0, 0, 0, 255}, false, &ok), "5-S16-1");
    EXPECT_TRUE(ok);
    const std::pair<Bytes, std::string> bad[] = {
        {{0, 4, 0, 0, 1, 0, 0, 0, 0, 255}, "Invalid PLC ID or PLC ID does not exist!"},
        {{1, 38, 0, 0, 1, 0, 0, 0, 0, 255}, "Error T02_2:  Invalid Address Type."},
        {{1, 4, 0, 0, 0, 0, 0, 0, 0, 255}, "Error T02_3:  Invalid Address."},
        {{1, 4, 0, 0, 1, 0, 0, 0, 0, 16}, "Error T02_4:  Invalid Bit Number."},
    };
    for (const auto& [record, message] : bad) {
        prompter.Clear();
        EXPECT_EQ(RebuildAsHost(m_rebuild, record, false, &ok), "");
        EXPECT_FALSE(ok);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{message});
    }
    auto compare = s_plugin->Bind<FN_CompareMapStringsBytes>("CompareMapStrings");
    const Bytes a = {1, 4, 0, 0, 1, 0, 0, 0, 0, 255}, b = {1, 4, 2, 0, 1, 0, 0, 0, 0, 255};
    EXPECT_EQ(compare(a.data(), b.data()), -2);
    EXPECT_EQ(compare(a.data(), a.data()), 0);
}

TEST_F(AspenAddressTest, TheListFollowsTheAttributesFile) {
    ScriptedPrompter prompter;
    const std::string onlyOne = PrivateTempFolder() + "one.atr";
    ASSERT_TRUE(WriteFileAtomic(onlyOne, AspenFile({1})));
    EXPECT_FALSE(ValidateAsHost(m_validate, "3-S16-10", SIGNED_INT_16, onlyOne.c_str(), 10).ok);
    EXPECT_EQ(prompter.Texts(),
              std::vector<std::string>{"Invalid PLC ID or PLC ID does not exist!"});
    EXPECT_TRUE(ValidateAsHost(m_validate, "3-S16-10", SIGNED_INT_16, m_atr.c_str(), 10).ok);
    // Without a PLC id the address needs PLC 1.
    const std::string noOne = PrivateTempFolder() + "noone.atr";
    ASSERT_TRUE(WriteFileAtomic(noOne, AspenFile({2})));
    EXPECT_FALSE(ValidateAsHost(m_validateQuiet, "S16-10", SIGNED_INT_16, noOne.c_str(), 10).ok);

    unsigned ids[4] = {0, 0, 0, 0};
    const std::string three = PrivateTempFolder() + "three.atr";
    ASSERT_TRUE(WriteFileAtomic(three, AspenFile({4, 1, 9})));
    s_plugin->Bind<FN_GetPLCIdArray>("GetPLCIdArray")(three.c_str(), ids, 2);
    EXPECT_EQ(std::vector<unsigned>(ids, ids + 4), (std::vector<unsigned>{4, 1, 0, 0}));
    EXPECT_EQ(s_plugin->Bind<FN_GetNoOfPlcsMapped>("GetNoOfPlcsMapped")(three.c_str()), 3);
    EXPECT_EQ(s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(1), 1);
    s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(0);
}

} // namespace
