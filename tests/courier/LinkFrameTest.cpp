// The link's frame codec: round trips, segmentation, resynchronisation and damage.
#include "LinkFrame.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace linkframe;

namespace {

std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i * 7 + i / 251);
    return v;
}

// Decodes a whole byte stream into messages.
std::vector<std::pair<FrameHeader, std::vector<uint8_t>>> DecodeAll(const std::vector<uint8_t>& wire,
                                                                     size_t chunk, unsigned* bad = nullptr)
{
    FrameReader reader;
    MessageAssembler assembler;
    std::vector<std::pair<FrameHeader, std::vector<uint8_t>>> out;
    Frame f;
    for (size_t at = 0; at < wire.size(); at += chunk) {
        reader.Feed(wire.data() + at, std::min(chunk, wire.size() - at));
        while (reader.Next(f))
            if (assembler.Add(f) == MessageAssembler::Complete)
                out.emplace_back(assembler.Header(), assembler.Payload());
    }
    if (bad)
        *bad = reader.BadFrames();
    return out;
}

} // namespace

TEST(LinkFrame, RoundTripCarriesEveryFieldAtEverySize)
{
    for (size_t size : {size_t(0), size_t(1), kMaxSegment, kMaxSegment + 1, size_t(512000)}) {
        FrameHeader h;
        h.kind = kKindReply;
        h.sequence = 200;
        h.control = kControlAddressed;
        h.groupAndUnit = 0x2ABC;
        h.code = 49;
        h.plcNum = 2;
        h.screenId = 65001;
        h.frameFlags = 3;
        h.status = 16;
        const auto payload = Pattern(size);
        std::vector<uint8_t> wire;
        EncodeMessage(h, payload.data(), uint32_t(size), wire);
        const size_t frames = size == 0 ? 1 : (size + kMaxSegment - 1) / kMaxSegment;
        EXPECT_EQ(wire.size(), size + frames * (kHeaderSize + kChecksumSize)) << size;
        const auto got = DecodeAll(wire, 1000);
        ASSERT_EQ(got.size(), 1u) << size;
        const FrameHeader& g = got[0].first;
        EXPECT_EQ(g.kind, h.kind);
        EXPECT_EQ(g.sequence, h.sequence);
        EXPECT_EQ(g.control, h.control);
        EXPECT_EQ(g.groupAndUnit, h.groupAndUnit);
        EXPECT_EQ(g.code, h.code);
        EXPECT_EQ(g.plcNum, h.plcNum);
        EXPECT_EQ(g.screenId, h.screenId);
        EXPECT_EQ(g.frameFlags, h.frameFlags);
        EXPECT_EQ(g.status, h.status);
        EXPECT_EQ(g.totalLength, size);
        EXPECT_EQ(got[0].second, payload) << size;
    }
}

TEST(LinkFrame, HeaderBytesAreTheDocumentedLayout)
{
    FrameHeader h;
    h.sequence = 5;
    h.control = 1;
    h.groupAndUnit = 0x1001;
    h.code = 18;
    h.plcNum = 1;
    h.screenId = 0x0102;
    h.frameFlags = 2;
    const uint8_t data[] = {0xAA, 0xBB};
    std::vector<uint8_t> wire;
    EncodeMessage(h, data, 2, wire);
    const std::vector<uint8_t> expect = {0xA5, 0x5A, 'Q', 5, 1, 0x10, 0x01, 18, 1, 0x01, 0x02, 2, 0,
                                         0, 0, 0, 2, 0, 0, 0, 0, 0, 2, 0xAA, 0xBB};
    ASSERT_EQ(wire.size(), expect.size() + 2);
    EXPECT_TRUE(std::equal(expect.begin(), expect.end(), wire.begin()));
    const uint16_t sum = Checksum1(wire.data(), expect.size());
    EXPECT_EQ(wire[expect.size()], uint8_t(sum));
    EXPECT_EQ(wire[expect.size() + 1], uint8_t(sum >> 8));
}

TEST(LinkFrame, GarbageBeforeAndDamagedFramesAreSkipped)
{
    FrameHeader h;
    h.code = 7;
    const auto payload = Pattern(300);
    std::vector<uint8_t> one, wire = {0x00, 0xA5, 0x13, 0xA5};
    EncodeMessage(h, payload.data(), 300, one);
    std::vector<uint8_t> damaged = one;
    damaged[40] ^= 0xFF;  // a payload byte: the checksum no longer matches
    wire.insert(wire.end(), damaged.begin(), damaged.end());
    wire.insert(wire.end(), one.begin(), one.end());
    unsigned bad = 0;
    const auto got = DecodeAll(wire, 7, &bad);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second, payload);
    EXPECT_GE(bad, 1u);
}

TEST(LinkFrame, ImpossibleLengthsAreRefusedWithoutReadingPastTheEnd)
{
    FrameHeader h;
    std::vector<uint8_t> wire;
    EncodeMessage(h, nullptr, 0, wire);
    // Segment length bigger than the segment limit, and bigger than the message total.
    for (auto patch : {std::pair<size_t, uint8_t>{21, 0xFF}, std::pair<size_t, uint8_t>{22, 9}}) {
        std::vector<uint8_t> w = wire;
        w[patch.first] = patch.second;
        unsigned bad = 0;
        EXPECT_TRUE(DecodeAll(w, 3, &bad).empty());
        EXPECT_GE(bad, 1u);
    }
}

TEST(LinkFrame, OutOfOrderSegmentBreaksTheMessage)
{
    FrameHeader h;
    const auto payload = Pattern(kMaxSegment * 3);
    std::vector<uint8_t> wire;
    EncodeMessage(h, payload.data(), uint32_t(payload.size()), wire);
    const size_t frame = kHeaderSize + kMaxSegment + kChecksumSize;
    std::vector<uint8_t> skipped(wire.begin(), wire.begin() + long(frame));
    skipped.insert(skipped.end(), wire.begin() + long(2 * frame), wire.end());
    EXPECT_TRUE(DecodeAll(skipped, 4096).empty());
}

TEST(LinkFrame, ChecksumTypeOneIsTheByteSum)
{
    const uint8_t bytes[] = {0xFF, 0xFF, 0x01, 0x10};
    EXPECT_EQ(Checksum1(bytes, 4), 0x020F);
    std::vector<uint8_t> big(300, 0xFF);
    EXPECT_EQ(Checksum1(big.data(), big.size()), uint16_t(300 * 0xFF));
}

TEST(LinkFrame, ChecksumAgreesWithThePlainSumAtEveryLengthAndAlignment)
{
    // The vector path handles 32 bytes at a time; the lengths and starts around that width
    // reach every mix of vector and byte steps.
    const auto bytes = Pattern(70000);
    auto plain = [&](size_t at, size_t n) {
        unsigned sum = 0;
        for (size_t i = at; i < at + n; ++i)
            sum += bytes[i];
        return uint16_t(sum);
    };
    for (size_t at = 0; at < 17; ++at)
        for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 100u, 4121u, 65535u, 69000u})
            EXPECT_EQ(Checksum1(bytes.data() + at, n), plain(at, n)) << at << " " << n;
    std::vector<uint8_t> ff(70000, 0xFF);  // the largest bytes: the sums must not overflow
    EXPECT_EQ(Checksum1(ff.data(), ff.size()), uint16_t(70000u * 0xFF));
}

TEST(LinkFrame, ReplyGoesStraightIntoTheTargetAndALongerOneIsNotKept)
{
    FrameHeader h;
    h.kind = kKindReply;
    const auto payload = Pattern(kMaxSegment * 2 + 100);
    std::vector<uint8_t> wire;
    EncodeMessage(h, payload.data(), uint32_t(payload.size()), wire);
    struct Case {
        uint32_t capacity;
        bool kept;
    } cases[] = {{uint32_t(payload.size()), true}, {uint32_t(payload.size()) - 1, false}};
    for (const Case& c : cases) {
        // Guard bytes after the capacity: nothing may be written there.
        std::vector<uint8_t> target(c.capacity + 64, 0xEE);
        FrameReader reader;
        MessageAssembler assembler;
        assembler.SetTarget(target.data(), c.capacity);
        MessageAssembler::Result last = MessageAssembler::Incomplete;
        Frame f;
        for (size_t at = 0; at < wire.size(); at += 1000) {
            const size_t n = std::min<size_t>(1000, wire.size() - at);
            // Read into the reader's own room, as a transport does.
            std::copy(wire.begin() + long(at), wire.begin() + long(at + n), reader.Space(n));
            reader.Commit(n);
            while (reader.Next(f))
                last = assembler.Add(f);
        }
        EXPECT_EQ(last, MessageAssembler::Complete) << c.capacity;
        EXPECT_EQ(assembler.Kept(), c.kept) << c.capacity;
        EXPECT_EQ(assembler.Remaining(), 0u);
        EXPECT_TRUE(assembler.Payload().empty());
        if (c.kept)
            EXPECT_TRUE(std::equal(payload.begin(), payload.end(), target.begin()));
        else
            EXPECT_TRUE(std::all_of(target.begin(), target.begin() + c.capacity,
                                    [](uint8_t b) { return b == 0xEE; }));
        EXPECT_TRUE(std::all_of(target.begin() + c.capacity, target.end(),
                                [](uint8_t b) { return b == 0xEE; }));
    }
}
