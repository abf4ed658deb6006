#include "ModbusRtuAddress.h"

#include "PlcFrame.h"

#include <cctype>
#include <cstdio>
#include <strings.h>

const MEMOBUS_AREA g_MemobusAreas[kMemobusAreaCount] = {
    {"MB", 0, 0, 4095, 0, 1, 0, 0, 1, 1},  {"IB", 1, 0, 0xFFF, 1, 1, 0, 1, 0, 0},
    {"IW", 2, 0, 0x7FFF, 1, 4, 1, 1, 0, 1}, {"MW", 3, 0, 32767, 0, 4, 0, 0, 0, 0},
    {"MB", 4, 4096, 32767, 0, 1, 0, 0, 1, 1}, {"ML", 5, 0, 32767, 0, 4, 0, 0, 0, 0},
    {"MF", 6, 0, 32767, 0, 8, 0, 0, 0, 0},
};

namespace {

constexpr int kBitArea = 1;

// The data types an area takes; an "IW" bit suffix makes a DISCRETE tag.
bool DataTypeAllowed(int areaId, int dataType, bool hasBit)
{
    switch (areaId) {
    case 0: case 1: case 4:
        return dataType == DISCRETE;
    case 2:
        if (hasBit)
            return dataType == DISCRETE;
        return dataType == SIGNED_INT_16 || dataType == SIGNED_INT_32 ||
               dataType == UNSIGNED_INT_16 || dataType == UNSIGNED_INT_32 ||
               dataType == BCD_INT_16 || dataType == BCD_INT_32 || dataType == FLOATING_PT_32;
    case 3:
        return dataType == SIGNED_INT_16 || dataType == UNSIGNED_INT_16 ||
               dataType == BCD_INT_16 || dataType == ASCII_STRING;
    case 5:
        return dataType == SIGNED_INT_32 || dataType == UNSIGNED_INT_32 ||
               dataType == BCD_INT_32;
    case 6:
        return dataType == FLOATING_PT_32;
    default:
        return false;
    }
}

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

} // namespace

bool CModbusRTUAddress::Fail(int code)
{
    m_nErrorCode = code;
    return false;
}

bool CModbusRTUAddress::Convert(const std::string& text, bool hex, uint32_t& value) const
{
    int32_t number = 0;
    int error = 0;
    // The grammar shows no conversion messages of its own.
    if (!m_Toolbox.StringtoValue(text.c_str(), &number, hex ? TOOLBOX_FMT_HEX : TOOLBOX_FMT_UNSIGNED,
                             &error) ||
        number < 0)
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}

bool CModbusRTUAddress::Validate(const char* text, PLC_ADDRESS_INFO* info, int dataType)
{
    m_strAddress = text ? text : "";
    if (info == nullptr)
        return Fail(3);

    // Unit: the text before a '-' that is not the first character.
    const size_t dash = m_strAddress.find('-');
    size_t areaStart = 0;
    if (dash != std::string::npos && dash > 0) {
        m_strUnit = m_strAddress.substr(0, dash);
        uint32_t unit = 0;
        if (!Convert(m_strUnit, false, unit) || unit < 1 || unit > 247)
            return Fail(1);
        m_nUnit = static_cast<int>(unit);
    }
    if (dash != std::string::npos)
        areaStart = dash + 1;

    size_t pos = areaStart;
    while (pos < m_strAddress.size() && std::isalpha(static_cast<unsigned char>(m_strAddress[pos])))
        ++pos;
    m_strArea = m_strAddress.substr(areaStart, pos - areaStart);
    bool known = false;
    for (const MEMOBUS_AREA& row : g_MemobusAreas)
        known = known || SameName(m_strArea, row.name);
    if (!known)
        return Fail(2);

    // The number follows the area letters, up to the first '/'.
    const size_t slash = m_strAddress.find('/', pos);
    m_strNumber = m_strAddress.substr(pos, slash == std::string::npos ? std::string::npos
                                                                        : slash - pos);

    for (int i = 0; i < kMemobusAreaCount && m_nRow < 0; ++i) {
        const MEMOBUS_AREA& row = g_MemobusAreas[i];
        if (!SameName(m_strArea, row.name))
            continue;
        std::string digits = m_strNumber;
        if (row.wordAndBit) {
            if (digits.empty())
                break;
            digits.pop_back();
        }
        uint32_t number = 0;
        if (!Convert(digits, row.hexNumber, number))
            break;
        if (number >= row.lowest && number <= row.highest) {
            m_nRow = i;
            m_nNumber = number;
        }
    }
    if (m_nRow < 0)
        return Fail(3);
    const MEMOBUS_AREA& row = g_MemobusAreas[m_nRow];

    // Bit suffix: the text after the last '/' (a '/' as the first character is none).
    const size_t lastSlash = m_strAddress.rfind('/');
    const bool hasBit = lastSlash != std::string::npos && lastSlash > 0;
    if (hasBit) {
        m_strBit = m_strAddress.substr(lastSlash + 1);
        uint32_t bit = 0;
        if (!row.bitSuffix || !Convert(m_strBit, true, bit) || bit > 15)
            return Fail(4);
        m_byBit = static_cast<uint8_t>(bit);
    }
    if (!DataTypeAllowed(row.id, dataType, hasBit))
        return Fail(5);

    uint32_t stored = m_nNumber + 1;
    uint8_t bitByte = m_byBit;
    if (row.wordAndBit) {
        uint32_t bitDigit = 0;
        if (!Convert(m_strNumber.substr(m_strNumber.size() - 1), row.hexBitDigit, bitDigit) ||
            bitDigit > 15)
            return Fail(3);
        if (row.id == 0) {
            stored = m_nNumber * 16 + bitDigit + 1;
            bitByte = 255;
        } else {
            bitByte = static_cast<uint8_t>(bitDigit);
        }
    }
    // The last coil of word 4095 (bit F) would need a 17th bit.
    if (stored > 0xFFFF)
        return Fail(3);
    const uint8_t record[kMemobusAddressSize] = {
        static_cast<uint8_t>(m_nUnit), static_cast<uint8_t>(row.id),
        static_cast<uint8_t>(stored >> 8), static_cast<uint8_t>(stored & 0xFF), bitByte};
    info->ioKind = row.ioKind;
    info->bitFlag = (dataType == DISCRETE || row.kind == kBitArea) ? 1 : 0;
    info->validated = 1;
    info->addressBytes = NewAddressBytes(record, sizeof record);
    return true;
}

bool CModbusRTUAddress::Rebuild(const PLC_ADDRESS_INFO* info, char* out)
{
    if (out)
        out[0] = '\0';
    if (info == nullptr || info->addressBytes == nullptr || out == nullptr)
        return Fail(3);
    const unsigned char* b = info->addressBytes;
    const MEMOBUS_AREA* row = nullptr;
    for (const MEMOBUS_AREA& r : g_MemobusAreas)
        if (r.id == b[1]) {
            row = &r;
            break;
        }
    const int n = b[2] * 256 + b[3];
    // Every stored number is at least 1; a bit digit is one hexadecimal digit.
    if (row == nullptr || n == 0 || (row->id == 4 && b[4] > 15))
        return Fail(3);
    std::string text;
    if (b[0] != 255)
        text = std::to_string(b[0]) + "-";
    text += row->name;
    char number[32];
    if (row->id == 0)
        std::snprintf(number, sizeof number, "%d%x", (n - 1) / 16, (n - 1) % 16);
    else if (row->id == 4)
        std::snprintf(number, sizeof number, "%d%x", n - 1, b[4]);
    else
        std::snprintf(number, sizeof number, row->hexNumber ? "%x" : "%d", n - 1);
    text += number;
    if (!row->wordAndBit && b[4] != 255) {
        std::snprintf(number, sizeof number, "/%x", b[4]);
        text += number;
    }
    return CopyAddressText(out, text) || Fail(3);
}

int CModbusRTUAddress::Compare(const unsigned char* a, const unsigned char* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    const int keysA[] = {a[0], a[1], a[2] * 256 + a[3], a[4]};
    const int keysB[] = {b[0], b[1], b[2] * 256 + b[3], b[4]};
    for (int i = 0; i < 4; ++i)
        if (keysA[i] != keysB[i])
            return keysA[i] > keysB[i] ? 1 : -1;
    return 0;
}
