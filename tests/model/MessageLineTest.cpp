#include "Message.h"
#include "TagDatabase.h"
#include "MessageLine.h"
#include "LineExchangeText.h"
#include "MessageTestSupport.h"
#include "ScriptedPrompter.h"
#include "Vocabulary.h"

#include <gtest/gtest.h>

using msgtest::Bytes;

namespace {

struct DisplayCase {
    const char* name;
    std::string text;
    std::string display;
    std::vector<std::string> lines;
};

TEST(MessageLine, DisplayTextAndLines)
{
    const std::string P(1, static_cast<char>(0xB6));
    const DisplayCase cases[] = {
        {"two_lines", Bytes({'A', 'B', 0xFF, 'C', 'D', 0xFF}), "AB" + P + "CD", {"AB", "CD"}},
        {"empty_line_between", Bytes({'A', 0xFF, 0xFF, 'B'}), "A" + P + P + "B", {"A", "", "B"}},
        {"codes_are_dropped",
         Bytes({0x1B, 5, 0x0B, 0x1B, 'C', '2', 'x', 0x1B, 3, 0x0C, 1, 'y', 0x1B, 3, 0x0B, 0x1B, '1', 'z'}),
         "xyz", {"xyz"}},
        {"high_byte_blinks_in_display_prints_as_itself", Bytes({0xE9, 'B'}), "iB",
         {Bytes({0xE9, 'B'})}},
        {"narrow_blank_kept", Bytes({'a', 0x93, 'b'}), Bytes({'a', 0x93, 'b'}), {Bytes({'a', 0x93, 'b'})}},
        {"time_item", Bytes({'T', 0x1B, 3, 8, 1}), "T<TIME>", {"T<TIME>"}},
        {"item_cut_short_ends_walk", Bytes({'T', 0x1B, 9, 5, 1}), "T", {"T"}},
        {"empty", "", "", {}},
    };
    for (const DisplayCase& c : cases) {
        MessageLine line;
        line.SetText(c.text);
        EXPECT_EQ(line.GetDisplayText(ProjectTags()), c.display) << c.name;
        std::vector<std::string> lines;
        line.GetDisplayLines(&lines, ProjectTags());
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST(MessageLine, ScannersNeedTheSequenceMarker)
{
    MessageLine line;
    // A STRING item whose tag index is 0x321B: ESC at i + 3 and '2' at i + 4 must not be
    // taken for a size sequence, nor "C" after it for a colour.
    line.SetText(Bytes({0x1B, 4, 7, 0x1B, '2', 'k'}));
    EXPECT_FALSE(line.IsSizeAt(0));
    EXPECT_FALSE(line.IsColourAt(0));
    EXPECT_EQ(line.GetDisplayText(ProjectTags()), "<STRING>k");
    uint32_t idx[4];
    ASSERT_EQ(line.GetEmbeddedTags(idx), 1);
    EXPECT_EQ(idx[0], 0x321Bu);

    line.SetText(Bytes({0x1B, 5, 0x0B, 0x1B, 'C', '3'}));
    uint8_t d = 0;
    EXPECT_TRUE(line.IsColourAt(0, &d));
    EXPECT_EQ(d, '3');
    EXPECT_FALSE(line.IsColourAt(1));
    line.SetText(Bytes({0x1B, 5, 0x0B, 0x1B, 'C'}));  // cut short
    EXPECT_FALSE(line.IsColourAt(0));
}

TEST(MessageLine, RenderKeepsFormatsAndFirstFourItems)
{
    MessageLine line;
    const std::string item = Bytes({0x1B, 3, 9, 0});
    line.SetText(Bytes({'a', 0x1B, 4, 0x0B, 0x1B, '4', 'b', 0xFF}) + item + item + item + item + item);
    const LineRenderData r = line.RenderToPage(ProjectTags());
    EXPECT_EQ(r.items.size(), 4u);
    ASSERT_GE(r.pieces.size(), 3u);
    EXPECT_EQ(r.pieces[0].text, "a");
    EXPECT_EQ(r.pieces[0].size, CHAR_SIZE_2IN);
    EXPECT_EQ(r.pieces[1].text, "b\r\n");
    EXPECT_EQ(r.pieces[1].size, CHAR_SIZE_8IN_NARROW);
    EXPECT_EQ(line.GetDisplayText(ProjectTags()).substr(3), "<DATE><DATE><DATE><DATE><DATE>");
}

TEST(MessageLine, EmbeddedTagsStopAtFour)
{
    MessageLine line;
    std::string t;
    for (int k = 1; k <= 5; ++k)
        t += Bytes({0x1B, 4, k % 2 ? 5 : 7, k, 0});
    t += Bytes({0x1B, 8, 6, 9, 0, 0, 3, 1, 0});
    line.SetText(t);
    uint32_t idx[4], types[4];
    ASSERT_EQ(line.GetEmbeddedTags(idx, types), 4);
    EXPECT_EQ(idx[3], 4u);
    EXPECT_EQ(types[0], 9u);
    EXPECT_EQ(types[1], 24u);
}

TEST(MessageLine, RangeSettersKeepTheOldValue)
{
    struct Case {
        bool (MessageLine::*set)(uint16_t);
        uint16_t value;
        const char* message;
    } cases[] = {
        {&MessageLine::SetScrollBottomLine, 0, "ERR_MSG_PROP_01: Invalid BottomLine.\nBottomLine must be between 1 and 8."},
        {&MessageLine::SetScrollBottomLine, 9, "ERR_MSG_PROP_01: Invalid BottomLine.\nBottomLine must be between 1 and 8."},
        {&MessageLine::SetScrollTopLine, 9, "ERR_MSG_PROP_02: Invalid TopLine.\nTopLine must be between 1 and 8."},
        {&MessageLine::SetScrollLine, 0, "ERR_MSG_PROP_03: Invalid ScrollLine.\nScroll line must be between 1 and 8."},
        {&MessageLine::SetScrollRate, 100, "ERR_MSG_PROP_04: Invalid ScrollRate.\nScroll rate must be between 1 and 99."},
    };
    for (const Case& c : cases) {
        MessageLine line;
        const MessageLine before = line;
        g_LineSettingError.clear();
        EXPECT_FALSE((line.*c.set)(c.value));
        EXPECT_EQ(g_LineSettingError, c.message);
        EXPECT_EQ(line.scrollBottomLine, before.scrollBottomLine);
        EXPECT_EQ(line.scrollRate, before.scrollRate);
    }
    MessageLine line;
    EXPECT_TRUE(line.SetScrollLine(7));
    EXPECT_TRUE(line.SetScrollRateFromText("99"));
    EXPECT_EQ(line.scrollRate, 99);
}

TEST(MessageLine, AssignmentCopiesOwnSlaveAddress)
{
    MessageLine a;
    a.lineSendToSlave = 1;
    a.lineSlaveGroup = 7;
    a.lineSlaveUnit = 99;
    a.lowFlags[1] = 1;
    a.SetText("t");
    MessageLine b;
    b = a;
    EXPECT_EQ(b.lineSendToSlave, 1);
    EXPECT_EQ(b.lineSlaveGroup, 7);
    EXPECT_EQ(b.lineSlaveUnit, 99);
    EXPECT_EQ(b.lowFlags[1], 1);
    EXPECT_EQ(b.EncodeLine(false), a.EncodeLine(false));
}

TEST(MessageLine, CrossReferenceRows)
{
    ResetTagServiceGlobals();
    MessageLine line;
    line.SetText(Bytes({0x1B, 4, 7, 12, 0}));
    std::vector<TagUseRow> rows;
    line.AddCrossReferenceRows(&rows, 0, 42);
    line.AddCrossReferenceRows(&rows, 1, 3);
    line.AddCrossReferenceRows(&rows, 5, 3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].tagIndex, 12u);
    EXPECT_EQ(rows[0].text, "Message 42                (Embedded Tag)");
    EXPECT_EQ(rows[1].text, "Powerup Message 3 (Embedded Tag)");
    EXPECT_EQ(rows[2].text, "");
}

// The message's own row names the display condition for every kind of list; a kind without
// a word of its own gives the row with an empty word. The line's rows follow it.
TEST(MessageLine, MessageCrossReferenceRowsForEveryKind)
{
    ResetTagServiceGlobals();
    Message m;
    m.number = 42;
    m.triggerTag = 9;
    m.activeLine.SetText(Bytes({0x1B, 4, 7, 12, 0}));
    const std::string use = "               (Display Condition)";  // "%34s"
    const struct {
        int kind;
        std::string text;
    } cases[] = {
        {0, "Message 42 " + use},
        {1, "Powerup Message 42 " + use},
        {2, " 42 " + use},
        {-1, " 42 " + use},
    };
    for (const auto& c : cases) {
        std::vector<TagUseRow> rows;
        m.AddCrossReferenceRows(&rows, c.kind);
        ASSERT_EQ(rows.size(), 2u) << c.kind;
        EXPECT_EQ(rows[0].tagIndex, 9u) << c.kind;
        EXPECT_EQ(rows[0].text, c.text) << c.kind;
        EXPECT_EQ(rows[1].tagIndex, 12u) << c.kind;
    }
}

} // namespace
