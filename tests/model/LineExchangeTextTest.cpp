#include "LineExchangeText.h"
#include "EmbeddedRecord.h"
#include "MessageLine.h"
#include "MessageTestSupport.h"
#include "ModelMessages.h"
#include "ScriptedPrompter.h"
#include "TagDatabase.h"
#include "Vocabulary.h"

#include <gtest/gtest.h>

#include <stdexcept>

using msgtest::AddTag;
using msgtest::Bytes;
using msgtest::ToInts;

namespace {

class LineExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetTagServiceGlobals();
        AddTag(3, "Pump", DISCRETE);
        AddTag(4, "Level", UNSIGNED_INT_16);
        AddTag(6, "Label", ASCII_STRING);
    }
    void TearDown() override { ResetTagServiceGlobals(); }
};

struct CodeCase {
    const char* name;
    std::string text;  // internal text
    std::string code;  // caret code
    std::string back;  // internal text read back from the code
};

TEST_F(LineExchange, CaretCodesBothWays)
{
    const CodeCase cases[] = {
        {"colour_lines_comma", Bytes({0x1B, 5, 0x0B, 0x1B, 'C', '2', 'A', 'B', 0xFF, 'C', ',', 'D', 0xFF}),
         "^C2AB<EOL>C~D", Bytes({0x1B, 5, 0x0B, 0x1B, 'C', '2', 'A', 'B', 0xFF, 'C', ',', 'D'})},
        {"editor_size_reads_back_count_4", Bytes({0x1B, 3, 0x0B, 0x1B, '2', 'x'}), "^S2x",
         Bytes({0x1B, 4, 0x0B, 0x1B, '2', 'x'})},
        {"blink_on_off", Bytes({0x1B, 3, 0x0C, 1, 'a', 0x1B, 3, 0x0C, 0, 'b'}), "^X1a^X0b",
         Bytes({0x1B, 3, 0x0C, 1, 'a', 0x1B, 3, 0x0C, 0, 'b'})},
        {"narrow_blank", Bytes({'a', 0x93, 'b'}), "a<OL>b", Bytes({'a', 0x93, 'b'})},
        {"time_item", Bytes({'t', 0x1B, 3, 8, 1}), "t^<HH:MM_24>", Bytes({'t', 0x1B, 3, 8, 1})},
        {"date_item_format_0", Bytes({0x1B, 3, 9, 0}), "^<DD:MMM:YY>", Bytes({0x1B, 3, 9, 0})},
        {"tilde_typed", "a,b", "a~b", "a,b"},
    };
    for (const CodeCase& c : cases) {
        MessageLine line;
        line.SetText(c.text);
        std::vector<std::string> cols;
        std::string code;
        line.GetCodeString(ProjectTags(), &cols, &code);
        EXPECT_EQ(code, c.code) << c.name;
        std::vector<std::string> groups[4];
        for (size_t k = 0; k < cols.size() / 7 && k < 4; ++k)
            groups[k].assign(cols.begin() + 7 * k, cols.begin() + 7 * (k + 1));
        MessageLine back;
        back.SetFromCodeString(ProjectTags(), code, groups);
        EXPECT_EQ(ToInts(back.GetText()), ToInts(c.back)) << c.name;
    }
}

// Codes next to each other, a caret that starts no code, a code cut short by the end and
// carets before codes: each code is read where it starts, the rest stands as it is.
TEST_F(LineExchange, CaretCodesAmongOtherCarets)
{
    const struct {
        std::string code;
        std::string text;
    } cases[] = {
        {"^^S1", Bytes({'^', 0x1B, 4, 0x0B, 0x1B, '1'})},
        {"^S1^C3^X0^X1", Bytes({0x1B, 4, 0x0B, 0x1B, '1', 0x1B, 5, 0x0B, 0x1B, 'C', '3', 0x1B,
                                3, 0x0C, 0, 0x1B, 3, 0x0C, 1})},
        {"a^S9^C4^X2^", "a^S9^C4^X2^"},
        {"^S", "^S"},
        {"^<HH:MM_12>^<YY:MM:DD>x", Bytes({0x1B, 3, 8, 3, 0x1B, 3, 9, 3, 'x'})},
        {"^<HH:MM>", "^<HH:MM>"},
        {"^^<EOL>~^", Bytes({'^', '^', 0xFF, ',', '^'})},
    };
    for (const auto& c : cases) {
        MessageLine line;
        std::vector<std::string> groups[4];
        line.SetFromCodeString(ProjectTags(), c.code, groups);
        EXPECT_EQ(ToInts(line.GetText()), ToInts(c.text)) << c.code;
    }
}

TEST_F(LineExchange, TimeItemIsReadFromTheCodeAndItsGroupConsumed)
{
    std::vector<std::string> groups[4];
    groups[0] = {"<HH:MM_24>", "", "", "", "", "", ""};
    MessageLine line;
    line.SetFromCodeString(ProjectTags(), "^<HH:MM_24>", groups);
    EXPECT_EQ(ToInts(line.GetText()), ToInts(Bytes({0x1B, 3, 8, 1})));
    EXPECT_EQ(groups[0][0], "");
}

TEST_F(LineExchange, TaggedItemsExportAndImport)
{
    const std::string discrete = Bytes({0x1B, 10, 5, 3, 0, 'O', 'n', 0, 'O', 'f', 0});
    const std::string numeric = Bytes({0x1B, 8, 6, 4, 0, 0, 4, 1, 1});
    const std::string autosize = Bytes({0x1B, 8, 6, 4, 0, 0, 0, 0, 0});
    const std::string text = Bytes({0x1B, 4, 7, 6, 0});
    MessageLine line;
    line.SetText("x" + discrete + numeric + text + autosize);
    std::vector<std::string> cols;
    std::string code;
    line.GetCodeString(ProjectTags(), &cols, &code);
    EXPECT_EQ(code, "x^<Pump>^<Level>^<Label>^<Level>");
    const std::vector<std::string> expected = {
        "<Pump>", "On", "Of", "", "", "", "",
        "<Level>", "", "", "Unsigned Decimal", "4", "1", "LEADING SPACES",
        "<Label>", "", "", "", "", "", "",
        "<Level>", "", "", "Unsigned Decimal", "AUTOSIZE", "", "LEADING ZEROS"};
    EXPECT_EQ(cols, expected);

    std::vector<std::string> groups[4];
    for (int k = 0; k < 3; ++k)
        groups[k].assign(cols.begin() + 7 * k, cols.begin() + 7 * (k + 1));
    MessageLine back;
    back.SetFromCodeString(ProjectTags(), "x^<Pump>^<Level>^<Label>", groups);
    EXPECT_EQ(ToInts(back.GetText()), ToInts("x" + discrete + numeric + text));

    // A discrete item without texts is built as the item dialog keeps it: five bytes.
    EXPECT_EQ(ToInts(ColumnsToEmbeddedItem(ProjectTags(), {"<Pump>", "", "", "", "", "", ""})),
              ToInts(Bytes({0x1B, 4, 5, 3, 0})));
    EXPECT_EQ(ToInts(ColumnsToEmbeddedItem(ProjectTags(), {"<Pump>", "", "x", "", "", "", ""})),
              ToInts(Bytes({0x1B, 7, 5, 3, 0, 0, 'x', 0})));

    // AUTOSIZE reads back as digits 0 and fractional digits 0.
    EXPECT_EQ(ToInts(ColumnsToEmbeddedItem(ProjectTags(), {"<Level>", "", "", "", "AUTOSIZE", "7", ""})),
              ToInts(autosize));
}

TEST_F(LineExchange, DiscreteItemOfANumericTag)
{
    // The ON and OFF columns are empty once the tag is no longer DISCRETE; importing builds
    // the item from the tag's current type.
    std::vector<std::string> cols;
    ASSERT_TRUE(EmbeddedItemToColumns(ProjectTags(), Bytes({0x1B, 10, 5, 4, 0, 'O', 'n', 0, 'O', 'f', 0}), &cols));
    EXPECT_EQ(cols[0], "<Level>");
    EXPECT_EQ(cols[1], "");
    EXPECT_EQ(cols[2], "");
    const std::string item = ColumnsToEmbeddedItem(ProjectTags(), cols);
    ASSERT_GE(item.size(), 3u);
    EXPECT_EQ(item[2], 6);
}

TEST_F(LineExchange, ItemOfAMissingTagHasNoColumns)
{
    MessageLine line;
    line.SetText(Bytes({0x1B, 4, 7, 99, 0}));
    std::vector<std::string> cols;
    std::string code;
    EXPECT_THROW(line.GetCodeString(ProjectTags(), &cols, &code), std::invalid_argument);
}

// Replacements that hold a zero byte (blink off, time and date format 0, items) convert
// every occurrence, not only the first four.
TEST_F(LineExchange, ZeroByteReplacementsConvertEveryOccurrence)
{
    struct Case {
        const char* name;
        std::string code;
        std::string once;  // the bytes of one occurrence
    } cases[] = {
        {"blink off", "^X0", Bytes({0x1B, 3, 0x0C, 0})},
        {"time format 0", std::string("^") + g_TimeFormatTokens[0], Bytes({0x1B, 3, 8, 0})},
        {"date format 0", std::string("^") + g_DateFormatTokens[0], Bytes({0x1B, 3, 9, 0})},
        {"item", "^<Label>", Bytes({0x1B, 4, 7, 6, 0})},
    };
    for (const Case& c : cases) {
        std::string code, expect;
        for (int k = 0; k < 6; ++k) {
            code += c.code + "x";
            expect += c.once + "x";
        }
        MessageLine line;
        std::vector<std::string> groups[4];
        groups[0] = {"<Label>", "", "", "", "", "", ""};
        line.SetFromCodeString(ProjectTags(), code, groups);
        EXPECT_EQ(ToInts(line.GetText()), ToInts(expect)) << c.name;
    }
}

// A raw ESC in exchange text is no item: it is dropped, and what follows it stays text. Kept,
// it would take the next bytes for an item (its second byte read as the item's length), and
// one running past the end would cut the line there.
TEST_F(LineExchange, RawEscInTheCodeIsDroppedAndTheRestKept)
{
    const CodeCase cases[] = {
        {"item_running_past_the_end", Bytes({0x1B, 'S', 0, 0, 'C', '2', 'k'}) + "^X0 ^D1<EOL>!", "",
         Bytes({'S', 0, 0, 'C', '2', 'k', 0x1B, 3, 0x0C, 0, ' ', '^', 'D', '1', 0xFF, '!'})},
        {"item_that_would_fit", Bytes({'a', 0x1B, 3, 'b', 'c', 'd', 'e'}), "",
         Bytes({'a', 3, 'b', 'c', 'd', 'e'})},
        {"esc_before_a_caret_code", Bytes({0x1B, '^', 'C', '1', 'x'}), "",
         Bytes({0x1B, 5, 0x0B, 0x1B, 'C', '1', 'x'})},
        {"esc_at_the_end", Bytes({'a', 'b', 0x1B}), "", "ab"},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLine line;
        line.SetFromCodeString(ProjectTags(), c.text, nullptr);
        EXPECT_EQ(ToInts(line.GetText()), ToInts(c.back));
        // What was read is written and reads back the same.
        std::vector<std::string> cols;
        std::string code;
        line.GetCodeString(ProjectTags(), &cols, &code);
        MessageLine again;
        again.SetFromCodeString(ProjectTags(), code, nullptr);
        EXPECT_EQ(ToInts(again.GetText()), ToInts(c.back));
    }
}

// Line ends, narrow blanks and commas come back as replacing "<EOL>", then "<OL>", then '~'
// one after another gives them, with or without items in the text: codes side by side,
// inside one another's letters, or left open.
TEST_F(LineExchange, LineEndsNarrowBlanksAndCommasComeBackInTurn)
{
    const struct {
        const char* code;
        std::string back;
    } cases[] = {
        {"<<EOL>OL>", Bytes({'<', 0xFF, 'O', 'L', '>'})},
        {"<E<OL>OL>", Bytes({'<', 'E', 0x93, 'O', 'L', '>'})},
        {"~<OL>~<EOL>~", Bytes({',', 0x93, ',', 0xFF, ','})},
        {"<EOL<OL><EOL", Bytes({'<', 'E', 'O', 'L', 0x93, '<', 'E', 'O', 'L'})},
        {"<OL><OL><EOL><EOL>", Bytes({0x93, 0x93, 0xFF, 0xFF})},
        {"a<ol>b<O~L>", "a<ol>b<O,L>"},
    };
    for (const auto& c : cases) {
        for (bool withItem : {false, true}) {
            SCOPED_TRACE(std::string(c.code) + (withItem ? " with an item" : ""));
            std::vector<std::string> groups[4];
            groups[0] = {"<Label>", "", "", "", "", "", ""};
            MessageLine line;
            line.SetFromCodeString(ProjectTags(), std::string(c.code) + (withItem ? "^<Label>" : ""),
                                   withItem ? groups : nullptr);
            EXPECT_EQ(ToInts(line.GetText()),
                      ToInts(c.back + (withItem ? Bytes({0x1B, 4, 7, 6, 0}) : "")));
        }
    }
}

TEST_F(LineExchange, SetFromRowReadsTheLineColumns)
{
    std::vector<std::string> groups[4];
    const std::vector<std::string> row = {"Hi", "YES", "2", "5", "NO", "yes", "NO", "YES",
                                          "YES", "2", "3", "NO", "1", "12", "YES"};
    MessageLine line;
    line.SetFromRow(ProjectTags(), row, groups);
    EXPECT_EQ(line.GetText(), "Hi");
    EXPECT_EQ(line.includesFrameInfo, 1);
    EXPECT_EQ(line.frameUpperRow, 2);
    EXPECT_EQ(line.frameLowerRow, 5);
    EXPECT_EQ(line.clearDisplay, 0);
    EXPECT_EQ(line.centerMessage, 1);
    EXPECT_EQ(line.enableScrolling, 1);
    EXPECT_EQ(line.scrollLeft, 0);
    EXPECT_EQ(line.scrollTopLine, 2);
    EXPECT_EQ(line.scrollBottomLine, 3);
    EXPECT_EQ(line.scrollRate, 12);
    EXPECT_EQ(line.scrollRepeats, 1);

    const std::vector<std::string> shortRow(row.begin(), row.begin() + 9);
    MessageLine other;
    EXPECT_THROW(other.SetFromRow(ProjectTags(), shortRow, groups), std::invalid_argument);
}

TEST_F(LineExchange, TokensOfItems)
{
    ScriptedPrompter prompter;
    EXPECT_EQ(EmbeddedItemToToken(Bytes({0x1B, 8, 6, 4, 0, 0, 0, 0, 0}), ProjectTags()), "<AutoSize>");
    EXPECT_EQ(EmbeddedItemToToken(Bytes({0x1B, 2, 10}), ProjectTags()), "<PRINT>");
    EXPECT_EQ(EmbeddedItemToToken(Bytes({0x1B, 2, 42}), ProjectTags()), "<>");
    EXPECT_EQ(EmbeddedItemToToken("", ProjectTags()), "");
    EXPECT_EQ(prompter.Count(), 0u);
    ModelResult report;
    EXPECT_EQ(EmbeddedItemToToken("x", ProjectTags(), &report), "");
    ShowModelMessages(report);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "Error M34: Incorrect Embedded Data Format.");
    const std::string token = EmbeddedItemToToken(Bytes({0x1B, 8, 6, 4, 0, 0, 3, 0, 0}), ProjectTags());
    EXPECT_EQ(token.front(), '<');
    EXPECT_EQ(token.find_first_not_of("<#_>"), std::string::npos) << token;
}

// A printer string: characters copied, each item replaced by its token, the first four items
// kept; a cut item at the end ends the text.
TEST_F(LineExchange, ReadableFormOfAPrinterString)
{
    const std::string print = Bytes({0x1B, 2, 10});
    const std::string text = "A" + print + "B" + print + print + print + print + "C";
    std::vector<std::string> items{"stale"};
    EXPECT_EQ(LineTextToReadable(text, ProjectTags(), &items),
              "A<PRINT>B<PRINT><PRINT><PRINT><PRINT>C");
    ASSERT_EQ(items.size(), 4u);
    for (const auto& item : items)
        EXPECT_EQ(item, print);

    EXPECT_EQ(LineTextToReadable("AB" + Bytes({0x1B, 8, 6}), ProjectTags(), &items), "AB");
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(LineTextToReadable("", ProjectTags()), "");
}

TEST(LineExchangeHelpers, ParseCharacterName)
{
    struct Case {
        const char* name;
        int value;
    } cases[] = {{"<ESC>", 27}, {"CR", 13}, {"<FF>", 12}, {"LF", 10}, {"0x1F", 31}, {"2F", 0x2F},
                 {"41", 0}, {"ZZ", 0}, {"7F", 127}, {"1FF", 255}, {"10000", 0}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseCharacterName(c.name), c.value) << c.name;
}

// The item a "^" of the exchange text names: a name between "<" and ">" right after it, but
// never a time or date token, a line end or a narrow blank, nor an empty or unclosed name.
TEST(LineExchangeHelpers, ItemNameAtCaret)
{
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {
        {"^<LEVEL> litres", "<LEVEL>"}, {"^<A>", "<A>"},      {"^<PUMP_1>^<LEVEL>", "<PUMP_1>"},
        {"^<HH:MM:SS_24>", ""},         {"^<HH:MM_12>", ""},  {"^<DD:MMM:YY>", ""},
        {"^<YY:MM:DD>", ""},            {"^<EOL>", ""},       {"^<OL>", ""},
        {"^<>", ""},                    {"^<> and more", ""}, {"^<LEVEL", ""},
        {"^<LE^<VEL>", ""},             {"^<LE<VEL>", ""},    {"<LEVEL>", ""},
        {"^LEVEL>", ""},                {"^<", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemNameAtCaret(c.text), c.name) << c.text;
}

TEST(LineExchangeHelpers, ParseYesNo)
{
    struct Case {
        const char* text;
        bool ok, value;
    } cases[] = {{" yes ", true, true}, {"No", true, false}, {"", false, false},
                 {"Y", false, false}, {"NOPE", false, false}, {"ZEBRA", false, false}};
    for (const Case& c : cases) {
        bool v = true;
        EXPECT_EQ(ParseYesNo(c.text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(LineExchangeHelpers, ByteSearchAndReplace)
{
    const std::string hay = Bytes({'a', 0, 'b', 0, 'b'});
    EXPECT_EQ(FindBytes(hay, Bytes({0, 'b'})), 1);
    EXPECT_EQ(FindBytes(hay, "c"), -1);
    std::string t = "xxxxxx";
    ReplaceBytes(&t, "x", "y");
    EXPECT_EQ(t, "yyyyyy");
    std::string grow = Bytes({'a', 0, 'a'});
    ReplaceBytes(&grow, "a", Bytes({'a', 0, 'a'}));  // holds the token: replaced once
    EXPECT_EQ(ToInts(grow), ToInts(Bytes({'a', 0, 'a', 0, 'a', 0, 'a'})));
}

} // namespace

namespace {

// Cases the generated round trips of the message export found: items whose bytes hold the
// byte of '~' or '<' (an ON and Off text of 120 characters make the count 126, '~'), and two
// items of one tag with settings of their own. Each line comes back byte for byte.
TEST_F(LineExchange, ItemsComeBackWholeWhateverTheirBytes) {
    const auto discrete = [](const std::string& on, const std::string& off) {
        EmbeddedItem item;
        item.kind = EMBED_DISCRETE;
        item.tagIndex = 3;
        item.onText = on;
        item.offText = off;
        return BuildEmbeddedItem(item);
    };
    const auto numeric = [](uint8_t digits, uint8_t fill) {
        EmbeddedItem item;
        item.kind = EMBED_NUMERIC;
        item.tagIndex = 4;
        item.digits = digits;
        item.fill = fill;
        return BuildEmbeddedItem(item);
    };
    const std::string texts[] = {
        "a" + discrete(std::string(60, 'R'), std::string(60, 'S')) + "b", // count '~'
        "a" + discrete(std::string(50, 'R'), std::string(4, 'S')) + "b",  // count '<'
        "x" + numeric(3, 0) + " y " + numeric(7, 2) + "z",                // one tag twice
        discrete("ON", "OFF") + numeric(2, 1) + discrete("RUN", "STOP") + "~",
    };
    for (const std::string& text : texts) {
        MessageLine line;
        line.text = text;
        std::vector<std::string> cols;
        std::string code;
        line.GetCodeString(ProjectTags(), &cols, &code);
        std::vector<std::string> groups[4];
        for (size_t k = 0; k < cols.size() / 7 && k < 4; ++k)
            groups[k].assign(cols.begin() + 7 * k, cols.begin() + 7 * (k + 1));
        MessageLine back;
        back.SetFromCodeString(ProjectTags(), code, groups);
        // A '~' of the text itself comes back as ',' (the exchange text's rule).
        std::string expected = text;
        if (!expected.empty() && expected.back() == '~')
            expected.back() = ',';
        EXPECT_EQ(ToInts(back.GetText()), ToInts(expected)) << code;
    }
}

} // namespace
