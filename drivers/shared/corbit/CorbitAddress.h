#pragma once

// Addresses of the Corbit PLC: a memory area, a number from 1 and, on R, an optional bit
// ("R100", "2-R100/15", "#R1", "sd5"). Holly (over TCP/IP) writes a PLC id in front and keeps
// five bytes; Yew (serial) keeps four bytes and, in its distributed mode, a station in front.
//
// Holly's record:  0 PLC id   1 area id   2-3 number - 1 (high byte first)   4 bit or 255
// Yew's record:    0 area id  1-2 number - 1 (high byte first)   3 bit, or the station in
//                  distributed mode; 255 when none was given

#include "PlcPluginApi.h"

#include <cstddef>
#include <cstdint>
#include <string>

enum : uint32_t {
    CORBIT_BIT_AREA = 1,
    CORBIT_WORD_AREA = 50,
};

// One memory area of the PLC.
struct CORBIT_AREA {
    const char* name;
    uint32_t areaId;  // the code kept in the address bytes
    uint32_t lowest;  // first number
    uint32_t highest; // last number
    uint32_t highestBit;
    uint32_t readOnly; // the IO kind of the area's tags: 1 read-only, 0 read/write
    uint32_t kind;     // CORBIT_BIT_AREA or CORBIT_WORD_AREA
    uint8_t bitSuffix; // 1 when a "/bit" may follow the number
};

inline constexpr size_t kCorbitAreaCount = 10;
// In lookup order: the first row that matches wins.
extern const CORBIT_AREA g_CorbitAreas[kCorbitAreaCount];

// The row of an area id, or nullptr.
const CORBIT_AREA* FindCorbitAreaById(uint32_t areaId);

// How the plug-in that uses the class writes and keeps its addresses.
struct CORBIT_FORM {
    bool plcIdPrefix = false; // Holly: "id-" names a PLC (1 to plcLimit); five bytes
    int plcLimit = 64;
    bool distributed = false; // Yew's distributed mode: "station-" in front, kept in byte 3
};

inline constexpr size_t kHollyAddressSize = 5;
inline constexpr size_t kYewAddressSize = 4;

// Checks one address text for a tag data type and turns address bytes back into text; one
// object per export call. The error codes: 1 PLC id, 2 area, 3 number, 4 bit or station,
// 5 data type, 8 a 32-bit value on the last number of its area.
class CYewAddress {
public:
    explicit CYewAddress(const CORBIT_FORM& form) : m_form(form) {}

    // On success fills info (new address bytes, IO kind, bit flag, validated) and returns
    // true; on failure sets m_nErrorCode and leaves info untouched. label is not read.
    bool Validate(const char* text, PLC_ADDRESS_INFO* info, const char* label, int dataType);
    // Writes the text of info's address bytes into out (PLC_ADDRESS_TEXT_SIZE bytes). Bytes of
    // no known area (2) or a number outside the area (3) leave out empty and give false.
    bool Rebuild(const PLC_ADDRESS_INFO* info, char* out);
    // Yew: the area of the address holds `count` more registers after it.
    bool CheckLimit(const uint8_t* address, int count);

    size_t AddressSize() const { return m_form.plcIdPrefix ? kHollyAddressSize : kYewAddressSize; }

    std::string m_strAddress;
    size_t m_nAreaIndex = 0;
    std::string m_strArea;
    uint32_t m_nAreaId = 0;
    std::string m_strNumber;
    uint32_t m_nNumber = 0;
    uint8_t m_bBitGiven = 0;
    std::string m_strBit;
    uint8_t m_byBit = 255;
    uint32_t m_nErrorCode = 0;
    std::string m_strPlcId;
    uint32_t m_nPlcId = 1;

private:
    bool Fail(uint32_t code);
    bool ParsePlcId();
    bool IsPlcIdInRange();
    bool ParseStation();
    bool ParseAddressType();
    bool FindAddressType();
    bool ParseAddressNumber();
    bool IsAddressInRange();
    bool ParseBitNumber();
    bool IsBitInRange();
    bool CheckDataType(int dataType);

    CORBIT_FORM m_form;
    size_t m_nPos = 0; // where the area letters start
    uint32_t m_nBitValue = 0;
};

// Order of two address records: Holly's by PLC id, area id, number, bit (a word without a bit
// after its bits); Yew's the same without PLC id, in distributed mode by station first.
int CompareCorbitAddresses(const CORBIT_FORM& form, const uint8_t* a, const uint8_t* b);
