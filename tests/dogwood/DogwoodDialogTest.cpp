#include "TestSupport.h"
#include "FileUtil.h"
#include "PluginLoader.h"
#include "PluginSession.h"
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

namespace {


Bytes DefaultFile() { Bytes b = {20, 8, 0}; b.resize(32, 0); b.insert(b.end(), {6, 0, 30, 0, 0, 0}); return b; }

QDialog* Details(QDialog* dialog) { return dialog->findChild<QDialog*>("13001"); }

// Adds one PLC through the PLC Details dialog.
void AddPlc(QDialog* dialog, const char* ip, const char* station)
{
    Click(dialog, "1009");
    QDialog* details = Details(dialog);
    ASSERT_NE(details, nullptr);
    Child<QLineEdit>(details, "1002")->setText(ip);
    Child<QLineEdit>(details, "1012")->setText(station);
    Click(details, "12000");
}

class DogwoodDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_plugin = new LoadedPlugin("Dogwood"); }
    static void TearDownTestSuite()
    {
        delete s_plugin;
        s_plugin = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_plugin->Loaded());
        m_launch = s_plugin->Bind<FN_LaunchObject>("LaunchObject");
        s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(0);
        LoadDefaultSet(*s_plugin);
    }
    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive)
    {
        DriveModal([&] { EXPECT_TRUE(m_launch(path.c_str())); }, drive);
    }

    static LoadedPlugin* s_plugin;
    PFN_LaunchObject m_launch = nullptr;
};

LoadedPlugin* DogwoodDialogTest::s_plugin = nullptr;

TEST_F(DogwoodDialogTest, AddingAPlcAndOkWritesTheFile)
{
    const std::string path = PrivateTempFolder() + "add.atr";
    Launch(path, [&](QDialog* dialog) {
        // The missing file was created with the defaults before the dialog opened.
        EXPECT_EQ(ReadBytes(path), DefaultFile());
        EXPECT_EQ(Child<QLabel>(dialog, "1000")->text(), "E");
        EXPECT_EQ(Child<QLineEdit>(dialog, "1003")->text(), "30");
        EXPECT_EQ(Child<QLabel>(dialog, "19000")->text(), "64");
        EXPECT_EQ(dialog->windowTitle(), "Ethernet Drivers Modbus TCP/IP ");

        AddPlc(dialog, "192.168.1.10", "255");
        QDialog* details = Details(dialog);
        // Ready for the next PLC: the lowest free id is offered, the used one is gone.
        EXPECT_EQ(details->windowTitle(), "Add PLC Details");
        EXPECT_EQ(Child<QComboBox>(details, "1005")->currentText(), "2");
        EXPECT_EQ(Child<QComboBox>(details, "1005")->findText("1"), -1);
        EXPECT_EQ(Child<QLabel>(dialog, "1007")->text(), "1");
        EXPECT_EQ(Child<QTableWidget>(dialog, "1008")->item(0, 1)->text(), "192.168.1.10");

        // A second PLC: low byte first and registers per message 1 (code 4).
        Child<QLineEdit>(details, "1002")->setText("10.0.0.2");
        Child<QLineEdit>(details, "1012")->setText("7");
        Child<QComboBox>(details, "1020")->setCurrentText("1");
        Child<QRadioButton>(details, "1030")->setChecked(true);
        Click(details, "12000");

        Child<QLineEdit>(dialog, "1003")->setText("45");
        Child<QCheckBox>(dialog, "20000")->setChecked(true);
        Click(dialog, "1");
    });
    Bytes expected = {20, 8, 0};
    expected.resize(32, 0);
    expected.insert(expected.end(), {30, 0, 45, 0, 2});
    expected.insert(expected.end(), {1, 0xC0, 0xA8, 1, 10, 0x01, 0xF6, 0xFF, 0, 0, 3, 3});
    expected.insert(expected.end(), {2, 10, 0, 0, 2, 0x01, 0xF6, 7, 2, 0, 4, 3});
    expected.push_back(1);
    EXPECT_EQ(ReadBytes(path), expected);

    // Opened again, the file reads back and OK writes the same bytes.
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QTableWidget>(dialog, "1008")->rowCount(), 2);
        EXPECT_TRUE(Child<QCheckBox>(dialog, "20000")->isChecked());
        Click(dialog, "1");
    });
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(DogwoodDialogTest, CancelLeavesTheFileUntouched)
{
    const std::string path = PrivateTempFolder() + "cancel.atr";
    Launch(path, [&](QDialog* dialog) {
        AddPlc(dialog, "192.168.1.10", "1");
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), DefaultFile());
}

TEST_F(DogwoodDialogTest, RefusesBadInputAndKeepsTheDialogOpen)
{
    const std::string path = PrivateTempFolder() + "bad-input.atr";
    std::remove(path.c_str());
    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        Click(dialog, "1");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Atleast one PLC should be defined"});

        for (const char* station : {"248", "0"}) {
            prompter.Clear();
            AddPlc(dialog, "192.168.1.10", station);
            EXPECT_EQ(prompter.Texts(),
                      std::vector<std::string>{"Please enter a valid Station number."});
        }
        prompter.Clear();
        AddPlc(dialog, "0.0.0.0", "5");
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Please enter a valid IP address."});
        EXPECT_EQ(Child<QTableWidget>(dialog, "1008")->rowCount(), 0);

        prompter.Clear();
        AddPlc(dialog, "192.168.1.10", "5");
        Child<QLineEdit>(dialog, "1005")->setText("256");
        Click(dialog, "1");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::string>{"Please enter an integer between 0 and 255."});
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), DefaultFile());
}

// The add that fills the list says so and closes the PLC Details dialog: nothing typed after
// it can land on PLC 1.
TEST_F(DogwoodDialogTest, AddThatFillsTheListClosesTheDetails)
{
    Bytes three = DefaultFile();
    three[32] = 6 + 36;
    three[36] = 3;
    three.pop_back();
    for (uint8_t id = 1; id <= 3; ++id)
        three.insert(three.end(), {id, 10, 0, 0, id, 0x01, 0xF6, 0xFF, 0, 0, 3, 3});
    three.push_back(0);
    const std::string path = PrivateTempFolder() + "three.atr";
    ASSERT_TRUE(WriteFileAtomic(path, three));
    s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(1);
    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        AddPlc(dialog, "10.0.0.9", "9");
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::string>{
                      "PLC added. The PLC list is now full: it holds the maximum of 4 PLCs."});
        QDialog* details = Details(dialog);
        EXPECT_TRUE(details == nullptr || !details->isVisible());
        auto* list = Child<QTableWidget>(dialog, "1008");
        EXPECT_EQ(list->rowCount(), 4);
        EXPECT_EQ(list->item(0, 1)->text(), "10.0.0.1");
        EXPECT_EQ(list->item(3, 1)->text(), "10.0.0.9");
        EXPECT_TRUE(dialog->isEnabled());
        Click(dialog, "1");
    });
    s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(0);
    const Bytes written = ReadBytes(path);
    ASSERT_EQ(written.size(), 38u + 48u);
    EXPECT_EQ(written[36], 4);
    EXPECT_EQ(Bytes(written.begin() + 37, written.begin() + 42), (Bytes{1, 10, 0, 0, 1}));
}

TEST_F(DogwoodDialogTest, SmallPanelAllowsFourPlcs)
{
    Bytes four = DefaultFile();
    four[32] = 6 + 48;
    four[36] = 4;
    four.pop_back();
    for (uint8_t id = 1; id <= 4; ++id)
        four.insert(four.end(), {id, 10, 0, 0, id, 0x01, 0xF6, 0xFF, 0, 0, 3, 3});
    four.push_back(0);
    const std::string path = PrivateTempFolder() + "four.atr";
    ASSERT_TRUE(WriteFileAtomic(path, four));
    s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(1);
    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        EXPECT_EQ(Child<QLabel>(dialog, "19000")->text(), "4");
        Click(dialog, "1009");
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Maximum PLCs reached"});
        QDialog* details = Details(dialog);
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->windowTitle(), "Edit PLC Details");
        EXPECT_EQ(Child<QLineEdit>(details, "1002")->text(), "10.0.0.1");
        EXPECT_TRUE(dialog->isEnabled());

        // Deleting the selected first PLC.
        prompter.Answer(IDYES);
        Click(dialog, "1010");
        EXPECT_EQ(Child<QLabel>(dialog, "1007")->text(), "3");
        Click(dialog, "1");
    });
    s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(0);
    const Bytes written = ReadBytes(path);
    ASSERT_EQ(written.size(), 38u + 36u);
    EXPECT_EQ(written[36], 3);
    EXPECT_EQ(written[37], 2);  // PLC 1 is gone
}

TEST_F(DogwoodDialogTest, ForeignFileIsReplacedByTheDefaults)
{
    const std::string path = PrivateTempFolder() + "foreign.atr";
    ASSERT_TRUE(WriteFileAtomic(path, std::string("\x2c\x01\x00garbage", 10)));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(ReadBytes(path), DefaultFile());
        Click(dialog, "2");
    });
}

} // namespace

// The calls the program makes of the loaded plug-in in one session (see PluginSession.h).
TEST_F(DogwoodDialogTest, OneSessionAsTheProgramMakesIt)
{
    Bytes onePlc = {20, 8, 0};
    onePlc.resize(32, 0);
    onePlc.insert(onePlc.end(), {18, 0, 30, 0, 1});
    onePlc.insert(onePlc.end(), {1, 192, 168, 1, 10, 0x01, 0xF6, 0xFF, 0, 0, 3, 3});
    onePlc.push_back(0);
    PluginSessionFamily f;
    f.plugin = s_plugin;
    f.plc1Address = "40001";
    f.plc2Address = "2-40001";
    f.dataType = UNSIGNED_INT_16;
    f.addressSize = 5;
    f.onePlcFile = onePlc;
    f.addSecondPlc = [](QDialog* dialog) { AddPlc(dialog, "10.0.0.2", "1"); };
    RunPluginSession(f);
}
