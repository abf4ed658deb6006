#include "RedundantSrtpSave.h"

#include "AtrBytes.h"
#include "SrtpTcpAddress.h"

namespace {
constexpr size_t kFixedPart = PLC_ATR_HEADER_SIZE + 2 + 5; // header, length, 0..n
// The primary bit text holds at most 20 characters.
constexpr size_t kPrimaryBitTextSize = 21;

void WriteIp(CAtrWriter& out, const uint8_t ip[4])
{
    for (int i = 0; i < 4; ++i)
        out.U8(ip[i]);
}

bool ReadIp(CAtrReader& in, uint8_t ip[4])
{
    for (int i = 0; i < 4; ++i)
        if (!in.U8(ip[i]))
            return false;
    return true;
}
} // namespace

void CPLCDetails::WriteRecord(CAtrWriter& out) const
{
    out.U8(static_cast<uint8_t>(m_nPlcId & 0xFF));
    out.U8(m_byFlag ? 1 : 0);
    WriteIp(out, m_byIp1First);
    out.U16BE(static_cast<uint16_t>(m_nPort));
    WriteIp(out, m_byIp1Second);
    WriteIp(out, m_byIp2First);
    WriteIp(out, m_byIp2Second);
    out.U8(m_byScanTime);
    for (uint8_t b : m_byPrimaryBit)
        out.U8(b);
}

bool CPLCDetails::ReadRecord(CAtrReader& in)
{
    CPLCDetails r;
    uint8_t id = 0, flag = 0;
    uint16_t port = 0;
    bool ok = in.U8(id) && in.U8(flag) && ReadIp(in, r.m_byIp1First) && in.U16BE(port) &&
              ReadIp(in, r.m_byIp1Second) && ReadIp(in, r.m_byIp2First) &&
              ReadIp(in, r.m_byIp2Second) && in.U8(r.m_byScanTime);
    for (uint8_t& b : r.m_byPrimaryBit)
        ok = ok && in.U8(b);
    if (!ok)
        return false;
    r.m_nPlcId = id;
    r.m_byFlag = flag != 0;
    r.m_nPort = port;
    // The text names no PLC: the record's PLC id is left out.
    unsigned char record[5];
    std::copy(std::begin(r.m_byPrimaryBit), std::end(r.m_byPrimaryBit), record);
    record[0] = 255;
    PLC_ADDRESS_INFO info{};
    info.addressBytes = record;
    char text[kPrimaryBitTextSize];
    CSRTPTCPAddress address;
    address.m_Toolbox.SetMessageSwitch(0);
    r.m_strPrimaryBit = address.Rebuild(&info, text, sizeof text) ? text : "";
    *this = r;
    return true;
}

int CSRTPTCPSave::GetFileLength() const
{
    const int n = static_cast<int>(m_PlcList.size());
    return n <= 0 ? 7 : 7 + 26 * n;
}

std::string CSRTPTCPSave::Image() const
{
    CAtrWriter out;
    out.Header(m_byHeader[0], m_byHeader[1], m_byHeader[2]);
    out.U16LE(static_cast<uint16_t>(GetFileLength()));
    out.U8(0);
    out.U8(m_byTimeout);
    out.U8(m_byPollTime);
    out.U8(m_bTimeoutMsgOnce ? 1 : 0);
    out.U8(static_cast<uint8_t>(m_PlcList.size()));
    for (const CPLCDetails& plc : m_PlcList)
        plc.WriteRecord(out);
    return out.Bytes();
}

bool CSRTPTCPSave::LoadFromImage(const std::string& bytes)
{
    CAtrReader in(bytes);
    uint8_t mfg = 0, model = 0, unused = 0, timeout = 0, poll = 0, flag = 0, count = 0;
    uint16_t length = 0;
    if (bytes.size() < kFixedPart || !in.U8(mfg) || !in.U8(model) ||
        mfg != m_byHeader[0] || model != m_byHeader[1])
        return false;
    // The header's other bytes and the length word are not used: the set keeps its own.
    if (!in.Skip(PLC_ATR_HEADER_SIZE - 2) || !in.U16LE(length) || !in.U8(unused) ||
        !in.U8(timeout) || !in.U8(poll) || !in.U8(flag) || !in.U8(count) ||
        in.Remaining() < size_t(count) * kPairRecordSize)
        return false;
    std::vector<CPLCDetails> list(count);
    for (CPLCDetails& plc : list)
        if (!plc.ReadRecord(in))
            return false;
    m_byTimeout = timeout;
    m_byPollTime = poll;
    m_bTimeoutMsgOnce = flag == 1;
    m_PlcList = std::move(list);
    return true;
}
