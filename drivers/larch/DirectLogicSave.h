#pragma once

// Larch's attribute set: time-out, poll time and the PLC list, with its attributes file
// (after the 32-byte header):
//   32 u16 length, low byte first (5 + 7n)   34 time-out   35 poll time   36 n
//   37 n records of 7 bytes: 0 PLC id - 1   1-4 IP address (first octet first)
//      5-6 UDP port (high byte first)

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

    int32_t m_nPlcId = 0; // 0: not chosen yet
    uint8_t m_byIpAddress[4] = {0, 0, 0, 0};
    int32_t m_nPort = 28784;
};

// The attribute set; the plug-in keeps one for the life of the library.
class CDirectLogicUDPSave : public CPlcListLookup {
public:
    CDirectLogicUDPSave();
    ~CDirectLogicUDPSave() override = default;

    std::string Image() const;
    // Writes the file; an empty path shows the save message. False on failure.
    bool Save(const std::string& path) const;
    // Reads the file into the set. A file that cannot be read, or is shorter than its own count
    // of PLCs needs, shows the open message, changes nothing and gives false.
    bool Load(const std::string& path) override;
    void Assign(const CDirectLogicUDPSave& other);
    void RemoveAllPlcs() { m_PlcList.clear(); }
    int RecordLength() const { return 5 + 7 * static_cast<int>(m_PlcList.size()); }

    // CPlcListLookup
    const std::string& LoadedPath() const override { return m_strAtrPath; }
    bool FindPlc(int plcId, int& plcType, int& plcPosition) const override;

    uint8_t m_byTimeout = 30;
    uint8_t m_byPollTime = 0;
    uint8_t m_byHeader[PLC_ATR_HEADER_SIZE] = {};
    std::vector<CPLCDetails> m_PlcList;
    std::string m_strAtrPath;
};
