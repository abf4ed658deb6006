#pragma once

// SRTP addresses: [plcId-]%TYPE number[/bit], the type in any letter case, numbers decimal.
// The 5-byte record:
//   0 PLC id (1-64, 255 none)  1 type code 0-11  2-3 reference number (big-endian, from 1)
//   4 bit 0-15 (255 none)
// The redundant-pair plug-in builds the same class and the S7-200 plug-in orders its records
// of the same layout with CompareRecords.

#include "PlcPluginApi.h"
#include "Toolbox.h"

#include <cstdint>
#include <string>

class CPlcListLookup;

// One row of the memory-type table.
struct SRTP_AREA {
    const char* name; // with its '%'
    int type;         // type code stored in the record
    int lowest;
    int highest;
    int ioKind;       // 0 read/write, 1 read-only
    int kind;         // 1 bit area, 4 register area
    uint8_t bitNumbers;
};

inline constexpr int kSrtpAreaCount = 12;
extern const SRTP_AREA g_SrtpAreas[kSrtpAreaCount];

inline constexpr size_t kSrtpAddressSize = 5;

// Checks, stores, rebuilds and orders one address; one object per export call.
class CSRTPTCPAddress {
public:
    // Fills info (new 5-byte record, IO kind, bit flag) or sets m_nErrorCode. Conversion
    // failures show their message while the toolbox's message switch is on.
    bool Validate(const char* text, PLC_ADDRESS_INFO* info, int dataType);
    // Writes the text of info's record into out (outSize bytes) and sets info's IO kind;
    // an empty text and m_nErrorCode on failure.
    bool Rebuild(PLC_ADDRESS_INFO* info, char* out, size_t outSize = PLC_ADDRESS_TEXT_SIZE);
    // Order of two records: PLC id (255 after every id), type, number, bit (255 last).
    static int CompareRecords(const unsigned char* a, const unsigned char* b);

    std::string m_strAddress;
    std::string m_strNumber;
    std::string m_strType;
    std::string m_strBit;
    int32_t m_nNumber = 0;
    int m_nAreaIndex = -1;
    int m_nBit = 255;
    uint8_t m_byPlcId = 255;
    std::string m_strPlcId;
    int m_nType = -1;
    CToolbox m_Toolbox;
    int m_nErrorCode = 0;
    // False: the text may not name a PLC (a primary bit address of a redundant pair).
    bool m_bPlcIdAllowed = true;

private:
    bool ParsePlcId();
    bool ParseType();
    bool FindType();
    bool ParseNumber();
    bool FindRange();
    bool ParseBit(int dataType);
    bool Fail(int code);
    void ConversionFailed(int code) const;
};

// The PLC-id check of the SRTP plug-ins' ValidatePlc: an address without a PLC id, or with
// id 255, passes without looking at the attributes file; any other id must name a PLC of the
// list, which is first read from atrPath when that path differs (ignoring case) from the one
// loaded last. Otherwise code 9 is reported and the check fails.
bool CheckSrtpPlcId(const char* text, const char* atrPath, CPlcListLookup& list);
