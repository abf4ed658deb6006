#include "FileUtil.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

Bytes DefaultFile() {
    Bytes b = {31, 9, 0};
    b.resize(32, 0);
    b.insert(b.end(), {6, 0, 30, 0, 0, 0});
    return b;
}

// One PLC: id 1, 192.168.1.10, port 502, station 255, order 1, char order 0, positions 4, 3.
Bytes OnePlcFile(uint8_t mfg = 31, uint8_t model = 9) {
    Bytes b = {mfg, model, 0};
    b.resize(32, 0);
    b.insert(b.end(), {18, 0, 30, 0, 1, 1, 192, 168, 1, 10, 0x01, 0xF6, 0xFF, 1, 0, 4, 3, 0});
    return b;
}

QDialog* Details(QDialog* dialog) {
    return dialog->findChild<QDialog*>("13001");
}

class AspenDialogTest : public PluginFixture<AspenDialogTest> {
public:
    static constexpr const char* kPluginName = "Aspen";

protected:
    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive) {
        DriveModal([&] { EXPECT_TRUE(m_launch(path.c_str())); }, drive);
    }
};

TEST_F(AspenDialogTest, DefaultFileAndTimeoutChecks) {
    const std::string path = PrivateTempFolder() + "aspen-default.atr";
    std::remove(path.c_str());
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(ReadBytes(path), DefaultFile());
        EXPECT_EQ(dialog->windowTitle(), "Ethernet Drivers Heron Productivity Ethernet ");
        EXPECT_EQ(Child<QTableWidget>(dialog, "1008")->columnCount(), 3);
        ScriptedPrompter prompter;
        Click(dialog, "1");
        EXPECT_EQ(prompter.Last().text, "Atleast one PLC should be defined");
        EXPECT_TRUE(dialog->isVisible());
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), DefaultFile());

    ASSERT_TRUE(WriteFileAtomic(path, OnePlcFile()));
    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        for (const char* timeout : {"0", "256"}) {
            Child<QLineEdit>(dialog, "1003")->setText(timeout);
            Click(dialog, "1");
        }
        Child<QLineEdit>(dialog, "1003")->setText("10");
        Child<QLineEdit>(dialog, "1005")->setText("256");
        Click(dialog, "1");
        EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{"Timeout value is invalid!",
                                                              "Timeout value is invalid!",
                                                              "PollTime value is invalid!"}));
        EXPECT_TRUE(dialog->isVisible());
        Child<QLineEdit>(dialog, "1005")->setText("0");
        Click(dialog, "1");
    });
    Bytes expected = OnePlcFile();
    expected[34] = 10;
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(AspenDialogTest, PlcDetailsEditThePortAndKeepTheHiddenValues) {
    const std::string path = PrivateTempFolder() + "aspen-plc.atr";
    ASSERT_TRUE(WriteFileAtomic(path, OnePlcFile()));
    Launch(path, [&](QDialog* dialog) {
        auto* list = Child<QTableWidget>(dialog, "1008");
        list->selectRow(0);
        Click(dialog, "1009");
        QDialog* details = Details(dialog);
        ASSERT_NE(details, nullptr);
        EXPECT_TRUE(Child<QLineEdit>(details, "1016")->isEnabled());
        EXPECT_TRUE(Child<QLineEdit>(details, "1012")->isHidden() ||
                    !Child<QLineEdit>(details, "1012")->isVisibleTo(details));
        // A port is 1 to 65535: an empty field is no port 0.
        for (const char* port : {"65536", "", "0"}) {
            SCOPED_TRACE(port);
            ScriptedPrompter prompter;
            Child<QLineEdit>(details, "1016")->setText(port);
            Click(details, "12000");
            EXPECT_EQ(prompter.Texts(),
                      std::vector<std::string>{"Please enter valid port number."});
            EXPECT_EQ(list->item(0, 2)->text(), "502");
        }
        Child<QLineEdit>(details, "1016")->setText("503");
        Click(details, "12000");
        EXPECT_EQ(list->item(0, 2)->text(), "503");

        // A new PLC: the values the dialog does not show are the defaults.
        list->clearSelection();
        Click(dialog, "1009");
        Child<QLineEdit>(details, "1002")->setText("10.0.0.2");
        Click(details, "12000");
        Click(dialog, "1");
    });
    Bytes expected = OnePlcFile();
    expected[32] = 30; // length 6 + 12 * 2
    expected[36] = 2;
    expected[43] = 0xF7; // port 503; registers position 4 kept
    expected.pop_back();
    expected.insert(expected.end(), {2, 10, 0, 0, 2, 0x01, 0xF6, 255, 1, 0, 3, 3, 0});
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(AspenDialogTest, AnotherPluginsFileIsReplacedButReadable) {
    // The reader ignores the header: a file of the Modbus TCP plug-in reads like Aspen's own.
    const std::string dogwood = PrivateTempFolder() + "dogwood.atr";
    ASSERT_TRUE(WriteFileAtomic(dogwood, OnePlcFile(20, 8)));
    EXPECT_EQ(s_plugin->Bind<FN_GetNoOfPlcsMapped>("GetNoOfPlcsMapped")(dogwood.c_str()), 1);
    // ...but the settings dialog replaces it by Aspen's defaults first.
    Launch(dogwood, [&](QDialog* dialog) {
        EXPECT_EQ(ReadBytes(dogwood), DefaultFile());
        Click(dialog, "2");
    });
}

} // namespace
