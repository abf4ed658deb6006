#include "DialogKit.h"
#include "ScriptedPrompter.h"
#include "TabChain.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(DialogKit, ParsesOnlyWholeDottedAddresses)
{
    struct Case {
        const char* text;
        bool valid;
        uint8_t ip[4];
    } cases[] = {
        {"192.168.0.10", true, {192, 168, 0, 10}},
        {" 10.0.0.1 ", true, {10, 0, 0, 1}},
        {"255.255.255.255", true, {255, 255, 255, 255}},
        {"256.1.1.1", false, {0, 0, 0, 0}},
        {"1.2.3", false, {0, 0, 0, 0}},
        {"1.2.3.4.5", false, {0, 0, 0, 0}},
        {"1..3.4", false, {0, 0, 0, 0}},
        {"a.b.c.d", false, {0, 0, 0, 0}},
        {"1.2.3.", false, {0, 0, 0, 0}},
        {"+1.2.3.4", false, {0, 0, 0, 0}},
        {"1. 2.3.4", false, {0, 0, 0, 0}},
        {"0001.2.3.4", false, {0, 0, 0, 0}},
        {"", false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        uint8_t ip[4] = {9, 9, 9, 9};
        EXPECT_EQ(ParseIpAddress(c.text, ip), c.valid) << c.text;
        EXPECT_EQ(std::vector<uint8_t>(ip, ip + 4), std::vector<uint8_t>(c.ip, c.ip + 4))
            << c.text;
    }
    const uint8_t ip[4] = {1, 2, 3, 40};
    EXPECT_EQ(IpAddressText(ip), "1.2.3.40");
}

// What typing leaves in an address field: a part above 255, a fifth part or anything but
// digits and dots never gets in; an unfinished address may stay while the user edits.
TEST(DialogKit, AddressFieldTakesOnlyPartsUpTo255) {
    struct Case {
        const char* typed;
        const char* kept;
        bool whole;
    } cases[] = {
        {"192.168.0.10", "192.168.0.10", true},
        {"300.1.2.3", "30.1.2.3", true},
        {"256", "25", false},
        {"1.2.3.4.5", "1.2.3.45", true},
        {"10..2.3", "10..2.3", false},
        {"192.168.0.", "192.168.0.", false},
        {"1a2.b3", "12.3", false},
        {"1234", "123", false},
    };
    for (const Case& c : cases) {
        QWidget parent;
        QLineEdit* edit = IpAddressEdit(&parent, "ip");
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text(), c.kept) << c.typed;
        EXPECT_EQ(edit->hasAcceptableInput(), c.whole) << c.typed;
    }
}

// A field that does not hold an address is refused with its caption in the message, the
// focus on it and the bytes untouched.
TEST(DialogKit, ReadingAnAddressFieldNamesTheBadOne) {
    ScriptedPrompter prompter;
    QWidget parent;
    QLineEdit* edit = IpAddressEdit(&parent, "ip");
    uint8_t ip[4] = {9, 9, 9, 9};
    for (const char* bad : {"192.168.0", "10..2.3", "", "300.1.2.3"}) {
        edit->setText(bad);
        prompter.Clear();
        EXPECT_FALSE(ReadIpAddressField(edit, "Subnet Mask", ip)) << bad;
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::string>{
                      "Subnet Mask: please enter four numbers from 0 to 255, separated by dots."});
        EXPECT_EQ(prompter.Last().type & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
        EXPECT_EQ(edit->selectedText(), edit->text());
        EXPECT_EQ(std::vector<uint8_t>(ip, ip + 4), std::vector<uint8_t>(4, 9));
    }
    edit->setText("255.255.0.0");
    prompter.Clear();
    EXPECT_TRUE(ReadIpAddressField(edit, "Subnet Mask", ip));
    EXPECT_EQ(prompter.Count(), 0u);
    EXPECT_EQ(std::vector<uint8_t>(ip, ip + 4), (std::vector<uint8_t>{255, 255, 0, 0}));
}

TEST(DialogKit, LeadingNumberNeverWraps)
{
    EXPECT_EQ(LeadingNumber("42abc"), 42);
    EXPECT_EQ(LeadingNumber("x1"), 0);
    EXPECT_EQ(LeadingNumber("99999999999999999999"), 1000000000);
    EXPECT_EQ(LeadingInteger("-1"), -1);
    EXPECT_EQ(LeadingInteger("+12ab"), 12);
    EXPECT_EQ(LeadingInteger("-"), 0);
    EXPECT_EQ(LeadingInteger("-99999999999999999999"), -1000000000);
}

TEST(DialogKit, RangeCheckShowsTheMessageAndKeepsTheValue)
{
    ScriptedPrompter prompter;
    QLineEdit edit;
    int value = 7;
    for (const char* bad : {"0", "256", "", "12x"}) {
        edit.setText(bad);
        EXPECT_FALSE(ReadIntInRange(&edit, 1, 255, value)) << bad;
        EXPECT_EQ(value, 7);
    }
    EXPECT_EQ(prompter.Last().text, "Please enter an integer between 1 and 255.");
    EXPECT_EQ(prompter.Count(), 4u);
    edit.setText(" 255 ");
    EXPECT_TRUE(ReadIntInRange(&edit, 1, 255, value));
    EXPECT_EQ(value, 255);
}

TEST(DialogKit, RadioGroupFollowsItsIndex)
{
    QWidget parent;
    QButtonGroup group;
    QRadioButton* a = GroupRadio(&parent, &group, 0, "A", "a");
    QRadioButton* b = GroupRadio(&parent, &group, 1, "B", "b");
    CheckGroupIndex(&group, 1);
    EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(group.checkedId(), 1);
    CheckGroupIndex(&group, 5);  // no button has it: none checked
    EXPECT_FALSE(a->isChecked() || b->isChecked());
}

TEST(DialogKit, ButtonRowAcceptsRejectsAndHelps)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    int helps = 0;
    const DIALOG_BUTTONS buttons = AddOkCancelHelp(&dialog, layout, [&helps] { ++helps; });
    ASSERT_TRUE(buttons.ok && buttons.cancel && buttons.help);
    EXPECT_EQ(buttons.help->objectName(), "57670");
    buttons.help->click();
    EXPECT_EQ(helps, 1);
    buttons.ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    buttons.cancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    QDialog plain;
    EXPECT_EQ(AddOkCancelHelp(&plain, new QVBoxLayout(&plain), {}).help, nullptr);
}

} // namespace

// A report list with rows gives Tab and Shift+Tab on to the buttons (it never moves from cell
// to cell), and a list in a group and a field beside its label are named for a screen reader.
TEST(DialogKit, AReportListLetsTabGoOnAndEveryFieldIsNamed) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* group = new QGroupBox("PLC Details", &dialog);
    auto* groupLayout = new QVBoxLayout(group);
    QTableWidget* list = ReportList(group, "list", {{"PLC Id", 60}, {"IP Address", 110}});
    groupLayout->addWidget(list);
    for (int row = 0; row < 3; ++row)
        SetListRow(list, row, {QString::number(row + 1), "10.0.0.1"});
    layout->addWidget(group);
    auto* grid = new QGridLayout;
    auto* timeout = NumberEdit(&dialog, "timeout");
    AddLabelledRow(grid, 0, "Time out (1 - 255)", WithUnit(&dialog, timeout, "(tenths)"));
    layout->addLayout(grid);
    auto* ok = DialogButton(&dialog, "OK", "ok");
    layout->addWidget(ok);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    list->setFocus();
    list->setCurrentCell(0, 0);
    tabchain::ExpectEveryButtonReached(&dialog, "a dialog with a report list");
    tabchain::ExpectEveryControlNamed(&dialog, "a dialog with a report list");
    EXPECT_EQ(tabchain::AccessibleName(list), "PLC Details");
    EXPECT_EQ(tabchain::AccessibleName(timeout), "Time out (1 - 255)");
}

// Tab comes to a choice of radios at its checked one, in a group and among a parent's
// auto-exclusive radios, also once the program has checked another one; a choice with no
// checked radio that can take the focus stays reachable at its first.
TEST(DialogKit, TabComesToEachChoiceAtItsCheckedRadio) {
    TabToCheckedButtons();
    struct Case {
        const char* name;
        int checked;      // the group's checked index (3: none)
        bool hideChecked; // the checked radio hidden after showing
        int reached;      // the group's radio Tab comes to
    };
    const Case cases[] = {
        {"the last checked", 2, false, 2},
        {"the first checked", 0, false, 0},
        {"none checked", 3, false, 0},
        {"the checked one hidden", 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* before = new QLineEdit(&dialog);
        layout->addWidget(before);
        auto* box = new QGroupBox("Order", &dialog);
        auto* boxLayout = new QVBoxLayout(box);
        auto* group = new QButtonGroup(box);
        QRadioButton* radios[3];
        for (int i = 0; i < 3; ++i) {
            radios[i] = GroupRadio(box, group, i, QString("R%1").arg(i), "r");
            boxLayout->addWidget(radios[i]);
        }
        layout->addWidget(box);
        // Radios of one parent, in no group.
        auto* pair = new QWidget(&dialog);
        auto* pairLayout = new QHBoxLayout(pair);
        auto* serial = new QRadioButton("Serial", pair);
        auto* ethernet = new QRadioButton("Ethernet", pair);
        pairLayout->addWidget(serial);
        pairLayout->addWidget(ethernet);
        layout->addWidget(pair);
        auto* after = DialogButton(&dialog, "OK", "ok");
        layout->addWidget(after);
        // Checked before the window shows, then changed by the program while it shows.
        CheckGroupIndex(group, c.checked == 0 ? 1 : 0);
        serial->setChecked(true);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        CheckGroupIndex(group, c.checked);
        ethernet->setChecked(true);
        if (c.hideChecked)
            radios[c.checked]->hide();

        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), radios[c.reached]) << "Tab";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (c.checked == 3 || c.hideChecked) // each radio of that choice takes Tab
            for (int i = c.reached + 1; i < 3; ++i)
                if (radios[i]->isVisible())
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), ethernet) << "Tab";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), after) << "Tab";
        if (c.checked == 3 || c.hideChecked)
            continue;
        QTest::keyClick(after, Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), ethernet) << "Shift+Tab";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), radios[c.reached]) << "Shift+Tab";
    }
}

// A label names its field for a screen reader without the mnemonic mark and the colon, and an
// editable combo's text, where the focus is, too.
TEST(DialogKit, ALabelNamesItsFieldAndAnEditableCombosText) {
    QDialog dialog;
    auto* grid = new QGridLayout(&dialog);
    auto* combo = new QComboBox(&dialog);
    combo->setEditable(true);
    auto* edit = new QLineEdit(&dialog);
    AddLabelledRow(grid, 0, "Project &Name :", combo);
    AddLabelledRow(grid, 1, "Low Limit", edit);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(tabchain::AccessibleName(combo->lineEdit()).toStdString(), "Project Name");
    EXPECT_EQ(tabchain::Spoken(tabchain::AccessibleName(combo)).toStdString(), "Project Name");
    EXPECT_EQ(tabchain::AccessibleName(edit).toStdString(), "Low Limit");
    tabchain::ExpectEveryControlNamed(&dialog, "a dialog of labelled fields");
}
