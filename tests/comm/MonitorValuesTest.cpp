// The byte forms of monitoring and writing tag values: the monitor request, the split into
// read requests, the reading of replies and the write-tag-value payload.
#include "MonitorValues.h"
#include "Tag.h"
#include "ValueTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {

std::unique_ptr<Tag> TestTag(uint32_t index, uint8_t type, uint32_t chars = 0,
                              const char* name = "T")
{
    auto t = std::make_unique<Tag>();
    t->index = index;
    t->dataType = type;
    t->charCount = chars;
    t->name = std::string(name) + std::to_string(index);
    return t;
}

TagPtrList Tags(size_t count, uint8_t type, uint32_t chars = 0)
{
    TagPtrList tags;
    for (size_t i = 1; i <= count; ++i)
        tags.push_back(TestTag(uint32_t(i), type, chars));
    return tags;
}

} // namespace

TEST(MonitorRequest, CountThenIndexesLowByteFirst)
{
    TagPtrList tags;
    tags.push_back(TestTag(300, UNSIGNED_INT_16));
    tags.push_back(TestTag(2, DISCRETE));
    EXPECT_EQ(BuildMonitorRequest(tags), (Bytes{2, 0x2C, 0x01, 2, 0}));
    EXPECT_TRUE(BuildMonitorRequest(TagPtrList()).empty()) << "no tags: nothing to send";
}

TEST(MonitorReadRequests, SplitSoThatEachReplyFits)
{
    struct Case {
        const char* what;
        size_t count;
        uint8_t type;
        uint32_t chars;
        std::vector<uint32_t> tagsPerRequest;
        uint32_t firstExpectedReply;
    } cases[] = {
        {"100 four-byte tags", 100, UNSIGNED_INT_32, 0, {39, 39, 22}, 1 + 39 * 6},
        {"two-byte tags fit 59 to a request", 60, SIGNED_INT_16, 0, {59, 1}, 1 + 59 * 4},
        {"one-byte tags", 100, DISCRETE, 0, {79, 21}, 1 + 79 * 3},
        {"a 40-character string takes 43 bytes", 1, ASCII_STRING, 40, {1}, 1 + 43},
        {"five 40-character strings", 5, ASCII_STRING, 40, {5}, 1 + 5 * 43},
        {"six 40-character strings", 6, ASCII_STRING, 40, {5, 1}, 1 + 5 * 43},
        {"no tags", 0, DISCRETE, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MONITOR_READ_REQUEST> requests;
        ASSERT_TRUE(BuildMonitorReadRequests(Tags(c.count, c.type, c.chars), requests));
        std::vector<uint32_t> counts;
        for (const auto& r : requests) {
            counts.push_back(r.tagCount);
            EXPECT_LE(r.expectedReply + kMonitorReplyMargin, kMonitorReplyLimit);
            EXPECT_EQ(r.bytes.size(), 1 + 2 * r.tagCount);
            EXPECT_EQ(r.bytes[0], r.tagCount);
        }
        EXPECT_EQ(counts, c.tagsPerRequest);
        if (!requests.empty()) {
            EXPECT_EQ(requests[0].expectedReply, c.firstExpectedReply);
        }
    }
}

TEST(MonitorReadRequests, IndexesHighByteFirstInListOrder)
{
    TagPtrList tags;
    tags.push_back(TestTag(300, UNSIGNED_INT_16));
    tags.push_back(TestTag(7, ASCII_STRING, 10));
    std::vector<MONITOR_READ_REQUEST> requests;
    ASSERT_TRUE(BuildMonitorReadRequests(tags, requests));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].bytes, (Bytes{2, 0x01, 0x2C, 0x00, 0x07}));
    EXPECT_EQ(requests[0].expectedReply, 1u + 4u + 13u);
}

TEST(MonitorReadRequests, ATagThatFitsNoRequestFailsTheCycle)
{
    TagPtrList tags;
    tags.push_back(TestTag(1, ASCII_STRING, 240));
    std::vector<MONITOR_READ_REQUEST> requests;
    EXPECT_FALSE(BuildMonitorReadRequests(tags, requests));
}

TEST(MonitorReply, ValuesAreStoredAndEveryLengthIsChecked)
{
    // Monitored: 5 UNSIGNED_INT_16, 6 ASCII_STRING of 8, 7 SIGNED_INT_32.
    struct Case {
        const char* what;
        Bytes reply;
        std::vector<uint32_t> stored;
        Bytes image5;
        std::string text6;
    } cases[] = {
        {"all three",
         {3, 0, 5, 0x1A, 0x00, 0, 6, 'H', 'I', 0, 0, 7, 1, 2, 3, 4},
         {5, 6, 7},
         {0x1A, 0, 0, 0},
         "HI"},
        {"an index not monitored is skipped over by one byte",
         {2, 0, 99, 0xEE, 0, 5, 0x2B, 0x01},
         {5},
         {0x2B, 0x01, 0, 0},
         ""},
        {"a string without its zero byte is not read past the end",
         {2, 0, 5, 1, 0, 0, 6, 'A', 'B', 'C'},
         {5},
         {1, 0, 0, 0},
         ""},
        {"a value cut short at the end is dropped",
         {2, 0, 5, 9, 0, 0, 7, 1, 2},
         {5},
         {9, 0, 0, 0},
         ""},
        {"an index cut short ends the walk", {1, 0, 5, 9, 0, 0}, {5}, {9, 0, 0, 0}, ""},
        {"a reply of one byte holds nothing", {0}, {}, {0, 0, 0, 0}, ""},
        {"no reply", {}, {}, {0, 0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TagPtrList tags;
        tags.push_back(TestTag(5, UNSIGNED_INT_16));
        tags.push_back(TestTag(6, ASCII_STRING, 8));
        tags.push_back(TestTag(7, SIGNED_INT_32));
        MonitorTagData data;
        for (uint32_t id : {5u, 6u, 7u})
            data.m_values.push_back(TagWithValue{id, {0, 0, 0, 0}, ""});
        // The reply in a buffer of exactly its own size, so that a read past it shows.
        auto buffer = std::make_unique<uint8_t[]>(c.reply.size() + 1);
        std::copy(c.reply.begin(), c.reply.end(), buffer.get());
        EXPECT_EQ(ApplyMonitorReply(buffer.get(), uint32_t(c.reply.size()), tags, data),
                  c.stored);
        EXPECT_EQ(Bytes(data.Find(5)->m_Value, data.Find(5)->m_Value + 4), c.image5);
        EXPECT_EQ(data.Find(6)->m_strValue, c.text6);
    }
}

TEST(MonitorReply, EveryCutOfAReplyIsReadSafely)
{
    const Bytes whole{3, 0, 5, 0x1A, 0x00, 0, 6, 'H', 'I', 0, 0, 7, 1, 2, 3, 4};
    TagPtrList tags;
    tags.push_back(TestTag(5, UNSIGNED_INT_16));
    tags.push_back(TestTag(6, ASCII_STRING, 8));
    tags.push_back(TestTag(7, SIGNED_INT_32));
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        MonitorTagData data;
        for (uint32_t id : {5u, 6u, 7u})
            data.m_values.push_back(TagWithValue{id, {0, 0, 0, 0}, ""});
        const Bytes part(whole.begin(), whole.begin() + long(cut));
        const size_t stored = ApplyMonitorReply(part.data(), uint32_t(part.size()), tags, data).size();
        EXPECT_EQ(stored, size_t(cut >= 16) + size_t(cut >= 10) + size_t(cut >= 5)) << cut;
    }
}

TEST(MonitorValueText, ByDataTypeAndUnsignedFormat)
{
    struct Case {
        const char* what;
        uint8_t type;
        Bytes image;
        std::string text;
        uint32_t format;
        std::string shown;
    } cases[] = {
        {"unsigned decimal", UNSIGNED_INT_16, {0x1A, 0, 0, 0}, "", VALUE_FORMAT_UNSIGNED, "26"},
        {"a value never read shows 0", UNSIGNED_INT_32, {0, 0, 0, 0}, "", VALUE_FORMAT_UNSIGNED,
         "0"},
        {"signed types keep their own format", SIGNED_INT_16, {0xFF, 0xFF, 0, 0}, "",
         VALUE_FORMAT_HEX, "-1"},
        {"BCD", BCD_INT_16, {0x34, 0x12, 0, 0}, "", VALUE_FORMAT_UNSIGNED, "1234"},
        {"a string shows its text", ASCII_STRING, {0, 0, 0, 0}, "PUMP ON", VALUE_FORMAT_HEX,
         "PUMP ON"},
        {"an empty string shows nothing", ASCII_STRING, {0, 0, 0, 0}, "", VALUE_FORMAT_UNSIGNED,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto tag = TestTag(1, c.type, 10);
        TagWithValue node{1, {c.image[0], c.image[1], c.image[2], c.image[3]}, c.text};
        EXPECT_EQ(MonitorValueText(*tag, node, c.format), c.shown);
    }
    // The unsigned format changes what an unsigned value shows.
    const auto tag = TestTag(1, UNSIGNED_INT_16);
    TagWithValue node{1, {0x1A, 0, 0, 0}, ""};
    EXPECT_NE(MonitorValueText(*tag, node, VALUE_FORMAT_HEX), "26");
}

TEST(WriteTagValuePayload, ByDataType)
{
    struct Case {
        const char* what;
        uint32_t index;
        uint8_t type;
        uint32_t chars;
        std::string text;
        uint32_t format;
        int result;
        Bytes payload;
    } cases[] = {
        {"255 into an 8-bit tag", 1, UNSIGNED_INT_8, 0, "255", VALUE_FORMAT_UNSIGNED,
         WRITE_VALUE_OK, {1, 0, 1, 0xFF}},
        {"300 is refused for an 8-bit tag", 1, UNSIGNED_INT_8, 0, "300", VALUE_FORMAT_UNSIGNED,
         WRITE_VALUE_OUT_OF_RANGE, {}},
        {"26 in decimal", 2, UNSIGNED_INT_16, 0, "26", VALUE_FORMAT_UNSIGNED, WRITE_VALUE_OK,
         {1, 0, 2, 0x1A, 0x00}},
        {"26 in hex", 2, UNSIGNED_INT_16, 0, "1A", VALUE_FORMAT_HEX, WRITE_VALUE_OK,
         {1, 0, 2, 0x1A, 0x00}},
        {"index 300 high byte first", 300, DISCRETE, 0, "1", VALUE_FORMAT_UNSIGNED,
         WRITE_VALUE_OK, {1, 0x01, 0x2C, 1}},
        {"a negative 32-bit value", 3, SIGNED_INT_32, 0, "-2", VALUE_FORMAT_SIGNED,
         WRITE_VALUE_OK, {1, 0, 3, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"BCD is encoded", 4, BCD_INT_16, 0, "1234", VALUE_FORMAT_UNSIGNED, WRITE_VALUE_OK,
         {1, 0, 4, 0x34, 0x12}},
        {"not a number", 2, UNSIGNED_INT_16, 0, "12x", VALUE_FORMAT_UNSIGNED,
         WRITE_VALUE_OUT_OF_RANGE, {}},
        {"5 characters into a string of 10", 6, ASCII_STRING, 10, "HELLO", 0, WRITE_VALUE_OK,
         {1, 0, 6, 'H', 'E', 'L', 'L', 'O', 0}},
        {"11 characters into a string of 10", 6, ASCII_STRING, 10, "HELLOWORLD!", 0,
         WRITE_VALUE_STRING_TOO_LONG, {}},
        {"an empty string", 6, ASCII_STRING, 10, "", 0, WRITE_VALUE_OK, {1, 0, 6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto tag = TestTag(c.index, c.type, c.chars);
        Bytes payload;
        EXPECT_EQ(BuildWriteTagValuePayload(*tag, c.text, c.format, payload), c.result);
        if (c.result == WRITE_VALUE_OK) {
            EXPECT_EQ(payload, c.payload);
        }
    }
}
