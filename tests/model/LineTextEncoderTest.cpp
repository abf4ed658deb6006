#include "LineTextEncoder.h"
#include "TagDatabase.h"
#include "MessageLine.h"
#include "MessageTestSupport.h"

#include <gtest/gtest.h>

using msgtest::Bytes;
using msgtest::ToInts;

namespace {

LineTextPiece Ch(char c, int size = CHAR_SIZE_2IN, uint32_t colour = LED_RED, bool blink = false) {
    LineTextPiece p;
    p.ch = static_cast<uint8_t>(c);
    p.size = size;
    p.colour = colour;
    p.blink = blink;
    return p;
}

LineTextPiece End() {
    LineTextPiece p;
    p.kind = LineTextPiece::LineEnd;
    return p;
}

LineTextPiece Item(const std::string& record, uint32_t colour = LED_RED) {
    LineTextPiece p;
    p.kind = LineTextPiece::Item;
    p.record = record;
    p.colour = colour;
    return p;
}

struct EncodeCase {
    const char* name;
    std::vector<LineTextPiece> pieces;
    std::string bytes;
};

TEST(LineTextEncoder, EncodesOnlyTheChangesInSizeColourBlinkOrder) {
    const std::string discrete = Bytes({0x1B, 4, 5, 7, 0});
    const std::string time = Bytes({0x1B, 3, 8, 2});
    const EncodeCase cases[] = {
        {"empty editor", {}, Bytes({0xFF})},
        {"start state writes no sequence", {Ch('A'), Ch('B')}, Bytes({'A', 'B', 0xFF})},
        {"text and an empty last line", {Ch('A'), Ch('B'), End()}, Bytes({'A', 'B', 0xFF, 0xFF})},
        {"4-inch green blinking A",
         {Ch('A', CHAR_SIZE_4IN, LED_GREEN, true)},
         Bytes({0x1B, 3, 0x0B, 0x1B, '1', 0x1B, 5, 0x0B, 0x1B, 'C', '2', 0x1B, 3, 0x0C, 1, 'A',
                0xFF})},
        {"size carried into the next line",
         {Ch('A'), Ch('B', CHAR_SIZE_6IN), End(), Ch('C', CHAR_SIZE_6IN)},
         Bytes({'A', 0x1B, 3, 0x0B, 0x1B, '2', 'B', 0xFF, 'C', 0xFF})},
        {"back to the start state",
         {Ch('A', CHAR_SIZE_8IN_NARROW, LED_YELLOW, true), Ch('B')},
         Bytes({0x1B, 3,    0x0B, 0x1B, '4', 0x1B, 5, 0x0B, 0x1B, 'C', '3',
                0x1B, 3,    0x0C, 1,    'A', 0x1B, 3, 0x0B, 0x1B, '0', 0x1B,
                5,    0x0B, 0x1B, 'C',  '1', 0x1B, 3, 0x0C, 0,    'B', 0xFF})},
        {"overlay character as typed",
         {Ch('a'), Ch(static_cast<char>(0x93)), Ch('b')},
         Bytes({'a', 0x93, 'b', 0xFF})},
        {"items in text order over two lines",
         {Ch('A'), Item(discrete), End(), Item(time)},
         "A" + discrete + Bytes({0xFF}) + time + Bytes({0xFF})},
        {"an item without a record keeps only its sequence",
         {Item("", LED_GREEN), Ch('x', CHAR_SIZE_2IN, LED_GREEN)},
         Bytes({0x1B, 5, 0x0B, 0x1B, 'C', '2', 'x', 0xFF})},
        {"ESC and 0xFF characters cannot stand in the text",
         {Ch('a'), Ch(0x1B), Ch(static_cast<char>(0xFF)), Ch('b')},
         Bytes({'a', 'b', 0xFF})},
        {"unknown size code counts as 2-inch", {Ch('a', 9)}, Bytes({'a', 0xFF})},
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(ToInts(EncodeLineText(c.pieces)), ToInts(c.bytes)) << c.name;
}

// Reading the encoding back gives the same characters and formats.
TEST(LineTextEncoder, ReaderTakesTheEncodingBack) {
    const std::vector<LineTextPiece> pieces = {
        Ch('A', CHAR_SIZE_4IN, LED_GREEN, true), Ch('B', CHAR_SIZE_4IN, LED_GREEN),        End(),
        Ch('C', CHAR_SIZE_8IN, LED_YELLOW),      Item(Bytes({0x1B, 3, 9, 1}), LED_YELLOW), End()};
    MessageLine line;
    line.SetText(EncodeLineText(pieces));
    const LineRenderData render = line.RenderToPage(ProjectTags());
    ASSERT_EQ(render.pieces.size(), 5u);
    EXPECT_EQ(render.pieces[0].text, "A");
    EXPECT_TRUE(render.pieces[0].blink);
    EXPECT_EQ(render.pieces[0].colour, static_cast<uint32_t>(LED_GREEN));
    EXPECT_EQ(render.pieces[1].text, "B\r\n");
    EXPECT_FALSE(render.pieces[1].blink);
    EXPECT_EQ(render.pieces[2].size, CHAR_SIZE_8IN);
    EXPECT_EQ(render.pieces[3].text, "<DATE>");
    EXPECT_EQ(render.pieces[4].text, "\r\n");
    EXPECT_EQ(render.items.size(), 1u);
}

} // namespace
