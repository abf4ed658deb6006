// The expression editor's key filter: tags stay whole, only constants and operators are
// typed, always in black.
#include "ExpressionCheck.h"
#include "ExpressionRichEditCtrl.h"
#include "ExpressionTags.h"
#include "ScriptedPrompter.h"
#include "TagDatabase.h"
#include "Tag.h"
#include "TypeText.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

// "1+" "TANK" (red) "*2": the tag runs from position 2 to 6.
class EditorKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor.SetUp(nullptr);
        editor.InsertColoured("1+", COLOUR_PLAIN);
        editor.InsertColoured("TANK", COLOUR_TAG);
        editor.InsertColoured("*2", COLOUR_PLAIN);
    }
    void Caret(int position, int anchor = -1)
    {
        QTextCursor c = editor.textCursor();
        c.setPosition(anchor < 0 ? position : anchor);
        c.setPosition(position, QTextCursor::KeepAnchor);
        editor.setTextCursor(c);
    }
    // The text with every tag character in upper case brackets, e.g. "1+[TANK]*2".
    std::string Marked() const
    {
        const std::string text = editor.EditorText();
        const std::vector<COLOUR_CLASS> colours = editor.EditorColours();
        std::string out;
        bool inTag = false;
        for (size_t i = 0; i < text.size(); ++i) {
            const bool tag = colours.at(i) == COLOUR_TAG;
            if (tag != inTag)
                out += tag ? '[' : ']';
            if (colours.at(i) == COLOUR_KEYWORD)
                out += '{';
            out += text[i];
            inTag = tag;
        }
        if (inTag)
            out += ']';
        return out;
    }

    ExpressionRichEditCtrl editor;
};

struct KeyCase {
    const char* name;
    int position, anchor;           // the caret (and selection anchor, -1 for none)
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* typed;              // text typed instead of a key, or null
    const char* expected;
};

// Test names and failure messages show the case by its name.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyFilter : public EditorKeys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyFilter, EditsTheTextAsExpected)
{
    const KeyCase& c = GetParam();
    Caret(c.position, c.anchor);
    if (c.typed)
        TypeText(&editor, QString::fromUtf8(c.typed));
    else
        QTest::keyClick(&editor, c.key, c.modifiers);
    EXPECT_EQ(Marked(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Editor, KeyFilter,
    ::testing::Values(
        KeyCase{"DeleteBeforeTagTakesWholeTag", 2, -1, Qt::Key_Delete, {}, nullptr, "1+*2"},
        KeyCase{"DeleteInsideTagTakesWholeTag", 4, -1, Qt::Key_Delete, {}, nullptr, "1+*2"},
        KeyCase{"BackspaceAfterTagTakesWholeTag", 6, -1, Qt::Key_Backspace, {}, nullptr, "1+*2"},
        KeyCase{"BackspaceBeforeTagTakesOneChar", 2, -1, Qt::Key_Backspace, {}, nullptr,
                "1[TANK]*2"},
        KeyCase{"DeleteAfterTagTakesOneChar", 6, -1, Qt::Key_Delete, {}, nullptr, "1+[TANK]2"},
        KeyCase{"DigitOverHalfATagReplacesIt", 4, 0, Qt::Key_unknown, {}, "7", "7*2"},
        KeyCase{"DigitOverTagEndReplacesIt", 7, 4, Qt::Key_unknown, {}, "5", "1+52"},
        KeyCase{"TypedNextToTagIsBlack", 6, -1, Qt::Key_unknown, {}, "-3", "1+[TANK]-3*2"},
        KeyCase{"HexDigitsAndOperators", 8, -1, Qt::Key_unknown, {}, "$fF<<#7", "1+[TANK]*2$fF<<#7"},
        KeyCase{"CharacterCode136", 8, -1, Qt::Key_unknown, {}, "\xcb\x86", "1+[TANK]*2\x88"},
        KeyCase{"LettersAndQuestionMarkSwallowed", 8, -1, Qt::Key_unknown, {}, "?VGxyz",
                "1+[TANK]*2"},
        KeyCase{"ReturnTypesNothing", 8, -1, Qt::Key_Return, {}, nullptr, "1+[TANK]*2"},
        KeyCase{"CtrlEnterStartsANewLine", 2, -1, Qt::Key_Return, Qt::ControlModifier, nullptr,
                "1+\r\n[TANK]*2"},
        KeyCase{"CtrlZDoesNothing", 8, -1, Qt::Key_Z, Qt::ControlModifier, nullptr,
                "1+[TANK]*2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorKeys, NothingIsPasted)
{
    QApplication::clipboard()->setText("99");
    Caret(8);
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Marked(), "1+[TANK]*2");
}

TEST_F(EditorKeys, CutAndUndoLeaveNoHalfTagToRestore)
{
    // X passes (cut works); the undo that would follow is swallowed.
    Caret(2, 0);
    QTest::keyClick(&editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Marked(), "[TANK]*2");
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Marked(), "[TANK]*2");
}

// The coloured editor form read back gives the same tokens.
TEST(EditorText, ShownTokensReadBackTheSame)
{
    ScriptedPrompter prompter;
    ResetTagServiceGlobals();
    TagDatabase tags{ProjectTags()};
    auto tank = std::make_unique<Tag>();
    tank->index = 5;
    tank->name = "TANK";
    tank->kind = TAG_KIND_INTERNAL;
    tank->dataType = UNSIGNED_INT_16;
    tags.WorkingCopy().push_back(std::move(tank));

    TokenList tokens;
    std::string error;
    ASSERT_EQ(ParseExpressionText(tokens, "IF([[TANK]]>3)THEN(1)ELSE($1F)ENDIF", error),
              PARSE_TEXT_DONE);
    ExpressionRichEditCtrl editor;
    editor.SetUp(nullptr);
    editor.tagServices = &tags;
    editor.ShowTokens(tokens);

    std::string expected;
    TokensToExpressionText(tokens, expected);
    EXPECT_EQ(editor.EditorText(), expected);
    EXPECT_NE(expected.find("THEN\r\n"), std::string::npos);

    TokenList back;
    ASSERT_TRUE(editor.ParseEditorText(back));
    ASSERT_EQ(back.size(), tokens.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].code, tokens[i].code) << i;
        EXPECT_EQ(ConstantValue(back[i]), ConstantValue(tokens[i])) << i;
    }
    EXPECT_EQ(back[2].value, 5);  // the tag resolved in the working copy
    EXPECT_EQ(editor.CheckExpression(back), EXPR_CHECK_OK);
    EXPECT_EQ(prompter.Count(), 0u);
}

} // namespace
