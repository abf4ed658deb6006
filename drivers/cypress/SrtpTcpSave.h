#pragma once

// The SRTP attribute set: communication settings and the PLC list, with the attributes-file
// layout (after the 32-byte header, little-endian length):
//   32 u16 length = 6 + 7 * n   34 timeout   35 poll time   36 n
//   37 n records of 7 bytes     37 + 7n  flag "timeout message once" (1 = on; may be absent)
// PLC record: 0 id, 1-4 IP address (first octet first), 5-6 port (big-endian).

#include "SrtpSaveBase.h"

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

    void Reset() { *this = CPLCDetails(); }
    void CopyFrom(const CPLCDetails& other) { *this = other; }
    void WriteRecord(CAtrWriter& out) const;
    bool ReadRecord(CAtrReader& in);

    int m_nPlcId = 0;
    uint8_t m_byIpAddress[4] = {0, 0, 0, 0};
    int m_nPort = 18245;
};

// The attribute set with its PLC list; the plug-in keeps one for the life of the library.
class CSRTPTCPSave : public TSrtpSave<CPLCDetails> {
public:
    std::string Image() const override;
    bool LoadFromImage(const std::string& bytes) override;
    int GetFileLength() const;
};
