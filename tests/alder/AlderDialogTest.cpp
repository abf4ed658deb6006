#include "AlderFiles.h"
#include "PlcListDialogs.h"
#include "ScriptedPrompter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

class AlderDialogTest : public PluginFixture<AlderDialogTest> {
public:
    static constexpr const char* kPluginName = "Alder";

protected:
    void Launch(const std::string& path, const std::function<void(QDialog*)>& drive) {
        LaunchAndDrive(m_launch, path, drive);
    }
    Bytes CurrentSet() { return WrittenSet(*s_plugin); }
};

TEST_F(AlderDialogTest, OkWritesTheEditedSet) {
    const std::string path = WriteTemp("dlg-ok.atr", AlderFile({{1, 1, {10, 0, 0, 1}}}));
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Ethernet Attributes");
        EXPECT_EQ(Child<QLabel>(dialog, "4001")->text(), "G");
        EXPECT_EQ(Child<QLineEdit>(dialog, "4016")->text(), "30");
        EXPECT_EQ(Child<QLineEdit>(dialog, "1005")->text(), "255.255.255.0");
        EXPECT_EQ(Child<QLabel>(dialog, "1698")->text(), "1");

        AddPlcThroughDetails(dialog, "192.168.1.20", "ControlLogix Ethernet/IP", "2");
        QDialog* details = PlcDetailsDialog(dialog);
        // Ready for the next PLC: the lowest free id, the defaults.
        EXPECT_EQ(details->windowTitle(), "Add PLC Details");
        EXPECT_EQ(Child<QComboBox>(details, "1005")->currentText(), "3");
        EXPECT_EQ(Child<QComboBox>(details, "1005")->findText("2"), -1);
        EXPECT_EQ(Child<QLabel>(dialog, "1698")->text(), "2");
        auto* list = Child<QTableWidget>(dialog, "1000");
        EXPECT_EQ(list->item(1, 1)->text(), "ControlLogix Ethernet/IP");
        EXPECT_EQ(list->item(1, 2)->text(), "192.168.1.20");
        EXPECT_EQ(list->item(1, 3)->text(), "2");
        Click(details, "2");

        Child<QLineEdit>(dialog, "4016")->setText("50");
        Child<QLineEdit>(dialog, "4017")->setText("7");
        Child<QLineEdit>(dialog, "1004")->setText("192.168.1.1");
        Child<QLineEdit>(dialog, "1006")->setText("192.168.1.254");
        // Low word first for PLC-5 and SLC, low byte and high word first for Modbus.
        QTimer::singleShot(0, [] {
            auto* order = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(order, nullptr);
            Child<QRadioButton>(order, "1011")->setChecked(true);
            Child<QRadioButton>(order, "1017")->setChecked(true);
            Child<QRadioButton>(order, "1014")->setChecked(true);
            Click(order, "1");
        });
        Click(dialog, "1009");
        Click(dialog, "1");
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(ReadBytes(path),
              AlderFile({{1, 1, {10, 0, 0, 1}}, {2, 2, {192, 168, 1, 20}, 2}}, {}, 50, 7, 0x12,
                        {192, 168, 1, 1, 255, 255, 255, 0, 192, 168, 1, 254}));
}

TEST_F(AlderDialogTest, BadValuesKeepTheDialogOpen) {
    const Bytes file = AlderFile({{1, 1}});
    const std::string path = WriteTemp("dlg-bad.atr", file);
    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        Child<QLineEdit>(dialog, "4016")->setText("0");
        Click(dialog, "1");
        EXPECT_TRUE(dialog->isVisible());
        Child<QLineEdit>(dialog, "4016")->setText("30");
        Child<QLineEdit>(dialog, "4017")->setText("256");
        Click(dialog, "1");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(prompter.Texts(), (Texts{"Please enter an integer between 1 and 255.",
                                           "Please enter an integer between 0 and 255."}));
        // Each gateway address must be four numbers 0-255; the message names the field.
        Child<QLineEdit>(dialog, "4017")->setText("7");
        prompter.Clear();
        const struct {
            const char* name;
            const char* text;
            const char* field;
        } addresses[] = {{"1004", "192.168.1", "IP Address"},
                         {"1005", "255..255.0", "Subnet Mask"},
                         {"1006", "", "Gateway Address"}};
        for (const auto& a : addresses) {
            const QString kept = Child<QLineEdit>(dialog, a.name)->text();
            Child<QLineEdit>(dialog, a.name)->setText(a.text);
            Click(dialog, "1");
            EXPECT_TRUE(dialog->isVisible()) << a.field;
            EXPECT_EQ(dialog->focusWidget(), Child<QLineEdit>(dialog, a.name));
            Child<QLineEdit>(dialog, a.name)->setText(kept);
        }
        EXPECT_EQ(prompter.Texts(),
                  (Texts{"IP Address: please enter four numbers from 0 to 255, separated by dots.",
                         "Subnet Mask: please enter four numbers from 0 to 255, separated by dots.",
                         "Gateway Address: please enter four numbers from 0 to 255, separated by "
                         "dots."}));

        // The PLC Details dialog refuses an empty address, a slot above 255 and a time out
        // that its word could not hold; the list stays as it was.
        prompter.Clear();
        AddPlcThroughDetails(dialog, "0.0.0.0", "GE SRTP");
        AddPlcThroughDetails(dialog, "10.0.0.9", "GE SRTP", "256");
        Child<QLineEdit>(PlcDetailsDialog(dialog), "1003")->setText("255");
        Child<QLineEdit>(PlcDetailsDialog(dialog), "1004")->setText("6554");
        Click(PlcDetailsDialog(dialog), "1682");
        EXPECT_EQ(prompter.Texts(),
                  (Texts{"Please enter a valid IP address.", "Please enter a valid Slot Location.",
                         "Please enter an integer between 0 and 6553."}));
        EXPECT_EQ(Child<QTableWidget>(dialog, "1000")->rowCount(), 1);
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), file);
    EXPECT_EQ(CurrentSet(), file);
}

TEST_F(AlderDialogTest, CancelPutsTheSetBack) {
    AlderMaps maps;
    maps.modbus = {Entry({1, 0xC000, 0, 1, 0, 1, 1, 0xFFFF}),
                   Entry({2, 0xC000, 33, 1, 0, 1, 1, 0xFFFF}),
                   Entry({3, 0xC000, 66, 1, 0, 1, 1, 0xFFFF})};
    const Bytes file = AlderFile({{1, 1}, {2, 1}, {3, 1}}, maps);
    const std::string path = WriteTemp("dlg-cancel.atr", file);
    Launch(path, [&](QDialog* dialog) {
        EXPECT_EQ(Child<QLabel>(dialog, "1698")->text(), "3");
        AddPlcThroughDetails(dialog, "10.0.0.4", "GE SRTP");
        Click(PlcDetailsDialog(dialog), "2");
        ScriptedPrompter prompter;
        prompter.Answer(IDYES);
        Child<QTableWidget>(dialog, "1000")->selectRow(1);
        Click(dialog, "7");
        EXPECT_EQ(Child<QLabel>(dialog, "1698")->text(), "3");
        Click(dialog, "2");
    });
    EXPECT_EQ(ReadBytes(path), file);
    EXPECT_EQ(CurrentSet(), file);
}

TEST_F(AlderDialogTest, DeletingAPlcRenumbersTheMaps) {
    AlderMaps maps;
    maps.modbus = {Entry({1, 0xC000, 0, 1, 0, 1, 1, 0xFFFF}),
                   Entry({2, 0xC000, 33, 1, 0, 1, 1, 0xFFFF}),
                   Entry({3, 0xC000, 66, 1, 0, 1, 1, 0xFFFF})};
    const std::string path = WriteTemp("dlg-delete.atr", AlderFile({{1, 1}, {2, 1}, {3, 1}}, maps));
    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        prompter.Answer(IDNO);
        auto* list = Child<QTableWidget>(dialog, "1000");
        list->selectRow(1);
        Click(dialog, "7");
        EXPECT_EQ(list->rowCount(), 3);
        prompter.Answer(IDYES);
        Click(dialog, "7");
        EXPECT_EQ(prompter.Texts(), (Texts{"Do You Want to Delete?", "Do You Want to Delete?"}));
        EXPECT_EQ(list->rowCount(), 2);
        EXPECT_EQ(Child<QLabel>(dialog, "1698")->text(), "2");
        Click(dialog, "1");
    });
    AlderMaps renumbered;
    renumbered.modbus = {Entry({1, 0xC000, 0, 1, 0, 1, 1, 0xFFFF}),
                         Entry({0, 0xC000, 33, 1, 0, 1, 1, 0xFFFF}),
                         Entry({2, 0xC000, 66, 1, 0, 1, 1, 0xFFFF})};
    EXPECT_EQ(ReadBytes(path), AlderFile({{1, 1}, {3, 1}}, renumbered));
}

TEST_F(AlderDialogTest, PlcDetailsOffersFreeIdsAndFollowsTheSelection) {
    const std::string path = WriteTemp("dlg-ids.atr", AlderFile({{1, 1}, {3, 3}}));
    Launch(path, [&](QDialog* dialog) {
        Click(dialog, "1673");
        QDialog* details = PlcDetailsDialog(dialog);
        ASSERT_NE(details, nullptr);
        auto* ids = Child<QComboBox>(details, "1005");
        EXPECT_EQ(ids->count(), 62);
        EXPECT_EQ(ids->itemText(0), "2");
        EXPECT_EQ(ids->itemText(1), "4");
        // Type changes switch the slot edit.
        auto* type = Child<QComboBox>(details, "1001");
        type->setCurrentText("ControlLogix Ethernet/IP");
        EXPECT_TRUE(Child<QLineEdit>(details, "1003")->isEnabled());
        type->setCurrentText("SLC5/05 (DF1 over Ethernet/IP)");
        EXPECT_FALSE(Child<QLineEdit>(details, "1003")->isEnabled());

        // A click on the second row moves the open dialog to that PLC.
        auto* list = Child<QTableWidget>(dialog, "1000");
        list->selectRow(1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1, 0)).center());
        EXPECT_EQ(details->windowTitle(), "Edit PLC Details");
        EXPECT_EQ(ids->currentText(), "3");
        EXPECT_EQ(ids->itemText(0), "2");
        EXPECT_EQ(type->currentText(), "PLC5E (DF1 over Ethernet/IP)");
        Click(dialog, "2");
    });
}

// The add of the 64th PLC says that the list is full and closes the PLC Details dialog,
// rather than turning it to PLC 1 where the next entry would overwrite that PLC.
TEST_F(AlderDialogTest, AddOfTheSixtyFourthPlcClosesTheDetails) {
    std::vector<AlderPlc> plcs;
    for (int id = 1; id <= 63; ++id)
        plcs.push_back({id, 1});
    const std::string path = WriteTemp("dlg-63.atr", AlderFile(plcs));
    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        AddPlcThroughDetails(dialog, "10.0.0.9", "Modbus TCP/IP");
        EXPECT_EQ(prompter.Texts(),
                  Texts{"PLC added. The PLC list is now full: it holds the maximum of 64 PLCs."});
        QDialog* details = PlcDetailsDialog(dialog);
        EXPECT_TRUE(details == nullptr || !details->isVisible());
        auto* list = Child<QTableWidget>(dialog, "1000");
        EXPECT_EQ(list->rowCount(), 64);
        EXPECT_EQ(list->item(63, 2)->text(), "10.0.0.9");
        EXPECT_TRUE(dialog->isEnabled());
        Click(dialog, "2");
    });
}

TEST_F(AlderDialogTest, SixtyFourPlcsAtMost) {
    std::vector<AlderPlc> plcs;
    for (int id = 1; id <= 64; ++id)
        plcs.push_back({id, 1});
    const std::string path = WriteTemp("dlg-64.atr", AlderFile(plcs));
    Launch(path, [&](QDialog* dialog) {
        ScriptedPrompter prompter;
        Click(dialog, "1673");
        EXPECT_EQ(prompter.Texts(), Texts{"Maximum PLCs reached"});
        QDialog* details = PlcDetailsDialog(dialog);
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->windowTitle(), "Edit PLC Details");
        EXPECT_EQ(Child<QComboBox>(details, "1005")->currentText(), "1");
        EXPECT_TRUE(dialog->isEnabled());
        Click(dialog, "2");
    });
}

struct ByteOrderCase {
    uint32_t flags;
    std::vector<const char*> checked;
    uint32_t written;
};

TEST_F(AlderDialogTest, ByteOrderDialogShowsAndRebuildsTheFlags) {
    const ByteOrderCase cases[] = {
        {0x00, {"1010", "1016", "1015", "1012"}, 0x00},
        {0x22, {"1011", "1016", "1015", "1013"}, 0x22},
        {0x04, {"1010", "1016", "1014", "1012"}, 0x04},
        {0x08, {"1010", "1017", "1015", "1012"}, 0x08},
        {0x10, {"1010", "1017", "1014", "1012"}, 0x10},
        // Both Modbus flags, which the dialog never writes, read as the first of them.
        {0x0C, {"1010", "1016", "1014", "1012"}, 0x04},
    };
    for (const ByteOrderCase& c : cases) {
        SCOPED_TRACE(c.flags);
        const std::string path =
            WriteTemp("dlg-order.atr", AlderFile({{1, 1}}, {}, 30, 0, c.flags));
        Launch(path, [&](QDialog* dialog) {
            QTimer::singleShot(0, [&] {
                auto* order = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(order, nullptr);
                EXPECT_EQ(order->windowTitle(), "Set Byte Order for PLCs");
                for (const char* name : c.checked)
                    EXPECT_TRUE(Child<QRadioButton>(order, name)->isChecked()) << name;
                Click(order, "1");
            });
            Click(dialog, "1009");
            Click(dialog, "1");
        });
        EXPECT_EQ(ReadBytes(path), AlderFile({{1, 1}}, {}, 30, 0, c.written));
    }
}

} // namespace
