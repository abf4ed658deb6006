#include "SrtpTcpSave.h"

#include "AtrBytes.h"

namespace {
constexpr size_t kFixedPart = PLC_ATR_HEADER_SIZE + 2 + 3; // header, length, timeout..n
constexpr size_t kRecordSize = 7;
} // namespace

void CPLCDetails::WriteRecord(CAtrWriter& out) const
{
    out.U8(static_cast<uint8_t>(m_nPlcId & 0xFF));
    for (uint8_t octet : m_byIpAddress)
        out.U8(octet);
    out.U16BE(static_cast<uint16_t>(m_nPort));
}

bool CPLCDetails::ReadRecord(CAtrReader& in)
{
    uint8_t id = 0;
    uint16_t port = 0;
    CPLCDetails r;
    bool ok = in.U8(id);
    for (uint8_t& octet : r.m_byIpAddress)
        ok = ok && in.U8(octet);
    if (!ok || !in.U16BE(port))
        return false;
    r.m_nPlcId = id;
    r.m_nPort = port;
    *this = r;
    return true;
}

int CSRTPTCPSave::GetFileLength() const
{
    const int n = static_cast<int>(m_PlcList.size());
    return n <= 0 ? 6 : 6 + 7 * n;
}

std::string CSRTPTCPSave::Image() const
{
    CAtrWriter out;
    out.Header(m_byHeader[0], m_byHeader[1], m_byHeader[2]);
    out.U16LE(static_cast<uint16_t>(GetFileLength()));
    out.U8(m_byTimeout);
    out.U8(m_byPollTime);
    out.U8(static_cast<uint8_t>(m_PlcList.size()));
    for (const CPLCDetails& plc : m_PlcList)
        plc.WriteRecord(out);
    out.U8(m_bTimeoutMsgOnce ? 1 : 0);
    return out.Bytes();
}

bool CSRTPTCPSave::LoadFromImage(const std::string& bytes)
{
    CAtrReader in(bytes);
    uint8_t mfg = 0, model = 0, timeout = 0, poll = 0, count = 0;
    uint16_t length = 0;
    if (bytes.size() < kFixedPart || !in.U8(mfg) || !in.U8(model) ||
        mfg != m_byHeader[0] || model != m_byHeader[1])
        return false;
    // The header's other bytes and the length word are not used: the set keeps its own.
    if (!in.Skip(PLC_ATR_HEADER_SIZE - 2) || !in.U16LE(length) || !in.U8(timeout) ||
        !in.U8(poll) || !in.U8(count) || in.Remaining() < size_t(count) * kRecordSize)
        return false;
    std::vector<CPLCDetails> list(count);
    for (CPLCDetails& plc : list)
        if (!plc.ReadRecord(in))
            return false;
    uint8_t flag = 0;
    const bool once = in.U8(flag) && flag == 1;
    m_byTimeout = timeout;
    m_byPollTime = poll;
    m_PlcList = std::move(list);
    m_bTimeoutMsgOnce = once;
    return true;
}
