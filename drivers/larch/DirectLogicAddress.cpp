#include "DirectLogicAddress.h"

#include "PlcFrame.h"
#include "Toolbox.h"

#include <cstdio>
#include <cstring>

// The addresses and image bases are octal literals, as DirectLogic addresses are written.
// clang-format off
const DL_AREA g_DirectLogicAreas[kDirectLogicAreaCount] = {
    {"X", 0, 0, 01777, 0, true, 040400},
    {"V", 2, 040400, 040477, 0, false, 0},
    {"Y", 1, 0, 01777, 0, true, 040500},
    {"V", 2, 040500, 040577, 0, false, 0},
    {"C", 3, 0, 03777, 0, true, 040600},
    {"V", 2, 040600, 040777, 0, false, 0},
    {"SP", 4, 0, 0777, 1, true, 041200},
    {"V", 2, 041200, 041237, 1, false, 0},
    {"T", 6, 0, 0377, 1, true, 041100},
    {"V", 2, 041100, 041117, 1, false, 0},
    {"V", 2, 0, 0377, 0, false, 0},
    {"CT", 5, 0, 0377, 1, true, 041140},
    {"V", 2, 041140, 041157, 1, false, 0},
    {"V", 2, 01000, 01177, 0, false, 0},
    {"S", 7, 0, 01777, 0, true, 041000},
    {"V", 2, 041000, 041077, 0, false, 0},
    {"GX", 8, 0, 03777, 0, true, 040000},
    {"V", 2, 040000, 040177, 0, false, 0},
    {"GY", 9, 0, 03777, 0, true, 040200},
    {"V", 2, 040200, 040377, 0, false, 0},
    {"V", 2, 01200, 07577, 0, false, 0},
    {"V", 2, 010000, 037777, 0, false, 0},
    {"V", 2, 0700, 0777, 1, false, 0},
    {"V", 2, 07600, 07777, 1, false, 0},
    {"V", 2, 037000, 037777, 0, false, 0},
    {"V", 2, 0400, 0677, 0, false, 0},
};
// clang-format on

namespace {

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A conversion through the Toolbox; a failure shows its number message.
bool Convert(const std::string& text, int format, bool wide, int32_t& value) {
    CToolbox toolbox;
    int error = 0;
    const bool ok = wide ? toolbox.StringtoLongValue(text.c_str(), &value, format, &error)
                         : toolbox.StringtoValue(text.c_str(), &value, format, &error);
    if (!ok)
        ReportNumberError(error);
    return ok;
}

// The first row of that name whose range holds the address, or nullptr.
const DL_AREA* FindRow(const std::string& name, uint32_t address, size_t* index = nullptr) {
    for (size_t i = 0; i < kDirectLogicAreaCount; ++i) {
        const DL_AREA& row = g_DirectLogicAreas[i];
        if (name == row.name && address >= row.first && address <= row.last) {
            if (index)
                *index = i;
            return &row;
        }
    }
    return nullptr;
}

} // namespace

bool CDirectLogic_UDPAddress::Fail(int code) {
    m_nErrorCode = code;
    return false;
}

bool CDirectLogic_UDPAddress::Validate(const char* text, PLC_ADDRESS_INFO* info, int dataType) {
    m_strAddress = text ? text : "";
    if (info == nullptr)
        return Fail(3);
    size_t pos = 0;
    const size_t dash = m_strAddress.find('-');
    if (dash != std::string::npos) {
        m_strPlcId = m_strAddress.substr(0, dash);
        int32_t id = 0;
        if (m_strPlcId.size() > 3 || !Convert(m_strPlcId, TOOLBOX_FMT_DECIMAL, false, id))
            return Fail(1);
        // The whole number is checked before its byte is kept: 511 or -1 is no "255".
        if (!((id >= 1 && id <= 64) || id == 255))
            return Fail(1);
        m_byPlcId = static_cast<uint8_t>(id);
        pos = dash + 1;
    }

    const size_t areaStart = pos;
    while (pos < m_strAddress.size() && IsLetter(m_strAddress[pos]))
        ++pos;
    m_strArea = m_strAddress.substr(areaStart, pos - areaStart);
    for (char& c : m_strArea)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    bool known = false;
    for (const DL_AREA& row : g_DirectLogicAreas)
        known = known || m_strArea == row.name;
    if (!known)
        return Fail(2);

    const size_t slash = m_strAddress.find('/');
    const size_t digitsEnd = slash == std::string::npos ? m_strAddress.size() : slash;
    m_strDigits = digitsEnd > pos ? m_strAddress.substr(pos, digitsEnd - pos) : std::string();
    for (char c : m_strDigits)
        if (c < '0' || c > '9')
            return Fail(3);
    int32_t address = 0;
    if (!Convert(m_strDigits, TOOLBOX_FMT_OCTAL, true, address))
        return Fail(3);
    m_nAddress = static_cast<uint32_t>(address);
    const DL_AREA* row = FindRow(m_strArea, m_nAddress, &m_nRow);
    if (row == nullptr)
        return Fail(3);

    if (row->bitArea && dataType != DISCRETE)
        return Fail(5);
    if (slash == std::string::npos) {
        if (!row->bitArea && dataType == DISCRETE)
            return Fail(5);
    } else {
        if (row->bitArea || dataType != DISCRETE)
            return Fail(5);
        m_strBit = m_strAddress.substr(slash + 1);
        int32_t bit = 0;
        if (m_strBit.empty() || m_strBit.size() > 2)
            return Fail(4);
        if (!Convert(m_strBit, TOOLBOX_FMT_OCTAL, false, bit))
            return Fail(4);
        if (bit >= 16)
            return Fail(4);
        m_byBit = static_cast<uint8_t>(bit);
    }

    if (row->bitArea) {
        m_nWord = row->imageBase + m_nAddress / 16;
        m_byBit = static_cast<uint8_t>(m_nAddress % 16);
    } else {
        m_nWord = m_nAddress;
    }
    const uint8_t bytes[kLarchAddressSize] = {m_byPlcId, static_cast<uint8_t>(m_nWord >> 8),
                                              static_cast<uint8_t>(m_nWord & 0xFF), m_byBit,
                                              row->memoryType};
    info->addressBytes = NewAddressBytes(bytes, kLarchAddressSize);
    info->ioKind = row->ioKind;
    info->bitFlag = (row->bitArea || dataType == DISCRETE) ? 1 : 0;
    info->validated = 1;
    return true;
}

bool CDirectLogic_UDPAddress::Rebuild(const PLC_ADDRESS_INFO* info, char* out) {
    if (out != nullptr)
        out[0] = '\0';
    if (info == nullptr || info->addressBytes == nullptr || out == nullptr)
        return Fail(3);
    const uint8_t* b = info->addressBytes;
    char prefix[8] = "";
    if (b[0] != 255) {
        if (b[0] < 1 || b[0] > 64)
            return Fail(1);
        std::snprintf(prefix, sizeof prefix, "%u-", b[0]);
    }
    const DL_AREA* typeRow = nullptr;
    for (const DL_AREA& row : g_DirectLogicAreas)
        if (typeRow == nullptr && row.memoryType == b[4])
            typeRow = &row;
    if (typeRow == nullptr)
        return Fail(2);
    const uint32_t word = uint32_t(b[1]) << 8 | b[2];
    const uint8_t bit = b[3];
    uint32_t value = word;
    if (typeRow->bitArea) {
        // A bit area's record names a bit of a word at or after the image base.
        if (word < typeRow->imageBase || bit >= 16)
            return Fail(3);
        value = (word - typeRow->imageBase) * 16 + bit;
    } else if (bit != 255 && bit >= 16) {
        return Fail(4);
    }
    if (FindRow(typeRow->name, value) == nullptr)
        return Fail(3);
    // Zero-padded octal: five digits for V, three for SP, CT and T, four for the other areas.
    int digits = 4;
    if (!typeRow->bitArea)
        digits = 5;
    else if (!std::strcmp(typeRow->name, "SP") || !std::strcmp(typeRow->name, "CT") ||
             !std::strcmp(typeRow->name, "T"))
        digits = 3;
    char number[16];
    std::snprintf(number, sizeof number, "%0*o", digits, value);
    char text[PLC_ADDRESS_TEXT_SIZE];
    if (!typeRow->bitArea && bit != 255)
        std::snprintf(text, sizeof text, "%s%s%s/%o", prefix, typeRow->name, number, bit);
    else
        std::snprintf(text, sizeof text, "%s%s%s", prefix, typeRow->name, number);
    return CopyAddressText(out, text) || Fail(3);
}

int CompareDirectLogicAddresses(const uint8_t* a, const uint8_t* b) {
    const uint32_t keyA = uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | a[3];
    const uint32_t keyB = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    return keyA < keyB ? -1 : (keyA > keyB ? 1 : 0);
}
