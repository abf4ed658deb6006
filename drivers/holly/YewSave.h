#pragma once

// Holly's attribute set: the message time-out, the poll time and the list of Corbit PLCs, with
// its attributes file (after the 32-byte header; numbers big-endian):
//   32 u16 length of the whole file (37 + 9n)   34 time-out   35 poll time   36 n
//   37 n entries of 9 bytes: 0 PLC id   1-4 IP address (first octet first)   5-6 port
//      7-8 spare (0)

#include "PlcFrame.h"

#include <cstdint>
#include <string>
#include <vector>

class CAtrReader;
class CAtrWriter;

// One PLC of the list.
class CPLCDetailsInfo {
public:
    virtual ~CPLCDetailsInfo() = default;
    CPLCDetailsInfo() = default;
    CPLCDetailsInfo(const CPLCDetailsInfo&) = default;
    CPLCDetailsInfo& operator=(const CPLCDetailsInfo&) = default;

    void Write(CAtrWriter& out) const;
    bool Read(CAtrReader& in);
    static constexpr size_t GetSize() { return 9; }

    uint8_t m_byPlcId = 1;
    uint8_t m_byIpAddress[4] = {0, 0, 0, 0};
    uint16_t m_wPort = 49999;
    uint8_t m_bySpare1 = 0;
    uint8_t m_bySpare2 = 0;
};

// The attribute set; the plug-in keeps one (g_YewSave) for the life of the library.
class CYewSave : public CPlcListLookup {
public:
    // The most PLCs a file holds (the small-panel limit of 4 is the dialog's to enforce, so
    // that such a file opens whole and loses nothing).
    static constexpr int kMaxPlcs = 64;

    CYewSave();
    ~CYewSave() override = default;

    // The whole file image.
    std::string Image() const;
    // Writes the file (replaced whole); false for an empty path or a failed write.
    bool Save(const std::string& path) const;
    // Empties the list, then reads the file. A file that cannot be read, or that is not whole
    // (shorter than its count of entries says, more than 64 entries) leaves the list empty and
    // no path recorded, and gives false.
    bool Load(const std::string& path) override;
    void CopyFrom(const CYewSave& other);
    void RemoveAllPlcs() { m_Plcs.clear(); }

    // CPlcListLookup
    const std::string& LoadedPath() const override { return m_strAtrPath; }
    bool FindPlc(int plcId, int& plcType, int& plcPosition) const override;

    uint8_t m_byHeader[PLC_ATR_HEADER_SIZE] = {};
    std::vector<CPLCDetailsInfo> m_Plcs;
    uint8_t m_byTimeout = 30;
    uint8_t m_byPollTime = 0;
    std::string m_strAtrPath;
};
