#pragma once

// Addresses of the Do-More PLC: AREA number [/bit | .member], no blanks. Area names compare
// without regard to case; the DL areas take octal numbers; structure areas need a member.
// Binary form (4 bytes): area id, number high byte, number low byte, bit or member code
// (255 for neither).

#include "PlcPluginApi.h"

#include <cstdint>
#include <string>

// Tag data types as a bit set.
enum : uint16_t {
    DOMORE_DISCRETE = 0x0001,
    DOMORE_SIGNED_16 = 0x0002,
    DOMORE_UNSIGNED_16 = 0x0004,
    DOMORE_SIGNED_32 = 0x0010,
    DOMORE_UNSIGNED_32 = 0x0020,
    DOMORE_FLOAT_32 = 0x0040,
    DOMORE_STRING = 0x0100,
    DOMORE_BCD_16 = 0x0200,
    DOMORE_BCD_32 = 0x0400,
};

struct DOMORE_AREA {
    const char* name;
    int id;
    uint32_t lowest;
    uint32_t highest;
    int ioKind;
    uint16_t dataTypes; // empty for a structure area, whose addresses need a member
    uint8_t bitsAllowed;
    uint8_t octal;
};

struct DOMORE_MEMBER {
    int areaId;
    const char* name;
    uint8_t code;
    uint16_t dataTypes;
};

inline constexpr size_t kDoMoreAreaCount = 28;
inline constexpr size_t kDoMoreMemberCount = 28;
extern const DOMORE_AREA g_DoMoreAreas[kDoMoreAreaCount];
extern const DOMORE_MEMBER g_DoMoreMembers[kDoMoreMemberCount];

enum : int {
    DOMORE_ERR_AREA = 2,
    DOMORE_ERR_ADDRESS = 3,
    DOMORE_ERR_BIT = 4,
    DOMORE_ERR_DATA_TYPE = 5,
    DOMORE_ERR_MEMBER = 100,
};

// The bit of a tag data type in the set (0 for the types no area takes).
uint16_t DoMoreTypeBit(int dataType);

class CTeak_Address {
public:
    // On false m_nErrorCode tells why and `out` is untouched.
    bool Validate(const char* text, PLC_ADDRESS_INFO* out, int dataType);
    // Writes the text of 4 address bytes into out (PLC_ADDRESS_TEXT_SIZE bytes).
    bool Rebuild(const uint8_t* bytes, char* out);
    // Shows the message of a number-conversion code while messages are on.
    void ReportConversionError(int code);

    int m_nErrorCode = 0;
    int m_nArea = -1;
    std::string m_strAddress;
    std::string m_strArea;
    std::string m_strNumber;
    uint32_t m_nNumber = 0;
    uint8_t m_byBitOrMember = 255;
};

// First differing byte: the first record's byte minus the second's; 0 when equal.
int CompareDoMoreAddresses(const uint8_t* a, const uint8_t* b);
