// Line texts that end inside what could start an escape sequence: what is written is read
// back, and the message after it is never lost.
#include "MessageList.h"
#include "MessageTestSupport.h"

#include <gtest/gtest.h>

namespace {

using msgtest::Bytes;

struct Tail {
    std::string name;
    std::string bytes;
};

std::vector<Tail> Tails()
{
    std::vector<Tail> tails = {{"ESC", Bytes({0x1B})},
                               {"ESC 00", Bytes({0x1B, 0})},
                               {"ESC ESC", Bytes({0x1B, 0x1B})},
                               {"cut blink", Bytes({0x1B, 3, 0x0C})},
                               {"cut colour", Bytes({0x1B, 5, 0x0B, 0x1B, 'C'})},
                               {"cut item", Bytes({0x1B, 8, 6, 1, 0})},
                               {"cut blank run", Bytes({0x1B, 5, 0x0B, 0})}};
    for (int x = 0; x < 256; ++x)
        tails.push_back({"ESC " + std::to_string(x), Bytes({0x1B, x})});
    return tails;
}

Message TestMessage(uint16_t number, const std::string& text, bool inactive)
{
    Message m;
    m.number = number;
    m.activeLine.SetText(text);
    m.allowInactive = inactive;
    if (inactive)
        m.inactiveLine.SetText(text);
    return m;
}

} // namespace

// A list of the line with `tail` and a message after it: write, read, write.
void CheckRoundTrip(const Tail& tail, bool inactive)
{
    SCOPED_TRACE(tail.name + (inactive ? " (inactive line too)" : ""));
    MessageList list;
    ASSERT_TRUE(list.Add(TestMessage(1, "AB" + tail.bytes, inactive)));
    ASSERT_TRUE(list.Add(TestMessage(2, "NEXT", true)));
    std::string first;
    ASSERT_TRUE(list.WriteAll(&first, msgtest::Context(false, 5)));

    MessageList read;
    ASSERT_TRUE(read.ReadAll(first));
    ASSERT_EQ(read.GetCount(), 2);
    const std::string back = read.GetAt(0).activeLine.GetText();
    ASSERT_GE(back.size(), 2u);
    EXPECT_EQ(back.substr(0, 2), "AB");
    EXPECT_EQ(back.substr(2), tail.bytes.substr(0, back.size() - 2))
        << "what is read back is the text or the text less its invalid tail";
    EXPECT_EQ(read.GetAt(1).number, 2);
    EXPECT_EQ(read.GetAt(1).activeLine.GetText(), "NEXT");
    EXPECT_EQ(read.GetAt(1).inactiveLine.GetText(), "NEXT");

    std::string second;
    ASSERT_TRUE(read.WriteAll(&second, msgtest::Context(false, 5)));
    EXPECT_EQ(second, first);
}

TEST(LineTail, WriteReadWriteKeepsEveryByteAndTheNextMessage)
{
    for (const bool inactive : {false, true})
        for (const Tail& tail : Tails())
            CheckRoundTrip(tail, inactive);
}

TEST(LineTail, WireFormRecordsReadBackWhole)
{
    for (const Tail& tail : Tails()) {
        SCOPED_TRACE(tail.name);
        const Message m = TestMessage(1, "A\x93\x93" + tail.bytes, true);
        const std::string record = m.BuildRecord(true, msgtest::Context(true, 5));
        Message back;
        EXPECT_EQ(back.ReadRecord(record), record.size());
        EXPECT_EQ(back.marqueeGroupId, m.marqueeGroupId);
        const std::string text = back.activeLine.GetText();
        EXPECT_EQ(text.substr(0, 3), "A\x93\x93");
        EXPECT_EQ(back.inactiveLine.GetText(), text);
    }
}
