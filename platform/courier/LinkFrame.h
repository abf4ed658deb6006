#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The link's frame: one segment of a request or of a reply, the same on every transport.
// The byte layout is described in docs/link-frames.md.
namespace linkframe {

inline constexpr uint8_t kSync0 = 0xA5;
inline constexpr uint8_t kSync1 = 0x5A;
inline constexpr uint8_t kKindRequest = 'Q';
inline constexpr uint8_t kKindReply = 'R';
inline constexpr uint8_t kControlAddressed = 0x01;  // the group/unit field selects the marquee
inline constexpr size_t kHeaderSize = 23;
inline constexpr size_t kChecksumSize = 2;
inline constexpr size_t kMaxSegment = 4096;         // data bytes per frame
inline constexpr uint32_t kMaxMessage = 1u << 20;   // payload bytes per request or reply

// The fields of one request or reply; a message longer than kMaxSegment travels as several
// frames with the same fields and consecutive offsets.
struct FrameHeader {
    uint8_t kind = kKindRequest;
    uint8_t sequence = 0;      // echoed by the reply; a reply of another sequence is stale
    uint8_t control = 0;       // kControlAddressed
    uint16_t groupAndUnit = 0;
    uint8_t code = 0;          // command code
    uint8_t plcNum = 0;
    uint16_t screenId = 0;
    uint8_t frameFlags = 0;
    uint8_t status = 0;        // reply: the marquee's status code, 0 = done
    uint32_t totalLength = 0;  // payload bytes of the whole message
};

// Checksum type 1: the sum of the bytes modulo 65536.
uint16_t Checksum1(const uint8_t* data, size_t length);

// Wire bytes of a message with `length` payload bytes.
size_t EncodedSize(uint32_t length);

// The header and checksum bytes of the frame of `payload` (`length` bytes in all) that starts
// at `offset`; the frame's data are the `*segment` bytes at payload + offset, sent between the
// two. Returns the offset of the next frame.
uint32_t EncodeFrameEnds(const FrameHeader& header, const uint8_t* payload, uint32_t length,
                         uint32_t offset, uint8_t* head, uint8_t* tail, uint32_t* segment);

// Appends the frame of `payload` (`length` bytes in all) that starts at `offset` to `out`;
// returns the offset of the next frame.
uint32_t EncodeFrame(const FrameHeader& header, const uint8_t* payload, uint32_t length,
                     uint32_t offset, std::vector<uint8_t>& out);

// Appends the frames that carry `payload` with `header` to `out`.
void EncodeMessage(const FrameHeader& header, const uint8_t* payload, uint32_t length,
                   std::vector<uint8_t>& out);

// One frame as decoded. `data` points into the reader's buffer and stays valid until the
// reader is fed, given room (Space) or reset.
struct Frame {
    FrameHeader header;
    uint32_t offset = 0;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
};

// Cuts frames out of a byte stream. Bytes before a sync pair are skipped; a frame whose
// header is impossible or whose checksum is wrong is dropped and counted.
class FrameReader {
public:
    void Feed(const uint8_t* data, size_t length);
    // Room for `want` more bytes, for a transport to read into; Commit tells how many came.
    uint8_t* Space(size_t want);
    void Commit(size_t length);
    // The next whole frame, if one has arrived.
    bool Next(Frame& frame);
    // Bytes taken in but not yet cut into frames.
    size_t Buffered() const { return m_end - m_start; }
    unsigned BadFrames() const { return m_badFrames; }
    void Reset();

private:
    std::vector<uint8_t> m_buffer;  // the bytes not yet taken are [m_start, m_end)
    size_t m_start = 0;
    size_t m_end = 0;
    unsigned m_badFrames = 0;
};

// Joins the frames of one message. Frames must come in order of offset.
class MessageAssembler {
public:
    enum Result { Incomplete, Complete, Broken };
    // From now on the payload goes into `buffer` (at most `capacity` bytes) instead of
    // Payload(). A longer message is still followed to its end, but none of it is kept.
    void SetTarget(uint8_t* buffer, uint32_t capacity);
    // Adds a frame; Broken when it does not continue the message under way.
    Result Add(const Frame& frame);
    const FrameHeader& Header() const { return m_header; }
    std::vector<uint8_t>& Payload() { return m_payload; }
    // Payload bytes still to come of the message under way; 0 when none is under way.
    uint32_t Remaining() const { return m_started ? m_header.totalLength - m_received : 0; }
    // Whether the payload of the message was kept (always, without a target).
    bool Kept() const { return !m_external || m_header.totalLength <= m_capacity; }
    void Reset();

private:
    bool m_started = false;
    FrameHeader m_header;
    uint32_t m_received = 0;
    std::vector<uint8_t> m_payload;
    bool m_external = false;
    uint8_t* m_target = nullptr;
    uint32_t m_capacity = 0;
};

} // namespace linkframe
