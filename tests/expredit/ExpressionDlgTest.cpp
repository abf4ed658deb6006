// The Define Display Expression dialog: its lists, the operator and tag insertions, Add New
// Tag, and OK with its refusals in order.
#include "ExpressionDlg.h"
#include "ExpressionRichEditCtrl.h"
#include "ExpressionText.h"
#include "../model/TagFixtures.h"
#include "TestSupport.h"
#include "TypeText.h"

#include <QComboBox>
#include <QListWidget>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

class ExpressionDialog : public TagTest {
protected:
    void SetUp() override
    {
        TagTest::SetUp();
        Add(1, "TANK", TAG_KIND_INTERNAL, UNSIGNED_INT_16, TAG_IO_READ_WRITE);
        Add(2, "LEVEL", TAG_KIND_INTERNAL, UNSIGNED_INT_16, TAG_IO_READ_ONLY);
        Add(3, "OUT", TAG_KIND_INTERNAL, UNSIGNED_INT_16, TAG_IO_WRITE_ONLY);
        Add(4, "NAME", TAG_KIND_INTERNAL, ASCII_STRING, TAG_IO_READ_WRITE);
        Add(5, "SELF", TAG_KIND_EXPRESSION, UNSIGNED_INT_16, TAG_IO_READ_WRITE);
        dlg.tagServices = &tags;
    }
    Tag* Add(uint32_t index, const std::string& name, uint32_t kind, uint8_t dataType,
                  uint8_t io)
    {
        return TagTest::Add(tags.WorkingCopy(), index, name, kind, dataType, io);
    }
    void Open()
    {
        dlg.show();
        editor = Child<ExpressionRichEditCtrl>(&dlg, "1976");
        tagList = Child<QListWidget>(&dlg, "1971");
        operators = Child<QListWidget>(&dlg, "1970");
        combo = Child<QComboBox>(&dlg, "2022");
    }
    static QStringList Items(QListWidget* list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    void DoubleClick(QListWidget* list, const QString& text)
    {
        QListWidgetItem* item = list->findItems(text, Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr) << text.toStdString();
        list->setCurrentItem(item);
        emit list->itemDoubleClicked(item);
    }
    void Type(const char* text) { TypeText(editor, QString::fromUtf8(text)); }

    TagDatabase tags{ProjectTags()};
    ExpressionDlg dlg;
    ExpressionRichEditCtrl* editor = nullptr;
    QListWidget* tagList = nullptr;
    QListWidget* operators = nullptr;
    QComboBox* combo = nullptr;
};

TEST_F(ExpressionDialog, ListsLeaveOutWhatCannotBeUsed)
{
    dlg.ownerTagIndex = 5;
    dlg.noDestination = 0;
    dlg.destinationIndex = 3;
    Open();
    // No string tag, no write-only tag, not the tag being defined; sorted.
    EXPECT_EQ(Items(tagList), (QStringList{"LEVEL", "TANK"}));
    // 25 operators: the accumulator is not offered.
    ASSERT_EQ(operators->count(), 25);
    EXPECT_EQ(operators->item(0)->text(), "IF-THEN-ELSE-ENDIF");
    EXPECT_EQ(operators->item(24)->text(), "|| [ Logical OR ]");
    // Destinations: read/write and write-only tags, the caller's destination selected, and
    // the controls stay hidden.
    QStringList destinations;
    for (int i = 0; i < combo->count(); ++i)
        destinations << combo->itemText(i);
    EXPECT_EQ(destinations, (QStringList{"NAME", "OUT", "SELF", "TANK"}));
    EXPECT_EQ(combo->currentText(), "OUT");
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_FALSE(combo->isVisible());
}

TEST_F(ExpressionDialog, IfThenElseFilledInReadsAsItsTokens)
{
    Open();
    DoubleClick(operators, "IF-THEN-ELSE-ENDIF");
    // Fill the three "()": the caret goes back into each pair.
    const std::string text = editor->EditorText();
    ASSERT_EQ(text, "IF()THEN()ELSE()ENDIF");
    QTextCursor c = editor->textCursor();
    c.setPosition(3);
    editor->setTextCursor(c);
    DoubleClick(tagList, "TANK");
    Type(">1");
    c = editor->textCursor();
    c.setPosition(int(std::string("IF(TANK>1)THEN(").size()));
    editor->setTextCursor(c);
    Type("2");
    c.setPosition(int(std::string("IF(TANK>1)THEN(2)ELSE(").size()));
    editor->setTextCursor(c);
    DoubleClick(operators, "~ [ Bitwise NOT ]");
    Type("1");
    EXPECT_EQ(editor->EditorText(), "IF(TANK>1)THEN(2)ELSE(~1)ENDIF");

    Click(&dlg, "1");
    EXPECT_EQ(prompter.Count(), 0u) << (prompter.Count() ? prompter.Last().text : "");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    std::vector<int> codes;
    for (const ExpressionToken& t : dlg.tokens)
        codes.push_back(t.code);
    EXPECT_EQ(codes, (std::vector<int>{TOK_IF, TOK_LPAREN, TOK_TAG, TOK_GT, TOK_DEC16,
                                       TOK_RPAREN, TOK_THEN, TOK_LPAREN, TOK_DEC16, TOK_RPAREN,
                                       TOK_ELSE, TOK_LPAREN, TOK_BITNOT, TOK_DEC16, TOK_RPAREN,
                                       TOK_ENDIF}));
    EXPECT_EQ(dlg.tokens[2].value, 1);
    EXPECT_EQ(dlg.expressionText, "IF(TANK>1)THEN(2)ELSE(~1)ENDIF");
}

struct OkCase {
    const char* name;
    const char* typed;       // typed after the tag inserted from the list (if any)
    const char* tag;         // tag double-clicked first, or null
    uint8_t noDestination;
    uint32_t destination;    // the caller's destination
    const char* message;     // expected refusal, or null for OK
};

// Test names and failure messages show the case by its name.
void PrintTo(const OkCase& c, std::ostream* os) { *os << c.name; }

class OkChecks : public ExpressionDialog, public ::testing::WithParamInterface<OkCase> {};

TEST_P(OkChecks, FirstFailingCheckSpeaks)
{
    const OkCase& c = GetParam();
    dlg.noDestination = c.noDestination;
    dlg.destinationIndex = c.destination;
    dlg.ownerTagIndex = 5;
    Open();
    if (c.tag)
        DoubleClick(tagList, c.tag);
    Type(c.typed);
    Click(&dlg, "1");
    if (c.message) {
        ASSERT_EQ(prompter.Count(), 1u);
        EXPECT_EQ(prompter.Last().text, c.message);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    } else {
        EXPECT_EQ(prompter.Count(), 0u) << (prompter.Count() ? prompter.Last().text : "");
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.destinationIndex, c.destination);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, OkChecks,
    ::testing::Values(
        OkCase{"BlankIsEmpty", "   ", nullptr, 1, 0, "Expression cannot be empty."},
        OkCase{"Parentheses", "(1+2", nullptr, 1, 0, "Unbalanced parentheses."},
        OkCase{"Syntax", "1+", nullptr, 1, 0, "Expression syntax is incorrect."},
        // The parentheses come first even when the syntax is wrong too.
        OkCase{"ParenthesesBeforeSyntax", "((1+", nullptr, 1, 0, "Unbalanced parentheses."},
        OkCase{"NoDestinationChosen", "1+2", nullptr, 0, 0, "Please select write tag."},
        OkCase{"DestinationInExpression", "+1", "TANK", 0, 1,
               "Expression is recursive; Please make sure that write tag does not appear in "
               "expression or expression does not include tag name for which it is being "
               "defined."},
        OkCase{"WithDestination", "+1", "TANK", 0, 3, nullptr},
        // A text of characters that start no token is accepted.
        OkCase{"OnlyCode136", "\xcb\x86", nullptr, 1, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExpressionDialog, TooManyOperandsIsRefusedBeforeTheSyntaxCheck)
{
    Open();
    std::string text;
    for (int i = 0; i < 41; ++i)
        text += "1 ";
    Type(text.c_str());
    Click(&dlg, "1");
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "Maximum operand cannot be more than 40.");
}

// A tag whose expression names an expression tag naming it back is recursive; the walk ends.
TEST_F(ExpressionDialog, RecursionThroughAnotherExpressionTag)
{
    Tag* other = Add(6, "OTHER", TAG_KIND_EXPRESSION, UNSIGNED_INT_16, TAG_IO_READ_WRITE);
    ExpressionToken ref(TOK_TAG);
    ref.value = 5;
    ref.name = "SELF";
    other->tokens.push_back(ref);
    tags.FindTagByIndex(5, true)->tokens.push_back(ExpressionToken(TOK_TAG));
    tags.FindTagByIndex(5, true)->tokens.back().value = 6;
    dlg.ownerTagIndex = 5;
    Open();
    DoubleClick(tagList, "OTHER");
    Type("+1");
    Click(&dlg, "1");
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_NE(prompter.Last().text.find("Expression is recursive"), std::string::npos);
    // OTHER and SELF name each other but not TANK: the walk ends without a finding.
    EXPECT_FALSE(dlg.IsTagReferenced(1, other->tokens));
    EXPECT_TRUE(dlg.IsTagReferenced(6, other->tokens));
}

TEST_F(ExpressionDialog, AddNewTagRefusedAtTheIndexLimit)
{
    Add(30000, "LAST", TAG_KIND_INTERNAL, UNSIGNED_INT_16, TAG_IO_READ_WRITE);
    bool ran = false;
    dlg.addNewTagDialog = [&](TagDatabase&) { return ran = true; };
    Open();
    Click(&dlg, "2042");
    EXPECT_FALSE(ran);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text,
              "Error T11: Tag index limit reached; unable to create a new tag.");
    EXPECT_EQ(prompter.Last().type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
}

TEST_F(ExpressionDialog, AddedTagJoinsTheListsAndTheDatabaseDialog)
{
    struct Rows : ITagRowSink {
        void InsertTagRow(const Tag& tag) override { names.push_back(tag.name); }
        std::vector<std::string> names;
    } rows;
    dlg.tagDatabaseDialog = &rows;
    dlg.noDestination = 0;
    dlg.addNewTagDialog = [this](TagDatabase& services) {
        EXPECT_EQ(&services, &tags);
        Add(7, "PUMP", TAG_KIND_INTERNAL, UNSIGNED_INT_16, TAG_IO_READ_WRITE);
        return true;
    };
    Open();
    Click(&dlg, "2042");
    EXPECT_TRUE(Items(tagList).contains("PUMP"));
    EXPECT_GE(combo->findText("PUMP"), 0);
    EXPECT_EQ(rows.names, (std::vector<std::string>{"PUMP"}));
}

} // namespace

namespace {

// The tag editors' expression editor: the tag's expression is shown, and OK hands the
// dialog's tokens, destination and text back to the tag; Cancel leaves the tag alone.
TEST_F(ExpressionDialog, TagEditorsEditTheTagThroughTheDialog)
{
    Tag tag;
    tag.index = 5;
    tag.name = "SELF";
    tag.kind = TAG_KIND_EXPRESSION;
    std::string error;
    ASSERT_EQ(ParseExpressionText(tag.tokens, "[[TANK]]+1", error), PARSE_TEXT_DONE);
    tag.tokens[0].value = 1;
    TokensToExpressionText(tag.tokens, tag.expressionText);

    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        std::string shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<ExpressionDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* edit = Child<ExpressionRichEditCtrl>(dialog, "1976");
            shown = edit->EditorText();
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, "*2");
            Click(dialog, ok ? "1" : "2");
        });
        EXPECT_EQ(EditTagExpression(nullptr, tags, tag), ok);
        EXPECT_EQ(shown, "TANK+1");
        EXPECT_EQ(tag.expressionText, ok ? "TANK+1*2" : "TANK+1");
        EXPECT_EQ(tag.tokens.size(), ok ? 5u : 3u);
    }
    EXPECT_EQ(prompter.Count(), 0u);
}

} // namespace
