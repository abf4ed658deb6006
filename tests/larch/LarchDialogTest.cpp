#include "FileUtil.h"
#include "LarchFiles.h"
#include "PlcListTestSupport.h"
#include "PluginSession.h"
#include "ScriptedPrompter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QTableWidget* List(QDialog* dialog) {
    return Child<QTableWidget>(dialog, "1008");
}
QDialog* Companion(QDialog* dialog) {
    return dialog->findChild<QDialog*>("19001");
}

// Applies an IP address in the open companion.
void Apply(QDialog* dialog, const char* ip) {
    QDialog* companion = Companion(dialog);
    ASSERT_NE(companion, nullptr);
    Child<QLineEdit>(companion, "1002")->setText(ip);
    Click(companion, "12000");
}

class LarchDialogTest : public PluginFixture<LarchDialogTest> {
public:
    static constexpr const char* kPluginName = "Larch";

protected:
    void SetUp() override {
        PluginFixture::SetUp();
        m_setPip = s_plugin->Bind<FN_SetPipPanel>("SetPipPanel");
        m_setPip(0);
    }
    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive) {
        DriveModal([&] { EXPECT_TRUE(m_launch(path.c_str())); }, drive);
    }
    // Starts from a known global set: the one of this file.
    void Start(const std::string& path, const Bytes& bytes) {
        ASSERT_TRUE(WriteFileAtomic(path, bytes));
        s_plugin->Bind<FN_GetNoOfPlcsMapped>("GetNoOfPlcsMapped")(path.c_str());
    }

    PFN_SetPipPanel m_setPip = nullptr;
};

TEST_F(LarchDialogTest, CompanionAddsPlcsAndOkWritesTheFile) {
    const std::string start = PrivateTempFolder() + "start.atr";
    Start(start, LarchFile({}));
    const std::string path = PrivateTempFolder() + "new.atr";
    ::unlink(path.c_str());
    Launch(path, [&](QDialog* dialog) {
        // A missing file is not written before OK.
        EXPECT_TRUE(ReadBytes(path).empty());
        EXPECT_EQ(dialog->windowTitle(), "Ethernet Drivers Directlogic ECOM ");
        EXPECT_EQ(Child<QLabel>(dialog, "1000")->text(), "C");
        EXPECT_EQ(Child<QLabel>(dialog, "19000")->text(), "64");
        EXPECT_EQ(Child<QLineEdit>(dialog, "1003")->text(), "30");

        ScriptedPrompter prompter;
        Click(dialog, "1");
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Atleast one PLC should be defined"});
        prompter.Clear();

        Click(dialog, "1009");
        QDialog* companion = Companion(dialog);
        ASSERT_NE(companion, nullptr);
        EXPECT_EQ(companion->windowTitle(), "Add PLC Details");
        EXPECT_EQ(Child<QPushButton>(companion, "12000")->text(), "&Add PLC Details");
        EXPECT_EQ(Child<QComboBox>(companion, "1005")->currentText(), "1");
        EXPECT_EQ(Child<QLineEdit>(companion, "1016")->text(), "28784");
        Apply(dialog, "0.0.0.0");
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Please enter a valid IP address."});
        Apply(dialog, "192.168.1.5");
        // Ready for the next PLC with the next free id.
        EXPECT_EQ(Child<QComboBox>(companion, "1005")->currentText(), "2");
        EXPECT_EQ(Child<QComboBox>(companion, "1005")->findText("1"), -1);
        prompter.Clear();
        Apply(dialog, "192.168.1.5");
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"IP Address already present"});
        Apply(dialog, "192.168.1.6");
        EXPECT_EQ(ListColumn(List(dialog), 0), (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(Child<QLabel>(dialog, "1007")->text(), "2");

        // A click on a row while the companion is open edits that row; its own address is
        // accepted again, another PLC's is not.
        List(dialog)->selectRow(1);
        emit List(dialog)->cellClicked(1, 0);
        EXPECT_EQ(companion->windowTitle(), "Edit PLC Details");
        EXPECT_EQ(Child<QPushButton>(companion, "12000")->text(), "&Apply Changes");
        EXPECT_EQ(Child<QComboBox>(companion, "1005")->currentText(), "2");
        prompter.Clear();
        Apply(dialog, "192.168.1.5");
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"IP Address already present"});
        Child<QComboBox>(companion, "1005")->setCurrentText("64");
        Apply(dialog, "192.168.1.6");
        EXPECT_EQ(ListColumn(List(dialog), 0), (std::vector<std::string>{"1", "64"}));
        Click(companion, "2");

        prompter.Clear();
        Child<QLineEdit>(dialog, "1003")->setText("0");
        Click(dialog, "1");
        Child<QLineEdit>(dialog, "1003")->setText("40");
        Child<QLineEdit>(dialog, "1005")->setText("256");
        Click(dialog, "1");
        EXPECT_EQ(prompter.Texts(),
                  (std::vector<std::string>{"Please enter an integer between 1 and 255.",
                                            "Please enter an integer between 0 and 255."}));
        EXPECT_TRUE(dialog->isVisible());
        Child<QLineEdit>(dialog, "1005")->setText("5");
        Click(dialog, "1");
    });
    EXPECT_EQ(ReadBytes(path), LarchFile({{1, {192, 168, 1, 5}}, {64, {192, 168, 1, 6}}}, 40, 5));
}

// The add that fills the list says so and closes the companion: the next entry cannot
// overwrite PLC 1.
TEST_F(LarchDialogTest, AddThatFillsTheListClosesTheCompanion) {
    const std::string path = PrivateTempFolder() + "three.atr";
    Start(path, LarchFile({{1, {10, 0, 0, 1}}, {2, {10, 0, 0, 2}}, {3, {10, 0, 0, 3}}}));
    m_setPip(2);
    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        Click(dialog, "1009");
        Apply(dialog, "10.0.0.9");
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::string>{
                      "PLC added. The PLC list is now full: it holds the maximum of 4 PLCs."});
        QDialog* companion = Companion(dialog);
        EXPECT_TRUE(companion == nullptr || !companion->isVisible());
        EXPECT_EQ(List(dialog)->rowCount(), 4);
        EXPECT_EQ(List(dialog)->item(0, 1)->text(), "10.0.0.1");
        EXPECT_TRUE(dialog->isEnabled());
        Click(dialog, "2");
    });
}

TEST_F(LarchDialogTest, LimitDeleteAndCancel) {
    const std::string path = PrivateTempFolder() + "four.atr";
    const Bytes four =
        LarchFile({{1, {10, 0, 0, 1}}, {2, {10, 0, 0, 2}}, {3, {10, 0, 0, 3}}, {4, {10, 0, 0, 4}}});
    Start(path, four);
    m_setPip(2);
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QLabel>(dialog, "19000")->text(), "4");
        ScriptedPrompter prompter;
        Click(dialog, "1009");
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Maximum PLCs reached"});
        QDialog* companion = Companion(dialog);
        ASSERT_NE(companion, nullptr);
        EXPECT_EQ(companion->windowTitle(), "Edit PLC Details");
        EXPECT_EQ(Child<QComboBox>(companion, "1005")->currentText(), "1");

        List(dialog)->clearSelection();
        List(dialog)->selectRow(1);
        emit List(dialog)->cellClicked(1, 0);
        EXPECT_TRUE(Child<QPushButton>(dialog, "1010")->isEnabled());
        prompter.Clear();
        prompter.Answer(IDNO);
        Click(dialog, "1010");
        EXPECT_EQ(List(dialog)->rowCount(), 4);
        prompter.Answer(IDYES);
        Click(dialog, "1010");
        EXPECT_EQ(prompter.Last().text, "Do You Want to Delete?");
        EXPECT_EQ(ListColumn(List(dialog), 0), (std::vector<std::string>{"1", "3", "4"}));
        EXPECT_EQ(Child<QLabel>(dialog, "1007")->text(), "3");
        EXPECT_FALSE(Child<QPushButton>(dialog, "1010")->isEnabled());
        Click(dialog, "2");
    });
    m_setPip(0);
    EXPECT_EQ(ReadBytes(path), four);
    // Cancel put the deleted PLC back: 2-X0 is found again.
    ScriptedPrompter prompter;
    EXPECT_TRUE(ValidateAsHost(m_validate, "2-X0", DISCRETE, path.c_str(), 5).ok);
}

TEST_F(LarchDialogTest, ForeignFileIsReplacedByTheDefaults) {
    const std::string path = PrivateTempFolder() + "foreign.atr";
    ASSERT_TRUE(WriteFileAtomic(path, std::string("\x05\x05\x00", 3)));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(ReadBytes(path), LarchFile({}));
        EXPECT_EQ(List(dialog)->rowCount(), 0);
        Click(dialog, "2");
    });
}

} // namespace

// The calls the program makes of the loaded plug-in in one session (see PluginSession.h).
TEST_F(LarchDialogTest, OneSessionAsTheProgramMakesIt) {
    PluginSessionFamily f;
    f.plugin = s_plugin;
    f.plc1Address = "1-X20";
    f.plc2Address = "2-X20";
    f.dataType = DISCRETE;
    f.addressSize = 5;
    f.onePlcFile = LarchFile({{1, {10, 0, 0, 1}}});
    f.addSecondPlc = [](QDialog* dialog) {
        Click(dialog, "1009");
        Apply(dialog, "10.0.0.2");
    };
    RunPluginSession(f);
}
