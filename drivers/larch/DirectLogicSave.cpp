#include "DirectLogicSave.h"

#include "AtrBytes.h"
#include "FileUtil.h"
#include "MessageBox.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr int kStringCannotSave = 9;
constexpr int kStringCannotOpen = 10;
} // namespace

void CPLCDetails::WriteRecord(CAtrWriter& out) const {
    out.U8(static_cast<uint8_t>(m_nPlcId - 1));
    for (uint8_t octet : m_byIpAddress)
        out.U8(octet);
    out.U16BE(static_cast<uint16_t>(m_nPort));
}

bool CPLCDetails::ReadRecord(CAtrReader& in) {
    CPLCDetails r;
    uint8_t id = 0;
    uint16_t port = 0;
    bool ok = in.U8(id);
    for (uint8_t& octet : r.m_byIpAddress)
        ok = ok && in.U8(octet);
    if (!ok || !in.U16BE(port))
        return false;
    r.m_nPlcId = id + 1;
    r.m_nPort = port;
    *this = r;
    return true;
}

CDirectLogicUDPSave::CDirectLogicUDPSave() {
    m_byHeader[0] = g_PlcIdentity.mfgCode;
    m_byHeader[1] = g_PlcIdentity.modelCode;
    m_byHeader[2] = g_PlcIdentity.protocolCode;
}

std::string CDirectLogicUDPSave::Image() const {
    CAtrWriter out;
    for (uint8_t byte : m_byHeader)
        out.U8(byte);
    out.U16LE(static_cast<uint16_t>(RecordLength()));
    out.U8(m_byTimeout);
    out.U8(m_byPollTime);
    out.U8(static_cast<uint8_t>(m_PlcList.size()));
    for (const CPLCDetails& plc : m_PlcList)
        plc.WriteRecord(out);
    return out.Bytes();
}

bool CDirectLogicUDPSave::Save(const std::string& path) const {
    if (path.empty()) {
        Prompt(LoadPluginString(kStringCannotSave), MB_OK);
        return false;
    }
    // The count is one byte: a longer list could not be read back whole.
    if (m_PlcList.size() > 255)
        return false;
    return WriteFileAtomic(path, Image());
}

bool CDirectLogicUDPSave::Load(const std::string& path) {
    std::string bytes;
    bool ok = !path.empty() && ReadWholeFile(path, bytes);
    CAtrReader in(bytes);
    uint8_t timeout = 0, poll = 0, count = 0;
    std::vector<CPLCDetails> list;
    ok = ok && in.Skip(PLC_ATR_HEADER_SIZE + 2) && in.U8(timeout) && in.U8(poll) && in.U8(count);
    if (ok) {
        list.resize(count);
        for (CPLCDetails& plc : list)
            ok = ok && plc.ReadRecord(in);
    }
    if (!ok) {
        Prompt(LoadPluginString(kStringCannotOpen), MB_OK);
        return false;
    }
    // The header and length of the file are not used: the set keeps its own.
    m_strAtrPath = path;
    m_byTimeout = timeout;
    m_byPollTime = poll;
    m_PlcList = std::move(list);
    return true;
}

void CDirectLogicUDPSave::Assign(const CDirectLogicUDPSave& other) {
    if (&other == this)
        return;
    m_byTimeout = other.m_byTimeout;
    m_byPollTime = other.m_byPollTime;
    m_strAtrPath = other.m_strAtrPath;
    m_PlcList = other.m_PlcList;
    std::copy(std::begin(other.m_byHeader), std::end(other.m_byHeader), m_byHeader);
}

bool CDirectLogicUDPSave::FindPlc(int plcId, int& plcType, int& plcPosition) const {
    const int position = PlcListPosition(m_PlcList, &CPLCDetails::m_nPlcId, plcId);
    if (position == 0)
        return false;
    plcType = 1;
    plcPosition = position;
    return true;
}
