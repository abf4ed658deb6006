#include "ExpressionText.h"
#include "ExpressionTestSupport.h"
#include "ModelMessages.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace exprtest;

namespace {

struct PlainCase {
    const char* name;
    const char* text;
    int result;
    std::vector<int> codes;
    const char* error; // on failure
};

TEST(ParseExpressionText, TokenizesTheExportForm) {
    const PlainCase cases[] = {
        {"ne_merged", "[[a]]<>[[b]]", 0, {26, 19, 26}, ""},
        {"ne_with_blanks", "[[a]] < > [[b]]", 0, {26, 19, 26}, ""},
        {"shl_then_eq", "[[a]]<<=[[b]]", 0, {26, 12, 18, 26}, ""},
        {"le_ge_shr_and_or",
         "1<=2>=3>>4&&5||6",
         0,
         {27, 15, 27, 17, 27, 13, 27, 23, 27, 24, 27},
         ""},
        {"neg_at_start", "-5", 0, {5, 27}, ""},
        {"sub_between", "3-5", 0, {27, 11, 27}, ""},
        {"neg_after_paren", "(-5)", 0, {1, 5, 27, 2}, ""},
        {"sub_after_mul", "3*-5", 0, {27, 8, 11, 27}, ""},
        {"neg_after_then", "IF 1 THEN -5 ELSE +2 ENDIF", 0, {37, 27, 38, 5, 27, 39, 6, 27, 40}, ""},
        {"not_eq_is_two", "[[a]]!=[[b]]", 0, {26, 4, 18, 26}, ""},
        {"single_ops", "?~%*/^|&", 0, {36, 3, 7, 8, 9, 21, 22, 20}, ""},
        {"if_clause",
         "IF([[Tank 1]]>5)THEN(1)ELSE(2)ENDIF",
         0,
         {37, 1, 26, 16, 27, 2, 38, 1, 27, 2, 39, 1, 27, 2, 40},
         ""},
        {"single_bracket_end", "[[Tank 1]", 0, {26}, ""},
        {"double_bracket_end", "[[Tank 1]]+1", 0, {26, 10, 27}, ""},
        {"unterminated_tag", "[[Tank 1", 2, {}, "[["},
        {"tag_ended_by_line", "[[Tank\r\n1]]", 2, {}, "[["},
        {"lone_bracket_skips_next", "[x5", 0, {27}, ""},
        {"spaced_endif", "E N D I F", 0, {40}, ""},
        {"spaced_else_lower", "e l s e", 0, {39}, ""},
        {"then_mixed_case", "tHeN", 0, {38}, ""},
        {"e_is_a_keyword", "E5", 2, {}, "E5"},
        {"broken_keyword", "IX", 2, {}, "IX"},
        {"keyword_cut_off", "THE", 2, {}, "THE"},
        {"skipped_letters", "x5", 0, {27}, ""},
        {"blank", " \r\n ", 1, {}, ""},
        {"empty", "", 1, {}, ""},
        {"hex_letter_in_decimal", "1E5", 2, {}, "1E5"},
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.name);
        TokenList tokens{ExpressionToken(TOK_ADD)}; // emptied first
        std::string error;
        EXPECT_EQ(ParseExpressionText(tokens, c.text, error), c.result);
        if (c.result == 0) {
            EXPECT_EQ(Codes(tokens), c.codes);
        } else if (c.result == 2) {
            EXPECT_EQ(error, c.error);
        } else {
            EXPECT_TRUE(tokens.empty());
        }
    }
}

TEST(ParseExpressionText, TagReferencesStayUnresolvedByName) {
    TokenList tokens = Parse("[[ Tank 1 ]]]+1");
    ASSERT_EQ(Codes(tokens), (std::vector<int>{26, 10, 27}));
    EXPECT_EQ(tokens[0].name, " Tank 1 "); // not trimmed
    EXPECT_EQ(tokens[0].value, 0);
}

struct ConstantCase {
    const char* text;
    int code;
    int constType;
    uint32_t value;
    const char* tokenText;
};

TEST(ParseExpressionText, ClassifiesConstants) {
    const ConstantCase cases[] = {
        {"0", 27, 2, 0, "0"},
        {"32767", 27, 2, 32767, "32767"},
        {"32768", 28, 5, 32768, "32768"},
        {"65535", 28, 5, 65535, "65535"},
        {"65536", 31, 3, 65536, "65536"},
        {"2147483647", 31, 3, 2147483647u, "2147483647"},
        {"2147483648", 32, 6, 2147483648u, "2147483648"},
        {"4294967295", 32, 6, 4294967295u, "4294967295"},
        {"00000000001", 27, 2, 1, "00000000001"},
        {"$FFFF", 29, 5, 0xFFFF, "$FFFF"},
        {"$0001", 29, 5, 1, "$0001"},
        {"$0000FF", 33, 6, 0xFF, "$0000FF"},
        {"$ffffffff", 33, 6, 0xFFFFFFFFu, "$ffffffff"},
        {"#177777", 30, 5, 65535, "#177777"},
        {"#200000", 34, 6, 65536, "#200000"},
        {"#37777777777", 34, 6, 0xFFFFFFFFu, "#37777777777"},
        {"1.5", 35, 10, 0x3FC00000u, "1.5"},
        {"$1.5", 35, 10, 0x3FC00000u, "1.5"},
        {"#.5", 35, 10, 0x3F000000u, ".5"},
    };
    for (const ConstantCase& c : cases) {
        SCOPED_TRACE(c.text);
        TokenList tokens;
        std::string error;
        ASSERT_EQ(ParseExpressionText(tokens, c.text, error), 0) << error;
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].code, c.code);
        EXPECT_EQ(tokens[0].constType, c.constType);
        EXPECT_EQ(ConstantValue(tokens[0]), c.value);
        EXPECT_EQ(tokens[0].text, c.tokenText);
    }
}

TEST(ParseExpressionText, RefusesConstantsOutOfRange) {
    const char* const texts[][2] = {
        {"4294967296", "4294967296"}, {"#19", "19"}, {"#40000000000", "40000000000"},
        {"$123456789", "123456789"},  {"$", ""},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t[0]);
        TokenList tokens;
        std::string error;
        EXPECT_EQ(ParseExpressionText(tokens, t[0], error), 2);
        EXPECT_EQ(error, std::string("Error E02: Illegal Token: Token \" ") + t[1] +
                             " \" value exceeds max allowed value");
    }
}

// A floating constant is decimal digits with one point. Any other digit string holding a point
// is refused with its text, where it would otherwise be the value 0 (or, from a "$" constant,
// an export text that no longer reads back).
TEST(ParseExpressionText, RefusesMalformedFloatingConstants) {
    const char* const illegal[][2] = {
        {"1..2", "1..2"}, {"$1F.", "1F."}, {"$5E5.", "5E5."}, {"$1.e5", "1.e5"},
        {".", "."},       {"#..", ".."},   {"1.2.3", "1.2.3"}, {"$a.5", "a.5"},
    };
    for (const auto& t : illegal) {
        SCOPED_TRACE(t[0]);
        TokenList tokens;
        std::string error;
        EXPECT_EQ(ParseExpressionText(tokens, t[0], error), 2);
        EXPECT_EQ(error, t[1]);
        EXPECT_TRUE(tokens.empty());
    }
    // Beyond the range of a floating tag value.
    TokenList tokens;
    std::string error;
    EXPECT_EQ(ParseExpressionText(tokens, "20000000000.0", error), 2);
    EXPECT_EQ(error, "Error E02: Illegal Token: Token \" 20000000000.0 \" value exceeds max "
                     "allowed value");
    // The limit itself and the plain forms still read.
    for (const char* text : {"10000000000.0", "5.", ".25", "$0.5", "#7.0"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseExpressionText(tokens, text, error), 0) << error;
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].code, TOK_FLOAT);
    }
}

TEST(ParseExpressionText, KeepsTheTokensMadeBeforeAFailure) {
    TokenList tokens;
    std::string error;
    EXPECT_EQ(ParseExpressionText(tokens, "[[a]]+1E5", error), 2);
    EXPECT_EQ(Codes(tokens), (std::vector<int>{26, 10}));
}

// Tags of the editor tests: a lookup as the tag services give it (trimmed, any case).
bool LookupTag(const std::string& name, uint32_t* index, int* dataType) {
    std::string key;
    for (char c : name)
        if (c != ' ')
            key += char(std::tolower(static_cast<unsigned char>(c)));
    const struct {
        const char* name;
        uint32_t index;
        int dataType;
    } tags[] = {{"a", 1, 5}, {"b", 2, 6}, {"tank1", 7, 2}};
    for (const auto& t : tags) {
        if (key == t.name) {
            *index = t.index;
            *dataType = t.dataType;
            return true;
        }
    }
    return false;
}

constexpr COLOUR_CLASS P = COLOUR_PLAIN;
constexpr COLOUR_CLASS R = COLOUR_TAG;
constexpr COLOUR_CLASS B = COLOUR_KEYWORD;

TEST(ParseEditorText, ReadsTagsAndKeywordsByColour) {
    struct Case {
        const char* name;
        std::vector<Segment> segments;
        std::vector<int> codes;
    } cases[] = {
        {"ne", {{"a", R}, {"<>", P}, {"b", R}}, {26, 19, 26}},
        {"ne_blanks", {{"a", R}, {" < > ", P}, {"b", R}}, {26, 19, 26}},
        {"shl_eq", {{"a", R}, {"<<=", P}, {"b", R}}, {26, 12, 18, 26}},
        {"if_clause",
         {{"IF", B},
          {"(", P},
          {"Tank 1", R},
          {">5)", P},
          {"THEN\r\n", B},
          {"1", P},
          {"ELSE\r\n", B},
          {"2", P},
          {"ENDIF", B}},
         {37, 1, 26, 16, 27, 2, 38, 27, 39, 27, 40}},
        {"constant_ends_at_colour", {{"1", P}, {"ELSE", B}}, {27, 39}},
        {"black_letters_skipped", {{"x5", P}}, {27}},
        {"keywords_in_one_run", {{"THEN\r\nIF", B}, {"1", P}}, {38, 37, 27}},
        {"tag_name_ends_at_line", {{"a\r\nb", R}}, {26, 26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompter prompter;
        EditorInput in = Editor(c.segments);
        TokenList tokens;
        EXPECT_TRUE(ReportModelResult(ParseEditorText(tokens, in.text, in.colours, LookupTag)));
        EXPECT_EQ(prompter.Count(), 0u);
        EXPECT_EQ(Codes(tokens), c.codes);
    }
}

TEST(ParseEditorText, ResolvesTagsThroughTheLookup) {
    EditorInput in = Editor({{" Tank 1 ", R}, {"+", P}, {"B", R}});
    TokenList tokens;
    ASSERT_TRUE(ReportModelResult(ParseEditorText(tokens, in.text, in.colours, LookupTag)));
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].value, 7);
    EXPECT_EQ(tokens[0].constType, 2);
    EXPECT_EQ(tokens[0].name, "Tank 1 "); // the run from the token start
    EXPECT_EQ(tokens[2].value, 2);
    EXPECT_EQ(tokens[2].constType, 6);
}

TEST(ParseEditorText, ShowsItsMessages) {
    struct Case {
        const char* name;
        std::vector<Segment> segments;
        const char* message;
    } cases[] = {
        {"unknown_tag", {{"zz", R}}, "Error E09: Illegal token: tag name \" zz \" not found"},
        {"unknown_keyword", {{"FOO", B}}, "Error E09: Illegal token: tag name \" FOO \" not found"},
        {"tag_name_in_blue",
         {{"a", R}, {"b", B}},
         "Error E09: Illegal token: tag name \" b \" not found"},
        {"black_if_is_hex_f", {{"IF", P}}, "Error E01: Illegal Token \"F\" is found"},
        {"lowercase_keyword", {{"if", B}}, "Error E09: Illegal token: tag name \" if \" not found"},
        {"hex_letter", {{"1E5", P}}, "Error E01: Illegal Token \"1E5\" is found"},
        {"two_points", {{"1..2", P}}, "Error E01: Illegal Token \"1..2\" is found"},
        {"hex_float", {{"$1F.", P}}, "Error E01: Illegal Token \"1F.\" is found"},
        {"too_big",
         {{"4294967296", P}},
         "Error E02: Illegal Token: Token \" 4294967296 \" value exceeds max allowed value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompter prompter;
        EditorInput in = Editor(c.segments);
        TokenList tokens;
        EXPECT_FALSE(ReportModelResult(ParseEditorText(tokens, in.text, in.colours, LookupTag)));
        ASSERT_EQ(prompter.Count(), 1u);
        EXPECT_EQ(prompter.Last().text, c.message);
        EXPECT_EQ(prompter.Last().type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
    }
}

TEST(ParseEditorText, BlankTextFailsSilently) {
    ScriptedPrompter prompter;
    EditorInput in = Editor({{" \r\n", P}});
    TokenList tokens{ExpressionToken(TOK_ADD)};
    EXPECT_FALSE(ReportModelResult(ParseEditorText(tokens, in.text, in.colours, LookupTag)));
    EXPECT_TRUE(tokens.empty());
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST(TokensToExpressionText, WritesTheEditorForm) {
    EditorInput in = Editor({{"IF", B},
                             {"(", P},
                             {"T", R},
                             {">5)", P},
                             {"THEN\r\n", B},
                             {"1", P},
                             {"ELSE\r\n", B},
                             {"2", P},
                             {"ENDIF", B}});
    TokenList tokens;
    ASSERT_TRUE(
        ParseEditorText(tokens, in.text, in.colours, [](const std::string&, uint32_t* i, int* t) {
            *i = 9;
            *t = 5;
            return true;
        }));
    std::string text = "old";
    std::vector<ExpressionPiece> pieces;
    TokensToExpressionText(tokens, text, &pieces);
    EXPECT_EQ(text, "IF(T>5)THEN\r\n1ELSE\r\n2ENDIF");
    ASSERT_EQ(pieces.size(), tokens.size());
    EXPECT_EQ(pieces[0].colour, COLOUR_KEYWORD);
    EXPECT_EQ(pieces[2].colour, COLOUR_TAG);
    EXPECT_EQ(pieces[3].colour, COLOUR_PLAIN);
    EXPECT_EQ(pieces[6].text, "THEN\r\n");

    // The coloured pieces read back to the same tokens.
    EditorInput back = FromPieces(pieces);
    TokenList again;
    ASSERT_TRUE(ParseEditorText(again, back.text, back.colours,
                                [](const std::string&, uint32_t* i, int* t) {
                                    *i = 9;
                                    *t = 5;
                                    return true;
                                }));
    EXPECT_EQ(Codes(again), Codes(tokens));
}

TEST(TokensToExpressionText, WritesNothingForCodesWithoutText) {
    TokenList tokens{ExpressionToken(TOK_END), ExpressionToken(TOK_ASSIGN), ExpressionToken(41),
                      ExpressionToken(TOK_NE),  ExpressionToken(TOK_BITOR),  ExpressionToken(TOK_OR)};
    std::string text;
    TokensToExpressionText(tokens, text);
    EXPECT_EQ(text, "<>|||");
    EXPECT_EQ(TokensToExportText(tokens), "<>|||");
}

TEST(TokensToExportText, ReadsBackToTheSameTokens) {
    // Fixed cases: a constant before a keyword must not run into it.
    const char* const fixed[] = {
        "IF [[a]]<>5 THEN 1 ELSE $5 ENDIF",
        "IF [[Tank 1]] THEN #7 ELSE 1.5 ENDIF*2",
    };
    for (const char* text : fixed) {
        SCOPED_TRACE(text);
        TokenList tokens = Parse(text);
        TokenList back;
        std::string error;
        ASSERT_EQ(ParseExpressionText(back, TokensToExportText(tokens), error), 0) << error;
        EXPECT_EQ(Codes(back), Codes(tokens));
    }

    ExpressionGenerator generator(5);
    for (int i = 0; i < 300; ++i) {
        const std::string text = generator.Next();
        SCOPED_TRACE(text);
        TokenList tokens = Parse(text);
        ASSERT_FALSE(tokens.empty());
        const std::string exported = TokensToExportText(tokens);
        TokenList back;
        std::string error;
        ASSERT_EQ(ParseExpressionText(back, exported, error), 0) << exported << ": " << error;
        ASSERT_EQ(back.size(), tokens.size()) << exported;
        for (size_t k = 0; k < tokens.size(); ++k) {
            EXPECT_EQ(back[k].code, tokens[k].code);
            EXPECT_EQ(back[k].name, tokens[k].name);
            EXPECT_EQ(back[k].text, tokens[k].text);
            EXPECT_EQ(ConstantValue(back[k]), ConstantValue(tokens[k]));
        }
    }
}

TEST(TokenList, CopyAndAccumulator) {
    TokenList source = Parse("[[a]]+?");
    TokenList destination = Parse("1");
    CopyTokenList(source, destination);
    EXPECT_EQ(Codes(destination), Codes(source));
    EXPECT_TRUE(HasAccumulator(destination));
    destination[0].name = "changed";
    EXPECT_EQ(source[0].name, "a");
    EXPECT_FALSE(HasAccumulator(Parse("[[a]]+1")));
    DeleteTokenList(destination);
    EXPECT_TRUE(destination.empty());
}

} // namespace
