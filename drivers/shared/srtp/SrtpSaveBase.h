#pragma once

// What the SRTP attribute sets share whatever their PLC entries look like: timeout, poll
// time, the "timeout message once" flag, the PLC list, the path loaded last, writing and
// reading the file through the set's own image, a whole copy for Cancel, and the PLC lookup
// of the address checks. Entry is the set's PLC entry (with m_nPlcId).

#include "FileUtil.h"
#include "PlcFrame.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

template <class EntryType>
class TSrtpSave : public CPlcListLookup {
public:
    using Entry = EntryType;

    TSrtpSave()
    {
        FillAtrHeader(m_byHeader);
    }
    ~TSrtpSave() override = default;

    // The whole file image.
    virtual std::string Image() const = 0;
    // Reads an image into the set; false (set unchanged) when it is short, damaged or
    // carries another plug-in's codes.
    virtual bool LoadFromImage(const std::string& bytes) = 0;

    // Writes the file; an empty path shows the save message. False on failure.
    bool SaveToFile(const std::string& path) const
    {
        if (path.empty()) {
            ShowPluginString(kStringCannotSave);
            return false;
        }
        // The PLC count is one byte: a longer list cannot be stored whole.
        if (m_PlcList.size() > 255)
            return false;
        return WriteFileAtomic(path, Image());
    }

    // Reads a file into the set; a file that cannot be read whole shows the open message
    // and changes nothing.
    bool LoadFromFile(const std::string& path)
    {
        std::string bytes;
        if (path.empty() || !ReadWholeFile(path, bytes) || !LoadFromImage(bytes)) {
            ShowPluginString(kStringCannotOpen);
            return false;
        }
        m_strAtrPath = path;
        return true;
    }

    void SetTimeout(uint8_t value) { m_byTimeout = value; }
    void SetPollTime(uint8_t value) { m_byPollTime = value; }

    // Copies the whole set (settings, loaded path, PLC list, header and flag).
    void CopyFrom(const TSrtpSave& other)
    {
        if (&other == this)
            return;
        m_byTimeout = other.m_byTimeout;
        m_byPollTime = other.m_byPollTime;
        m_strAtrPath = other.m_strAtrPath;
        m_PlcList = other.m_PlcList;
        std::copy(std::begin(other.m_byHeader), std::end(other.m_byHeader), m_byHeader);
        m_bTimeoutMsgOnce = other.m_bTimeoutMsgOnce;
    }
    void RemoveAllPlcs() { m_PlcList.clear(); }

    // CPlcListLookup
    const std::string& LoadedPath() const override { return m_strAtrPath; }
    bool Load(const std::string& atrPath) override { return LoadFromFile(atrPath); }
    bool FindPlc(int plcId, int& plcType, int& plcPosition) const override
    {
        for (size_t i = 0; i < m_PlcList.size(); ++i) {
            if (m_PlcList[i].m_nPlcId == plcId) {
                plcType = 1;
                plcPosition = static_cast<int>(i) + 1;
                return true;
            }
        }
        return false;
    }

    uint8_t m_byTimeout = 30;
    uint8_t m_byPollTime = 0;
    uint8_t m_byHeader[PLC_ATR_HEADER_SIZE] = {};
    std::vector<Entry> m_PlcList;
    std::string m_strAtrPath;
    bool m_bTimeoutMsgOnce = false;

    static constexpr int kStringCannotSave = 9;
    static constexpr int kStringCannotOpen = 10;
};
