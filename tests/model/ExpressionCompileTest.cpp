#include "ExpressionCompile.h"
#include "ByteFile.h"
#include "ExpressionTestSupport.h"
#include "ModelMessages.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace exprtest;

namespace {

// Tokens of an export text with tag tN given index N + 1 (other names: 7).
TokenList Resolved(const std::string& text) {
    TokenList tokens = Parse(text);
    for (ExpressionToken& t : tokens)
        if (t.code == TOK_TAG)
            t.value = t.name.size() == 2 && t.name[0] == 't' ? t.name[1] - '0' + 1 : 7;
    return tokens;
}

ExpressionWords Infix(const TokenList& tokens) {
    ExpressionWords words;
    EXPECT_TRUE(ReportModelResult(EncodeTokens(tokens, words)));
    words.push_back(TOK_END);
    return words;
}

// The readers over a file image; *left gets the bytes not read.
bool ReadMarquee(const std::vector<uint8_t>& bytes, ExpressionWords& words,
                 size_t* left = nullptr) {
    ByteFile in(bytes);
    const bool ok = ReportModelResult(ReadMarqueeExpressionWords(in, words)).Ok();
    if (left)
        *left = in.Remaining();
    return ok;
}

bool ReadFileTokens(const std::vector<uint8_t>& bytes, TokenList& tokens) {
    ByteFile in(bytes);
    return ReadExpressionTokens(in, tokens);
}

const ExpressionWords kIfInfix = {37, 1, 26, 7, 16, 27, 5, 2, 38, 27, 1, 39, 27, 2, 40, 0};
const ExpressionWords kIfPostfix = {37, 12, 15, 18, 1,  26, 7, 27, 5, 16,
                                    2,  38, 27, 1,  39, 27, 2, 40, 0};

TEST(ExpressionWords, IfExampleEncodesAndConverts) {
    const TokenList tokens = Resolved("IF([[T]]>5)THEN 1 ELSE 2 ENDIF");
    const ExpressionWords infix = Infix(tokens);
    EXPECT_EQ(infix, kIfInfix);

    ExpressionWords postfix;
    size_t consumed = 0;
    ASSERT_EQ(InfixToPostfix(infix, postfix, &consumed), WORD_FORM_DONE);
    EXPECT_EQ(postfix, kIfPostfix);
    EXPECT_EQ(consumed, infix.size());

    ExpressionWords back;
    ASSERT_EQ(PostfixToInfix(postfix, back, &consumed), WORD_FORM_DONE);
    EXPECT_EQ(back, kIfInfix);
    EXPECT_EQ(consumed, postfix.size());
}

TEST(ExpressionWords, CompilesWithDestinationInMarqueeOrder) {
    const TokenList tokens = Resolved("IF([[T]]>5)THEN 1 ELSE 2 ENDIF");
    std::vector<uint8_t> code;
    ASSERT_TRUE(ReportModelResult(CompileTokens(tokens, true, 9, code)));
    ASSERT_EQ(code.size(), 44u);
    std::vector<uint8_t> expected = {0, 26, 0, 9};
    for (size_t i = 0; i + 1 < kIfPostfix.size(); ++i) {
        expected.push_back(uint8_t(kIfPostfix[i] >> 8));
        expected.push_back(uint8_t(kIfPostfix[i]));
    }
    expected.insert(expected.end(), {0, 25, 0, 0});
    EXPECT_EQ(code, expected);

    ASSERT_TRUE(ReportModelResult(CompileTokens(tokens, false, 9, code)));
    EXPECT_EQ(code.size(), 38u);
}

TEST(ExpressionWords, PostfixFollowsPrecedence) {
    struct Case {
        const char* text;
        ExpressionWords postfix;
    } cases[] = {
        {"[[t0]]+[[t1]]*[[t2]]", {26, 1, 26, 2, 26, 3, 8, 10, 0}},
        {"[[t0]]-[[t1]]-[[t2]]", {26, 1, 26, 2, 11, 26, 3, 11, 0}},
        {"([[t0]]+[[t1]])*[[t2]]", {1, 26, 1, 26, 2, 10, 2, 26, 3, 8, 0}},
        {"-[[t0]]*[[t1]]", {26, 1, 5, 26, 2, 8, 0}},
        {"!~[[t0]]", {26, 1, 3, 4, 0}},
        {"[[t0]]<<1=[[t1]]||[[t2]]&&[[t3]]",
         {26, 1, 27, 1, 12, 26, 2, 18, 26, 3, 26, 4, 23, 24, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ExpressionWords postfix;
        ASSERT_EQ(InfixToPostfix(Infix(Resolved(c.text)), postfix), WORD_FORM_DONE);
        EXPECT_EQ(postfix, c.postfix);
    }
}

TEST(ExpressionWords, WideConstantsSwapHalvesForTheMarquee) {
    const TokenList big = Parse("100000");
    EXPECT_EQ(Infix(big), (ExpressionWords{31, 0x86A0, 0x0001, 0}));
    std::vector<uint8_t> code;
    ASSERT_TRUE(ReportModelResult(CompileTokens(big, false, 0, code)));
    EXPECT_EQ(code, (std::vector<uint8_t>{0x00, 0x1F, 0x00, 0x01, 0x86, 0xA0, 0, 0}));

    ASSERT_TRUE(ReportModelResult(CompileTokens(Parse("1.5"), false, 0, code)));
    EXPECT_EQ(code, (std::vector<uint8_t>{0x00, 0x23, 0x3F, 0xC0, 0x00, 0x00, 0, 0}));

    // Reading the marquee bytes back gives the native words.
    ExpressionWords words;
    ASSERT_TRUE(ReadMarquee(code, words));
    EXPECT_EQ(words, (ExpressionWords{35, 0x0000, 0x3FC0, 0}));
}

TEST(ExpressionWords, ReadsBackFromTheFileAndTheMarquee) {
    // File: 100000 as 1F 00 A0 86 01 00, then the end word.
    const std::vector<uint8_t> file = {0x1F, 0x00, 0xA0, 0x86, 0x01, 0x00, 0x00, 0x00};
    TokenList tokens;
    ASSERT_TRUE(ReadFileTokens(file, tokens));
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].code, TOK_DEC32);
    EXPECT_EQ(tokens[0].constType, 3);
    EXPECT_EQ(ConstantValue(tokens[0]), 100000u);
    EXPECT_EQ(tokens[0].text, "100000");

    // Marquee image of the IF example with destination 9.
    std::vector<uint8_t> code;
    ASSERT_TRUE(ReportModelResult(CompileTokens(Resolved("IF([[T]]>5)THEN 1 ELSE 2 ENDIF"), true, 9, code)));
    ExpressionWords postfix;
    size_t left = 1;
    ASSERT_TRUE(ReadMarquee(code, postfix, &left));
    EXPECT_EQ(left, 0u);
    ExpressionWords infix;
    ASSERT_EQ(PostfixToInfix(postfix, infix), WORD_FORM_DONE);
    ASSERT_TRUE(ReportModelResult(WordsToTokens(tokens, infix)));
    EXPECT_EQ(StripDestinationPrefix(tokens), 9u);
    EXPECT_EQ(Codes(tokens), Codes(Resolved("IF([[T]]>5)THEN 1 ELSE 2 ENDIF")));
    EXPECT_EQ(tokens[2].value, 7);
}

TEST(ExpressionWords, ConstantTextsAreFormattedFromTheValue) {
    struct Case {
        ExpressionWords words;
        int constType;
        const char* text;
    } cases[] = {
        {{29, 0xFF, 0}, 5, "$FF"},
        {{27, 7, 0}, 2, "7"},
        {{27, 0xFFFF, 0}, 2, "-1"},
        {{28, 40000, 0}, 5, "40000"},
        {{30, 8, 0}, 5, "#10"},
        {{31, 0x86A0, 1, 0}, 3, "100000"},
        {{32, 0x5E00, 0xB2D0, 0}, 6, "3000000000"},
        {{33, 0x2345, 0x1, 0}, 6, "$12345"},
        {{34, 0, 1, 0}, 6, "#200000"},
        {{35, 0, 0x3FC0, 0}, 10, "1.500000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TokenList tokens;
        ASSERT_TRUE(ReportModelResult(WordsToTokens(tokens, c.words)));
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].constType, c.constType);
        EXPECT_EQ(tokens[0].text, c.text);
    }
}

TEST(ExpressionWords, UnknownCodesAreRefused) {
    ScriptedPrompter prompter;
    TokenList tokens{ExpressionToken(TOK_DEC16), ExpressionToken(41)};
    ExpressionWords words;
    EXPECT_FALSE(ReportModelResult(EncodeTokens(tokens, words)));
    tokens = {ExpressionToken(TOK_END)};
    EXPECT_FALSE(ReportModelResult(EncodeTokens(tokens, words)));
    EXPECT_FALSE(ReportModelResult(WordsToTokens(tokens, {27, 1, 41, 0})));
    EXPECT_EQ(Codes(tokens), (std::vector<int>{27}));
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(ReportModelResult(SwapToMarqueeOrder({26, 1, 41, 0}, bytes)));
    const std::vector<uint8_t> marquee = {0, 27, 0, 1, 0, 41, 0, 0};
    EXPECT_FALSE(ReadMarquee(marquee, words));
    ASSERT_EQ(prompter.Count(), 5u);
    for (const std::string& text : prompter.Texts())
        EXPECT_EQ(text, "Error E03: Unknown token found");

    // No message from the converters and the file reader.
    ExpressionWords out;
    EXPECT_EQ(InfixToPostfix({26, 1, 41, 0}, out), WORD_FORM_FAILED);
    EXPECT_EQ(PostfixToInfix({26, 1, 41, 0}, out), WORD_FORM_FAILED);
    const std::vector<uint8_t> file = {27, 0, 1, 0, 41, 0, 0, 0};
    EXPECT_FALSE(ReadFileTokens(file, tokens));
    EXPECT_EQ(Codes(tokens), (std::vector<int>{27}));
    EXPECT_EQ(prompter.Count(), 5u);
}

TEST(ExpressionWords, DamagedWordsStayWithinTheBounds) {
    struct Case {
        const char* name;
        ExpressionWords words;
    } cases[] = {
        {"no_end", {26, 1, 10, 26, 2}},
        {"cut_operand", {26}},
        {"cut_wide_constant", {31, 1}},
        {"close_without_open", {26, 1, 2, 0}},
        {"then_at_top", {26, 1, 38}},
        {"if_without_parts", {37, 0}},
        {"if_parts_out_of_order", {37, 26, 1, 39, 27, 1, 38, 27, 2, 40, 0}},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpressionWords out;
        EXPECT_EQ(InfixToPostfix(c.words, out), WORD_FORM_FAILED);
        EXPECT_LE(out.size(), kExpressionWordLimit);
    }

    // 41 nested "(" overflow the operator stack of 40.
    ExpressionWords deep(41, TOK_LPAREN);
    deep.insert(deep.end(), {26, 1});
    deep.insert(deep.end(), 41, TOK_RPAREN);
    deep.push_back(TOK_END);
    ExpressionWords out;
    EXPECT_EQ(InfixToPostfix(deep, out), WORD_FORM_FAILED);
    deep.erase(deep.begin());
    deep.erase(deep.end() - 2);
    EXPECT_EQ(InfixToPostfix(deep, out), WORD_FORM_DONE);

    // Postfix words that do not form one expression.
    const ExpressionWords postfixCases[] = {
        {10, 0},           // operator without operands
        {26, 1, 26, 2, 0}, // two values left
        {37, 4, 5, 6, 38}, // a block cut off
        {37, 4, 5},        // offsets cut off
        {26, 1, 3},        // no end
        {2, 0},            // ")" without an item
    };
    for (const ExpressionWords& words : postfixCases)
        EXPECT_EQ(PostfixToInfix(words, out), WORD_FORM_FAILED);

    // A marquee image cut short or longer than the word bound.
    ScriptedPrompter prompter;
    const std::vector<uint8_t> cut = {0, 31, 0, 1};
    ExpressionWords words;
    EXPECT_FALSE(ReadMarquee(cut, words));
    std::vector<uint8_t> endless;
    for (int i = 0; i < 400; ++i)
        endless.insert(endless.end(), {0, 36});
    words.clear();
    EXPECT_FALSE(ReadMarquee(endless, words));
    EXPECT_LE(words.size(), kExpressionWordLimit);
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{"Expression is too long"}));

    // The same for the file reader.
    std::vector<uint8_t> longFile;
    for (int i = 0; i < 400; ++i)
        longFile.insert(longFile.end(), {36, 0});
    TokenList tokens;
    EXPECT_FALSE(ReadFileTokens(longFile, tokens));
    EXPECT_LT(tokens.size(), kExpressionWordLimit);
    EXPECT_FALSE(ReadFileTokens({26, 0, 5}, tokens));
}

TEST(ExpressionWords, EncodingStopsAtTheWordBound) {
    ScriptedPrompter prompter;
    TokenList tokens(100, ExpressionToken(TOK_DEC32)); // 300 words
    ExpressionWords words;
    EXPECT_FALSE(ReportModelResult(EncodeTokens(tokens, words)));
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{"Expression is too long"}));
    tokens.resize(99); // 297 words and the end word fit
    words.clear();
    EXPECT_TRUE(ReportModelResult(EncodeTokens(tokens, words)));
}

TEST(ExpressionWords, DestinationPrefix) {
    TokenList withPrefix = Resolved("[[t4]]+1");
    withPrefix[1].code = TOK_ASSIGN;
    EXPECT_EQ(StripDestinationPrefix(withPrefix), 5u);
    EXPECT_EQ(Codes(withPrefix), (std::vector<int>{27}));

    TokenList plain = Resolved("[[t4]]+1");
    EXPECT_EQ(StripDestinationPrefix(plain), 0u);
    EXPECT_EQ(plain.size(), 3u);
    TokenList single = Resolved("[[t4]]");
    EXPECT_EQ(StripDestinationPrefix(single), 0u);
    EXPECT_EQ(single.size(), 1u);
}

namespace {

// What the record reader gives, found word by word as a reader of single words would: the
// tokens before the end word or the fault (through WordsToTokens), whether the end word was
// reached, the prefix taken off a whole expression, and where the reader stops.
struct FileTokensRead {
    bool whole = false;
    TokenList tokens;
    uint32_t destination = 0;
    size_t position = 0;
};

FileTokensRead ReadWordByWord(const std::vector<uint8_t>& bytes, bool takePrefix) {
    FileTokensRead read;
    ExpressionWords complete;
    size_t at = 0;
    auto next = [&](uint16_t* word) {
        if (bytes.size() - at < 2) {
            at = bytes.size();
            return false;
        }
        *word = uint16_t(bytes[at] | bytes[at + 1] << 8);
        at += 2;
        return true;
    };
    while (true) {
        uint16_t code = 0;
        if (!next(&code) || code > kHighestTokenCode)
            break;
        if (code == TOK_END) {
            read.whole = true;
            break;
        }
        const size_t extra = code >= TOK_TAG && code <= TOK_OCT16 ? 1 : IsWideConstant(code) ? 2 : 0;
        if (complete.size() + 1 + extra >= kExpressionWordLimit)
            break;
        ExpressionWords token{code};
        uint16_t operand = 0;
        bool cut = false;
        for (size_t i = 0; i < extra && !cut; ++i) {
            cut = !next(&operand);
            token.push_back(operand);
        }
        if (cut)
            break;
        complete.insert(complete.end(), token.begin(), token.end());
    }
    complete.push_back(TOK_END);
    EXPECT_TRUE(WordsToTokens(read.tokens, complete).Ok());
    if (read.whole && takePrefix)
        read.destination = StripDestinationPrefix(read.tokens);
    read.position = at;
    return read;
}

void ExpectSameTokens(const TokenList& got, const TokenList& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("token " + std::to_string(i));
        EXPECT_EQ(got[i].code, expected[i].code);
        EXPECT_EQ(got[i].value, expected[i].value);
        EXPECT_EQ(got[i].name, expected[i].name);
        EXPECT_EQ(got[i].constType, expected[i].constType);
        EXPECT_EQ(ConstantValue(got[i]), ConstantValue(expected[i]));
        EXPECT_EQ(got[i].text, expected[i].text);
    }
}

} // namespace

// The record reader takes an expression's words in one pass over the image and leaves the
// destination prefix out as it makes the tokens: over whole, cut and damaged expressions it
// gives what reading the words one by one gives, and stops at the same place.
TEST(ExpressionWords, FileTokensAreThoseOfTheWordsReadOneByOne) {
    struct Case {
        const char* name;
        ExpressionWords words;
    } cases[] = {
        {"destination_and_sum", {26, 9, 25, 26, 1, 10, 27, 5, 0}},
        {"destination_zero", {26, 0, 25, 26, 1, 0}},
        {"destination_alone", {26, 4, 25, 0}},
        {"assign_not_first", {26, 1, 10, 26, 2, 25, 27, 3, 0}},
        {"tag_alone", {26, 7, 0}},
        {"every_constant", {27, 0xFFFF, 10, 28, 40000, 10, 29, 0xFF, 10, 30, 8, 10, 31, 0x86A0, 1,
                            10, 32, 0x5E00, 0xB2D0, 10, 33, 0x2345, 1, 10, 34, 0, 1, 10, 35, 0,
                            0x3FC0, 0}},
        {"if_with_destination", {26, 3, 25, 37, 1, 26, 7, 16, 27, 5, 2, 38, 27, 1, 39, 27, 2, 40, 0}},
        {"operators_and_accumulator", {5, 1, 36, 8, 26, 2, 2, 12, 27, 3, 23, 4, 26, 4, 0}},
        {"empty", {0}},
        {"unknown_code", {26, 1, 10, 41, 27, 1, 0}},
        {"unknown_code_in_prefix", {26, 1, 41, 0}},
        {"no_end", {26, 1, 10, 26, 2}},
    };
    const auto bytesOf = [](const ExpressionWords& words) {
        std::vector<uint8_t> bytes;
        for (uint16_t w : words)
            bytes.insert(bytes.end(), {uint8_t(w), uint8_t(w >> 8)});
        return bytes;
    };
    std::vector<std::pair<std::string, std::vector<uint8_t>>> images;
    for (const Case& c : cases) {
        const std::vector<uint8_t> whole = bytesOf(c.words);
        // Cut at every byte, and followed by the bytes of the next record.
        for (size_t length = 0; length <= whole.size(); ++length)
            images.emplace_back(std::string(c.name) + " cut at " + std::to_string(length),
                                std::vector<uint8_t>(whole.begin(), whole.begin() + long(length)));
        std::vector<uint8_t> followed = whole;
        followed.insert(followed.end(), {'N', 'A', 'M', 'E', 0, 1});
        images.emplace_back(std::string(c.name) + " followed", followed);
    }
    // At the word bound: 299 words and the end word fit, one more does not.
    for (size_t operators : {297u, 298u}) {
        ExpressionWords words(operators, TOK_ADD);
        words.insert(words.begin(), {26, 1});
        words.push_back(TOK_END);
        images.emplace_back("long " + std::to_string(operators), bytesOf(words));
    }
    for (const auto& [what, bytes] : images) {
        SCOPED_TRACE(what);
        for (bool takePrefix : {false, true}) {
            SCOPED_TRACE(takePrefix ? "destination taken" : "prefix kept");
            const FileTokensRead expected = ReadWordByWord(bytes, takePrefix);
            ByteFile in(bytes);
            TokenList tokens = Resolved("[[t1]]");  // replaced, not added to
            uint32_t destination = 99;
            const bool whole = ReadExpressionTokens(in, tokens, takePrefix ? &destination : nullptr);
            EXPECT_EQ(whole, expected.whole);
            ExpectSameTokens(tokens, expected.tokens);
            if (takePrefix) {
                EXPECT_EQ(destination, expected.destination);
            }
            EXPECT_EQ(in.GetPosition(), expected.position);
        }
    }
}

TEST(ExpressionWords, DiffCountsEveryToken) {
    std::vector<uint32_t> added;
    std::vector<uint32_t> removed;
    DiffTagReferences(Resolved("[[t2]]+[[t2]]+[[t0]]"), Resolved("[[t0]]+[[t5]]"), added, removed);
    EXPECT_EQ(added, (std::vector<uint32_t>{6}));
    EXPECT_EQ(removed, (std::vector<uint32_t>{3, 3}));
}

TEST(ExpressionWords, GeneratedExpressionsRoundTrip) {
    ExpressionGenerator generator(11);
    for (int i = 0; i < 300; ++i) {
        const std::string text = generator.Next();
        SCOPED_TRACE(text);
        const TokenList tokens = Resolved(text);
        const ExpressionWords infix = Infix(tokens);

        TokenList back;
        ASSERT_TRUE(ReportModelResult(WordsToTokens(back, infix)));
        ASSERT_EQ(back.size(), tokens.size());
        for (size_t k = 0; k < tokens.size(); ++k) {
            EXPECT_EQ(back[k].code, tokens[k].code);
            EXPECT_EQ(back[k].value, tokens[k].value);
            EXPECT_EQ(ConstantValue(back[k]), ConstantValue(tokens[k]));
            EXPECT_EQ(back[k].constType, tokens[k].constType);
        }

        ExpressionWords postfix;
        ASSERT_EQ(InfixToPostfix(infix, postfix), WORD_FORM_DONE);
        ExpressionWords again;
        ASSERT_EQ(PostfixToInfix(postfix, again), WORD_FORM_DONE);
        EXPECT_EQ(again, infix);

        std::vector<uint8_t> code;
        ASSERT_TRUE(ReportModelResult(CompileTokens(tokens, true, 3, code)));
        ExpressionWords read;
        size_t left = 1;
        ASSERT_TRUE(ReadMarquee(code, read, &left));
        EXPECT_EQ(left, 0u);
        ASSERT_EQ(PostfixToInfix(read, again), WORD_FORM_DONE);
        ExpressionWords prefixed = {26, 3, 25};
        prefixed.insert(prefixed.end(), infix.begin(), infix.end());
        EXPECT_EQ(again, prefixed);
    }
}

} // namespace
