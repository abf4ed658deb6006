#include "EditorsFixture.h"

#include "TagDefaultDialogs.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

class TagDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetTagServiceGlobals(); }
    void TearDown() override { ResetTagServiceGlobals(); }
    ScriptedPrompter m_prompter;
};

TEST_F(TagDefaultsTest, DefaultDataTypeKeepsTheNumericDefaultForDiscrete) {
    g_DefaultTagDataType = SIGNED_INT_32;
    TagDefaultDatatypeDlg dialog;
    auto* combo = Child<QComboBox>(&dialog, "m_DataType");
    EXPECT_EQ(combo->currentText(), "SIGNED_INT_32");
    EXPECT_EQ(combo->findText("SIGNED_INT_8"), -1);
    EXPECT_EQ(combo->findText("NOTHING"), -1);
    EXPECT_NE(combo->findText("ASCII_STRING"), -1);

    combo->setCurrentIndex(combo->findText("DISCRETE"));
    dialog.accept();
    EXPECT_EQ(g_DefaultTagDataType, DISCRETE);
    EXPECT_EQ(g_DefaultNumericTagDataType, UNSIGNED_INT_16);

    TagDefaultDatatypeDlg second;
    auto* again = Child<QComboBox>(&second, "m_DataType");
    again->setCurrentIndex(again->findText("FLOATING_PT_32"));
    second.accept();
    EXPECT_EQ(g_DefaultTagDataType, FLOATING_PT_32);
    EXPECT_EQ(g_DefaultNumericTagDataType, FLOATING_PT_32);
}

TEST_F(TagDefaultsTest, DuplicateCountRange) {
    struct CountCase {
        const char* text;
        bool accepted;
        uint32_t copies;
    };
    const CountCase cases[] = {{"0", true, 0},   {"1000", true, 1000}, {"1001", false, 0},
                               {"-1", false, 0}, {"", false, 0},       {"12x", false, 0}};
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.text);
        m_prompter.Clear();
        DlgDuplicateTags dialog;
        Child<QLineEdit>(&dialog, "m_nCopies")->setText(c.text);
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.m_nCopies, c.copies);
        EXPECT_EQ(m_prompter.Count(), c.accepted ? 0u : 1u);
    }
}

} // namespace
