#include "DialogKit.h"
#include "ScriptedPrompter.h"
#include "TabChain.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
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
