#include "JuniperSave.h"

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
    out.U8(m_byLinkType);
    out.U8(m_byRack);
    out.U8(m_bySlot);
}

bool CPLCDetails::ReadRecord(CAtrReader& in) {
    CPLCDetails r;
    uint8_t id = 0;
    uint16_t port = 0;
    bool ok = in.U8(id);
    for (uint8_t& octet : r.m_byIpAddress)
        ok = ok && in.U8(octet);
    ok = ok && in.U16BE(port) && in.U8(r.m_byLinkType) && in.U8(r.m_byRack) && in.U8(r.m_bySlot);
    if (!ok)
        return false;
    r.m_nPlcId = id + 1;
    r.m_nPort = port;
    *this = r;
    return true;
}

CJuniper_Save::CJuniper_Save() {
    m_byHeader[0] = g_PlcIdentity.mfgCode;
    m_byHeader[1] = g_PlcIdentity.modelCode;
    m_byHeader[2] = g_PlcIdentity.protocolCode;
}

std::string CJuniper_Save::Image() const {
    CAtrWriter out;
    for (uint8_t byte : m_byHeader)
        out.U8(byte);
    out.U16LE(static_cast<uint16_t>(RecordLength()));
    out.U8(m_byTimeout);
    out.U8(m_byPollTime);
    out.U8(static_cast<uint8_t>(m_PlcList.size()));
    for (const CPLCDetails& plc : m_PlcList)
        plc.WriteRecord(out);
    out.U8(m_bySkipDroppedPlc);
    return out.Bytes();
}

bool CJuniper_Save::Save(const std::string& path) const {
    if (path.empty()) {
        Prompt(LoadPluginString(kStringCannotSave), MB_OK);
        return false;
    }
    // The count is one byte: a longer list could not be read back whole.
    if (m_PlcList.size() > 255)
        return false;
    return WriteFileAtomic(path, Image());
}

bool CJuniper_Save::Load(const std::string& path) {
    m_PlcList.clear();
    // The emptied list no longer is the file loaded last: forget its path, so that the next
    // use of that file reads it again instead of finding no PLC in it.
    m_strAtrPath.clear();
    std::string bytes;
    bool ok = !path.empty() && ReadWholeFile(path, bytes);
    CAtrReader in(bytes);
    uint8_t timeout = 0, poll = 0, count = 0, skip = 0;
    std::vector<CPLCDetails> list;
    ok = ok && in.Skip(PLC_ATR_HEADER_SIZE + 2) && in.U8(timeout) && in.U8(poll) && in.U8(count);
    if (ok) {
        list.resize(count);
        for (CPLCDetails& plc : list)
            ok = ok && plc.ReadRecord(in);
        ok = ok && in.U8(skip);
    }
    if (!ok) {
        Prompt(LoadPluginString(kStringCannotOpen), MB_OK);
        return false;
    }
    // The header and length of the file are not used: the set keeps its own.
    m_strAtrPath = path;
    m_byTimeout = timeout;
    m_byPollTime = poll;
    m_bySkipDroppedPlc = skip;
    m_PlcList = std::move(list);
    return true;
}

void CJuniper_Save::Assign(const CJuniper_Save& other) {
    if (&other == this)
        return;
    m_byTimeout = other.m_byTimeout;
    m_byPollTime = other.m_byPollTime;
    m_bySkipDroppedPlc = other.m_bySkipDroppedPlc;
    m_PlcList = other.m_PlcList;
    m_strAtrPath = other.m_strAtrPath;
    std::copy(std::begin(other.m_byHeader), std::end(other.m_byHeader), m_byHeader);
}

bool CJuniper_Save::FindPlc(int plcId, int& plcType, int& plcPosition) const {
    const int position = PlcListPosition(m_PlcList, &CPLCDetails::m_nPlcId, plcId);
    if (position == 0)
        return false;
    plcType = 1;
    plcPosition = position;
    return true;
}
