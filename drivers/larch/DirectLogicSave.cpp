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
    WriteIdIpPort(out, m_nPlcId, m_byIpAddress, m_nPort);
}

bool CPLCDetails::ReadRecord(CAtrReader& in) {
    CPLCDetails r;
    if (!ReadIdIpPort(in, r.m_nPlcId, r.m_byIpAddress, r.m_nPort))
        return false;
    *this = r;
    return true;
}

CDirectLogicUDPSave::CDirectLogicUDPSave() {
    FillAtrHeader(m_byHeader);
}

std::string CDirectLogicUDPSave::Image() const {
    CAtrWriter out;
    WriteListFront(out, m_byHeader, sizeof m_byHeader, static_cast<uint16_t>(RecordLength()), true,
                   m_byTimeout, m_byPollTime, m_PlcList.size());
    for (const CPLCDetails& plc : m_PlcList)
        plc.WriteRecord(out);
    return out.Bytes();
}

bool CDirectLogicUDPSave::Save(const std::string& path) const {
    if (path.empty()) {
        Prompt(LoadPluginString(kStringCannotSave), MB_OK);
        return false;
    }
    return WriteListFile(path, m_PlcList.size(), Image());
}

bool CDirectLogicUDPSave::Load(const std::string& path) {
    std::string bytes;
    bool ok = !path.empty() && ReadWholeFile(path, bytes);
    CAtrReader in(bytes);
    uint8_t timeout = 0, poll = 0, count = 0;
    std::vector<CPLCDetails> list;
    ok = ok && ReadListFront(in, timeout, poll, count);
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
