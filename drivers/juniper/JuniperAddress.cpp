#include "JuniperAddress.h"

#include "PlcFrame.h"
#include "Toolbox.h"

#include <algorithm>
#include <cstdio>

// clang-format off
const S7_AREA g_S7Areas[kS7AreaCount] = {
    {"C", 0x1C, 0, 255, 0, S7_TYPE_INT16, ""},
    {"T", 0x1D, 0, 255, 0, S7_TYPE_INT16, ""},
    {"IB", 0x81, 0, 127, 1, S7_TYPE_STRING, ""},
    {"ID", 0x91, 0, 124, 0, S7_TYPE_INT32 | S7_TYPE_FLOAT, ""},
    {"IW", 0xA1, 0, 126, 0, S7_TYPE_INT16, ""},
    {"I", 0xB1, 0, 127, 0, S7_TYPE_DISCRETE, ""},
    {"QB", 0x82, 0, 127, 0, S7_TYPE_STRING, ""},
    {"QD", 0x92, 0, 124, 0, S7_TYPE_INT32 | S7_TYPE_FLOAT, ""},
    {"QW", 0xA2, 0, 126, 0, S7_TYPE_INT16, ""},
    {"Q", 0xB2, 0, 127, 0, S7_TYPE_DISCRETE, ""},
    {"MB", 0x83, 0, 255, 0, S7_TYPE_STRING, ""},
    {"MD", 0x93, 0, 252, 0, S7_TYPE_INT32 | S7_TYPE_FLOAT, ""},
    {"MW", 0xA3, 0, 254, 0, S7_TYPE_INT16, ""},
    {"M", 0xB3, 0, 255, 0, S7_TYPE_DISCRETE, ""},
    {"DB", 0x84, 0, 8191, 0, S7_TYPE_STRING, "DBB"},
    {"DB", 0x94, 0, 8188, 0, S7_TYPE_INT32 | S7_TYPE_FLOAT, "DBD"},
    {"DB", 0xA4, 0, 8190, 0, S7_TYPE_INT16, "DBW"},
    {"DB", 0xB4, 0, 8191, 0, S7_TYPE_DISCRETE, "DBX"},
};
// clang-format on

namespace {

constexpr size_t kFirstBlockRow = 14;
constexpr uint32_t kNoBlock = 0xFFFF;

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool AllDigits(const std::string& text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

// The highest bit of an area that takes bits (-1 when it takes none).
int HighestBit(uint32_t mask) {
    if (!(mask & S7_TYPE_DISCRETE))
        return -1;
    if (mask & S7_TYPE_INT16)
        return 15;
    if (mask & S7_TYPE_INT32)
        return 31;
    return 7;
}

uint32_t TypeBit(int dataType) {
    switch (dataType) {
    case DISCRETE:
        return S7_TYPE_DISCRETE;
    case SIGNED_INT_16:
    case UNSIGNED_INT_16:
        return S7_TYPE_INT16;
    case SIGNED_INT_32:
    case UNSIGNED_INT_32:
        return S7_TYPE_INT32;
    case FLOATING_PT_32:
        return S7_TYPE_FLOAT;
    case ASCII_STRING:
        return S7_TYPE_STRING;
    default:
        return 0;
    }
}

// A decimal conversion through the Toolbox; a failure shows its number message.
bool Convert(const std::string& text, uint32_t& value, bool wide) {
    CToolbox toolbox;
    int32_t converted = 0;
    int error = 0;
    const bool ok =
        wide ? toolbox.StringtoLongValue(text.c_str(), &converted, TOOLBOX_FMT_UNSIGNED, &error)
             : toolbox.StringtoValue(text.c_str(), &converted, TOOLBOX_FMT_UNSIGNED, &error);
    if (!ok) {
        ReportNumberError(error);
        return false;
    }
    value = static_cast<uint32_t>(converted);
    return true;
}

} // namespace

bool CJuniper_Address::Fail(int code) {
    m_nErrorCode = code;
    return false;
}

bool CJuniper_Address::Validate(const char* text, PLC_ADDRESS_INFO* info, int dataType) {
    m_strAddress = text ? text : "";
    if (m_strAddress.empty() || info == nullptr)
        return Fail(3);

    size_t pos = 0;
    const size_t dash = m_strAddress.find('-');
    if (dash != std::string::npos) {
        m_strPlcId = m_strAddress.substr(0, dash);
        uint32_t id = 0;
        if (m_strPlcId.empty() || !Convert(m_strPlcId, id, false) || id < 1 || id > 64)
            return Fail(1);
        m_nPlcId = static_cast<int>(id);
        pos = dash + 1;
    }

    const size_t areaStart = pos;
    while (pos < m_strAddress.size() && IsLetter(m_strAddress[pos]))
        ++pos;
    m_strArea = Upper(m_strAddress.substr(areaStart, pos - areaStart));
    const size_t areaEnd = pos;
    bool found = false;
    for (size_t i = 0; i < kS7AreaCount && !found; ++i) {
        if (m_strArea == g_S7Areas[i].name) {
            m_nRow = i;
            found = true;
        }
    }
    if (!found)
        return Fail(2);

    const std::string upper = Upper(m_strAddress);
    size_t offsetStart = areaEnd;
    size_t bitSearch = 0; // the bit follows the first '.' from here
    if (m_nRow >= kFirstBlockRow) {
        const size_t dot = m_strAddress.find('.', areaEnd);
        if (dot == std::string::npos)
            return Fail(S7_ERROR_BLOCK_TYPE);
        size_t end = dot + 1;
        while (end < upper.size() && IsLetter(upper[end]))
            ++end;
        const std::string suffix = upper.substr(dot + 1, end - dot - 1);
        bool known = false;
        for (size_t i = m_nRow; i < kS7AreaCount && !known; ++i) {
            if (suffix == g_S7Areas[i].suffix) {
                m_nRow = i;
                known = true;
            }
        }
        if (!known)
            return Fail(S7_ERROR_BLOCK_TYPE);
        // The block number is all of the text between the area and the '.'.
        const std::string block = m_strAddress.substr(areaEnd, dot - areaEnd);
        uint32_t number = 0;
        if (!AllDigits(block) || !Convert(block, number, true) || number < 1 || number > 127)
            return Fail(S7_ERROR_BLOCK_NUMBER);
        m_nBlock = number;
        offsetStart = end;
        bitSearch = end;
    }

    const S7_AREA& area = g_S7Areas[m_nRow];
    const size_t offsetEnd = std::min(m_strAddress.find('.', offsetStart), m_strAddress.size());
    const std::string offsetText = m_strAddress.substr(offsetStart, offsetEnd - offsetStart);
    if (!AllDigits(offsetText) || !Convert(offsetText, m_nOffset, true) ||
        m_nOffset < area.firstOffset || m_nOffset > area.lastOffset)
        return Fail(3);

    const size_t bitDot = m_strAddress.find('.', bitSearch);
    if (bitDot != std::string::npos) {
        const std::string bitText = m_strAddress.substr(bitDot + 1);
        uint32_t bit = 0;
        const int highest = HighestBit(area.typeMask);
        if (bitText.empty() || !Convert(bitText, bit, false) || highest < 0 ||
            bit > static_cast<uint32_t>(highest))
            return Fail(4);
        m_byBit = static_cast<uint8_t>(bit);
    }

    if ((TypeBit(dataType) & area.typeMask) == 0)
        return Fail(5);
    if ((dataType == DISCRETE) != (m_byBit != 255))
        return Fail(4);

    const uint8_t bytes[kJuniperAddressSize] = {
        static_cast<uint8_t>(m_nPlcId),
        area.areaCode,
        static_cast<uint8_t>(m_nOffset >> 8),
        static_cast<uint8_t>(m_nOffset & 0xFF),
        static_cast<uint8_t>(m_nBlock >> 8),
        static_cast<uint8_t>(m_nBlock & 0xFF),
        m_byBit,
    };
    info->addressBytes = NewAddressBytes(bytes, kJuniperAddressSize);
    info->ioKind = area.ioKind;
    info->bitFlag = 0;
    info->validated = 1;
    return true;
}

bool CJuniper_Address::Rebuild(const PLC_ADDRESS_INFO* info, char* out) {
    if (out != nullptr)
        out[0] = '\0';
    if (info == nullptr || info->addressBytes == nullptr || out == nullptr)
        return Fail(3);
    const uint8_t* b = info->addressBytes;
    const S7_AREA* area = nullptr;
    for (const S7_AREA& row : g_S7Areas)
        if (area == nullptr && row.areaCode == b[1])
            area = &row;
    if (area == nullptr)
        return Fail(2);
    const uint32_t offset = uint32_t(b[2]) << 8 | b[3];
    const uint32_t block = uint32_t(b[4]) << 8 | b[5];
    const uint8_t bit = b[6];
    if (offset < area->firstOffset || offset > area->lastOffset)
        return Fail(3);
    const int highest = HighestBit(area->typeMask);
    if (bit != 255 && (highest < 0 || bit > highest))
        return Fail(4);
    const bool inBlock = area->suffix[0] != '\0';
    if (inBlock ? (block < 1 || block > 127) : block != kNoBlock)
        return Fail(S7_ERROR_BLOCK_NUMBER);
    char text[PLC_ADDRESS_TEXT_SIZE];
    int n = std::snprintf(text, sizeof text, "%u-%s", b[0], area->name);
    if (inBlock)
        n += std::snprintf(text + n, sizeof text - n, "%u.%s", block, area->suffix);
    n += std::snprintf(text + n, sizeof text - n, "%u", offset);
    if (bit != 255)
        std::snprintf(text + n, sizeof text - n, ".%u", bit);
    return CopyAddressText(out, text) || Fail(3);
}

int CompareS7Addresses(const uint8_t* a, const uint8_t* b) {
    for (size_t i = 0; i < kJuniperAddressSize; ++i)
        if (a[i] != b[i])
            return int(a[i]) - int(b[i]);
    return 0;
}
