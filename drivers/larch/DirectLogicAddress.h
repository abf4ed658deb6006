#pragma once

// DirectLogic addresses: [PLC id-]AREA ADDRESS[/BIT] with octal numbers ("X20", "3-V2000",
// "V2000/17", "C777", "12-SP1"). Every bit area is kept as the V-memory word that images it
// plus a bit number. The 5-byte record:
//   0 PLC id 1-64, or 255 for none   1-2 V-memory word address (high byte first)
//   3 bit 0-15, or 255   4 memory type (0 X, 1 Y, 2 V, 3 C, 4 SP, 5 CT, 6 T, 7 S, 8 GX, 9 GY)

#include "PlcPluginApi.h"

#include <cstddef>
#include <cstdint>
#include <string>

enum : uint8_t { DL_MEMORY_V = 2 };

// One row of the memory map: a bit area with its image base, or a range of V-memory words.
struct DL_AREA {
    const char* name;
    uint8_t memoryType;
    uint32_t first;     // first address (octal value)
    uint32_t last;      // last address
    int ioKind;         // 0 read/write, 1 read-only
    bool bitArea;       // bit area (no /BIT); else V words that take a /BIT
    uint32_t imageBase; // V address of the word that holds bits 0-15 of a bit area
};

inline constexpr size_t kDirectLogicAreaCount = 26;
// In lookup order: the first row that fits wins.
extern const DL_AREA g_DirectLogicAreas[kDirectLogicAreaCount];

inline constexpr size_t kLarchAddressSize = 5;

// Checks and rebuilds one address; one object per export call. Error codes: 1 PLC id, 2 area,
// 3 address, 4 bit, 5 data type. Conversion failures show their number message.
class CDirectLogic_UDPAddress {
public:
    bool Validate(const char* text, PLC_ADDRESS_INFO* info, int dataType);
    // Writes the text of a record into out (PLC_ADDRESS_TEXT_SIZE bytes); out is empty after
    // a failure.
    bool Rebuild(const PLC_ADDRESS_INFO* info, char* out);

    int m_nErrorCode = 0;
    size_t m_nRow = 0;
    std::string m_strAddress;
    std::string m_strPlcId;
    uint8_t m_byPlcId = 255;
    std::string m_strArea;
    std::string m_strDigits;
    uint32_t m_nAddress = 0;
    std::string m_strBit;
    uint8_t m_byBit = 255;
    uint32_t m_nWord = 0;

private:
    bool Fail(int code);
};

// Order of two records: PLC id (none last), word address, bit; -1, 0 or 1.
int CompareDirectLogicAddresses(const uint8_t* a, const uint8_t* b);
