#include "LinkFrame.h"

#include <algorithm>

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
    // Four independent sums let the compiler keep several additions in flight.
    uint64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    size_t i = 0;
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

void EncodeMessage(const FrameHeader& header, const uint8_t* payload, uint32_t length,
                   std::vector<uint8_t>& out)
{
    uint32_t offset = 0;
    do {
        const uint32_t n = std::min<uint32_t>(length - offset, kMaxSegment);
        const size_t at = out.size();
        out.resize(at + kHeaderSize + n + kChecksumSize);
        uint8_t* p = out.data() + at;
        p[0] = kSync0;
        p[1] = kSync1;
        p[2] = header.kind;
        p[3] = header.sequence;
        p[4] = header.control;
        Put16(p + 5, header.groupAndUnit);
        p[7] = header.code;
        p[8] = header.plcNum;
        Put16(p + 9, header.screenId);
        p[11] = header.frameFlags;
        p[12] = header.status;
        Put32(p + 13, length);
        Put32(p + 17, offset);
        Put16(p + 21, uint16_t(n));
        if (n > 0)
            std::copy(payload + offset, payload + offset + n, p + kHeaderSize);
        const uint16_t sum = Checksum1(p, kHeaderSize + n);
        p[kHeaderSize + n] = uint8_t(sum);
        p[kHeaderSize + n + 1] = uint8_t(sum >> 8);
        offset += n;
    } while (offset < length);
}

void FrameReader::Feed(const uint8_t* data, size_t length)
{
    if (m_start > 0 && m_start >= m_buffer.size() / 2) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + long(m_start));
        m_start = 0;
    }
    m_buffer.insert(m_buffer.end(), data, data + length);
}

bool FrameReader::Next(Frame& frame)
{
    for (;;) {
        // Find the sync pair.
        while (m_start < m_buffer.size() &&
               !(m_buffer[m_start] == kSync0 &&
                 (m_start + 1 == m_buffer.size() || m_buffer[m_start + 1] == kSync1)))
            ++m_start;
        const size_t avail = m_buffer.size() - m_start;
        if (avail < kHeaderSize)
            return false;
        const uint8_t* p = m_buffer.data() + m_start;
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
        frame.data.assign(p + kHeaderSize, p + kHeaderSize + n);
        m_start += kHeaderSize + n + kChecksumSize;
        return true;
    }
}

void FrameReader::Reset()
{
    m_buffer.clear();
    m_start = 0;
}

MessageAssembler::Result MessageAssembler::Add(const Frame& frame)
{
    const FrameHeader& h = frame.header;
    if (frame.offset == 0) {
        m_started = true;
        m_header = h;
        m_payload.clear();
        m_payload.reserve(h.totalLength);
    } else if (!m_started || frame.offset != m_payload.size() || h.code != m_header.code ||
               h.sequence != m_header.sequence || h.kind != m_header.kind ||
               h.totalLength != m_header.totalLength) {
        Reset();
        return Broken;
    }
    m_payload.insert(m_payload.end(), frame.data.begin(), frame.data.end());
    if (m_payload.size() < m_header.totalLength)
        return Incomplete;
    m_started = false;
    return Complete;
}

void MessageAssembler::Reset()
{
    m_started = false;
    m_payload.clear();
}

} // namespace linkframe
