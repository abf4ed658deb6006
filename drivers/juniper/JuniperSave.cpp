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
    WriteIdIpPort(out, m_nPlcId, m_byIpAddress, m_nPort);
    out.U8(m_byLinkType);
    out.U8(m_byRack);
    out.U8(m_bySlot);
}

bool CPLCDetails::ReadRecord(CAtrReader& in) {
    CPLCDetails r;
    if (!ReadIdIpPort(in, r.m_nPlcId, r.m_byIpAddress, r.m_nPort) || !in.U8(r.m_byLinkType) ||
        !in.U8(r.m_byRack) || !in.U8(r.m_bySlot))
        return false;
    *this = r;
    return true;
}

CJuniper_Save::CJuniper_Save() {
    FillAtrHeader(m_byHeader);
}

std::string CJuniper_Save::Image() const {
    CAtrWriter out;
    WriteListFront(out, m_byHeader, sizeof m_byHeader, static_cast<uint16_t>(RecordLength()), true,
                   m_byTimeout, m_byPollTime, m_PlcList.size());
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
    return WriteListFile(path, m_PlcList.size(), Image());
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
    ok = ok && ReadListFront(in, timeout, poll, count);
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
