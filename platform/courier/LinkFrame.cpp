#include "LinkFrame.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace linkframe {

namespace {

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

void Put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace

uint16_t Checksum1(const uint8_t* data, size_t length)
{
    uint64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // psadbw against zero adds eight bytes into each 64-bit half of a register; two
    // registers keep two of them in flight.
    const __m128i zero = _mm_setzero_si128();
    __m128i a0 = zero, a1 = zero;
    for (; i + 32 <= length; i += 32) {
        const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16));
        a0 = _mm_add_epi64(a0, _mm_sad_epu8(x0, zero));
        a1 = _mm_add_epi64(a1, _mm_sad_epu8(x1, zero));
    }
    uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), _mm_add_epi64(a0, a1));
    s0 = lanes[0];
    s1 = lanes[1];
#endif
    // Four independent sums let the compiler keep several additions in flight.
    for (; i + 4 <= length; i += 4) {
        s0 += data[i];
        s1 += data[i + 1];
        s2 += data[i + 2];
        s3 += data[i + 3];
    }
    for (; i < length; ++i)
        s0 += data[i];
    return uint16_t(s0 + s1 + s2 + s3);
}

size_t EncodedSize(uint32_t length)
{
    const size_t frames = length == 0 ? 1 : (size_t(length) + kMaxSegment - 1) / kMaxSegment;
    return size_t(length) + frames * (kHeaderSize + kChecksumSize);
}

uint32_t EncodeFrameEnds(const FrameHeader& header, const uint8_t* payload, uint32_t length,
                         uint32_t offset, uint8_t* head, uint8_t* tail, uint32_t* segment)
{
    const uint32_t n = offset < length ? std::min<uint32_t>(length - offset, kMaxSegment) : 0;
    head[0] = kSync0;
    head[1] = kSync1;
    head[2] = header.kind;
    head[3] = header.sequence;
    head[4] = header.control;
    Put16(head + 5, header.groupAndUnit);
    head[7] = header.code;
    head[8] = header.plcNum;
    Put16(head + 9, header.screenId);
    head[11] = header.frameFlags;
    head[12] = header.status;
    Put32(head + 13, length);
    Put32(head + 17, offset);
    Put16(head + 21, uint16_t(n));
    const uint16_t sum =
        uint16_t(Checksum1(head, kHeaderSize) + (n > 0 ? Checksum1(payload + offset, n) : 0));
    tail[0] = uint8_t(sum);
    tail[1] = uint8_t(sum >> 8);
    *segment = n;
    return offset + n;
}

uint32_t EncodeFrame(const FrameHeader& header, const uint8_t* payload, uint32_t length,
                     uint32_t offset, std::vector<uint8_t>& out)
{
    uint8_t head[kHeaderSize];
    uint8_t tail[kChecksumSize];
    uint32_t n = 0;
    // The sum is taken from the payload itself, before it is copied.
    const uint32_t next = EncodeFrameEnds(header, payload, length, offset, head, tail, &n);
    out.insert(out.end(), head, head + kHeaderSize);
    if (n > 0)
        out.insert(out.end(), payload + offset, payload + offset + n);
    out.insert(out.end(), tail, tail + kChecksumSize);
    return next;
}

void EncodeMessage(const FrameHeader& header, const uint8_t* payload, uint32_t length,
                   std::vector<uint8_t>& out)
{
    out.reserve(out.size() + EncodedSize(length));
    uint32_t offset = 0;
    do
        offset = EncodeFrame(header, payload, length, offset, out);
    while (offset < length);
}

uint8_t* FrameReader::Space(size_t want)
{
    if (m_buffer.size() - m_end < want) {
        // Move what is left of the last read (less than a frame) to the front.
        if (m_start > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_start, m_end - m_start);
            m_end -= m_start;
            m_start = 0;
        }
        if (m_buffer.size() - m_end < want)
            m_buffer.resize(m_end + want);
    }
    return m_buffer.data() + m_end;
}

void FrameReader::Commit(size_t length)
{
    m_end = std::min(m_end + length, m_buffer.size());
}

void FrameReader::Feed(const uint8_t* data, size_t length)
{
    if (length == 0)
        return;
    std::memcpy(Space(length), data, length);
    Commit(length);
}

bool FrameReader::Next(Frame& frame)
{
    for (;;) {
        // Find the sync pair.
        const uint8_t* base = m_buffer.data();
        while (m_start < m_end) {
            const void* hit = std::memchr(base + m_start, kSync0, m_end - m_start);
            if (!hit) {
                m_start = m_end;
                break;
            }
            m_start = size_t(static_cast<const uint8_t*>(hit) - base);
            if (m_start + 1 == m_end || base[m_start + 1] == kSync1)
                break;
            ++m_start;
        }
        const size_t avail = m_end - m_start;
        if (avail < kHeaderSize)
            return false;
        const uint8_t* p = base + m_start;
        const uint32_t total = Get32(p + 13);
        const uint32_t offset = Get32(p + 17);
        const uint16_t n = Get16(p + 21);
        const bool sane = (p[2] == kKindRequest || p[2] == kKindReply) && n <= kMaxSegment &&
                          total <= kMaxMessage && offset <= total && n <= total - offset;
        if (!sane) {
            ++m_badFrames;
            ++m_start;
            continue;
        }
        if (avail < kHeaderSize + n + kChecksumSize)
            return false;
        const uint16_t sum = uint16_t(p[kHeaderSize + n] | p[kHeaderSize + n + 1] << 8);
        if (sum != Checksum1(p, kHeaderSize + n)) {
            ++m_badFrames;
            ++m_start;
            continue;
        }
        FrameHeader& h = frame.header;
        h.kind = p[2];
        h.sequence = p[3];
        h.control = p[4];
        h.groupAndUnit = Get16(p + 5);
        h.code = p[7];
        h.plcNum = p[8];
        h.screenId = Get16(p + 9);
        h.frameFlags = p[11];
        h.status = p[12];
        h.totalLength = total;
        frame.offset = offset;
        frame.data = p + kHeaderSize;
        frame.length = n;
        m_start += kHeaderSize + n + kChecksumSize;
        return true;
    }
}

void FrameReader::Reset()
{
    m_start = 0;
    m_end = 0;
}

void MessageAssembler::SetTarget(uint8_t* buffer, uint32_t capacity)
{
    Reset();
    m_external = true;
    m_target = buffer;
    m_capacity = buffer ? capacity : 0;
}

MessageAssembler::Result MessageAssembler::Add(const Frame& frame)
{
    const FrameHeader& h = frame.header;
    if (frame.offset == 0) {
        m_started = true;
        m_header = h;
        m_received = 0;
        if (!m_external) {
            m_payload.clear();
            m_payload.reserve(h.totalLength);
        }
    } else if (!m_started || frame.offset != m_received || h.code != m_header.code ||
               h.sequence != m_header.sequence || h.kind != m_header.kind ||
               h.totalLength != m_header.totalLength) {
        Reset();
        return Broken;
    }
    // The reader has checked offset + length <= total.
    if (!m_external)
        m_payload.insert(m_payload.end(), frame.data, frame.data + frame.length);
    else if (Kept() && frame.length > 0)
        std::memcpy(m_target + frame.offset, frame.data, frame.length);
    m_received += frame.length;
    if (m_received < m_header.totalLength)
        return Incomplete;
    m_started = false;
    return Complete;
}

void MessageAssembler::Reset()
{
    m_started = false;
    m_received = 0;
    m_payload.clear();
}

} // namespace linkframe
