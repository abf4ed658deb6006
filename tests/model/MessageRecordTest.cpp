#include "Message.h"
#include "MessageLine.h"
#include "MessageTestSupport.h"
#include "LineEncoding.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using msgtest::Bytes;
using msgtest::Context;
using msgtest::ToInts;

namespace {

// The message of the worked example: number 1, discrete trigger tag 5, one line "A".
Message WorkedExample()
{
    Message m;
    m.sendToSlave = 1;
    m.matchFrameLine = 1;
    m.triggerTag = 5;
    m.discreteValue = 1;
    m.activeLine.clearDisplay = 1;
    m.activeLine.includesFrameInfo = 0;
    m.activeLine.SetText("A");
    m.allowInactive = 0;
    return m;
}

TEST(MessageRecord, WorkedExampleIsByteExact)
{
    const std::string r = WorkedExample().BuildRecord(false, Context(false, 0));
    const std::string expected =
        Bytes({0x1E, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 5, 0, 1, 0, 0, 0,
               0x01, 0x00, 0x1B, 0x04, 0x0B, 0x03, 0x00, 0x41, 0x00, 0x00, 0x6A});
    EXPECT_EQ(ToInts(r), ToInts(expected));
    unsigned sum = 0;
    for (char c : r)
        sum += static_cast<uint8_t>(c);
    EXPECT_EQ(sum % 256, 0u);
}

TEST(MessageRecord, WorkedExampleReadsBack)
{
    const std::string r = WorkedExample().BuildRecord(false, Context(false, 0));
    Message back;
    ASSERT_EQ(back.ReadRecord(r), r.size());
    EXPECT_EQ(back.number, 1);
    EXPECT_EQ(back.triggerTag, 5u);
    EXPECT_EQ(back.discreteValue, 1);
    EXPECT_EQ(back.activeLine.GetText(), "A");
    EXPECT_EQ(back.activeLine.clearDisplay, 1);
    EXPECT_EQ(back.allowInactive, 0);
    EXPECT_EQ(back.BuildRecord(false, Context(false, 0)), r);
}

// The rate byte of a line block is not read: the rate comes from the attribute bytes, so a
// line that does not scroll reads back with the default rate whatever the byte holds.
TEST(MessageRecord, RateByteIsSkippedOnReading)
{
    struct Case {
        const char* name;
        int rateByte;
        bool scrolling;
        int rate;  // the line's rate when written
        int expect;
    } cases[] = {
        {"still, byte 0", 0, false, 1, 1},
        {"still, byte 7", 7, false, 1, 1},
        {"still, rate 9 set", 9, false, 9, 1},
        {"scrolling at 5, byte 0", 0, true, 5, 5},
        {"scrolling at 5, byte 99", 99, true, 5, 5},
    };
    for (const Case& c : cases) {
        Message m = WorkedExample();
        m.activeLine.enableScrolling = c.scrolling;
        m.activeLine.scrollRate = static_cast<uint16_t>(c.rate);
        std::string r = m.BuildRecord(false, Context(false, 0));
        const size_t rateAt = 19;  // the first byte of the active line block
        r[rateAt] = static_cast<char>(c.rateByte);
        Message back;
        ASSERT_EQ(back.ReadRecord(r), r.size()) << c.name;
        EXPECT_EQ(back.activeLine.scrollRate, c.expect) << c.name;
        EXPECT_EQ(back.activeLine.enableScrolling, c.scrolling) << c.name;
    }
}

TEST(MessageRecord, RevisionOneEndsWithGroupIdHighByteFirst)
{
    Message m = WorkedExample();
    m.marqueeGroupId = 0x0102;
    const std::string r = m.BuildRecord(false, Context(true, 0));
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(static_cast<uint8_t>(r[5]), 1);  // revision
    EXPECT_EQ(static_cast<uint8_t>(r[r.size() - 3]), 0x01);
    EXPECT_EQ(static_cast<uint8_t>(r[r.size() - 2]), 0x02);
    EXPECT_EQ(static_cast<uint8_t>(r[0]), r.size());
    Message back;
    ASSERT_EQ(back.ReadRecord(r), r.size());
    EXPECT_EQ(back.marqueeGroupId, 0x0102u);
}

TEST(MessageRecord, PowerUpNumbering)
{
    struct Case {
        uint16_t number;
        int lo, hi;
    } cases[] = {{1, 0xE9, 0xFD}, {536, 0x00, 0x00}, {500, 0xDC, 0xFF}};
    for (const Case& c : cases) {
        Message m;
        m.type = MSG_TYPE_POWER_UP;
        m.number = c.number;
        m.activeLine.SetText("P");
        const std::string r = m.BuildRecord(false, Context(false, 0));
        EXPECT_EQ(static_cast<uint8_t>(r[3]), c.lo) << c.number;
        EXPECT_EQ(static_cast<uint8_t>(r[4]), c.hi) << c.number;
        EXPECT_EQ(static_cast<uint8_t>(r[6]), 3);
        Message back;
        ASSERT_EQ(back.ReadRecord(r), r.size());
        EXPECT_EQ(back.number, c.number);
        EXPECT_EQ(back.type, 3u);
        EXPECT_EQ(back.activeLine.GetText(), "P");
    }
}

TEST(MessageRecord, ValueBytesFollowTriggerType)
{
    struct Case {
        int type;
        size_t width;
    } cases[] = {{0, 1}, {1, 1}, {4, 1}, {7, 1}, {2, 2}, {5, 2}, {8, 2}, {3, 4}, {6, 4}, {10, 4}};
    for (const Case& c : cases) {
        Message m;
        m.condition = COND_EQUAL;
        for (int k = 0; k < 4; ++k) {
            m.lowValue[k] = static_cast<uint8_t>(0x10 + k);
            m.highValue[k] = static_cast<uint8_t>(0x20 + k);
        }
        const std::string r = m.BuildRecord(false, Context(false, c.type));
        EXPECT_EQ(static_cast<uint8_t>(r[16]), c.type);
        EXPECT_EQ(static_cast<uint8_t>(r[15]), c.type == 0 ? 1 : COND_EQUAL + 2);
        EXPECT_EQ(static_cast<uint8_t>(r[17]), 0x10);
        EXPECT_EQ(static_cast<uint8_t>(r[17 + c.width]), 0x20);
        Message back;
        ASSERT_EQ(back.ReadRecord(r), r.size());
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(back.lowValue[k], k < c.width ? 0x10 + k : 0) << c.type;
            EXPECT_EQ(back.highValue[k], k < c.width ? 0x20 + k : 0) << c.type;
        }
        if (c.type != 0) {
            EXPECT_EQ(back.condition, static_cast<uint32_t>(COND_EQUAL));
        }
    }
}

// Attribute bytes of a line: the first bytes of its encoding.
struct AttrCase {
    const char* name;
    void (*setup)(MessageLine&);
    std::vector<int> attributes;
    bool sameAfterReading = true;  // scroll lines 5-8 have no bit and read back as 1
};

const AttrCase kAttrCases[] = {
    {"plain_clear", [](MessageLine& l) { l.clearDisplay = 1; }, {0x00}},
    {"plain_no_clear_centered", [](MessageLine& l) { l.centerMessage = 1; }, {0x50}},
    {"scroll_left_line3_rate5_repeat",
     [](MessageLine& l) {
         l.clearDisplay = 1;
         l.enableScrolling = 1;
         l.scrollLeft = 1;
         l.scrollLine = 3;
         l.scrollRate = 5;
         l.scrollRepeats = 1;
     },
     {0x01, 0x40, 0xD2, 0x05}},
    {"scroll_up_2_to_3",
     [](MessageLine& l) {
         l.clearDisplay = 1;
         l.enableScrolling = 1;
         l.scrollLeft = 0;
         l.scrollTopLine = 2;
         l.scrollBottomLine = 3;
         l.scrollRate = 7;
     },
     {0x01, 0x40, 0x80 | 0x01 | 0x08 | 0x10, 0x07}},
    {"scroll_left_line6_sets_no_line_bit",
     [](MessageLine& l) {
         l.clearDisplay = 1;
         l.enableScrolling = 1;
         l.scrollLine = 6;
         l.scrollRate = 1;
     },
     {0x01, 0x40, 0x82, 0x01},
     false},
    {"blink_with_low_flag",
     [](MessageLine& l) {
         l.clearDisplay = 1;
         l.blinks = 1;
         l.lowFlags[2] = 1;
     },
     {0x01, 0x12, 0x04}},
    {"low_flag_without_attr1_is_not_written",
     [](MessageLine& l) {
         l.clearDisplay = 1;
         l.lowFlags[0] = 1;
     },
     {0x00}},
    {"own_slave_address",
     [](MessageLine& l) {
         l.clearDisplay = 1;
         l.lineSendToSlave = 1;
         l.lineSlaveGroup = 3;
         l.lineSlaveUnit = 0x123;
     },
     {0x01, 0x20, 0x23, 0x31}},
    {"special_clear", [](MessageLine& l) { l.specialLine = 1; l.specialClear = 1; l.blinks = 1; }, {0x80}},
    {"special_no_clear", [](MessageLine& l) { l.specialLine = 1; }, {0xC0}},
    {"record_only_bits",
     [](MessageLine& l) {
         l.clearDisplay = 1;
         l.attr0Bit5 = l.attr0Bit3 = l.attr0Bit2 = 1;
         l.blinks = 1;
         l.attr1Bit7 = l.attr1Bit3 = l.attr1Bit2 = 1;
     },
     {0x2D, 0x9C}},
};

TEST(MessageRecord, AttributeBytesTable)
{
    for (const AttrCase& c : kAttrCases) {
        MessageLine line;
        line.includesFrameInfo = 0;
        c.setup(line);
        line.SetText("Z");
        int total = 0;
        const std::string enc = line.EncodeLine(false, &total);
        const std::vector<int> got = ToInts(enc.substr(0, c.attributes.size()));
        EXPECT_EQ(got, c.attributes) << c.name;
        EXPECT_EQ(line.GetAttributeLength(), static_cast<int>(c.attributes.size())) << c.name;
        EXPECT_EQ(static_cast<uint8_t>(enc[c.attributes.size()]), 'Z') << c.name;
        EXPECT_EQ(total, static_cast<int>(enc.size())) << c.name;

        // Decoding and encoding again gives the same bytes.
        MessageLine back;
        back.includesFrameInfo = 0;
        ASSERT_EQ(back.ParseLine(enc), enc.size()) << c.name;
        if (c.sameAfterReading) {
            EXPECT_EQ(back.EncodeLine(false), enc) << c.name;
        }
        EXPECT_EQ(back.GetText(), "Z") << c.name;
    }
}

// Attribute bytes that the writer cannot give back are not taken into the line: a special
// line is written as its first byte alone, and a scroll rate of 0 is written as no rate. So
// what is read writes the same record again.
TEST(MessageRecord, ReadsOnlyWhatTheWriterGivesBack)
{
    struct Case {
        const char* name;
        std::vector<int> attributes;  // as found in a file
        int special;
        int blinks;
        int scrolling;
        int centred;
        int rate;
        std::vector<int> written;
    } cases[] = {
        {"special_with_attr1", {0xC1, 0x50, 0x80, 0x07}, 1, 0, 0, 0, 1, {0xC0}},
        {"special_centred", {0x90}, 1, 0, 0, 0, 1, {0x80}},
        {"scrolling_at_rate_0", {0x41, 0x40, 0xE2, 0x00}, 0, 0, 1, 0, 1, {0x41, 0x40, 0xE2, 0x01}},
        {"scrolling_at_rate_7", {0x51, 0x50, 0xE2, 0x07}, 0, 1, 1, 1, 7, {0x51, 0x50, 0xE2, 0x07}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        for (int b : c.attributes)
            bytes.push_back(static_cast<char>(b));
        bytes += "Z";
        bytes.push_back('\0');
        MessageLine line;
        line.includesFrameInfo = 0;
        ASSERT_EQ(line.ParseLine(bytes), bytes.size());
        EXPECT_EQ(line.GetText(), "Z");  // the text starts behind all the attribute bytes
        EXPECT_EQ(line.specialLine, c.special);
        EXPECT_EQ(line.blinks, c.blinks);
        EXPECT_EQ(line.enableScrolling, c.scrolling);
        EXPECT_EQ(line.centerMessage, c.centred);
        EXPECT_EQ(line.scrollRate, c.rate);
        const std::string enc = line.EncodeLine(false);
        EXPECT_EQ(ToInts(enc.substr(0, c.written.size())), c.written);
        MessageLine again;
        again.includesFrameInfo = 0;
        ASSERT_EQ(again.ParseLine(enc), enc.size());
        EXPECT_EQ(again.EncodeLine(false), enc);
        EXPECT_EQ(again.scrollRate, line.scrollRate);
    }
}

TEST(MessageRecord, ScrollUpwardsReadsBackTopAndBottom)
{
    MessageLine line;
    line.enableScrolling = 1;
    line.scrollLeft = 0;
    line.scrollTopLine = 2;
    line.scrollBottomLine = 3;
    line.scrollRate = 9;
    MessageLine back;
    ASSERT_GT(back.ParseLine(line.EncodeLine(false)), 0u);
    EXPECT_EQ(back.scrollTopLine, 2);
    EXPECT_EQ(back.scrollBottomLine, 3);
    EXPECT_EQ(back.scrollRate, 9);
    EXPECT_EQ(back.scrollLeft, 0);
    EXPECT_EQ(back.enableScrolling, 1);
}

TEST(MessageRecord, FrameSequenceRowZeroReadsAsOne)
{
    MessageLine line;
    const std::string enc = Bytes({0x00, 0x1B, 'F', '0', '0', '0', '4', 'X', 0});
    ASSERT_EQ(line.ParseLine(enc), enc.size());
    EXPECT_EQ(line.frameUpperRow, 1);
    EXPECT_EQ(line.frameLowerRow, 4);
    EXPECT_EQ(line.GetText(), "X");
}

TEST(MessageRecord, LineWithoutFrameInfoKeepsAnItemCountedF)
{
    // A DISCRETE item of 71 bytes has the count byte 'F'; without frame info it is text.
    MessageLine line;
    line.includesFrameInfo = 0;
    std::string item = Bytes({0x1B, 'F', 5, 1, 0});
    item += std::string(32, 'a') + std::string(1, '\0') + std::string(32, 'b') + std::string(1, '\0');
    ASSERT_EQ(item.size(), 71u);
    line.SetText(item + "Q");
    const std::string enc = line.EncodeLine(false);
    MessageLine back;
    back.includesFrameInfo = 0;
    ASSERT_EQ(back.ParseLine(enc), enc.size());
    EXPECT_EQ(back.GetText(), item + "Q");
}

TEST(MessageRecord, WireFormOfNarrowBlanks)
{
    MessageLine line;
    line.SetText(Bytes({'A', 0x93, 0x93, 'B'}));
    EXPECT_EQ(ToInts(line.GetWireText()), ToInts(Bytes({'A', 0x1B, 4, 0x0B, 0, 0, 'B'})));
    EXPECT_EQ(ToInts(MessageLine::ExpandNarrowBlankRuns(line.GetWireText())),
              ToInts(line.GetText()));

    const std::string enc = line.EncodeLine(true);
    MessageLine back;
    ASSERT_EQ(back.ParseLine(enc), enc.size());
    EXPECT_EQ(ToInts(back.GetText()), ToInts(line.GetText()));
}

TEST(MessageRecord, WireFormKeepsItemBytesAndSequences)
{
    // A DISCRETE item whose tag index has the low byte 0x93, a colour and a blink sequence,
    // and a run of three blanks.
    const std::string item = Bytes({0x1B, 4, 5, 0x93, 0x00});
    const std::string colour = Bytes({0x1B, 5, 0x0B, 0x1B, 'C', '2'});
    const std::string blink = Bytes({0x1B, 3, 0x0C, 1});
    MessageLine line;
    line.SetText(colour + item + blink + Bytes({0x93, 0x93, 0x93, 0xFF}));
    const std::string wire = line.GetWireText();
    EXPECT_EQ(ToInts(wire), ToInts(colour + item + blink + Bytes({0x1B, 5, 0x0B, 0, 0, 0, 0xFF})));
    const std::string enc = line.EncodeLine(true);
    MessageLine back;
    ASSERT_EQ(back.ParseLine(enc), enc.size());
    EXPECT_EQ(ToInts(back.GetText()), ToInts(line.GetText()));
}

TEST(MessageRecord, LongBlankRunsSurviveTheWireForm)
{
    MessageLine line;
    line.SetText(std::string(300, static_cast<char>(0x93)) + "E");
    const std::string enc = line.EncodeLine(true);
    MessageLine back;
    ASSERT_EQ(back.ParseLine(enc), enc.size());
    EXPECT_EQ(back.GetText(), line.GetText());
}

TEST(MessageRecord, PrinterAndSlaveItemsReadBackWhole)
{
    const std::string printer = Bytes({0x1B, 5, 10, 'P', 'Q', 0});
    const std::string slave = Bytes({0x1B, 5, 11, 'S', 'T', 0});
    const std::string emptySlave = Bytes({0x1B, 2, 11});
    for (bool wire : {false, true}) {
        MessageLine line;
        line.SetText("a" + printer + "b" + slave + "c" + emptySlave);
        const std::string enc = line.EncodeLine(wire);
        MessageLine back;
        ASSERT_EQ(back.ParseLine(enc), enc.size()) << wire;
        EXPECT_EQ(ToInts(back.GetText()), ToInts(line.GetText())) << wire;
    }
}

TEST(MessageRecord, SizeSequenceOfTheEditorIsCopied)
{
    MessageLine line;
    line.SetText(Bytes({0x1B, 3, 0x0B, 0x1B, '2', 'H', 0x1B, 4, 0x0B, 0x1B, '3', 'I'}));
    const std::string enc = line.EncodeLine(false);
    MessageLine back;
    ASSERT_EQ(back.ParseLine(enc), enc.size());
    EXPECT_EQ(back.GetText(), line.GetText());
}

// What a text holds that a line record cannot carry is written as the reader would take it
// back: a 0 byte is dropped, a sequence cut short by the end drops the rest, a run of the wire
// form becomes narrow blanks; the wire form then writes the runs again.
TEST(MessageRecord, TextsARecordCannotCarryAreWrittenAsTheyReadBack)
{
    struct Case {
        const char* name;
        std::string text;
        std::string file;  // the line's bytes after its one attribute byte
        std::string wire;
    };
    const Case cases[] = {
        {"plain", "AB", Bytes({'A', 'B', 0}), Bytes({'A', 'B', 0})},
        {"zero_bytes", Bytes({0, 'A', 0, 0, 'B', 0}), Bytes({'A', 'B', 0}), Bytes({'A', 'B', 0})},
        {"cut_sequence", Bytes({'A', 0x1B, 5, 0x0B, 0x1B, 'C'}), Bytes({'A', 0}), Bytes({'A', 0})},
        {"wire_run", Bytes({'A', 0x1B, 4, 0x0B, 0, 0, 'B'}), Bytes({'A', 0x93, 0x93, 'B', 0}),
         Bytes({'A', 0x1B, 4, 0x0B, 0, 0, 'B', 0})},
        {"lone_escape_at_end", Bytes({'A', 0x1B}), Bytes({'A', 0x1B, 0}), Bytes({'A', 0x1B, 0})},
        {"colour_then_zero", Bytes({0x1B, 5, 0x0B, 0x1B, 'C', '2', 0, 'G'}),
         Bytes({0x1B, 5, 0x0B, 0x1B, 'C', '2', 'G', 0}),
         Bytes({0x1B, 5, 0x0B, 0x1B, 'C', '2', 'G', 0})},
    };
    for (const Case& c : cases) {
        MessageLine line;
        line.includesFrameInfo = 0;
        line.SetText(c.text);
        EXPECT_EQ(ToInts(line.EncodeLine(false).substr(1)), ToInts(c.file)) << c.name;
        EXPECT_EQ(ToInts(line.EncodeLine(true).substr(1)), ToInts(c.wire)) << c.name;
    }
}

TEST(MessageRecord, CutRecordsAreRefused)
{
    Message m = WorkedExample();
    m.allowInactive = 1;
    m.inactiveLine.SetText("inactive");
    const std::string r = m.BuildRecord(false, Context(true, 0));
    // Every shorter prefix, and the whole record with a length that claims less than the
    // fields need, is refused without reading past what is given.
    for (size_t n = 0; n < r.size(); ++n) {
        Message back;
        EXPECT_EQ(back.ReadRecord(std::string_view(r).substr(0, n)), 0u) << n;
    }
    for (size_t claimed = 0; claimed < r.size() - 3; ++claimed) {
        std::string bad = r;
        bad[0] = static_cast<char>(claimed);
        Message back;
        EXPECT_EQ(back.ReadRecord(bad), 0u) << claimed;
    }
}

TEST(MessageRecord, LineWithoutClosingZeroIsRefused)
{
    MessageLine line;
    line.SetText("keep");
    EXPECT_EQ(line.ParseLine(Bytes({0x00, 'a', 'b'})), 0u);
    EXPECT_EQ(line.ParseLine(Bytes({0x01})), 0u);               // attr1 missing
    EXPECT_EQ(line.ParseLine(Bytes({0x00, 0x1B, 9, 5, 1})), 0u);  // item cut short
    EXPECT_EQ(line.ParseLine(Bytes({0x00, 'a', 0x1B, 4, 0x0B, 0, 0})), 0u);  // blank run, no 0
    EXPECT_EQ(line.ParseLine(Bytes({0x00, 'a', 0x1B, 6, 0x0B, 0, 0})), 0u);  // blank run cut short
    EXPECT_EQ(line.GetText(), "keep");
}

} // namespace

namespace {

// Bytes of a line encoding made at random from the pieces a line holds (attribute bytes, a
// frame sequence, plain characters, narrow blanks, sequences, items and runs of the wire form,
// lone ESCs, zero bytes), cut or left without its closing 0 now and then.
std::string RandomLineEncoding(std::mt19937& random)
{
    const auto pick = [&random](int n) { return static_cast<int>(random() % unsigned(n)); };
    std::string b;
    const int attributes[] = {0x00, 0x10, 0x80, 0x01};
    b.push_back(static_cast<char>(attributes[pick(4)]));
    if (b[0] == 0x01) {
        const int second[] = {0x00, 0x40, 0x02, 0x20, 0x62};
        b.push_back(static_cast<char>(second[pick(5)]));
        for (int k = pick(4); k > 0; --k)
            b.push_back(static_cast<char>(pick(256)));
    }
    if (pick(3) == 0)
        b += Bytes({0x1B, 'F', 4, '1' + pick(4), 4, '0' + pick(5)});
    for (int pieces = pick(8); pieces > 0; --pieces) {
        switch (pick(7)) {
        case 0: b += std::string(size_t(1 + pick(20)), static_cast<char>('a' + pick(26))); break;
        case 1: b += Bytes({0x93, 0xFF, 0x93}); break;
        case 2: {  // a sequence or item: ESC, a count, a kind, the rest of the count
            const int kinds[] = {0x0B, 0x0C, 5, 6, 7, 8, 9, 10, 11, 'F', 0, 3};
            const int n = pick(12);
            b += Bytes({0x1B, n, kinds[pick(12)]});
            for (int k = 0; k + 2 < n; ++k)
                b.push_back(static_cast<char>(pick(3) == 0 ? 0 : pick(256)));
            break;
        }
        case 3: b += Bytes({0x1B, 2 + pick(6), 0x0B}) + std::string(size_t(pick(6)), '\0'); break;
        case 4: b += Bytes({0x1B}); break;
        case 5: b.push_back('\0'); break;
        default: b += "text"; break;
        }
    }
    if (pick(8) != 0)
        b.push_back('\0');
    b += "after";
    return b.substr(0, pick(10) == 0 ? size_t(pick(int(b.size()) + 1)) : b.size());
}

} // namespace

// Checking a line or a record without reading it (as a loading list checks each) takes and
// refuses exactly what reading it does, on many lines and records made at random: the same
// length, the same number, and an ESC found in the lines exactly when the lines read hold one.
TEST(MessageRecord, CheckingAgreesWithReadingOnRandomBytes)
{
    std::mt19937 random(20261216);
    const auto pick = [&random](int n) { return static_cast<int>(random() % unsigned(n)); };
    const auto hasEscape = [](const std::string& t) { return t.find('\x1B') != t.npos; };
    size_t linesRead = 0, recordsRead = 0;
    for (int k = 0; k < 20000; ++k) {
        const std::string line = RandomLineEncoding(random);
        for (bool framed : {false, true}) {
            MessageLine read;
            read.includesFrameInfo = framed;
            const size_t length = read.ParseLine(line);
            ASSERT_EQ(MessageLine::MeasureLine(line, framed), length) << k;
            linesRead += length != 0;
        }
    }
    for (int k = 0; k < 20000; ++k) {
        // The fixed fields at random (the type a power-up record now and then), then the line
        // blocks, the group id and the checksum, under a length that is mostly right.
        std::string body;
        for (int f = 0; f < 14 + 2 * 4; ++f)
            body.push_back(static_cast<char>(pick(4) == 0 ? 0 : pick(256)));
        body[3] = static_cast<char>(pick(3) == 0 ? int(MSG_TYPE_POWER_UP) : pick(5));
        for (int l = 0; l < 2; ++l) {
            body += Bytes({1, pick(2), 0x1B, 0, 0x0B, 0});
            body += RandomLineEncoding(random);
            body.push_back(static_cast<char>(pick(2)));
        }
        body += Bytes({0, 7, 0});
        const size_t cut = pick(4) == 0 ? size_t(pick(int(body.size()) + 1)) : body.size();
        const size_t claimed = pick(4) == 0 ? size_t(pick(int(body.size()) + 8)) : cut + 3;
        std::string record = Bytes({int(claimed & 0xFF), int(claimed >> 8), 0});
        record += body.substr(0, cut);
        Message read, checked;
        const size_t length = read.ReadRecord(record);
        bool linesEscape = false;
        ASSERT_EQ(checked.MeasureRecord(record, &linesEscape), length) << k;
        if (length != 0) {
            ++recordsRead;
            EXPECT_EQ(checked.number, read.number) << k;
            EXPECT_EQ(linesEscape, hasEscape(read.activeLine.text) ||
                                       hasEscape(read.inactiveLine.text)) << k;
        }
    }
    // Enough of both are read whole for the agreement to tell.
    EXPECT_GT(linesRead, 5000u);
    EXPECT_GT(recordsRead, 1000u);
}

// The scan for the end of a run of plain characters, which every line read and check walks
// with, stops where a byte-by-byte scan stops: at the first ESC (or 0 when asked), from every
// start, in buffers of every length around the widths it scans at once.
TEST(MessageRecord, PlainRunsEndWhereAByteByByteScanEnds)
{
    std::mt19937 random(7);
    const uint8_t alphabet[] = {0, 0x1B, 'a', 0x93, 0x05, 0xFF, 0x1A, 0x1C, 0x80};
    size_t stops = 0;
    for (int k = 0; k < 3000; ++k) {
        std::string b(static_cast<size_t>(random() % 48), 'x');
        // Mostly plain text, with the bytes that look alike to a scan here and there.
        for (char& c : b)
            if (random() % 6 == 0)
                c = static_cast<char>(alphabet[random() % sizeof alphabet]);
        for (bool stopAtZero : {false, true}) {
            for (size_t p = 0; p <= b.size(); ++p) {
                size_t expected = p;
                while (expected < b.size() && b[expected] != '\x1B' &&
                       !(stopAtZero && b[expected] == 0))
                    ++expected;
                ASSERT_EQ(line_encoding::PlainRunEnd(b, p, stopAtZero), expected)
                    << k << " from " << p << (stopAtZero ? " stopping at 0" : "");
                stops += expected < b.size();
            }
        }
    }
    EXPECT_GT(stops, 10000u);
}
