#pragma once

// Memobus native addresses: [unit-]AREA number[/bit]. Areas "MB" (coils, word and a hex bit
// digit), "IB" (input bits, hex), "IW" (input words, hex, with an optional hex bit), "MW",
// "ML", "MF" (holding, long and floating-point words, decimal). The 5-byte record:
//   0 unit (1-247, 255 none)  1 area id 0-6  2-3 stored number (number + 1, big-endian)
//   4 bit 0-15 (255 none)
// Coils of words 0-4095 are stored as one coil number word * 16 + bit + 1 (area 0); coils of
// words 4096-32767 as word + 1 with the bit in byte 4 (area 4).

#include "PlcPluginApi.h"
#include "Toolbox.h"

#include <cstdint>
#include <string>

// One row of the area table.
struct MEMOBUS_AREA {
    const char* name;
    int id;
    uint32_t lowest;
    uint32_t highest;
    int ioKind;          // 0 read/write, 1 read-only
    int kind;            // 1 bit area, 4 word area, 8 floating-point words
    uint8_t bitSuffix;   // "/" and a bit may follow
    uint8_t hexNumber;   // the number is hexadecimal
    uint8_t wordAndBit;  // the last character of the number is a bit digit
    uint8_t hexBitDigit; // that bit digit is hexadecimal
};

inline constexpr int kMemobusAreaCount = 7;
extern const MEMOBUS_AREA g_MemobusAreas[kMemobusAreaCount];

inline constexpr size_t kMemobusAddressSize = 5;

// Checks, rebuilds and orders one address; one object per export call.
class CModbusRTUAddress {
public:
    // Fills info (new 5-byte record, IO kind, bit flag) or sets m_nErrorCode (1-5) and
    // leaves info untouched.
    bool Validate(const char* text, PLC_ADDRESS_INFO* info, int dataType);
    // Writes the text of info's record into a PLC_ADDRESS_TEXT_SIZE buffer; empty on failure.
    bool Rebuild(const PLC_ADDRESS_INFO* info, char* out);
    static int Compare(const unsigned char* a, const unsigned char* b);

    CToolbox m_Toolbox;
    int m_nRow = -1;
    std::string m_strAddress;
    int m_nErrorCode = 0;
    std::string m_strUnit;
    int m_nUnit = 255;
    std::string m_strArea;
    std::string m_strNumber;
    uint32_t m_nNumber = 0;
    std::string m_strBit;
    uint8_t m_byBit = 255;

private:
    bool Fail(int code);
    bool Convert(const std::string& text, bool hex, uint32_t& value) const;
};
