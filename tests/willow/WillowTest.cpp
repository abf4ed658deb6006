#include "TestSupport.h"
#include "FileUtil.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {


const char* const kInvalidAddress = "Error T02_3:  Invalid Address.";
const char* const kTypeMismatch =
    "Error T02_7:  Address type does not match Tag data type, or the address is invalid.";

Bytes DefaultFile()
{
    Bytes b = {44, 1, 0};
    b.resize(32, 0);
    b.insert(b.end(), {11, 0, 255, 4, 0, 0, 1, 0, 0, 0, 30});
    return b;
}

class WillowTest : public PluginFixture<WillowTest> {
public:
    static constexpr const char* kPluginName = "Willow";

protected:
    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive)
    {
        DriveModal([&] { EXPECT_TRUE(m_launch(path.c_str())); }, drive);
    }
};

TEST_F(WillowTest, IdentityDetailsAndExports)
{
    EXPECT_STREQ(s_plugin->Name(), "Baldor Host_Comms2  - Rev B");
    EXPECT_EQ(s_plugin->Byte("Plc_Mfg_Code"), 44);
    EXPECT_EQ(s_plugin->Byte("Plc_Model_Code"), 1);
    EXPECT_EQ(s_plugin->Byte("Plc_Protocol_code"), 0);
    PLC_DETAILS d{};
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_STREQ(d.plcName, s_plugin->Name());
    EXPECT_STREQ(d.driverName, "Willow");
    EXPECT_STREQ(d.manufacturer, "Baldor");
    EXPECT_STREQ(d.model, "Host_Comms2");
    EXPECT_STREQ(d.helpFile, "Grebe.hlp");
    EXPECT_EQ(d.helpContextId, 417813u);
    EXPECT_EQ(d.helpContextId2, 417808u);
    EXPECT_EQ(d.addressSize, 2u);
    EXPECT_EQ(d.reserved1, 0u);
    EXPECT_EQ(d.reserved2, 1u);
    EXPECT_EQ(d.discreteValueSize, 2u);
    EXPECT_EQ(d.reserved3, 0u);
    EXPECT_EQ(d.flag1, 1);
    EXPECT_EQ(d.flag2, 0);
    EXPECT_EQ(d.flag3, 1);

    const std::set<std::string> expected = {PLC_COMMON_EXPORT_NAMES, "SetApplicationType"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);
}

TEST_F(WillowTest, ValidatesRebuildsAndOrders)
{
    struct Case {
        const char* text;
        int dataType;
        Bytes bytes;
        int ioKind;
        const char* rebuilt;
    };
    const Case cases[] = {
        {"12", SIGNED_INT_32, {255, 12}, 0, "255-12"},
        {"3-150", UNSIGNED_INT_32, {3, 150}, 1, "3-150"},
        {"5abc", FLOATING_PT_32, {255, 5}, 0, "255-5"},
        {"255-0", SIGNED_INT_32, {255, 0}, 0, "255-0"},
        {"0-99", SIGNED_INT_32, {0, 99}, 0, "0-99"},
        {"1-255", SIGNED_INT_32, {1, 255}, 1, "1-255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        const ValidateResult r = ValidateAsHost(m_validate, c.text, c.dataType, nullptr, 2);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.ioKind, c.ioKind);
        EXPECT_EQ(r.bitFlag, 0);
        EXPECT_EQ(RebuildAsHost(m_rebuild, r.bytes, false), c.rebuilt);
        EXPECT_EQ(ValidateAsHost(m_validate, c.rebuilt, c.dataType, nullptr, 2).bytes, c.bytes);
        EXPECT_EQ(prompter.Count(), 0u);
    }
    auto compare = s_plugin->Bind<FN_CompareMapStringsBytes>("CompareMapStrings");
    const Bytes a = {3, 150}, b = {255, 12}, c = {3, 151};
    EXPECT_EQ(compare(a.data(), b.data()), -1);
    EXPECT_EQ(compare(b.data(), a.data()), 1);
    EXPECT_EQ(compare(a.data(), c.data()), -1);
    EXPECT_EQ(compare(a.data(), a.data()), 0);
}

TEST_F(WillowTest, RejectsAddressesWithTheirMessages)
{
    struct Case {
        const char* text;
        int dataType;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"3-256", SIGNED_INT_32, {kInvalidAddress}},
        {"3-x", SIGNED_INT_32, {kInvalidAddress}},
        {"", SIGNED_INT_32, {kInvalidAddress}},
        {"-5", SIGNED_INT_32, {"The number is an empty string", kInvalidAddress}},
        {"a-5", SIGNED_INT_32, {"The number is not an unsigned value.", kInvalidAddress}},
        // A node that does not fit a byte is refused, not kept as its low byte.
        {"300-5", SIGNED_INT_32, {kInvalidAddress}},
        {"12", SIGNED_INT_16, {"This tag data type is not supported.", kTypeMismatch}},
        {"12", DISCRETE, {"This tag data type is not supported.", kTypeMismatch}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPrompter prompter;
        EXPECT_FALSE(ValidateAsHost(m_validate, c.text, c.dataType, nullptr, 2).ok);
        EXPECT_EQ(prompter.Texts(), c.messages);
        prompter.Clear();
        EXPECT_FALSE(ValidateAsHost(m_validateQuiet, c.text, c.dataType, nullptr, 2).ok);
        EXPECT_EQ(prompter.Count(), 0u);
    }
}

TEST_F(WillowTest, AttributesFileDefaultsAndShortFiles)
{
    const std::string path = PrivateTempFolder() + "w.atr";
    auto create = s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>(
        "CreateAtrFileWithDefaultAttributes");
    ASSERT_TRUE(create(path.c_str()));
    EXPECT_EQ(ReadBytes(path), DefaultFile());
    EXPECT_FALSE(create(""));
    EXPECT_TRUE(s_plugin->Bind<FN_IsAtrFileMatchingWithPLCDll>("IsAtrFileMatchingWithPLCDll")(
        path.c_str()));

    // A short file of this plug-in opens with its missing settings read as zero.
    Bytes shortFile = DefaultFile();
    shortFile.resize(36);
    ASSERT_TRUE(WriteFileAtomic(path, shortFile));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, "5005")->text(), "255");
        EXPECT_EQ(Child<QComboBox>(dialog, "5007")->currentText(), "19200");
        EXPECT_EQ(Child<QLineEdit>(dialog, "5011")->text(), "0");
        Click(dialog, "5013");
    });
    EXPECT_EQ(ReadBytes(path), shortFile);
}

TEST_F(WillowTest, DialogWritesSettingsAndRefusesBadValues)
{
    const std::string path = PrivateTempFolder() + "dlg.atr";
    ASSERT_TRUE(WriteFileAtomic(path, std::string("\x14\x08", 2)));  // another plug-in's
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(ReadBytes(path), DefaultFile());
        EXPECT_EQ(Child<QLabel>(dialog, "5002")->text(), "B");
        ScriptedPrompter prompter;
        for (const char* node : {"0", "256", ""}) {
            Child<QLineEdit>(dialog, "5005")->setText(node);
            Click(dialog, "5012");
        }
        Child<QLineEdit>(dialog, "5005")->setText("7");
        Child<QLineEdit>(dialog, "5011")->setText("41");
        Click(dialog, "5012");
        EXPECT_EQ(prompter.Texts(),
                  (std::vector<std::string>{"Error T02_1:  Invalid Controller ID.",
                                            "Error T02_1:  Invalid Controller ID.",
                                            "Error T02_1:  Invalid Controller ID.",
                                            "Invalid value for data timeout"}));
        EXPECT_TRUE(dialog->isVisible());
        Child<QLineEdit>(dialog, "5011")->setText("40");
        Child<QComboBox>(dialog, "5007")->setCurrentIndex(0);
        Child<QComboBox>(dialog, "5009")->setCurrentText("RS485");
        Click(dialog, "5012");
    });
    Bytes expected = DefaultFile();
    expected[34] = 7;
    expected[35] = 0;
    expected[39] = 2;
    expected[40] = 1;
    expected[42] = 40;
    EXPECT_EQ(ReadBytes(path), expected);

    // RS422 clears Control RTS whatever the file held; Cancel writes nothing.
    Launch(path, [&](QDialog* dialog) {
        Child<QComboBox>(dialog, "5009")->setCurrentText("RS422");
        Click(dialog, "5013");
    });
    EXPECT_EQ(ReadBytes(path), expected);
    Launch(path, [&](QDialog* dialog) {
        Child<QComboBox>(dialog, "5009")->setCurrentText("RS422");
        Click(dialog, "5012");
    });
    expected[39] = 1;
    expected[40] = 0;
    EXPECT_EQ(ReadBytes(path), expected);
}

} // namespace
