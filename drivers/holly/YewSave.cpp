#include "YewSave.h"

#include "AtrBytes.h"
#include "FileUtil.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr size_t kFixedPart = PLC_ATR_HEADER_SIZE + 5; // header, length, time-out, poll, n
} // namespace

void CPLCDetailsInfo::Write(CAtrWriter& out) const {
    out.U8(m_byPlcId);
    for (uint8_t octet : m_byIpAddress)
        out.U8(octet);
    out.U16BE(m_wPort);
    out.U8(m_bySpare1);
    out.U8(m_bySpare2);
}

bool CPLCDetailsInfo::Read(CAtrReader& in) {
    CPLCDetailsInfo entry;
    bool ok = in.U8(entry.m_byPlcId);
    for (uint8_t& octet : entry.m_byIpAddress)
        ok = ok && in.U8(octet);
    ok = ok && in.U16BE(entry.m_wPort) && in.U8(entry.m_bySpare1) && in.U8(entry.m_bySpare2);
    if (ok)
        *this = entry;
    return ok;
}

CYewSave::CYewSave() {
    FillAtrHeader(m_byHeader);
}

std::string CYewSave::Image() const {
    CAtrWriter out;
    WriteListFront(out, m_byHeader, sizeof m_byHeader,
                   static_cast<uint16_t>(kFixedPart + CPLCDetailsInfo::GetSize() * m_Plcs.size()),
                   false, m_byTimeout, m_byPollTime, m_Plcs.size());
    for (const CPLCDetailsInfo& plc : m_Plcs)
        plc.Write(out);
    return out.Bytes();
}

bool CYewSave::Save(const std::string& path) const {
    if (path.empty())
        return false;
    return WriteListFile(path, m_Plcs.size(), Image());
}

bool CYewSave::Load(const std::string& path) {
    RemoveAllPlcs();
    // The emptied list no longer is the file loaded last: forget its path, so that the next
    // use of that file reads it again instead of finding no PLC in it.
    m_strAtrPath.clear();
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes))
        return false;
    CAtrReader in(bytes);
    uint8_t timeout = 0, poll = 0, count = 0;
    if (!ReadListFront(in, timeout, poll, count) || count > kMaxPlcs || bytes.size() > kFixedPart + CPLCDetailsInfo::GetSize() * kMaxPlcs)
        return false;
    std::vector<CPLCDetailsInfo> list(count);
    for (CPLCDetailsInfo& plc : list)
        if (!plc.Read(in))
            return false;
    m_strAtrPath = path;
    m_byTimeout = timeout;
    m_byPollTime = poll;
    m_Plcs = std::move(list);
    return true;
}

void CYewSave::CopyFrom(const CYewSave& other) {
    if (&other == this)
        return;
    m_byTimeout = other.m_byTimeout;
    m_byPollTime = other.m_byPollTime;
    m_Plcs = other.m_Plcs;
    m_strAtrPath = other.m_strAtrPath;
    std::copy(std::begin(other.m_byHeader), std::end(other.m_byHeader), m_byHeader);
}

bool CYewSave::FindPlc(int plcId, int& plcType, int& plcPosition) const {
    const int position = PlcListPosition(m_Plcs, &CPLCDetailsInfo::m_byPlcId, plcId);
    if (position == 0)
        return false;
    plcType = 1;
    plcPosition = position;
    return true;
}
