#include "FileUtil.h"
#include "HelpProbe.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const char* const kInvalidAddress = "Error T02_3: Invalid Address";
const char* const kTypeMismatch =
    "Error T02_7:  Address type does not match Tag data type, or the address is invalid.";

// The settings bytes 34-45 of a file.
Bytes AtrFile(const Bytes& settings, uint16_t version = 15)
{
    Bytes b = {5, 3, 0};
    b.resize(32, 0);
    b.push_back(static_cast<uint8_t>(version));
    b.push_back(static_cast<uint8_t>(version >> 8));
    b.insert(b.end(), settings.begin(), settings.end());
    return b;
}

const Bytes kDefaultSettings = {3, 2, 0, 1, 2, 30, 0, 30, 0, 1, 1, 1};

class PineTest : public PluginFixture<PineTest> {
public:
    static constexpr const char* kPluginName = "Pine";

protected:
    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive)
    {
        DriveModal([&] { EXPECT_TRUE(m_launch(path.c_str())); }, drive);
    }
};

// ---- Identity and exports ------------------------------------------------------------------

TEST_F(PineTest, IdentityAndDetails)
{
    EXPECT_STREQ(s_plugin->Name(), "Siemens  S7_200- Rev E");
    EXPECT_EQ(s_plugin->Byte("Plc_Mfg_Code"), 5);
    EXPECT_EQ(s_plugin->Byte("Plc_Model_Code"), 3);
    PLC_DETAILS d{};
    auto details = s_plugin->Bind<FN_PlcDetails>("PlcDetails");
    details(&d);
    EXPECT_STREQ(d.plcName, s_plugin->Name());
    EXPECT_STREQ(d.driverName, "Pine");
    EXPECT_STREQ(d.manufacturer, "Siemens");
    EXPECT_STREQ(d.model, "");
    EXPECT_STREQ(d.nameSuffix, "S7_200");
    EXPECT_STREQ(d.helpFile, "Pine.hlp");
    EXPECT_EQ(d.helpContextId, 409632u);
    EXPECT_EQ(d.helpContextId2, 409637u);
    EXPECT_EQ(d.addressSize, 5u);
    EXPECT_EQ(d.reserved1, 4u);
    EXPECT_EQ(d.reserved2, 2u);
    EXPECT_EQ(d.discreteValueSize, 2u);
    EXPECT_EQ(d.reserved3, 1u);
    EXPECT_EQ(d.flag1 + d.flag2 + d.flag3, 3);
    auto setType = s_plugin->Bind<FN_SetApplicationType>("SetApplicationType");
    setType(1);
    details(&d);
    EXPECT_STREQ(d.helpFile, "Pine_X.hlp");
    setType(0);
    details(&d);
    EXPECT_STREQ(d.helpFile, "Pine.hlp");

    const std::set<std::string> expected = {PLC_COMMON_EXPORT_NAMES, "SetApplicationType",
                                            "IsPipPLCFileAvailable"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);
    EXPECT_TRUE(s_plugin->Bind<FN_IsPipPLCFileAvailable>("IsPipPLCFileAvailable")());
}

// ---- Addresses -----------------------------------------------------------------------------

struct AddressCase {
    const char* text;
    int dataType;
    Bytes bytes;
    int ioKind;
    const char* rebuilt;
};

TEST_F(PineTest, ValidatesAndRebuildsAddresses)
{
    const AddressCase cases[] = {
        {"VW100", UNSIGNED_INT_16, {255, 16, 0, 100, 255}, 0, "VW100"},
        {"2-V100.3", DISCRETE, {2, 15, 0, 100, 3}, 0, "2-V100.3"},
        {"i0.7", DISCRETE, {255, 0, 0, 0, 7}, 1, "I0.7"},
        {"TBIT5", DISCRETE, {255, 23, 0, 5, 255}, 1, "TBIT5"},
        {"SMW28", SIGNED_INT_16, {255, 21, 0, 28, 255}, 1, "SMW28"},
        {"SMW30", SIGNED_INT_16, {255, 21, 0, 30, 255}, 0, "SMW30"},
        {"SM29.7", DISCRETE, {255, 20, 0, 29, 7}, 1, "SM29.7"},
        {"VD0", FLOATING_PT_32, {255, 17, 0, 0, 255}, 0, "VD0"},
        {"VB0", ASCII_STRING, {255, 4, 0, 0, 255}, 0, "VB0"},
        {"VB10.15", DISCRETE, {255, 4, 0, 10, 15}, 0, "VB10.15"},
        {"31-VW10238", BCD_INT_16, {31, 16, 0x27, 0xFE, 255}, 0, "31-VW10238"},
        {"0-HC5", SIGNED_INT_32, {0, 7, 0, 5, 255}, 0, "0-HC5"},
        {"VW100X", UNSIGNED_INT_16, {255, 16, 0, 100, 255}, 0, "VW100"},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        // No attributes file is ever consulted.
        const ValidateResult r = ValidateAsHost(m_validate, c.text, c.dataType, nullptr, 5);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.ioKind, c.ioKind);
        EXPECT_EQ(r.bitFlag, c.dataType == DISCRETE ? 1 : 0);
        EXPECT_EQ(RebuildAsHost(m_rebuild, r.bytes, c.dataType == DISCRETE), c.rebuilt);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

struct RejectCase {
    const char* text;
    int dataType;
    std::vector<std::string> messages;
};

TEST_F(PineTest, RejectsAddressesWithTheirMessages)
{
    const RejectCase cases[] = {
        {"", UNSIGNED_INT_16, {kInvalidAddress}},
        {"I0.8", DISCRETE, {kInvalidAddress}},
        {"I16.0", DISCRETE, {kInvalidAddress}},
        {"I0", DISCRETE, {kTypeMismatch}},
        {"V100.3", UNSIGNED_INT_16, {kTypeMismatch}},
        {"TBIT5.1", DISCRETE, {kInvalidAddress}},
        {"HC0", FLOATING_PT_32, {kTypeMismatch}},
        {"VF0", SIGNED_INT_32, {kTypeMismatch}},
        {"VB10.16", DISCRETE, {kInvalidAddress}},
        {"V1.123", DISCRETE, {kInvalidAddress}},
        {"V1.", DISCRETE, {kInvalidAddress}},
        {"V1.x", DISCRETE, {"The number is not an unsigned value.", kInvalidAddress}},
        {"32-VW0", UNSIGNED_INT_16, {kInvalidAddress}},
        {"100-VW0", UNSIGNED_INT_16, {kInvalidAddress}},
        {"x-VW0", UNSIGNED_INT_16, {"The number is not an unsigned value.", kInvalidAddress}},
        {"XW0", UNSIGNED_INT_16, {kInvalidAddress}},
        {"VW10239", UNSIGNED_INT_16, {kInvalidAddress}},
        {"VW99999999999", UNSIGNED_INT_16, {"The number is out of range.", kInvalidAddress}},
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        EXPECT_FALSE(ValidateAsHost(m_validate, c.text, c.dataType, nullptr, 5).ok);
        EXPECT_EQ(prompter.Texts(), c.messages);
        prompter.Clear();
        EXPECT_FALSE(ValidateAsHost(m_validateQuiet, c.text, c.dataType, nullptr, 5).ok);
        EXPECT_EQ(prompter.Count(), 0u);
    }
    // "-VW0": an empty station shows the conversion message before the address message.
    ScriptedPrompter prompter;
    EXPECT_FALSE(ValidateAsHost(m_validate, "-VW0", UNSIGNED_INT_16, nullptr, 5).ok);
    ASSERT_EQ(prompter.Count(), 2u);
    EXPECT_EQ(prompter.Texts().back(), kInvalidAddress);
}

TEST_F(PineTest, RebuildRefusesDamagedRecordsAndOrdersLikeSrtp)
{
    for (const Bytes& bad : {Bytes{32, 16, 0, 0, 255}, Bytes{255, 27, 0, 0, 255},
                             Bytes{255, 2, 0, 63, 255}, Bytes{255, 0, 0, 0, 8}}) {
        ScriptedPrompter prompter;
        bool ok = true;
        EXPECT_EQ(RebuildAsHost(m_rebuild, bad, true, &ok), "");
        EXPECT_FALSE(ok);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kInvalidAddress});
    }
    auto compare = s_plugin->Bind<FN_CompareMapStringsBytes>("CompareMapStrings");
    const Bytes station2 = {2, 16, 0, 0, 255}, none = {255, 0, 0, 0, 0};
    const Bytes bit = {2, 16, 0, 0, 3};
    EXPECT_EQ(compare(station2.data(), none.data()), -1);
    EXPECT_EQ(compare(bit.data(), station2.data()), -1);
    EXPECT_EQ(compare(station2.data(), station2.data()), 0);
}

// ---- Attributes file and dialog --------------------------------------------------------------

TEST_F(PineTest, LaunchWritesTheDefaultFileFirst)
{
    const std::string path = PrivateTempFolder() + "pine-default.atr";
    std::remove(path.c_str());
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(ReadBytes(path), AtrFile(kDefaultSettings));
        EXPECT_EQ(dialog->windowTitle(), "Siemens S7_200");
        EXPECT_EQ(Child<QLabel>(dialog, "7011")->text(), "E");
        EXPECT_EQ(Child<QComboBox>(dialog, "7009")->currentText(), "9600");
        EXPECT_FALSE(Child<QComboBox>(dialog, "7009")->isEnabled());
        EXPECT_EQ(Child<QComboBox>(dialog, "7010")->currentText(), "Even");
        EXPECT_EQ(Child<QComboBox>(dialog, "7016")->currentText(), "Eight");
        EXPECT_EQ(Child<QLineEdit>(dialog, "1001")->text(), "1");
        {
            // Help opens the help window at the page of the dialog (topic 409632).
            ScriptedPrompter help;
            Click(dialog, "57670");
            EXPECT_EQ(help.Count(), 0u);
            EXPECT_EQ(TakeShownHelpPage(), "Siemens S7_200 settings");
        }
        Click(dialog, "2");
    });
    // Cancel leaves the default file behind.
    EXPECT_EQ(ReadBytes(path), AtrFile(kDefaultSettings));
    ScriptedPrompter prompter;
    EXPECT_FALSE(s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>(
        "CreateAtrFileWithDefaultAttributes")(""));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{
                                    "Error M03_7: Unable to save PLC attributes file (*.atr)."});
}

TEST_F(PineTest, OkWritesEditedSettingsAndKeepsTheWiring)
{
    Bytes settings = kDefaultSettings;
    settings[4] = 1; // RS422, kept as loaded
    const std::string path = PrivateTempFolder() + "pine-edit.atr";
    ASSERT_TRUE(WriteFileAtomic(path, AtrFile(settings)));
    Launch(path, [&](QDialog* dialog) {
        Child<QComboBox>(dialog, "7010")->setCurrentText("Odd");
        Child<QComboBox>(dialog, "7014")->setCurrentText("Two");
        Child<QLineEdit>(dialog, "7008")->setText("12");
        Child<QLineEdit>(dialog, "1000")->setText("31");
        Child<QLineEdit>(dialog, "1001")->setText("0");
        Child<QLineEdit>(dialog, "1002")->setText("10");
        Child<QLineEdit>(dialog, "1003")->setText("31");
        Click(dialog, "1");
    });
    EXPECT_EQ(ReadBytes(path), AtrFile({3, 1, 1, 1, 1, 12, 0, 30, 31, 0, 10, 31}));
}

TEST_F(PineTest, RefusesOutOfRangeSettings)
{
    const std::string path = PrivateTempFolder() + "pine-bad.atr";
    ASSERT_TRUE(WriteFileAtomic(path, AtrFile(kDefaultSettings)));
    const struct {
        const char* control;
        const char* text;
        const char* message;
    } cases[] = {
        {"1002", "11", "Please enter an integer between 1 and 10."},
        {"1003", "0", "Please enter an integer between 1 and 31."},
        {"1000", "32", "Please enter an integer between 0 and 31."},
        {"7017", "", "Please enter an integer between 1 and 255."},
        {"7008", "256", "Please enter an integer between 1 and 255."},
    };
    Launch(path, [&](QDialog* dialog) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.control);
            auto* edit = Child<QLineEdit>(dialog, c.control);
            const QString before = edit->text();
            edit->setText(c.text);
            ScriptedPrompter prompter;
            Click(dialog, "1");
            EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message});
            EXPECT_TRUE(dialog->isVisible());
            edit->setText(before);
        }
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), AtrFile(kDefaultSettings));
}

TEST_F(PineTest, ReadsOlderAndDamagedFiles)
{
    // Version 14 has no highest station address: it reads as 1 and is written as version 15.
    Bytes v14 = kDefaultSettings;
    v14.pop_back();
    v14[8] = 7; // default node
    const std::string path = PrivateTempFolder() + "pine-v14.atr";
    ASSERT_TRUE(WriteFileAtomic(path, AtrFile(v14, 14)));
    ASSERT_EQ(ReadBytes(path).size(), 45u);
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, "1000")->text(), "7");
        EXPECT_EQ(Child<QLineEdit>(dialog, "1003")->text(), "1");
        Click(dialog, "1");
    });
    Bytes v15 = v14;
    v15.push_back(1);
    EXPECT_EQ(ReadBytes(path), AtrFile(v15));

    // Another version keeps the byte settings of the set and takes the serial codes of 0.
    Bytes other = kDefaultSettings;
    for (uint8_t& b : other)
        b = 9;
    ASSERT_TRUE(WriteFileAtomic(path, AtrFile(other, 13)));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QComboBox>(dialog, "7010")->currentText(), "None");
        EXPECT_EQ(Child<QComboBox>(dialog, "7016")->currentText(), "Seven");
        EXPECT_EQ(Child<QLineEdit>(dialog, "7008")->text(), "30");
        EXPECT_EQ(Child<QLineEdit>(dialog, "1001")->text(), "1");
        Click(dialog, "2");
    });

    // A short file of this plug-in reads what it has; the rest counts as zero and must be
    // corrected before OK writes anything.
    Bytes cut = AtrFile(kDefaultSettings);
    cut.resize(40);
    ASSERT_TRUE(WriteFileAtomic(path, cut));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, "7017")->text(), "0");
        ScriptedPrompter prompter;
        Click(dialog, "1");
        EXPECT_EQ(prompter.Count(), 1u);
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), cut);
}

} // namespace
