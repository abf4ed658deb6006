#include "ModbusTcpSave.h"

#include "AtrBytes.h"
#include "FileUtil.h"

namespace {
constexpr int kStringCannotSave = 9;
constexpr int kStringCannotOpen = 10;
constexpr size_t kFixedPart = PLC_ATR_HEADER_SIZE + 2 + 3; // header, length, timeout..n
constexpr size_t kRecordSize = 12;
} // namespace

int NormaliseCountCode(int code) {
    return (code >= 1 && code <= 4) ? code : 0;
}

int GetCountText(int code, std::string* text) {
    static const char* const kCounts[] = {"4", "16", "32", "64", "1"};
    const int normal = NormaliseCountCode(code);
    if (text)
        *text = kCounts[normal];
    return normal;
}

namespace {
// A per-message byte as this plug-in stores it.
int CountByte(int value) {
    return g_ModbusTcpVariant.countsArePositions ? value : NormaliseCountCode(value);
}
} // namespace

void CPLCDetails::WriteRecord(CAtrWriter& out) const {
    out.U8(static_cast<uint8_t>(m_nPlcId & 0xFF));
    for (uint8_t octet : m_byIpAddress)
        out.U8(octet);
    out.U16BE(static_cast<uint16_t>(m_nPort));
    out.U8(m_byStation);
    out.U8(m_byOrder);
    out.U8(m_byCharOrder);
    out.U8(static_cast<uint8_t>(CountByte(m_nRegsPerMsg)));
    out.U8(static_cast<uint8_t>(CountByte(m_nCoilsPerMsg)));
}

bool CPLCDetails::ReadRecord(CAtrReader& in) {
    uint8_t id = 0, regs = 0, coils = 0;
    uint16_t port = 0;
    CPLCDetails r;
    bool ok = in.U8(id);
    for (uint8_t& octet : r.m_byIpAddress)
        ok = ok && in.U8(octet);
    ok = ok && in.U16BE(port) && in.U8(r.m_byStation) && in.U8(r.m_byOrder) &&
         in.U8(r.m_byCharOrder) && in.U8(regs) && in.U8(coils);
    if (!ok)
        return false;
    r.m_nPlcId = id;
    r.m_nPort = port;
    r.m_nRegsPerMsg = CountByte(regs);
    r.m_nCoilsPerMsg = CountByte(coils);
    *this = r;
    return true;
}

CModbusTCPSave::CModbusTCPSave() {
    FillAtrHeader(m_byHeader);
}

int CModbusTCPSave::GetFileLength() const {
    const int n = static_cast<int>(m_PlcList.size());
    return n <= 0 ? 6 : 6 + 12 * n;
}

std::string CModbusTCPSave::Image() const {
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

bool CModbusTCPSave::SaveToFile(const std::string& path) const {
    if (path.empty()) {
        ShowPluginString(kStringCannotSave);
        return false;
    }
    // The PLC count is one byte: a longer list cannot be stored whole.
    if (m_PlcList.size() > 255)
        return false;
    return WriteFileAtomic(path, Image());
}

bool CModbusTCPSave::LoadFromImage(const std::string& bytes) {
    CAtrReader in(bytes);
    uint8_t mfg = 0, model = 0, timeout = 0, poll = 0, count = 0;
    uint16_t length = 0;
    if (bytes.size() < kFixedPart || !in.U8(mfg) || !in.U8(model))
        return false;
    if (g_ModbusTcpVariant.readerChecksCodes && (mfg != m_byHeader[0] || model != m_byHeader[1]))
        return false;
    // The header's other bytes and the length word are not used: the set keeps its own.
    if (!in.Skip(PLC_ATR_HEADER_SIZE - 2) || !in.U16LE(length) || !in.U8(timeout) || !in.U8(poll) ||
        !in.U8(count) || in.Remaining() < size_t(count) * kRecordSize)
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

bool CModbusTCPSave::LoadFromFile(const std::string& path) {
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes) || !LoadFromImage(bytes)) {
        ShowPluginString(kStringCannotOpen);
        return false;
    }
    m_strAtrPath = path;
    return true;
}

bool CModbusTCPSave::HasPlcId(int plcId) const {
    for (const CPLCDetails& plc : m_PlcList)
        if (plc.m_nPlcId == plcId)
            return true;
    return false;
}

bool CModbusTCPSave::FindPlc(int plcId, int& plcType, int& plcPosition) const {
    for (size_t i = 0; i < m_PlcList.size(); ++i) {
        if (m_PlcList[i].m_nPlcId == plcId) {
            plcType = 1;
            plcPosition = static_cast<int>(i) + 1;
            return true;
        }
    }
    return false;
}
