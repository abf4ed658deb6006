#pragma once

// Modbus TCP register addresses: [plcId-]reference[/bit], decimal. The 5-byte record:
//   0 PLC id (1-64, 255 none)  1 type code 0-3  2-3 offset (big-endian)  4 bit 0-15 (255 none)

#include "PlcPluginApi.h"
#include "Toolbox.h"

#include <cstdint>
#include <string>

// One row of the area table.
struct MODBUS_TCP_AREA {
    const char* area; // area digit of the reference number
    int type;         // type code stored in the record
    uint32_t lowest;
    uint32_t highest;
    int ioKind;         // 0 read/write, 1 read-only
    int kind;           // 1 bit area, 4 register area
    uint8_t bitNumbers; // a bit number may follow
    uint32_t base;      // offset = reference number - base
};

inline constexpr int kModbusTcpAreaCount = 5;
extern const MODBUS_TCP_AREA g_ModbusTcpAreas[kModbusTcpAreaCount];

inline constexpr size_t kModbusTcpAddressSize = 5;

// Checks, stores and rebuilds one address; one object per export call.
class CModbusTCPAddress {
public:
    // Fills info (new 5-byte record, IO kind, bit flag) or sets m_nErrorCode. Conversion
    // failures show their message while the toolbox's message switch is on. convertedPlcId:
    // the value StringtoValue gave for the text before the first '-' (unsigned), where the
    // caller has converted it already; null to convert it here.
    bool Validate(const char* text, PLC_ADDRESS_INFO* info, int dataType,
                  const int32_t* convertedPlcId = nullptr);
    // Writes the text of info's record into a PLC_ADDRESS_TEXT_SIZE buffer; empty on failure.
    bool Rebuild(const PLC_ADDRESS_INFO* info, char* out);

    std::string m_strArea;
    int m_nType = -1;
    int m_nPlcId = 255;
    uint32_t m_nNumber = 0;
    uint8_t m_byBit = 255;
    int m_nAreaIndex = -1;
    int m_nErrorCode = 0;
    std::string m_strAddress;
    std::string m_strPlcId;
    std::string m_strNumber;
    std::string m_strBit;
    CToolbox m_Toolbox;

private:
    bool ParsePlcId(const int32_t* converted);
    bool ParseNumber();
    bool FindArea();
    bool ParseBit(int dataType);
    bool Fail(int code);
    void ConversionFailed(int code) const;
};

// Order of two records: PLC id (255 as 1), type, offset, bit (255 after 0-15).
int CompareModbusTcpAddresses(const unsigned char* a, const unsigned char* b);
