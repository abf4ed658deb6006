#include "ExpressionCheck.h"
#include "ExpressionTestSupport.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "ScriptedPrompter.h"
#include "TagFixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace exprtest;

namespace {

// `count` tags joined by "+", with `prefix` in front and `suffix` behind.
std::string Chain(int count, const std::string& prefix = "", const std::string& suffix = "") {
    std::string text = prefix;
    for (int i = 0; i < count; ++i)
        text += (i ? "+" : "") + std::string("[[a]]");
    return text + suffix;
}

struct CheckCase {
    const char* name;
    const char* text;
    int result;
};

TEST(CheckExpression, ReturnsTheFirstFailure) {
    const CheckCase cases[] = {
        {"open_paren", "([[a]]+[[b]]", 2},
        {"close_paren", "[[a]]+[[b]])", 2},
        {"close_before_open", ")[[a]]+[[b]](", 2},
        {"prefix_after_infix", "[[a]]+-[[b]]", 4},
        {"nested_negation", "-(-[[a]])", 0},
        {"negation_in_parens", "[[a]]*(-[[b]])", 0},
        {"not_equal_typed_as_c", "[[a]]!=[[b]]", 4},
        {"empty_parens", "()", 4},
        {"parens_in_a_row", "([[a]])([[b]])", 4},
        {"two_operands", "[[a]] [[b]]", 4},
        {"trailing_operator", "5+", 4},
        {"prefix_at_end", "5+~", 4},
        {"then_without_if", "[[a]] THEN [[b]]", 3},
        {"if_without_else", "IF([[a]])THEN(1)ENDIF", 3},
        {"if_without_endif", "IF([[a]])THEN(1)ELSE(2)", 3},
        {"else_without_then", "IF([[a]])ELSE(2)ENDIF", 3},
        {"if_then_value", "IF([[a]])THEN(1)ELSE(2)ENDIF+5", 0},
        {"nested_if", "IF [[a]] THEN IF [[b]] THEN 1 ELSE 2 ENDIF ELSE 3 ENDIF", 0},
        {"if_as_operand", "1+IF [[a]] THEN 1 ELSE 2 ENDIF*2", 0},
        {"if_in_parens", "(IF [[a]] THEN 1 ELSE 2 ENDIF)", 0},
        {"negative_then_part", "IF [[a]] THEN -5 ELSE +2 ENDIF", 0},
        // Clauses that the counts accept but the compiler could not convert.
        {"second_else_inside", "IF [[a]] THEN IF [[b]] THEN 1 ELSE 2 ELSE 3 ENDIF ENDIF", 3},
        {"paren_across_parts", "IF ([[a]] THEN 1) ELSE 2 ENDIF", 3},
        {"empty_condition", "IF THEN 1 ELSE 2 ENDIF", 4},
        {"empty_else_part", "IF [[a]] THEN 1 ELSE ENDIF", 4},
        {"two_clauses_in_a_row", "IF [[a]] THEN 1 ELSE 2 ENDIF IF [[a]] THEN 1 ELSE 2 ENDIF", 4},
        {"operand_after_endif", "IF [[a]] THEN 1 ELSE 2 ENDIF 5", 4},
        {"empty", "", 1},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpressionChecker checker;
        EXPECT_EQ(checker.CheckExpression(Parse(c.text)), c.result);
    }
}

TEST(CheckExpression, RefusesAnInfixOperatorWithoutLeftOperand) {
    // A "-" behind THEN is a negation for the tokenizer; a list that holds a subtraction
    // there has no left operand for it.
    TokenList tokens = Parse("IF [[a]] THEN -5 ELSE 2 ENDIF");
    ASSERT_EQ(tokens[3].code, TOK_NEG);
    tokens[3].code = TOK_SUB;
    EXPECT_EQ(ExpressionChecker().CheckExpression(tokens), 4);
    EXPECT_EQ(ExpressionChecker().CheckExpression({ExpressionToken(TOK_END)}), 4);
}

using CheckLength = TagTest;

TEST_F(CheckLength, CountsPostfixWordsAndTheOwnerName) {
    // k tags joined by "+" give 3k postfix words with TOK_END; "-" adds 1, "(...)" 2.
    ExpressionChecker checker;
    checker.ownerTags = &ProjectTags();
    checker.ownerTagIndex = 12; // not in the database: 5 bytes besides the words
    EXPECT_EQ(checker.CheckExpression(Parse(Chain(32, "-"))), 0);      // 97 words, 199
    EXPECT_EQ(checker.CheckExpression(Parse(Chain(32, "(", ")"))), 5); // 98 words, 201

    Add(ProjectTags(), 12, "ABCDEFGHIJ");
    EXPECT_EQ(checker.CheckExpression(Parse(Chain(30, "(", ")"))), 0);  // 92 words, 200
    EXPECT_EQ(checker.CheckExpression(Parse(Chain(30, "-(", ")"))), 5); // 93 words, 202
    checker.ownerTagIndex = 13;
    EXPECT_EQ(checker.CheckExpression(Parse(Chain(30, "-(", ")"))), 0); // 93 words, 191
}

TEST_F(CheckLength, ExpressionsBeyondTheWordBoundAreTooLong) {
    // Without the 40/40 count first (as the tag import runs it), a long list must end in
    // "too long", not in a buffer overrun.
    EXPECT_EQ(ExpressionChecker().CheckExpression(Parse(Chain(200))), 5);
    std::string deep(60, '(');
    EXPECT_EQ(ExpressionChecker().CheckExpression(Parse(deep + "1" + std::string(60, ')'))), 5);
}

TEST(CountOperatorsAndOperands, CountsByClass) {
    struct Case {
        std::string text;
        unsigned operators;
        unsigned operands;
    } cases[] = {
        {Chain(41), 40, 41},
        {std::string(21, '(') + "[[a]]" + std::string(21, ')'), 42, 1},
        {Chain(40, "-"), 40, 40},
        {"IF [[a]] THEN ? ELSE 1.5 ENDIF", 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        unsigned operators = 0;
        unsigned operands = 0;
        EXPECT_TRUE(ReportModelResult(CountOperatorsAndOperands(Parse(c.text), &operators, &operands)));
        EXPECT_EQ(operators, c.operators);
        EXPECT_EQ(operands, c.operands);
    }

    // The counters are not cleared; TOK_ASSIGN counts as an operator, TOK_END as nothing.
    unsigned operators = 5;
    unsigned operands = 5;
    EXPECT_TRUE(CountOperatorsAndOperands({ExpressionToken(TOK_ASSIGN), ExpressionToken(TOK_END)},
                                          &operators, &operands));
    EXPECT_EQ(operators, 6u);
    EXPECT_EQ(operands, 5u);
}

TEST(CountOperatorsAndOperands, StopsAtAnUnknownCode) {
    ScriptedPrompter prompter;
    unsigned operators = 0;
    unsigned operands = 0;
    TokenList tokens = Parse("[[a]]+");
    tokens.emplace_back(41);
    tokens.emplace_back(TOK_ACCUM);
    EXPECT_FALSE(ReportModelResult(CountOperatorsAndOperands(tokens, &operators, &operands)));
    EXPECT_EQ(operators, 1u);
    EXPECT_EQ(operands, 1u);
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{"Error E03: Unknown token found"}));
}

TEST(CheckExpression, MessagesOfTheResults) {
    const char* const texts[] = {"Unbalanced parentheses.", "Unbalanced IF-clause.",
                                 "Expression syntax is incorrect.", "Expression is too long"};
    for (int result = 2; result <= 5; ++result) {
        ScriptedPrompter prompter;
        ErrorMessageBox(CheckResultMessageId(result), MB_ICONINFORMATION);
        EXPECT_EQ(prompter.Last().text, texts[result - 2]);
    }
    EXPECT_EQ(CheckResultMessageId(0), 0u);
    EXPECT_EQ(CheckResultMessageId(1), 0u);
}

} // namespace
