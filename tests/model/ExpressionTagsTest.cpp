#include "ExpressionTags.h"
#include "ExpressionTestSupport.h"
#include "ModelStrings.h"
#include "ScriptedPrompter.h"
#include "TagDatabase.h"
#include "TagFixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace exprtest;

namespace {

class ExpressionTags : public TagTest {
protected:
    // An expression tag whose tokens are the export text, tags resolved by name among the
    // tags already in the list.
    static Tag* AddExpression(TagPtrList& list, uint32_t index, const std::string& name,
                                   const std::string& text) {
        Tag* tag = Add(list, index, name, TAG_KIND_EXPRESSION);
        tag->tokens = Parse(text);
        tag->ResolveExpressionNames(list, list);
        return tag;
    }
};

TEST_F(ExpressionTags, CompileExpressionFillsTheMarqueeWords) {
    Add(ProjectTags(), 7, "T");
    Tag* tag = AddExpression(ProjectTags(), 20, "E", "IF([[T]]>5)THEN 1 ELSE 2 ENDIF");
    tag->noDestination = 0;
    tag->destinationIndex = 9;
    ASSERT_TRUE(tag->CompileExpression());
    EXPECT_EQ(tag->compiledLength, 44);
    const uint16_t expected[] = {26, 9, 37, 12, 15, 18, 1,  26, 7,  27, 5,
                                 16, 2, 38, 27, 1,  39, 27, 2,  40, 25, 0};
    for (size_t i = 0; i < 22; ++i)
        EXPECT_EQ(tag->compiledCode[i], expected[i]) << i;

    // Without destination; a 32-bit constant is stored high word first.
    tag->noDestination = 1;
    tag->tokens = Parse("100000");
    ASSERT_TRUE(tag->CompileExpression());
    EXPECT_EQ(tag->compiledLength, 8);
    EXPECT_EQ(tag->compiledCode[0], 31);
    EXPECT_EQ(tag->compiledCode[1], 0x0001);
    EXPECT_EQ(tag->compiledCode[2], 0x86A0);
    EXPECT_EQ(tag->compiledCode[3], 0);

    // A token that cannot be encoded leaves the compiled form alone, and the report says why.
    tag->tokens.emplace_back(41);
    const ModelResult unknownToken = tag->CompileExpression();
    EXPECT_FALSE(unknownToken);
    ASSERT_EQ(unknownToken.Messages().size(), 1u);
    EXPECT_EQ(unknownToken.Messages()[0].stringId, unsigned(IDS_EXPR_UNKNOWN_TOKEN));
    EXPECT_EQ(tag->compiledLength, 8);
}

TEST_F(ExpressionTags, RefreshTakesNamesAndTypesFromTheDatabase) {
    Add(ProjectTags(), 3, "Level", TAG_KIND_INTERNAL, SIGNED_INT_32);
    Add(ProjectTags(), 4, "Out");
    Tag* tag = Add(ProjectTags(), 5, "E", TAG_KIND_EXPRESSION);
    TokenList tokens = Parse("[[old]]+[[gone]]*2");
    tokens[0].value = 3;
    tokens[2].value = 99; // no such tag: left alone
    tag->tokens = tokens;
    tag->destinationIndex = 4;
    tag->noDestination = 0;
    RefreshAllExpressionTags(ProjectTags());
    EXPECT_EQ(tag->tokens[0].name, "Level");
    EXPECT_EQ(tag->tokens[0].constType, SIGNED_INT_32);
    EXPECT_EQ(tag->tokens[2].name, "gone");
    EXPECT_EQ(tag->expressionText, "Level+gone*2");
    EXPECT_EQ(tag->destinationName, "Out");

    // A kept text is not rebuilt.
    tag->expressionText = "as typed";
    tag->RefreshExpression(ProjectTags());
    EXPECT_EQ(tag->expressionText, "as typed");
}

TEST_F(ExpressionTags, ResolveNamesPrefersListB) {
    TagPtrList listA;
    TagPtrList listB;
    Add(listA, 1, "Level");
    Add(listA, 2, "Out");
    Add(listB, 11, "LEVEL");
    Tag tag;
    tag.kind = TAG_KIND_EXPRESSION;
    tag.tokens = Parse("[[level]]+[[out]]");
    tag.destinationName = "Out";
    EXPECT_EQ(tag.ResolveExpressionNames(listA, listB), "");
    EXPECT_EQ(tag.tokens[0].value, 11);
    EXPECT_EQ(tag.tokens[2].value, 2);
    EXPECT_EQ(tag.destinationIndex, 2u);

    tag.tokens = Parse("[[level]]+[[nowhere]]");
    EXPECT_EQ(tag.ResolveExpressionNames(listA, listB), "nowhere");
    tag.tokens = Parse("[[level]]");
    tag.destinationName = "Elsewhere";
    EXPECT_EQ(tag.ResolveExpressionNames(listA, listB), "Elsewhere");
    EXPECT_EQ(tag.destinationIndex, 2u);

    Tag plc;
    plc.tokens = Parse("[[nowhere]]");
    EXPECT_EQ(plc.ResolveExpressionNames(listA, listB), "");
}

TEST_F(ExpressionTags, RenameRebuildsTheTextOfChangedTags) {
    TagPtrList list;
    Add(list, 1, "Level");
    AddExpression(list, 2, "E1", "[[Level]]+[[level]]");
    AddExpression(list, 3, "E2", "5");
    AddExpression(list, 4, "E3", "[[LEVEL]]*2");
    int rows[4] = {};
    int count = 0;
    RenameTagInExpressions(rows, &count, list, "level", "Tank");
    ASSERT_EQ(count, 2);
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(rows[1], 3);
    EXPECT_EQ(list[1]->expressionText, "Tank+Tank");
    EXPECT_EQ(list[3]->expressionText, "Tank*2");
    EXPECT_EQ(list[2]->expressionText, "");
    count = 0;
    RenameTagInExpressions(nullptr, &count, list, "Tank", "Level");
    EXPECT_EQ(count, 2);
}

TEST_F(ExpressionTags, UsesAreCountedPerToken) {
    Add(ProjectTags(), 3, "A");
    Add(ProjectTags(), 4, "B");
    TokenList tokens = Parse("[[A]]+[[A]]*[[B]]+[[C]]");
    tokens[0].value = 3;
    tokens[2].value = 3;
    tokens[4].value = 4;
    tokens[6].value = 8; // missing
    TagDatabase tags{ProjectTags()};
    AdjustTagUseCounts(tags, true, false, tokens);
    EXPECT_EQ(ProjectTags()[0]->useCount, 2u);
    EXPECT_EQ(ProjectTags()[1]->useCount, 1u);
    AdjustTagUseCounts(tags, false, false, tokens);
    AdjustTagUseCounts(tags, false, false, tokens);
    EXPECT_EQ(ProjectTags()[0]->useCount, 0u); // never below 0

    ScriptedPrompter prompter;
    ShowModelMessages(AddUsesForReferencedTags(tokens, tags, false));
    EXPECT_EQ(ProjectTags()[0]->useCount, 2u);
    ASSERT_EQ(ProjectTags().size(), 3u); // the missing tag 8 is created
    EXPECT_EQ(ProjectTags()[2]->index, 8u);
    EXPECT_EQ(ProjectTags()[2]->name, "UNKNOWN TAG 8");
    EXPECT_EQ(prompter.Count(), 1u);
}

TEST_F(ExpressionTags, RecursionWalkEndsOnLoops) {
    TagPtrList list;
    Add(list, 1, "X");
    AddExpression(list, 2, "A", "[[X]]+1");
    AddExpression(list, 3, "B", "[[A]]*2");
    list[1]->tokens = Parse("[[B]]+1"); // A names B, B names A
    list[1]->ResolveExpressionNames(list, list);
    AddExpression(list, 4, "C", "[[D]]");
    AddExpression(list, 5, "D", "[[C]]");
    list[3]->ResolveExpressionNames(list, list); // C names D, D names C

    EXPECT_TRUE(IsTagReferenced(2, list[2]->tokens, list));  // B names A
    EXPECT_TRUE(IsTagReferenced(3, list[1]->tokens, list));  // A names B
    EXPECT_FALSE(IsTagReferenced(1, list[1]->tokens, list)); // A, B, A: the loop ends
    EXPECT_FALSE(IsTagReferenced(1, list[3]->tokens, list)); // C, D, C: the loop ends
    EXPECT_TRUE(IsTagReferenced(4, list[4]->tokens, list));  // D names C
    EXPECT_FALSE(IsTagReferenced(9, {}, list));
}

constexpr COLOUR_CLASS P = COLOUR_PLAIN;
constexpr COLOUR_CLASS R = COLOUR_TAG;

class ExpressionDialogOk : public ExpressionTags {
protected:
    void SetUp() override {
        ExpressionTags::SetUp();
        Add(ProjectTags(), 1, "Level");
        Add(ProjectTags(), 2, "Out");
        AddExpression(ProjectTags(), 3, "A", "[[Level]]");
        AddExpression(ProjectTags(), 4, "B", "[[A]]+1");
        ProjectTags()[2]->tokens = Parse("[[B]]*2"); // A names B, B names A
        ProjectTags()[2]->ResolveExpressionNames(ProjectTags(), ProjectTags());
        AddExpression(ProjectTags(), 5, "C", "[[D]]");
        AddExpression(ProjectTags(), 6, "D", "[[C]]");
        ProjectTags()[4]->ResolveExpressionNames(ProjectTags(), ProjectTags());
        m_tags.LoadWorkingCopy();
    }

    bool Ok(const std::vector<Segment>& editor, const std::string& comboText = {}) {
        EditorInput text = Editor(editor);
        m_in.editorText = text.text;
        m_in.colours = text.colours;
        m_out = ExpressionDialogOutput{};
        return ReportModelResult(AcceptExpressionDialog(m_tags, comboText, m_in, m_out, &m_focus))
            .Ok();
    }

    TagDatabase m_tags{ProjectTags()};
    ExpressionDialogInput m_in;
    ExpressionDialogOutput m_out;
    EXPR_DIALOG_FOCUS m_focus = EXPR_FOCUS_NONE;
};

std::vector<Segment> Operands(int count, const std::string& prefix = "") {
    std::vector<Segment> s{{prefix, P}};
    for (int i = 0; i < count; ++i) {
        if (i)
            s.push_back({"+", P});
        s.push_back({"Level", R});
    }
    return s;
}

TEST_F(ExpressionDialogOk, RefusesInTheOrderOfItsChecks) {
    struct Case {
        const char* name;
        std::vector<Segment> editor;
        bool noDestination;
        bool optional;
        const char* combo;
        const char* message;
        EXPR_DIALOG_FOCUS focus;
    } cases[] = {
        {"empty",
         {{" \r\n", P}},
         true,
         false,
         "",
         "Expression cannot be empty.",
         EXPR_FOCUS_EDITOR},
        {"unknown_tag",
         {{"Nowhere", R}},
         true,
         false,
         "",
         "Error E09: Illegal token: tag name \" Nowhere \" not found",
         EXPR_FOCUS_EDITOR},
        {"operands", Operands(41), true, false, "", "Maximum operand cannot be more than 40.",
         EXPR_FOCUS_NONE},
        {"operators",
         {{std::string(21, '('), P}, {"Level", R}, {std::string(21, ')'), P}},
         true,
         false,
         "",
         "Maximum operators cannot be more than 40.",
         EXPR_FOCUS_NONE},
        {"operators_one_past_the_limit",
         {{std::string(20, '('), P}, {"Level", R}, {std::string(20, ')') + "+1", P}},
         true,
         false,
         "",
         "Maximum operators cannot be more than 40.",
         EXPR_FOCUS_NONE},
        {"syntax",
         {{"(", P}, {"Level", R}},
         true,
         false,
         "",
         "Unbalanced parentheses.",
         EXPR_FOCUS_EDITOR},
        {"no_write_tag",
         {{"Level", R}},
         false,
         false,
         "",
         "Please select write tag.",
         EXPR_FOCUS_COMBO},
        {"accumulator_needs_write_tag",
         {{"Level", R}, {"+?", P}},
         true,
         true,
         "",
         "Please select write tag as you have selected accumulator in expression",
         EXPR_FOCUS_COMBO},
        {"destination_in_expression",
         {{"Level", R}, {"+1", P}},
         false,
         false,
         "Level",
         "Expression is recursive; Please make sure that write tag does not appear in "
         "expression or expression does not include tag name for which it is being defined.",
         EXPR_FOCUS_EDITOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompter prompter;
        m_in.noDestination = c.noDestination;
        m_in.destinationOptional = c.optional;
        EXPECT_FALSE(Ok(c.editor, c.combo));
        ASSERT_EQ(prompter.Count(), 1u);
        EXPECT_EQ(prompter.Last().text, c.message);
        EXPECT_EQ(m_focus, c.focus);
    }
}

TEST_F(ExpressionDialogOk, RefusesAnExpressionThatFeedsItsOwnTag) {
    ScriptedPrompter prompter;
    m_in.ownerTagIndex = 3; // defining A again as B + 1; B names A
    EXPECT_FALSE(Ok({{"B", R}, {"+1", P}}));
    EXPECT_EQ(m_focus, EXPR_FOCUS_EDITOR);
    // With a destination, the tag being defined is tested as well.
    m_in.noDestination = false;
    EXPECT_FALSE(Ok({{"B", R}, {"+1", P}}, "Out"));
    EXPECT_EQ(prompter.Count(), 2u);

    // C and D name each other but not the tag being defined: the walk ends.
    m_in.noDestination = true;
    m_in.ownerTagIndex = 2;
    EXPECT_TRUE(Ok({{"C", R}, {"+1", P}}));
    EXPECT_EQ(prompter.Count(), 2u);
}

TEST_F(ExpressionDialogOk, AcceptsAndHandsBackItsFields) {
    ScriptedPrompter prompter;
    m_in.noDestination = false;
    EXPECT_TRUE(Ok({{"Level", R}, {" * 2 ", P}}, "Out"));
    EXPECT_EQ(m_out.expressionText, "Level * 2 ");
    EXPECT_EQ(Codes(m_out.tokens), (std::vector<int>{26, 8, 27}));
    EXPECT_EQ(m_out.tokens[0].value, 1);
    EXPECT_EQ(m_out.destinationIndex, 2u);
    EXPECT_EQ(m_out.destinationName, "Out");

    // Exactly 40 operands and 40 operators pass the counting (one-word operands, so that
    // the length rule passes too).
    m_in.noDestination = true;
    std::string accumulators = "-?";
    for (int i = 1; i < 40; ++i)
        accumulators += "+?";
    EXPECT_TRUE(Ok({{accumulators, P}}));
    // The operator limit itself, one short of the refusal above: 40 brackets around one tag.
    EXPECT_TRUE(Ok({{std::string(20, '('), P}, {"Level", R}, {std::string(20, ')'), P}}));

    // A text of characters that start no token: empty list, check result 1, accepted.
    EXPECT_TRUE(Ok({{"\x88", P}}));
    EXPECT_TRUE(m_out.tokens.empty());

    // Optional destination: with the accumulator, the combo's tag is taken.
    m_in.destinationOptional = true;
    EXPECT_TRUE(Ok({{"?+1", P}}, "Out"));
    EXPECT_EQ(m_out.destinationIndex, 2u);
    EXPECT_EQ(prompter.Count(), 0u);
}

} // namespace
