#pragma once

// Remote I/O adapter addresses:
//   O:rrg[/bb] and I:rrg[/bb]     rack rr and group g in octal, bit bb in octal
//   BTRrrgm-w[/bb], BTWrrgm-w[/bb] block-transfer read or write: module m (0-1), word w
//                                  (0-63, decimal), bit bb in decimal
// A rack typed with one digit takes a leading zero. The 6-byte record:
//   0 area id (0 O, 1 I, 2 BTR, 3 BTW)  1 rack 0-31  2 group 0-7  3 module  4 word
//   5 bit (255 none)

#include "PlcPluginApi.h"
#include "Toolbox.h"

#include <cstdint>
#include <string>

// One row of the area table.
struct RIO_AREA {
    const char* name;
    int id;
    uint32_t lowestRack, highestRack;
    int hasGroup;
    uint32_t lowestGroup, highestGroup;
    int hasModule;
    uint32_t lowestModule, highestModule;
    int hasWord;
    uint32_t lowestWord, highestWord;
    int ioKind;    // 0 read/write, 1 read-only
    int kind;      // 1 would be a bit area
    int unused;
    int bitsAllowed;
    int bitFormat; // number format of the bit text
};

inline constexpr int kRioAreaCount = 4;
extern const RIO_AREA g_RioAreas[kRioAreaCount];

inline constexpr size_t kRioAddressSize = 6;

// Checks, rebuilds and orders one address; one object per export call.
class CABRIOAddress {
public:
    // Fills info (new 6-byte record, IO kind, bit flag) or sets m_nErrorCode (3, 4 or 5)
    // and leaves info untouched. Conversion failures show their message (while the
    // toolbox's message switch is on) before the address message.
    bool Validate(const char* text, PLC_ADDRESS_INFO* info, int dataType);
    // Writes the text of info's record into a PLC_ADDRESS_TEXT_SIZE buffer; empty on failure.
    bool Rebuild(const PLC_ADDRESS_INFO* info, char* out);
    static int Compare(const unsigned char* a, const unsigned char* b);

    CToolbox m_Toolbox;
    int m_nErrorCode = 0;
    int m_nRow = -1;
    std::string m_strAddress;
    std::string m_strArea;
    std::string m_strRack, m_strGroup, m_strModule, m_strWord, m_strBit;
    uint32_t m_nArea = 0, m_nRack = 0, m_nGroup = 0, m_nModule = 0, m_nWord = 0;
    uint8_t m_byBit = 255;

private:
    bool Fail(int code);
    // Converts a field in a number format and checks it against [low, high]; error 3.
    bool Field(const std::string& text, int format, uint32_t low, uint32_t high,
               uint32_t& value);
    bool ParseBit(int dataType);
};
