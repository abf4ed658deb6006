#pragma once

// S7-200 PPI addresses: [station-]AREA offset[.bit], station and numbers decimal, the area in
// any letter case. The 5-byte record (the SRTP record layout, ordered the same way):
//   0 station (0-31, 255 none)  1 type id 0-26  2-3 offset (big-endian)  4 bit (255 none)

#include "PlcPluginApi.h"
#include "Toolbox.h"

#include <cstdint>
#include <string>

// One row of the area table; the row number is the type id.
struct S7_200_AREA {
    const char* name;
    int type;
    uint32_t lowest;
    uint32_t highest;
    int highestBit;
    int ioKind;      // 0 read/write, 1 read-only
    bool bitAllowed; // a ".bit" may follow
};

inline constexpr int kS7_200AreaCount = 27;
extern const S7_200_AREA g_S7_200Areas[kS7_200AreaCount];

inline constexpr size_t kS7_200AddressSize = 5;

// Checks and rebuilds one address; one object per export call.
class CSiemensS7_200Address {
public:
    // Fills info (new 5-byte record, IO kind, bit flag) or sets m_nErrorCode (3 or 5).
    // Conversion failures show their message while the toolbox's message switch is on.
    bool Validate(const char* text, PLC_ADDRESS_INFO* info, int dataType);
    // Writes the text of info's record into a PLC_ADDRESS_TEXT_SIZE buffer; empty on failure.
    bool Rebuild(const PLC_ADDRESS_INFO* info, char* out);

    int m_nErrorCode = 0;
    std::string m_strAddress;
    std::string m_strStation;
    int m_nStation = 255;
    std::string m_strArea;
    int m_nRow = -1;
    int m_nType = -1;
    std::string m_strOffset;
    uint32_t m_nOffset = 0;
    std::string m_strBit;
    uint8_t m_byBit = 255;
    CToolbox m_Toolbox;

private:
    bool ParseStation(size_t& areaStart);
    bool ParseArea(size_t areaStart, size_t& offsetStart);
    bool ParseOffset(size_t offsetStart);
    bool ParseBit();
    bool Fail(int code);
    void ConversionFailed(int code) const;
};
