#include "BirchFiles.h"
#include "PlcListDialogs.h"
#include "PluginSession.h"
#include "ScriptedPrompter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

class BirchDialogTest : public PluginFixture<BirchDialogTest> {
public:
    static constexpr const char* kPluginName = "Birch";

protected:
    void TearDown() override { s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(0); }
    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive) {
        LaunchAndDrive(m_launch, path, drive);
    }
    Bytes CurrentSet() { return WrittenSet(*s_plugin); }
};

TEST_F(BirchDialogTest, OkOnAMissingFileWritesTheSet) {
    // The set loaded last is shown; the missing file is written at OK.
    WriteTemp("bd-first.atr", BirchFile({{1, 1}}));
    s_plugin->Bind<FN_GetNoOfPlcsMapped>("GetNoOfPlcsMapped")(
        (PrivateTempFolder() + "bd-first.atr").c_str());
    const std::string path = PrivateTempFolder() + "bd-new.atr";
    std::remove(path.c_str());
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Ethernet Drivers Ethernet/IP  Attributes");
        EXPECT_EQ(Child<QLabel>(dialog, "4001")->text(), "H");
        EXPECT_EQ(Child<QLabel>(dialog, "19000")->text(), "64");
        EXPECT_EQ(Child<QLabel>(dialog, "1698")->text(), "1");
        EXPECT_EQ(Child<QLineEdit>(dialog, "4016")->text(), "30");

        AddPlcThroughDetails(dialog, "10.0.0.2", "SLC5/O5 (DF1 over Ethernet)", "3", "45");
        QDialog* details = PlcDetailsDialog(dialog);
        EXPECT_EQ(details->windowTitle(), "Add PLC Details");
        EXPECT_EQ(Child<QComboBox>(details, "1005")->currentText(), "3");
        // A Micro800 PLC has no slot: it is stored as 0 whatever the edit says.
        Child<QComboBox>(details, "1001")->setCurrentText("Micro800 Ethernet/IP");
        EXPECT_FALSE(Child<QLineEdit>(details, "1003")->isEnabled());
        AddPlcThroughDetails(dialog, "10.0.0.3", "Micro800 Ethernet/IP", "7");
        auto* list = Child<QTableWidget>(dialog, "1000");
        EXPECT_EQ(list->item(2, 1)->text(), "Micro800 Ethernet/IP");
        EXPECT_EQ(list->item(2, 3)->text(), "0");
        Click(details, "2");

        Child<QLineEdit>(dialog, "4016")->setText("50");
        Child<QLineEdit>(dialog, "4017")->setText("9");
        Click(dialog, "10");
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(
        ReadBytes(path),
        BirchFile({{1, 1}, {2, 2, {10, 0, 0, 2}, 3, 45}, {3, 4, {10, 0, 0, 3}, 0, 30}}, {}, 50, 9));
}

TEST_F(BirchDialogTest, BadValuesKeepTheDialogsOpen) {
    const Bytes file = BirchFile({{1, 1}});
    const std::string path = WriteTemp("bd-bad.atr", file);
    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        Child<QLineEdit>(dialog, "4016")->setText("0");
        Click(dialog, "10");
        EXPECT_TRUE(dialog->isVisible());
        Child<QLineEdit>(dialog, "4016")->setText("30");
        Child<QLineEdit>(dialog, "4017")->setText("256");
        Click(dialog, "10");
        EXPECT_TRUE(dialog->isVisible());

        AddPlcThroughDetails(dialog, "0.0.0.0", "ControlLogix Ethernet/IP");
        AddPlcThroughDetails(dialog, "10.0.0.9", "ControlLogix Ethernet/IP", "256");
        // The file keeps a PLC's time-out in one byte: 300 would come back as 44.
        AddPlcThroughDetails(dialog, "10.0.0.9", "ControlLogix Ethernet/IP", "1", "300");
        EXPECT_EQ(prompter.Texts(),
                  (Texts{"Please enter an integer between 1 and 255.",
                         "Please enter an integer between 0 and 255.",
                         "Please enter a valid IP address.", "Please enter a valid Slot Location.",
                         "Please enter an integer between 0 and 255."}));
        EXPECT_EQ(Child<QTableWidget>(dialog, "1000")->rowCount(), 1);
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), file);
}

TEST_F(BirchDialogTest, CancelPutsTheSetBackAndDeleteRenumbersTheMaps) {
    BirchMaps maps;
    maps.plc5 = {Df1Entry(1, 7, 7, 0, 255), Df1Entry(2, 7, 7, 1, 255), Df1Entry(3, 7, 7, 2, 255)};
    const std::vector<BirchPlc> plcs = {{1, 3}, {2, 3}, {3, 3}};
    const Bytes file = BirchFile(plcs, maps);
    const std::string path = WriteTemp("bd-cancel.atr", file);
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QLabel>(dialog, "1698")->text(), "3");
        AddPlcThroughDetails(dialog, "10.0.0.4", "PLC5 (DF1 over Ethernet)");
        Click(PlcDetailsDialog(dialog), "2");
        ScriptedPrompter prompter;
        prompter.Answer(IDYES);
        auto* list = Child<QTableWidget>(dialog, "1000");
        list->selectRow(0);
        list->selectRow(1);
        list->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 3), true);
        Click(dialog, "7");
        EXPECT_EQ(prompter.Count(), 1u);
        EXPECT_EQ(Child<QLabel>(dialog, "1698")->text(), "2");
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), file);
    EXPECT_EQ(CurrentSet(), file);

    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        prompter.Answer(IDYES);
        Child<QTableWidget>(dialog, "1000")->selectRow(1);
        Click(dialog, "7");
        Click(dialog, "10");
    });
    BirchMaps renumbered;
    renumbered.plc5 = {Df1Entry(1, 7, 7, 0, 255), Df1Entry(0, 7, 7, 1, 255),
                       Df1Entry(2, 7, 7, 2, 255)};
    EXPECT_EQ(ReadBytes(path), BirchFile({{1, 3}, {3, 3}}, renumbered));
}

// The add that fills the list says so and closes the PLC Details dialog instead of turning
// it to PLC 1, where the next entry would overwrite that PLC.
TEST_F(BirchDialogTest, AddThatFillsTheListClosesTheDetails) {
    const std::string path = WriteTemp("bd-three.atr", BirchFile({{1, 1}, {3, 1}, {4, 2}}));
    s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(1);
    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        AddPlcThroughDetails(dialog, "10.0.0.9", "PLC5 (DF1 over Ethernet)");
        EXPECT_EQ(prompter.Texts(),
                  Texts{"PLC added. The PLC list is now full: it holds the maximum of 4 PLCs."});
        QDialog* details = PlcDetailsDialog(dialog);
        EXPECT_TRUE(details == nullptr || !details->isVisible());
        auto* list = Child<QTableWidget>(dialog, "1000");
        EXPECT_EQ(list->rowCount(), 4);
        EXPECT_EQ(list->item(0, 0)->text(), "1");
        EXPECT_EQ(list->item(3, 2)->text(), "10.0.0.9");
        EXPECT_TRUE(dialog->isEnabled());
        Click(dialog, "2");
    });
}

TEST_F(BirchDialogTest, SmallPanelTakesFourPlcs) {
    const std::string path = WriteTemp("bd-four.atr", BirchFile({{1, 1}, {3, 1}, {4, 2}, {5, 3}}));
    s_plugin->Bind<FN_SetPipPanel>("SetPipPanel")(1);
    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        EXPECT_EQ(Child<QLabel>(dialog, "19000")->text(), "4");
        Click(dialog, "1673");
        EXPECT_EQ(prompter.Texts(), Texts{"Maximum PLCs reached"});
        QDialog* details = PlcDetailsDialog(dialog);
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->windowTitle(), "Edit PLC Details");
        auto* ids = Child<QComboBox>(details, "1005");
        EXPECT_EQ(ids->currentText(), "1");
        EXPECT_EQ(ids->itemText(1), "2");
        EXPECT_EQ(ids->findText("3"), -1);

        // The open dialog follows a click on another row.
        auto* list = Child<QTableWidget>(dialog, "1000");
        list->selectRow(1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1, 0)).center());
        EXPECT_EQ(ids->currentText(), "3");
        EXPECT_EQ(ids->findText("1"), -1);
        EXPECT_EQ(ids->itemText(0), "2");
        Click(dialog, "2");
    });
}

} // namespace

// The calls the program makes of the loaded plug-in in one session (see PluginSession.h).
TEST_F(BirchDialogTest, OneSessionAsTheProgramMakesIt) {
    PluginSessionFamily f;
    f.plugin = s_plugin;
    f.plc1Address = "1>N7";
    f.plc2Address = "2>N7";
    f.dataType = SIGNED_INT_16;
    f.addressSize = 5;
    f.onePlcFile = BirchFile({{1, 1}});
    f.addSecondPlc = [](QDialog* dialog) {
        AddPlcThroughDetails(dialog, "10.0.0.2", "ControlLogix Ethernet/IP");
    };
    f.okButton = "10";
    RunPluginSession(f);
}
