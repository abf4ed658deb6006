#include "FileUtil.h"
#include "HelpProbe.h"
#include "PluginLoader.h"
#include "PluginSession.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

Bytes FileWith(const std::vector<Bytes>& records, uint8_t timeout, uint8_t flag)
{
    Bytes b = {20, 10, 0};
    b.resize(32, 0);
    b.insert(b.end(), {static_cast<uint8_t>(6 + 7 * records.size()), 0, timeout, 0,
                       static_cast<uint8_t>(records.size())});
    for (const Bytes& r : records)
        b.insert(b.end(), r.begin(), r.end());
    b.push_back(flag);
    return b;
}

QDialog* Details(QDialog* dialog) { return dialog->findChild<QDialog*>("20001"); }

// Adds one PLC through the PLC Details dialog (the lowest free id).
void AddPlc(QDialog* dialog, const char* ip)
{
    Click(dialog, "1009");
    QDialog* details = Details(dialog);
    ASSERT_NE(details, nullptr);
    Child<QLineEdit>(details, "1002")->setText(ip);
    Click(details, "12000");
}

class CypressDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_plugin = new LoadedPlugin("Cypress"); }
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

    static inline LoadedPlugin* s_plugin = nullptr;
    PFN_LaunchObject m_launch = nullptr;
};

TEST_F(CypressDialogTest, AddingPlcsAndOkWritesTheFile)
{
    const std::string path = PrivateTempFolder() + "cy-add.atr";
    std::remove(path.c_str());
    Launch(path, [&](QDialog* dialog) {
        // A missing file is not created before OK.
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(dialog->windowTitle(), "Ethernet Drivers GE SRTP ");
        EXPECT_EQ(Child<QLabel>(dialog, "1000")->text(), "E");
        EXPECT_EQ(Child<QLabel>(dialog, "19000")->text(), "64");
        {
            // Help opens the help window at the page of the dialog (topic 348256).
            ScriptedPrompter help;
            Click(dialog, "57670");
            EXPECT_EQ(help.Count(), 0u);
            EXPECT_EQ(TakeShownHelpPage(), "Ethernet Drivers GE SRTP settings");
        }

        AddPlc(dialog, "10.0.0.5");
        QDialog* details = Details(dialog);
        EXPECT_EQ(Child<QComboBox>(details, "1005")->currentText(), "2");
        EXPECT_EQ(Child<QLineEdit>(details, "1016")->text(), "18245");
        EXPECT_FALSE(Child<QLineEdit>(details, "1016")->isEnabled());
        auto* list = Child<QTableWidget>(dialog, "1008");
        ASSERT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->item(0, 1)->text(), "10.0.0.5");
        EXPECT_EQ(list->item(0, 2)->text(), "18245");

        // The same IP address again is refused; 0.0.0.0 too.
        ScriptedPrompter prompter;
        Child<QLineEdit>(details, "1002")->setText("10.0.0.5");
        Click(details, "12000");
        Child<QLineEdit>(details, "1002")->setText("0.0.0.0");
        Click(details, "12000");
        EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{"IP Address already present",
                                                              "Please enter a valid IP address."}));
        EXPECT_EQ(list->rowCount(), 1);

        Child<QLineEdit>(details, "1002")->setText("192.168.0.9");
        Click(details, "12000");
        // Editing a PLC without changing its IP address is accepted.
        list->selectRow(0);
        Click(dialog, "1009");
        EXPECT_EQ(details->windowTitle(), "Edit PLC Details");
        Click(details, "12000");
        EXPECT_EQ(prompter.Count(), 2u);

        Child<QLineEdit>(dialog, "1003")->setText("45");
        Child<QCheckBox>(dialog, "20000")->setChecked(true);
        Click(dialog, "1");
    });
    const Bytes expected = FileWith({{1, 10, 0, 0, 5, 0x47, 0x45}, {2, 192, 168, 0, 9, 0x47, 0x45}},
                                    45, 1);
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(expected[32], 20); // length 6 + 7 * 2

    // Opened again, the file reads back and OK writes the same bytes.
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QTableWidget>(dialog, "1008")->rowCount(), 2);
        EXPECT_TRUE(Child<QCheckBox>(dialog, "20000")->isChecked());
        Click(dialog, "1");
    });
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(CypressDialogTest, CancelRestoresTheListForLaterAddressChecks)
{
    const Bytes start = FileWith({{3, 10, 0, 0, 3, 0x47, 0x45}}, 30, 0);
    const std::string path = PrivateTempFolder() + "cy-cancel.atr";
    ASSERT_TRUE(WriteFileAtomic(path, start));
    Launch(path, [&](QDialog* dialog) {
        AddPlc(dialog, "10.0.0.1"); // PLC 1
        auto* list = Child<QTableWidget>(dialog, "1008");
        list->selectRow(0);
        emit list->cellClicked(0, 0);
        ScriptedPrompter prompter;
        prompter.Answer(IDYES);
        Click(dialog, "1010"); // PLC 3 deleted
        EXPECT_EQ(list->rowCount(), 1);
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), start);
    // The address check sees PLC 3 again, not PLC 1 (same path: the file is not read).
    auto validate = s_plugin->Bind<FN_ValidatePlc>("ValidatePlcWithOutMsg");
    EXPECT_TRUE(ValidateAsHost(validate, "3-%R1", UNSIGNED_INT_16, path.c_str(), 5).ok);
    EXPECT_FALSE(ValidateAsHost(validate, "1-%R1", UNSIGNED_INT_16, path.c_str(), 5).ok);
}

TEST_F(CypressDialogTest, RefusesBadInputAndKeepsTheDialogOpen)
{
    const std::string path = PrivateTempFolder() + "cy-bad.atr";
    std::remove(path.c_str());
    s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(1);
    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        EXPECT_EQ(Child<QLabel>(dialog, "19000")->text(), "4");
        Click(dialog, "1");
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::string>{"Atleast one PLC should be defined"});
        EXPECT_TRUE(dialog->isVisible());

        for (const char* ip : {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"})
            AddPlc(dialog, ip);
        // The fourth filled the list: the user is told so and the details dialog closes.
        EXPECT_EQ(prompter.Last().text,
                  "PLC added. The PLC list is now full: it holds the maximum of 4 PLCs.");
        EXPECT_FALSE(Details(dialog)->isVisible());
        EXPECT_EQ(Child<QTableWidget>(dialog, "1008")->item(0, 1)->text(), "10.0.0.1");
        DeleteClosedWindows();
        // A fifth: the details dialog switches to editing the first PLC.
        prompter.Clear();
        Child<QTableWidget>(dialog, "1008")->clearSelection();
        Click(dialog, "1009");
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Maximum PLCs reached"});
        EXPECT_EQ(Details(dialog)->windowTitle(), "Edit PLC Details");

        prompter.Clear();
        Child<QLineEdit>(dialog, "1003")->setText("0");
        Click(dialog, "1");
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::string>{"Please enter an integer between 1 and 255."});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(std::filesystem::exists(path));
        Click(dialog, "2");
    });
    s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CypressDialogTest, ReplacesAnotherPluginsFile)
{
    const std::string path = PrivateTempFolder() + "cy-foreign.atr";
    ASSERT_TRUE(WriteFileAtomic(path, Bytes{20, 8, 0, 1, 2, 3}));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(ReadBytes(path), FileWith({}, 30, 0));
        Click(dialog, "2");
    });
}

TEST_F(CypressDialogTest, FileWithoutTheFlagByteReadsAsFlagOff)
{
    Bytes file = FileWith({{1, 10, 0, 0, 1, 0x47, 0x45}}, 30, 1);
    file.pop_back();
    const std::string path = PrivateTempFolder() + "cy-noflag.atr";
    ASSERT_TRUE(WriteFileAtomic(path, file));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_FALSE(Child<QCheckBox>(dialog, "20000")->isChecked());
        EXPECT_EQ(Child<QTableWidget>(dialog, "1008")->rowCount(), 1);
        Click(dialog, "1");
    });
    file.push_back(0);
    EXPECT_EQ(ReadBytes(path), file);
}

} // namespace

// The calls the program makes of the loaded plug-in in one session (see PluginSession.h).
TEST_F(CypressDialogTest, OneSessionAsTheProgramMakesIt)
{
    PluginSessionFamily f;
    f.plugin = s_plugin;
    f.plc1Address = "1-%R1";
    f.plc2Address = "2-%R1";
    f.dataType = UNSIGNED_INT_16;
    f.addressSize = 5;
    f.onePlcFile = FileWith({{1, 10, 0, 0, 5, 0x47, 0x45}}, 30, 0);
    f.addSecondPlc = [](QDialog* dialog) { AddPlc(dialog, "10.0.0.6"); };
    RunPluginSession(f);
}
