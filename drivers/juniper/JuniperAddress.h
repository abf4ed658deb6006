#pragma once

// S7 addresses: [PLC id-]AREA OFFSET[.BIT] ("MW20", "2-I0.3", "C12") and
// [PLC id-]DB BLOCK.SUFFIX OFFSET[.BIT] ("DB10.DBW20", "1-DB5.DBX3.7"), decimal, letters in
// any case. The 7-byte record:
//   0 PLC id (1-64)   1 area code   2-3 offset (high byte first)
//   4-5 data-block number (high byte first; 0xFFFF outside data blocks)   6 bit or 255

#include "PlcPluginApi.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Data types an area takes (a bit set over the tag data types).
enum : uint32_t {
    S7_TYPE_DISCRETE = 0x001,
    S7_TYPE_INT16 = 0x002, // SIGNED_INT_16, UNSIGNED_INT_16
    S7_TYPE_INT32 = 0x004, // SIGNED_INT_32, UNSIGNED_INT_32
    S7_TYPE_FLOAT = 0x040,
    S7_TYPE_STRING = 0x100,
};

// One area of the S7 memory.
struct S7_AREA {
    const char* name;
    uint8_t areaCode;
    uint32_t firstOffset;
    uint32_t lastOffset;
    int ioKind;         // 0 read/write, 1 read-only
    uint32_t typeMask;  // S7_TYPE_* bits
    const char* suffix; // "DBB", "DBW", "DBD", "DBX" in data blocks, else ""
};

inline constexpr size_t kS7AreaCount = 18;
extern const S7_AREA g_S7Areas[kS7AreaCount];

inline constexpr size_t kJuniperAddressSize = 7;

// Error codes beside the common ones (1 PLC id, 2 area, 3 offset, 4 bit, 5 data type).
enum : int {
    S7_ERROR_BLOCK_TYPE = 100,   // no or unknown data-block suffix
    S7_ERROR_BLOCK_NUMBER = 101, // data-block number missing or outside 1-127
};

// Checks one address text for a tag data type and rebuilds text from a record; one object
// per export call. Conversion failures show their number message while messages are on.
class CJuniper_Address {
public:
    bool Validate(const char* text, PLC_ADDRESS_INFO* info, int dataType);
    // Writes the text of the record into out (PLC_ADDRESS_TEXT_SIZE bytes); on failure out is
    // left empty and m_nErrorCode says why.
    bool Rebuild(const PLC_ADDRESS_INFO* info, char* out);

    int m_nErrorCode = 0;
    size_t m_nRow = 0;
    std::string m_strAddress;
    std::string m_strPlcId;
    int m_nPlcId = 1;
    std::string m_strArea;
    uint32_t m_nOffset = 0;
    uint32_t m_nBlock = 0xFFFF;
    uint8_t m_byBit = 255;

private:
    bool Fail(int code);
};

// Order of two records: the first differing byte, a's minus b's (0 when all are equal).
int CompareS7Addresses(const uint8_t* a, const uint8_t* b);
