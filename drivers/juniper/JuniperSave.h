#pragma once

// Juniper's attribute set: time-out, poll time, the "Skip Dropped PLC" flag and the PLC list,
// with its attributes file (after the 32-byte header):
//   32 u16 length, low byte first (6 + 10n)   34 time-out   35 poll time   36 n
//   37 n records of 10 bytes   37 + 10n  skip dropped PLC (0 or 1)
// PLC record: 0 PLC id - 1   1-4 IP address (first octet first)   5-6 port (high byte first)
//   7 link type (1 PG, 2 OP, 3 S7)   8 rack   9 slot

#include "PlcFrame.h"

#include <cstdint>
#include <string>
#include <vector>

class CAtrReader;
class CAtrWriter;

// One PLC of the list.
class CPLCDetails {
public:
    CPLCDetails() = default;
    virtual ~CPLCDetails() = default;
    CPLCDetails(const CPLCDetails&) = default;
    CPLCDetails& operator=(const CPLCDetails&) = default;

    void WriteRecord(CAtrWriter& out) const;
    bool ReadRecord(CAtrReader& in);

    int32_t m_nPlcId = 1;
    uint8_t m_byIpAddress[4] = {0, 0, 0, 0};
    int32_t m_nPort = 102;
    uint8_t m_byLinkType = 1;
    uint8_t m_byRack = 0;
    uint8_t m_bySlot = 2;
};

// The attribute set; the plug-in keeps one for the life of the library.
class CJuniper_Save : public CPlcListLookup {
public:
    CJuniper_Save();
    ~CJuniper_Save() override = default;

    std::string Image() const;
    // Writes the file; an empty path shows the save message. False on failure.
    bool Save(const std::string& path) const;
    // Empties the list, then reads the file. A file that cannot be read, or is shorter than
    // its own count of PLCs needs, shows the open message and gives false; no path is then
    // recorded.
    bool Load(const std::string& path) override;
    void Assign(const CJuniper_Save& other);
    int RecordLength() const { return 6 + 10 * static_cast<int>(m_PlcList.size()); }

    // CPlcListLookup
    const std::string& LoadedPath() const override { return m_strAtrPath; }
    bool FindPlc(int plcId, int& plcType, int& plcPosition) const override;

    uint8_t m_byTimeout = 30;
    uint8_t m_byPollTime = 0;
    uint8_t m_bySkipDroppedPlc = 0;
    uint8_t m_byHeader[PLC_ATR_HEADER_SIZE] = {};
    std::vector<CPLCDetails> m_PlcList;
    std::string m_strAtrPath;
};
