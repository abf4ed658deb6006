#include "FileUtil.h"
#include "HelpProbe.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const char* const kInvalidUnit = "Error T02_1:  Invalid Unit Number.";
const char* const kInvalidType = "Error T02_2:  Invalid Address Type.";
const char* const kInvalidAddress = "Error T02_3:  Invalid Address.";
const char* const kInvalidBit = "Error T02_4:  Invalid Bit Number.";
const char* const kTypeMismatch =
    "Error T02_7:  Address type does not match Tag data type, or the address is invalid.";

// A file with the settings bytes 34-47.
Bytes AtrFile(const Bytes& settings)
{
    Bytes b = {0x2B, 0x02, 0x00};
    b.resize(32, 0);
    b.insert(b.end(), {0x10, 0x00});
    b.insert(b.end(), settings.begin(), settings.end());
    return b;
}

const Bytes kDefaults = {1, 3, 2, 0, 1, 0, 0, 4, 4, 0x1E, 0, 0, 0, 1};

class QuinceTest : public PluginFixture<QuinceTest> {
public:
    static constexpr const char* kPluginName = "Quince";

protected:
    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive)
    {
        DriveModal([&] { EXPECT_TRUE(m_launch(path.c_str())); }, drive);
    }
};

TEST_F(QuinceTest, IdentityAndExports)
{
    EXPECT_STREQ(s_plugin->Name(), "Yaskawa Memobus Native Addressing- Rev A");
    EXPECT_EQ(std::string(s_plugin->Name()).size(), 40u);
    EXPECT_EQ(s_plugin->Byte("Plc_Mfg_Code"), 43);
    EXPECT_EQ(s_plugin->Byte("Plc_Model_Code"), 2);
    PLC_DETAILS d{};
    s_plugin->Bind<FN_SetApplicationType>("SetApplicationType")(1);
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    s_plugin->Bind<FN_SetApplicationType>("SetApplicationType")(0);
    EXPECT_STREQ(d.plcName, s_plugin->Name());
    EXPECT_STREQ(d.driverName, "Quince");
    EXPECT_STREQ(d.manufacturer, "Yaskawa");
    EXPECT_STREQ(d.model, "Memobus");
    EXPECT_STREQ(d.nameSuffix, "Native Addressing");
    EXPECT_STREQ(d.helpFile, "Plover.hlp");
    EXPECT_EQ(d.helpContextId, 495685u);
    EXPECT_EQ(d.helpContextId2, 495680u);
    EXPECT_EQ(d.addressSize, 5u);
    EXPECT_EQ(d.reserved1, 4u);
    EXPECT_EQ(d.reserved2, 2u);
    EXPECT_EQ(d.discreteValueSize, 1u);
    EXPECT_EQ(d.reserved3, 1u);
    EXPECT_EQ(d.flag1, 1);
    EXPECT_EQ(d.flag2, 0);
    EXPECT_EQ(d.flag3, 0);
    const std::set<std::string> expected = {PLC_COMMON_EXPORT_NAMES, "SetApplicationType"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);
    ScriptedPrompter prompter;
    EXPECT_FALSE(s_plugin->Bind<FN_LoadResourceDll>("LoadResourceDll")(1));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Unable to load Sorrel_Res.dll"});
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

TEST_F(QuinceTest, ValidatesAndRebuildsAddresses)
{
    const AddressCase cases[] = {
        {"MW100", UNSIGNED_INT_16, {255, 3, 0, 0x65, 255}, 0, 0, "MW100"},
        {"5-MW100", UNSIGNED_INT_16, {5, 3, 0, 0x65, 255}, 0, 0, "5-MW100"},
        {"MB00010", DISCRETE, {255, 0, 0, 0x11, 255}, 0, 1, "MB10"},
        {"MB4096A", DISCRETE, {255, 4, 0x10, 0x01, 0x0A}, 0, 1, "MB4096a"},
        {"mb4095E", DISCRETE, {255, 0, 0xFF, 0xFF, 255}, 0, 1, "MB4095e"},
        {"IB1F", DISCRETE, {255, 1, 0, 0x20, 255}, 1, 1, "IB1f"},
        {"IW10/F", DISCRETE, {255, 2, 0, 0x11, 0x0F}, 1, 1, "IW10/f"},
        {"iw7fff", FLOATING_PT_32, {255, 2, 0x80, 0x00, 255}, 1, 0, "IW7fff"},
        {"247-ML32767", BCD_INT_32, {247, 5, 0x80, 0x00, 255}, 0, 0, "247-ML32767"},
        {"MF0", FLOATING_PT_32, {255, 6, 0, 1, 255}, 0, 0, "MF0"},
        {"MW0", ASCII_STRING, {255, 3, 0, 1, 255}, 0, 0, "MW0"},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        const ValidateResult r = ValidateAsHost(m_validate, c.text, c.dataType, nullptr, 5);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.ioKind, c.ioKind);
        EXPECT_EQ(r.bitFlag, c.bitFlag);
        EXPECT_EQ(RebuildAsHost(m_rebuild, r.bytes, c.bitFlag), c.rebuilt);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

TEST_F(QuinceTest, RejectsAddressesWithTheirMessages)
{
    const struct {
        const char* text;
        int dataType;
        const char* message;
    } cases[] = {
        {"IW10/10", DISCRETE, kInvalidBit},
        {"MW5/1", UNSIGNED_INT_16, kInvalidBit},
        {"IW10/", DISCRETE, kInvalidBit},
        {"0-MW5", UNSIGNED_INT_16, kInvalidUnit},
        {"248-MW5", UNSIGNED_INT_16, kInvalidUnit},
        {"x-MW5", UNSIGNED_INT_16, kInvalidUnit},
        {"XX5", UNSIGNED_INT_16, kInvalidType},
        {"MW32768", UNSIGNED_INT_16, kInvalidAddress},
        {"MW", UNSIGNED_INT_16, kInvalidAddress},
        {"MB", DISCRETE, kInvalidAddress},
        {"MB1G", DISCRETE, kInvalidAddress},
        {"MB4095F", DISCRETE, kInvalidAddress}, // the coil number would need 17 bits
        {"IB1000", DISCRETE, kInvalidAddress},
        {"MW5", DISCRETE, kTypeMismatch},
        {"ML5", SIGNED_INT_16, kTypeMismatch},
        {"IW10", DISCRETE, kTypeMismatch},
        {"IW10/1", UNSIGNED_INT_16, kTypeMismatch},
        {"MF5", SIGNED_INT_32, kTypeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        EXPECT_FALSE(ValidateAsHost(m_validate, c.text, c.dataType, nullptr, 5).ok);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{c.message});
        prompter.Clear();
        EXPECT_FALSE(ValidateAsHost(m_validateQuiet, c.text, c.dataType, nullptr, 5).ok);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

TEST_F(QuinceTest, RebuildRefusesDamagedRecordsAndOrders)
{
    for (const Bytes& bad : {Bytes{255, 7, 0, 1, 255}, Bytes{255, 3, 0, 0, 255},
                             Bytes{255, 0, 0, 0, 255}, Bytes{255, 4, 0x10, 1, 16}}) {
        ScriptedPrompter prompter;
        bool ok = true;
        EXPECT_EQ(RebuildAsHost(m_rebuild, bad, true, &ok), "");
        EXPECT_FALSE(ok);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{kInvalidAddress});
    }
    auto compare = s_plugin->Bind<FN_CompareMapStringsBytes>("CompareMapStrings");
    const Bytes n128 = {255, 3, 0, 0x80, 255}, n256 = {255, 3, 1, 0, 255};
    const Bytes unit5 = {5, 6, 0, 1, 255};
    EXPECT_EQ(compare(n128.data(), n256.data()), -1);
    EXPECT_EQ(compare(n256.data(), n128.data()), 1);
    EXPECT_EQ(compare(unit5.data(), n128.data()), -1);
    EXPECT_EQ(compare(n128.data(), n128.data()), 0);
}

// ---- Attributes file and dialog --------------------------------------------------------------

TEST_F(QuinceTest, LaunchWritesTheDefaultFileAndShowsIt)
{
    const std::string path = PrivateTempFolder() + "quince-default.atr";
    std::remove(path.c_str());
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(ReadBytes(path), AtrFile(kDefaults));
        EXPECT_EQ(dialog->windowTitle(), "Yaskawa Memobus Native Addressing");
        EXPECT_EQ(Child<QLabel>(dialog, "1000")->text(), "A");
        EXPECT_EQ(Child<QComboBox>(dialog, "1013")->currentText(), "9600");
        EXPECT_EQ(Child<QComboBox>(dialog, "1015")->currentText(), "Even");
        EXPECT_EQ(Child<QComboBox>(dialog, "1016")->currentText(), "One");
        EXPECT_EQ(Child<QComboBox>(dialog, "1017")->currentText(), "RS422");
        EXPECT_EQ(Child<QLineEdit>(dialog, "1023")->text(), "30");
        EXPECT_EQ(Child<QLineEdit>(dialog, "1022")->text(), "0");
        EXPECT_EQ(Child<QLineEdit>(dialog, "1012")->text(), "1");
        EXPECT_FALSE(Child<QComboBox>(dialog, "1020")->isVisibleTo(dialog));
        {
            // Help opens the help window at the page of the dialog (topic 495680).
            ScriptedPrompter help;
            Click(dialog, "1024");
            EXPECT_EQ(help.Count(), 0u);
            EXPECT_EQ(TakeShownHelpPage(), "Yaskawa Memobus Native Addressing settings");
        }
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), AtrFile(kDefaults));
    // Another plug-in's file is replaced by the default file.
    ASSERT_TRUE(WriteFileAtomic(path, Bytes{5, 3, 0}));
    Launch(path, [&](QDialog* dialog) { Click(dialog, "2"); });
    EXPECT_EQ(ReadBytes(path), AtrFile(kDefaults));
}

TEST_F(QuinceTest, OkWritesShownAndHiddenSettings)
{
    // RS232 wiring, protocol 1, order code 3, character order 0 and message sizes 1 and 7:
    // the hidden values ride through, RS232 and protocol 1 have no item and come back as 0.
    const Bytes settings = {9, 4, 1, 1, 0, 1, 1, 1, 7, 50, 5, 1, 3, 0};
    const std::string path = PrivateTempFolder() + "quince-edit.atr";
    ASSERT_TRUE(WriteFileAtomic(path, AtrFile(settings)));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QComboBox>(dialog, "1017")->currentIndex(), -1);
        Child<QComboBox>(dialog, "1015")->setCurrentText("None");
        Child<QLineEdit>(dialog, "1012")->setText("247");
        Click(dialog, "1");
    });
    EXPECT_EQ(ReadBytes(path), AtrFile({247, 4, 0, 1, 0, 1, 1, 1, 4, 50, 5, 0, 3, 0}));
}

TEST_F(QuinceTest, RefusesOutOfRangeNumbers)
{
    const std::string path = PrivateTempFolder() + "quince-bad.atr";
    ASSERT_TRUE(WriteFileAtomic(path, AtrFile(kDefaults)));
    const struct {
        const char* control;
        const char* text;
        std::vector<std::string> messages;
    } cases[] = {
        {"1012", "0", {}},
        {"1012", "248", {"Please enter an integer between 0 and 247."}},
        {"1023", "0", {"Please enter an integer between 1 and 255."}},
        {"1022", "256", {"Please enter an integer between 0 and 255."}},
        {"1012", "", {}},
    };
    Launch(path, [&](QDialog* dialog) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.control);
            auto* edit = Child<QLineEdit>(dialog, c.control);
            const QString before = edit->text();
            edit->setText(c.text);
            ScriptedPrompter prompter;
            Click(dialog, "1");
            EXPECT_EQ(prompter.Texts(), c.messages);
            EXPECT_TRUE(dialog->isVisible());
            if (!c.messages.empty() || std::string(c.text) == "0") {
                EXPECT_EQ(dialog->focusWidget(), edit);
            }
            edit->setText(before);
        }
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), AtrFile(kDefaults));
}

TEST_F(QuinceTest, ShortFileReadsMissingSettingsAsZero)
{
    Bytes shortFile = AtrFile(kDefaults);
    shortFile.resize(34);
    const std::string path = PrivateTempFolder() + "quince-short.atr";
    ASSERT_TRUE(WriteFileAtomic(path, shortFile));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, "1012")->text(), "0");
        EXPECT_EQ(Child<QLineEdit>(dialog, "1023")->text(), "0");
        EXPECT_EQ(Child<QComboBox>(dialog, "1015")->currentText(), "None");
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), shortFile);
}

} // namespace
