#include "EditorsFixture.h"
#include "MessageEditorSupport.h"

#include "EmbeddedItemDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class EmbedDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTagServiceGlobals();
        TagPtrList& tags = m_dialog.Tags().WorkingCopy();
        AddTagTo(tags, 1, "RUN", DISCRETE)->useCount = 1;
        AddTagTo(tags, 2, "LEVEL", UNSIGNED_INT_16);
        AddTagTo(tags, 3, "TOTAL", UNSIGNED_INT_32);
        AddTagTo(tags, 4, "NAME", ASCII_STRING);
    }
    void TearDown() override { ResetTagServiceGlobals(); }

    void ChooseKind(const char* name) {
        auto* kind = Child<QComboBox>(&m_dialog, "m_EmbeddedCommand");
        kind->setCurrentIndex(kind->findText(name));
        emit kind->activated(kind->currentIndex());
    }
    void ChooseTag(const char* name) {
        auto* combo = Child<QComboBox>(&m_dialog, "m_TagCombo");
        const int i = combo->findText(name);
        ASSERT_GE(i, 0) << name;
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    uint32_t Uses(uint32_t index) { return m_dialog.Tags().FindTagByIndex(index, true)->useCount; }

    ScriptedPrompter m_prompter;
    EmbeddedItemDialog m_dialog{ProjectTags()};
};

TEST(EmbedDialogRecords, NewItemRecordOfEachKind) {
    ResetTagServiceGlobals();
    const std::pair<int, std::string> cases[] = {
        {5, B({0x1B, 4, 5, 0, 0})},
        {6, B({0x1B, 8, 6, 0, 0, 0, 5, 0, 1})}, // UNSIGNED_INT_16: unsigned, 5 digits
        {7, B({0x1B, 4, 7, 0, 0})},
        {8, B({0x1B, 3, 8, 0})},
        {9, B({0x1B, 3, 9, 0})},
        {10, B({0x1B, 2, 10})},
        {11, B({0x1B, 2, 11})},
    };
    for (const auto& [kind, record] : cases)
        EXPECT_EQ(Ints(EmbeddedItemDialog::NewItemRecord(kind)), Ints(record)) << kind;
}

TEST_F(EmbedDialogTest, NewDiscreteItemWithItsTexts) {
    m_dialog.InitDialog();
    EXPECT_FALSE(Child<QPushButton>(&m_dialog, "IDC_DELETE")->isEnabled());
    EXPECT_EQ(Child<QComboBox>(&m_dialog, "m_EmbeddedCommand")->count(), 5) << "no Printer, Slave";
    ChooseKind("Discrete");
    ChooseTag("RUN");
    Child<QLineEdit>(&m_dialog, "m_OnText")->setText("A");
    m_dialog.accept();
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Ints(m_dialog.Record()), Ints(B({0x1B, 7, 5, 1, 0, 'A', 0, 0})));
    EXPECT_EQ(Uses(1), 2u);
}

TEST_F(EmbedDialogTest, SwitchingTheKindClearsTheTag) {
    m_dialog.InitDialog();
    ChooseTag("LEVEL");
    EXPECT_EQ(Uses(2), 1u);
    ChooseKind("String");
    EXPECT_EQ(Uses(2), 0u) << "the numeric tag's use goes with the kind";
    EXPECT_TRUE(Child<QComboBox>(&m_dialog, "m_TagCombo")->currentText().isEmpty());
    ChooseKind("Numeric");
    m_dialog.accept();
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{"Define a valid tag for  EMBED TAG"});
    EXPECT_NE(m_dialog.result(), QDialog::Accepted);
}

TEST_F(EmbedDialogTest, ATagOfTheWrongTypeIsRefusedAtOk) {
    m_dialog.SetRecord(B({0x1B, 4, 5, 2, 0})); // a discrete item on the numeric LEVEL
    m_dialog.InitDialog();
    EXPECT_EQ(Child<QPushButton>(&m_dialog, "1")->text(), "Apply");
    m_dialog.accept();
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"Error T02:  Tag category does not match."});
    EXPECT_NE(m_dialog.result(), QDialog::Accepted);
}

TEST_F(EmbedDialogTest, DigitsFollowTheTagAndAuto) {
    m_dialog.SetRecord(B({0x1B, 8, 6, 3, 0, 0, 10, 7, 2})); // TOTAL, 10 digits, 7 fractional
    m_dialog.InitDialog();
    EXPECT_EQ(Child<QLineEdit>(&m_dialog, "m_TotalDigits")->text(), "10");
    ChooseTag("LEVEL");
    EXPECT_EQ(Child<QLineEdit>(&m_dialog, "m_TotalDigits")->text(), "5");
    EXPECT_EQ(Child<QLineEdit>(&m_dialog, "m_FractionalDigits")->text(), "0");
    ASSERT_TRUE(m_dialog.BuildRecord(6));
    EXPECT_EQ(Ints(m_dialog.Record()), Ints(B({0x1B, 8, 6, 2, 0, 0, 5, 0, 2})));

    // A total above the type's largest count is refused and falls back.
    auto* total = Child<QLineEdit>(&m_dialog, "m_TotalDigits");
    total->setText("12");
    emit total->editingFinished();
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"Total Digits must be between 1 and 5."});
    EXPECT_EQ(total->text(), "5");

    Child<QCheckBox>(&m_dialog, "m_Auto")->click();
    EXPECT_FALSE(total->isEnabled());
    ASSERT_TRUE(m_dialog.BuildRecord(6));
    EXPECT_EQ(Ints(m_dialog.Record()), Ints(B({0x1B, 8, 6, 2, 0, 0, 0, 0, 2})));
    EXPECT_EQ(Child<QLabel>(&m_dialog, "m_Sample")->text().front(), '<');
}

TEST_F(EmbedDialogTest, APrinterItemKeepsItsString) {
    const std::string printer = B({0x1B, 6, 10, 'a', 'b', 'c', 0});
    m_dialog.SetRecord(printer);
    m_dialog.InitDialog();
    EXPECT_EQ(Child<QComboBox>(&m_dialog, "m_EmbeddedCommand")->currentIndex(), -1);
    m_dialog.accept();
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Ints(m_dialog.Record()), Ints(printer));

    EmbeddedItemDialog tooLong(ProjectTags());
    std::string record = B({0x1B, 44, 11}) + std::string(41, 's') + B({0});
    tooLong.SetRecord(record);
    tooLong.InitDialog();
    tooLong.accept();
    EXPECT_NE(tooLong.result(), QDialog::Accepted);
    ASSERT_EQ(m_prompter.Count(), 1u);
    EXPECT_EQ(
        m_prompter.Last().text,
        "Length of current message = 41.\nLength of printer/slave string should not exceed 40 "
        "characters including the embed commands.");
}

TEST_F(EmbedDialogTest, DeleteReturnsNoRecordAndReleasesTheTag) {
    m_dialog.SetRecord(B({0x1B, 4, 5, 1, 0}));
    m_dialog.InitDialog();
    Click(&m_dialog, "IDC_DELETE");
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_dialog.Record().empty());
    EXPECT_EQ(Uses(1), 0u);
}

TEST_F(EmbedDialogTest, CancelChecksNoTypedName) {
    m_dialog.InitDialog();
    m_dialog.show();
    QApplication::setActiveWindow(&m_dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
    auto* combo = Child<QComboBox>(&m_dialog, "m_TagCombo");
    combo->setFocus();
    QTest::keyClicks(combo, "NOSUCHTAG");
    QTest::mouseClick(Child<QPushButton>(&m_dialog, "2"), Qt::LeftButton);
    EXPECT_EQ(m_dialog.result(), QDialog::Rejected);
    EXPECT_EQ(m_prompter.Count(), 0u);
}

} // namespace
