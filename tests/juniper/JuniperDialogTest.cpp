#include "FileUtil.h"
#include "JuniperFiles.h"
#include "PlcListTestSupport.h"
#include "PluginSession.h"
#include "ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QTableWidget* List(QDialog* dialog) {
    return Child<QTableWidget>(dialog, "17003");
}

bool Enabled(QDialog* dialog, const char* name) {
    return Child<QPushButton>(dialog, name)->isEnabled();
}

class JuniperDialogTest : public PluginFixture<JuniperDialogTest> {
public:
    static constexpr const char* kPluginName = "Juniper";

protected:
    void SetUp() override {
        PluginFixture::SetUp();
        m_setPip = s_plugin->Bind<FN_SetPipPanel>("SetPipPanel");
        m_setPip(0);
    }
    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive) {
        DriveModal([&] { EXPECT_TRUE(m_launch(path.c_str())); }, drive);
    }
    static void Details(QDialog* dialog, const char* button,
                        const std::function<void(QDialog*)>& drive) {
        DriveModal([&] { Click(dialog, button); }, drive);
    }

    PFN_SetPipPanel m_setPip = nullptr;
};

TEST_F(JuniperDialogTest, AddEditAndOkWriteTheFile) {
    const std::string path = PrivateTempFolder() + "dlg.atr";
    ASSERT_TRUE(WriteFileAtomic(path, JuniperFile({{1, {10, 0, 0, 1}}, {3, {10, 0, 0, 3}}})));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Ethernet Drivers Siemens ISO TCP/IP");
        EXPECT_EQ(Child<QLabel>(dialog, "17016")->text(), "A");
        EXPECT_EQ(Child<QLabel>(dialog, "17008")->text(), "64");
        EXPECT_EQ(Child<QLabel>(dialog, "17009")->text(), "2");
        EXPECT_TRUE(Enabled(dialog, "17004"));
        EXPECT_FALSE(Enabled(dialog, "17028"));
        EXPECT_FALSE(Enabled(dialog, "17005"));

        ScriptedPrompter prompter;
        Details(dialog, "17004", [&](QDialog* details) {
            EXPECT_EQ(details->windowTitle(), "Add New PLC");
            auto* ids = Child<QComboBox>(details, "17019");
            EXPECT_EQ(ComboItems(ids), NumberTexts({"2"}, 4, 64));
            EXPECT_EQ(ids->currentText(), "2");
            EXPECT_EQ(Child<QLabel>(details, "17027")->text(), "102");
            EXPECT_EQ(Child<QComboBox>(details, "1045")->currentText(), "PG");
            EXPECT_EQ(Child<QComboBox>(details, "1044")->currentText(), "0");
            EXPECT_EQ(Child<QComboBox>(details, "1043")->currentText(), "2");
            for (const char* ip : {"0.0.0.0", "10.0.0"}) {
                Child<QLineEdit>(details, "17020")->setText(ip);
                Click(details, "1");
                EXPECT_TRUE(details->isVisible());
            }
            EXPECT_EQ(prompter.Texts(), std::vector<std::string>(2, "Invalid IP Address!"));
            Child<QLineEdit>(details, "17020")->setText("192.168.0.10");
            Child<QComboBox>(details, "1045")->setCurrentIndex(2);
            Child<QComboBox>(details, "1044")->setCurrentIndex(1);
            Child<QComboBox>(details, "1043")->setCurrentIndex(9);
            Click(details, "1");
        });
        EXPECT_EQ(List(dialog)->rowCount(), 3);

        SelectListRows(List(dialog), {1});
        EXPECT_FALSE(Enabled(dialog, "17004"));
        EXPECT_TRUE(Enabled(dialog, "17028"));
        Details(dialog, "17028", [&](QDialog* details) {
            EXPECT_EQ(details->windowTitle(), "Edit PLC");
            auto* ids = Child<QComboBox>(details, "17019");
            EXPECT_EQ(ComboItems(ids), NumberTexts({}, 3, 64));
            EXPECT_EQ(ids->currentText(), "3");
            ids->setCurrentText("64");
            Click(details, "1");
        });

        prompter.Clear();
        struct Bad {
            const char* timeout;
            const char* poll;
            const char* message;
        };
        const Bad bad[] = {{"0", "0", "Timeout value is invalid!"},
                           {"256", "0", "Timeout value is invalid!"},
                           {"abc", "0", "Timeout value is invalid!"},
                           {"10", "-1", "PollTime value is invalid!"},
                           {"10", "256", "PollTime value is invalid!"}};
        for (const Bad& b : bad) {
            Child<QLineEdit>(dialog, "17011")->setText(b.timeout);
            Child<QLineEdit>(dialog, "17012")->setText(b.poll);
            Click(dialog, "1");
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(prompter.Last().text, b.message);
        }
        // A poll text without leading digits counts as 0.
        Child<QLineEdit>(dialog, "17011")->setText("45");
        Child<QLineEdit>(dialog, "17012")->setText("x");
        Child<QCheckBox>(dialog, "1046")->setChecked(true);
        Click(dialog, "1");
    });
    EXPECT_EQ(
        ReadBytes(path),
        JuniperFile({{1, {10, 0, 0, 1}}, {64, {10, 0, 0, 3}}, {2, {192, 168, 0, 10}, 102, 3, 1, 9}},
                    45, 0, 1));
}

TEST_F(JuniperDialogTest, DeleteCancelAndEmptyList) {
    const std::string path = PrivateTempFolder() + "del.atr";
    const Bytes original =
        JuniperFile({{1, {10, 0, 0, 1}}, {2, {10, 0, 0, 2}}, {3, {10, 0, 0, 3}}});
    ASSERT_TRUE(WriteFileAtomic(path, original));
    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        SelectListRows(List(dialog), {0, 2});
        prompter.Answer(IDYES);
        Click(dialog, "17005");
        EXPECT_EQ(prompter.Last().text,
                  "You are about to delete 2 PLCs.\nAre you sure you want to continue? ");
        ASSERT_EQ(List(dialog)->rowCount(), 1);
        EXPECT_EQ(List(dialog)->item(0, 0)->text(), "2");
        SelectListRows(List(dialog), {0});
        prompter.Answer(IDYES);
        Click(dialog, "17005");
        prompter.Clear();
        Click(dialog, "1");
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Atleast one PLC should be defined!"});
        EXPECT_TRUE(dialog->isVisible());
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), original);
    // Cancel brought the deleted PLCs back into the set as well.
    auto create =
        s_plugin->Bind<FN_CreateAtrFileWithDefaultAttributes>("CreateAtrFileWithDefaultAttributes");
    const std::string copy = PrivateTempFolder() + "copy.atr";
    ASSERT_TRUE(create(copy.c_str()));
    EXPECT_EQ(ReadBytes(copy), original);
}

TEST_F(JuniperDialogTest, ForeignFileAndTheSmallPanelLimit) {
    const std::string path = PrivateTempFolder() + "foreign.atr";
    ASSERT_TRUE(WriteFileAtomic(path, std::string("\x14\x0b", 2)));
    // Another plug-in's file is replaced by the set as it stands before the dialog opens.
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(ReadBytes(path)[0], 5);
        EXPECT_EQ(ReadBytes(path)[1], 5);
        Click(dialog, "2");
    });

    const Bytes five = JuniperFile({{1, {10, 0, 0, 1}},
                                    {2, {10, 0, 0, 2}},
                                    {3, {10, 0, 0, 3}},
                                    {4, {10, 0, 0, 4}},
                                    {5, {10, 0, 0, 5}}});
    ASSERT_TRUE(WriteFileAtomic(path, five));
    m_setPip(1);
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QLabel>(dialog, "17008")->text(), "4");
        EXPECT_FALSE(Enabled(dialog, "17004"));
        // A double click without a selection adds nothing at the limit.
        emit List(dialog)->cellDoubleClicked(0, 0);
        List(dialog)->clearSelection();
        ScriptedPrompter prompter;
        Click(dialog, "1");
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::string>{"The number of PLCs must be between 1 and 4!"});
        Click(dialog, "2");
    });
    m_setPip(0);
    EXPECT_EQ(ReadBytes(path), five);
}

} // namespace

// The calls the program makes of the loaded plug-in in one session (see PluginSession.h).
TEST_F(JuniperDialogTest, OneSessionAsTheProgramMakesIt) {
    PluginSessionFamily f;
    f.plugin = s_plugin;
    f.plc1Address = "MW20";
    f.plc2Address = "2-MW20";
    f.dataType = UNSIGNED_INT_16;
    f.addressSize = 7;
    f.onePlcFile = JuniperFile({{1, {10, 0, 0, 1}}});
    f.addSecondPlc = [](QDialog* dialog) {
        Details(dialog, "17004", [](QDialog* details) {
            Child<QLineEdit>(details, "17020")->setText("10.0.0.2");
            Click(details, "1");
        });
    };
    RunPluginSession(f);
}
