// Laying a line's text out into display lines and characters.
#include "LineTextBuilders.h"
#include "Panel.h"
#include "TagDatabase.h"

#include <gtest/gtest.h>

using namespace linetext;

namespace {

// The characters of a display line as text.
std::string Chars(const LINE1_PROP& line)
{
    std::string s;
    for (const CHAR_PROP& c : line)
        s += char(c.character);
    return s;
}

struct LineExpect {
    int largest, first, count, width, startSize;
    uint32_t startColour;
};

struct LayoutCase {
    const char* name;
    std::string text;
    std::vector<LineExpect> lines;
    std::vector<std::string> chars;
};

// Test names and failure messages show the case by its name.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, LinesAndCharacters)
{
    const LayoutCase& c = GetParam();
    MessageLine line = Line(c.text);
    line.BuildLayout(ProjectTags());
    ASSERT_EQ(line.lines.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& got = line.lines[i];
        const LineExpect& want = c.lines[i];
        EXPECT_EQ(got.largestSize, want.largest);
        EXPECT_EQ(got.firstIndex, want.first);
        EXPECT_EQ(got.charCount, want.count);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.startSize, want.startSize);
        EXPECT_EQ(got.startColour, want.startColour);
    }
    ASSERT_EQ(line.lineChars.size(), c.chars.size());
    for (size_t i = 0; i < c.chars.size(); ++i)
        EXPECT_EQ(Chars(line.lineChars[i]), c.chars[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Layout, LayoutTable,
    ::testing::Values(
        LayoutCase{"NoLineEnd", "AB", {}, {"AB"}},
        LayoutCase{"TwoLines", "AB" + kEnd + "CD" + kEnd,
                   {{1, 0, 2, 2, 1, LED_RED}, {1, 3, 2, 2, 1, LED_RED}},
                   {"AB", "CD", ""}},
        LayoutCase{"EmptyMiddleLine", "A" + kEnd + kEnd + "B",
                   {{1, 0, 1, 1, 1, LED_RED}, {1, 2, 0, 0, 1, LED_RED}},
                   {"A", "", "B"}},
        // The first size after a line end sets that line's largest size, even a smaller
        // one; a colour before it keeps the line's start open.
        LayoutCase{"SmallerSizeAfterLineEnd",
                   Size('3') + "AB" + kEnd + Colour('2') + Size('0') + "C" + kEnd,
                   {{4, 0, 2, 8, 1, LED_RED}, {1, 8, 1, 1, 4, LED_RED}},
                   {"AB", "C", ""}},
        // Without a size of its own a line keeps the largest size of the line before.
        LayoutCase{"LargestCarriesOver", Size('2') + "A" + kEnd + "B" + kEnd,
                   {{3, 0, 1, 3, 1, LED_RED}, {3, 7, 1, 3, 3, LED_RED}},
                   {"A", "B", ""}},
        // 8-inch narrow counts as 4 for the largest size and 2 for the width.
        LayoutCase{"EightInchNarrow", Size('4') + "AB" + kEnd,
                   {{4, 0, 2, 4, 1, LED_RED}},
                   {"AB", ""}},
        LayoutCase{"StartColourOfNextLine", Colour('3') + "A" + kEnd + "B" + kEnd,
                   {{1, 0, 1, 1, 1, LED_RED}, {1, 8, 1, 1, 1, LED_YELLOW}},
                   {"A", "B", ""}},
        // Item tokens are shown but count neither as characters nor in the width.
        LayoutCase{"ItemToken", "A" + TimeItem() + "B" + kEnd,
                   {{1, 0, 2, 2, 1, LED_RED}},
                   {"A<TIME>B", ""}},
        LayoutCase{"LargerSizeGrows", "A" + Size('1') + "B" + Size('0') + "C" + kEnd,
                   {{2, 0, 3, 4, 1, LED_RED}},
                   {"ABC", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineLayout, CharacterCarriesSizeColourAndBlink)
{
    MessageLine line = Line("a" + Colour('2') + Size('4') + "b" + Blink(true) + Colour('3') + "c" +
                           Blink(false) + "d");
    line.BuildLayout(ProjectTags());
    ASSERT_EQ(line.lineChars.size(), 1u);
    const LINE1_PROP& chars = line.lineChars[0];
    ASSERT_EQ(chars.size(), 4u);
    struct Want { char ch; int size; uint32_t colour; uint8_t blink; };
    const Want want[] = {{'a', 1, LED_RED, 0}, {'b', 5, LED_GREEN, 0},
                         {'c', 5, LED_YELLOW, 1}, {'d', 5, LED_YELLOW, 0}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chars[i].character, want[i].ch);
        EXPECT_EQ(chars[i].size, want[i].size);
        EXPECT_EQ(chars[i].colour, want[i].colour);
        EXPECT_EQ(chars[i].blink, want[i].blink);
    }
}

TEST(LineLayout, HighByteIsItsCharacterBlinkingFromThereOn)
{
    MessageLine line = Line("x\xc1y" + Blink(false) + "z");
    line.BuildLayout(ProjectTags());
    const LINE1_PROP& chars = line.lineChars.at(0);
    ASSERT_EQ(Chars(chars), "xAyz");
    EXPECT_EQ(chars[0].blink, 0);
    EXPECT_EQ(chars[1].blink, 1);
    EXPECT_EQ(chars[2].blink, 1);
    EXPECT_EQ(chars[3].blink, 0);
}

TEST(LineLayout, LargestSizeCountsNarrowAsFourAndIsAtLeastOne)
{
    EXPECT_EQ(MessageLine::GetLargestSize({}), 1);
    EXPECT_EQ(MessageLine::GetLargestSize({CHAR_PROP{2, 'a'}, CHAR_PROP{5, 'b'}}), 4);
    EXPECT_EQ(MessageLine::GetLargestSize({CHAR_PROP{3, 'a'}, CHAR_PROP{1, 'b'}}), 3);
}

TEST(LineLayout, ResetClearsAndAssignmentLeavesTheLayoutState)
{
    MessageLine a = Line("AB" + kEnd);
    a.BuildLayout(ProjectTags());
    a.scrollStep = 7;
    a.blinkShown = 0;
    a.stepFlag = 1;
    MessageLine b;
    b.scrollStep = 3;
    b = a;
    EXPECT_EQ(b.scrollStep, 3);
    EXPECT_TRUE(b.lines.empty());
    a.Reset();
    EXPECT_EQ(a.scrollStep, 1);
    EXPECT_EQ(a.blinkShown, 1);
    EXPECT_EQ(a.stepFlag, 0);
    EXPECT_TRUE(a.lines.empty());
    EXPECT_TRUE(a.lineChars.empty());
}

TEST(LineLayout, DefaultPanelIsFourRowsOfTwenty)
{
    PANELDETAILSMARQUEE panel;
    panel.rows = 1;
    panel.columns = 1;
    GetDefaultPanelDetails(&panel);
    EXPECT_EQ(panel.rows, 4);
    EXPECT_EQ(panel.columns, 20);
}

} // namespace
