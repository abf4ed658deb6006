#pragma once

// The redundant SRTP attribute set: communication settings and the list of PLC pairs, with
// the attributes-file layout (after the 32-byte header, little-endian length):
//   32 u16 length = 7 + 26 * n   34 zero   35 timeout   36 poll time
//   37 flag "timeout message once" (1 = on)   38 n   39 n records of 26 bytes
// Pair record: 0 id, 1 flag (0/1), 2-5 first IP of PLC 1, 6-7 port (big-endian),
//   8-11 second IP of PLC 1, 12-15 first IP of PLC 2, 16-19 second IP of PLC 2,
//   20 primary bit scan time, 21-25 primary bit address record (SRTP layout).

#include "SrtpSaveBase.h"

#include <cstdint>
#include <string>

class CAtrReader;
class CAtrWriter;

inline constexpr size_t kPairRecordSize = 26;

// One redundant pair of PLCs.
class CPLCDetails {
public:
    CPLCDetails() = default;
    virtual ~CPLCDetails() = default;
    CPLCDetails(const CPLCDetails&) = default;
    CPLCDetails& operator=(const CPLCDetails&) = default;

    void Reset() { *this = CPLCDetails(); }
    void CopyFrom(const CPLCDetails& other) { *this = other; }
    void WriteRecord(CAtrWriter& out) const;
    // Reads one record; the primary bit text is rebuilt from its address record.
    bool ReadRecord(CAtrReader& in);

    int m_nPlcId = 0;
    bool m_byFlag = true;
    uint8_t m_byIp1First[4] = {0, 0, 0, 0};
    uint8_t m_byIp1Second[4] = {255, 255, 255, 255};
    uint8_t m_byIp2First[4] = {0, 0, 0, 0};
    uint8_t m_byIp2Second[4] = {255, 255, 255, 255};
    int m_nPort = 18245;
    uint8_t m_byScanTime = 1;
    uint8_t m_byPrimaryBit[5] = {0, 0, 0, 0, 0};
    std::string m_strPrimaryBit;
};

class CSRTPTCPSave : public TSrtpSave<CPLCDetails> {
public:
    std::string Image() const override;
    bool LoadFromImage(const std::string& bytes) override;
    int GetFileLength() const;
};
