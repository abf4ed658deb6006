#include "FileUtil.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

Bytes DefaultFile() {
    Bytes b = {31, 8, 0};
    b.resize(32, 0);
    b.insert(b.end(), {16, 0, 1, 4, 1, 0, 0, 0, 0, 3, 3, 30, 0, 0, 1, 0});
    return b;
}

class GinkgoTest : public PluginFixture<GinkgoTest> {
public:
    static constexpr const char* kPluginName = "Ginkgo";

protected:
    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive) {
        DriveModal([&] { EXPECT_TRUE(m_launch(path.c_str())); }, drive);
    }
};

TEST_F(GinkgoTest, IdentityAndExports) {
    EXPECT_STREQ(s_plugin->Name(), "Automation Direct Heron Productivity Serial  - Rev A");
    PLC_DETAILS d{};
    s_plugin->Bind<FN_PlcDetails>("PlcDetails")(&d);
    EXPECT_EQ(d.mfgCode, 31);
    EXPECT_EQ(d.modelCode, 8);
    EXPECT_EQ(d.addressSize, 10u);
    EXPECT_EQ(d.helpContextId2, 495712u);
    const std::set<std::string> expected = {PLC_COMMON_EXPORT_NAMES, "PLCAddressUI_Init",
                                            "PLCAddressUI_Exit",     "PLCAddressUI_Set",
                                            "PLCAddressUI_Get",      "PLCAddressUI_Enable",
                                            "PLCAddressUI_DataType", "PLCAddressUI_SetFocus"};
    EXPECT_EQ(ExportedSymbols(s_plugin->Path()), expected);
}

TEST_F(GinkgoTest, StationAddresses) {
    struct Case {
        const char* text;
        Bytes record;
        const char* rebuilt;
    } cases[] = {
        {"S16-100", {255, 4, 0, 0, 100, 0, 0, 0, 0, 255}, "S16-100"},
        {"5-S16-100", {5, 4, 0, 0, 100, 0, 0, 0, 0, 255}, "5-S16-100"},
        {"247-S16-1", {247, 4, 0, 0, 1, 0, 0, 0, 0, 255}, "247-S16-1"},
        {"255-S16-1", {255, 4, 0, 0, 1, 0, 0, 0, 0, 255}, "S16-1"},
    };
    ScriptedPrompter prompter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ValidateResult r = ValidateAsHost(m_validate, c.text, SIGNED_INT_16, nullptr, 10);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, c.record);
        EXPECT_EQ(RebuildAsHost(m_rebuild, r.bytes, false), c.rebuilt);
    }
    EXPECT_EQ(prompter.Count(), 0u);
    for (const char* bad : {"0-S16-1", "248-S16-1"}) {
        prompter.Clear();
        EXPECT_FALSE(ValidateAsHost(m_validate, bad, SIGNED_INT_16, nullptr, 10).ok);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Invalid Station Address!"});
    }
    prompter.Clear();
    EXPECT_FALSE(ValidateAsHost(m_validate, "S16-1/3", SIGNED_INT_16, nullptr, 10).ok);
    EXPECT_EQ(prompter.Texts(),
              std::vector<std::string>{"Error T02_7:  Address type does not match Tag data "
                                       "type, or the address is invalid."});
    // Every station sorts before the records without one.
    auto compare = s_plugin->Bind<FN_CompareMapStringsBytes>("CompareMapStrings");
    const Bytes station = {5, 4, 0, 0, 1, 0, 0, 0, 0, 255},
                none = {255, 4, 0, 0, 1, 0, 0, 0, 0, 255};
    EXPECT_LT(compare(station.data(), none.data()), 0);
}

TEST_F(GinkgoTest, EditorTakesTheStationInTheAddressField) {
    auto init = s_plugin->Bind<FN_PLCAddressUI_Init>("PLCAddressUI_Init");
    auto set = s_plugin->Bind<FN_PLCAddressUI_Set>("PLCAddressUI_Set");
    auto get = s_plugin->Bind<FN_PLCAddressUI_Get>("PLCAddressUI_Get");
    QWidget host;
    QWidget* editor = init(&host);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QComboBox*>("13001"), nullptr); // no PLC id list
    auto text = [&] {
        char buffer[PLC_ADDRESS_TEXT_SIZE];
        get(buffer, sizeof buffer);
        return std::string(buffer);
    };
    set(nullptr, SIGNED_INT_16, 7);
    Child<QComboBox>(editor, "1038")->setCurrentText("S16");
    Child<QLineEdit>(editor, "1039")->setText("100");
    EXPECT_EQ(text(), "S16-100");
    Child<QLineEdit>(editor, "1039")->setText("5-100");
    EXPECT_EQ(text(), "5-S16-100");

    const Bytes stored = {5, 4, 0, 0, 100, 0, 0, 0, 0, 255};
    set(stored.data(), SIGNED_INT_16, 7);
    EXPECT_EQ(Child<QLineEdit>(editor, "1039")->text(), "5-100");
    const Bytes bit = {255, 9, 0, 0, 20, 0, 0, 0, 0, 3};
    set(bit.data(), DISCRETE, 7);
    EXPECT_EQ(Child<QLineEdit>(editor, "1039")->text(), "20");
    EXPECT_EQ(Child<QComboBox>(editor, "1038")->currentText(), "S32");
    EXPECT_EQ(Child<QComboBox>(editor, "1041")->currentIndex(), 3);
    Child<QLineEdit>(editor, "1039")->clear();
    EXPECT_EQ(text(), "");
    s_plugin->Bind<FN_PLCAddressUI_Exit>("PLCAddressUI_Exit")();
}

TEST_F(GinkgoTest, SettingsFileAndDialog) {
    const std::string path = PrivateTempFolder() + "ginkgo.atr";
    auto create =
        s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>("CreateAtrFileWithDefaultAttributes");
    ASSERT_TRUE(create(path.c_str()));
    EXPECT_EQ(ReadBytes(path), DefaultFile());

    // An Aspen file is replaced by the defaults before the dialog opens.
    Bytes aspen = {31, 9, 0};
    aspen.resize(38, 0);
    ASSERT_TRUE(WriteFileAtomic(path, aspen));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(ReadBytes(path), DefaultFile());
        EXPECT_EQ(dialog->windowTitle(), "Automation Direct Heron Productivity Serial ");
        EXPECT_EQ(Child<QComboBox>(dialog, "1013")->currentText(), "19200");
        EXPECT_TRUE(Child<QRadioButton>(dialog, "1031")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(dialog, "1033")->isChecked());
        ScriptedPrompter prompter;
        for (const char* slave : {"0", "248"}) {
            Child<QLineEdit>(dialog, "1012")->setText(slave);
            Click(dialog, "1");
        }
        Child<QLineEdit>(dialog, "1012")->setText("247");
        Child<QLineEdit>(dialog, "1023")->setText("0");
        Click(dialog, "1");
        Child<QLineEdit>(dialog, "1023")->setText("30");
        Child<QLineEdit>(dialog, "1022")->setText("256");
        Click(dialog, "1");
        EXPECT_EQ(
            prompter.Texts(),
            (std::vector<std::string>{"Slave Address is invalid!", "Slave Address is invalid!",
                                      "Timeout value is invalid!", "PollTime value is invalid!"}));
        Child<QLineEdit>(dialog, "1022")->setText("0");
        Child<QComboBox>(dialog, "1017")->setCurrentText("RS485");
        Child<QComboBox>(dialog, "1014")->setCurrentText("ASCII");
        Child<QComboBox>(dialog, "1020")->setCurrentText("64");
        Child<QRadioButton>(dialog, "1030")->setChecked(true); // low byte first
        Click(dialog, "1");
    });
    Bytes expected = DefaultFile();
    expected[34] = 247;
    expected[38] = 1;
    expected[45] = 1;
    expected[46] = 3;
    EXPECT_EQ(ReadBytes(path), expected);
    Launch(path, [&](QDialog* dialog) {
        EXPECT_TRUE(Child<QRadioButton>(dialog, "1030")->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(dialog, "1033")->isChecked());
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), expected);

    // A header-only file opens with every setting 0.
    Bytes header = DefaultFile();
    header.resize(32);
    ASSERT_TRUE(WriteFileAtomic(path, header));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, "1012")->text(), "0");
        Click(dialog, "2");
    });
}

} // namespace
