#include "TeakAddress.h"

#include "PlcFrame.h"
#include "Toolbox.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr uint16_t kBitWord =
    DOMORE_DISCRETE | DOMORE_SIGNED_16 | DOMORE_UNSIGNED_16 | DOMORE_BCD_16;
constexpr uint16_t kBitDword =
    DOMORE_DISCRETE | DOMORE_SIGNED_32 | DOMORE_UNSIGNED_32 | DOMORE_BCD_32;
constexpr uint16_t k32BitTypes = DOMORE_SIGNED_32 | DOMORE_UNSIGNED_32 | DOMORE_BCD_32;

bool SameIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}

const DOMORE_MEMBER* FindMember(int areaId, const std::string& name) {
    for (const DOMORE_MEMBER& m : g_DoMoreMembers)
        if (m.areaId == areaId && SameIgnoringCase(name, m.name))
            return &m;
    return nullptr;
}

const DOMORE_MEMBER* FindMemberCode(int areaId, uint8_t code) {
    for (const DOMORE_MEMBER& m : g_DoMoreMembers)
        if (m.areaId == areaId && m.code == code)
            return &m;
    return nullptr;
}

// A bit number suits the area: bits allowed, and within the width of the area's values.
bool BitFits(const DOMORE_AREA& area, unsigned bit) {
    if (!area.bitsAllowed)
        return false;
    return bit <= ((area.dataTypes & k32BitTypes) ? 31u : 15u);
}

} // namespace

// clang-format off
const DOMORE_AREA g_DoMoreAreas[kDoMoreAreaCount] = {
    {"ST", 1, 0, 1023, 0, DOMORE_DISCRETE, 0, 0},
    {"DST", 2, 0, 511, 0, DOMORE_SIGNED_32, 0, 0},
    {"SDT", 4, 0, 7, 0, 0, 0, 0},
    {"X", 5, 0, 2047, 0, DOMORE_DISCRETE, 0, 0},
    {"Y", 6, 0, 2047, 0, DOMORE_DISCRETE, 0, 0},
    {"WX", 7, 0, 255, 0, DOMORE_SIGNED_16, 0, 0},
    {"WY", 8, 0, 255, 0, DOMORE_SIGNED_16, 0, 0},
    {"C", 9, 0, 65535, 0, DOMORE_DISCRETE, 0, 0},
    {"V", 10, 0, 65535, 0, kBitWord, 1, 0},
    {"N", 11, 0, 4095, 0, kBitWord, 1, 0},
    {"D", 12, 0, 4095, 0, kBitDword, 1, 0},
    {"R", 13, 0, 4095, 0, DOMORE_FLOAT_32, 0, 0},
    {"T", 14, 0, 255, 0, 0, 0, 0},
    {"CT", 15, 0, 255, 0, 0, 0, 0},
    {"SS", 16, 0, 127, 0, DOMORE_STRING, 0, 0},
    {"SL", 17, 0, 63, 0, DOMORE_STRING, 0, 0},
    {"UDT", 18, 0, 31, 0, 0, 0, 0},
    {"PL", 19, 0, 255, 0, DOMORE_DISCRETE | DOMORE_UNSIGNED_16, 1, 0},
    {"DLX", 20, 0, 511, 0, DOMORE_DISCRETE, 0, 1},
    {"DLY", 21, 0, 511, 0, DOMORE_DISCRETE, 0, 1},
    {"DLC", 22, 0, 511, 0, DOMORE_DISCRETE, 0, 1},
    {"DLV", 23, 0, 2047, 0, kBitWord, 1, 1},
    {"MI", 24, 0, 1023, 0, DOMORE_DISCRETE, 0, 0},
    {"MC", 25, 0, 1023, 0, DOMORE_DISCRETE, 0, 0},
    {"MIR", 26, 0, 2047, 0, kBitWord, 1, 0},
    {"MHR", 27, 0, 2047, 0, kBitWord, 1, 0},
    {"LastMSG", 28, 0, 7, 0, DOMORE_STRING, 0, 0},
    {"LastERR", 29, 0, 7, 0, DOMORE_STRING, 0, 0},
};

#define DOMORE_DATE_MEMBERS(area)                                                            \
    {area, "Date", 0, DOMORE_SIGNED_32}, {area, "Month", 1, DOMORE_UNSIGNED_16},             \
    {area, "Year", 2, DOMORE_UNSIGNED_16}, {area, "Second", 3, DOMORE_UNSIGNED_16},          \
    {area, "Time", 4, DOMORE_SIGNED_32}, {area, "Minute", 5, DOMORE_UNSIGNED_16},            \
    {area, "Hour", 6, DOMORE_UNSIGNED_16}, {area, "DayOfWeek", 7, DOMORE_UNSIGNED_16},       \
    {area, "Day", 8, DOMORE_UNSIGNED_16}

const DOMORE_MEMBER g_DoMoreMembers[kDoMoreMemberCount] = {
    {14, "Acc", 0, DOMORE_SIGNED_32}, {14, "Done", 1, DOMORE_DISCRETE},
    {14, "Zero", 2, DOMORE_DISCRETE}, {14, "Timing", 4, DOMORE_DISCRETE},
    {14, "Reset", 8, DOMORE_DISCRETE},
    {15, "Acc", 0, DOMORE_SIGNED_32}, {15, "Done", 1, DOMORE_DISCRETE},
    {15, "Zero", 2, DOMORE_DISCRETE}, {15, "Reset", 4, DOMORE_DISCRETE},
    {15, "DnDone", 8, DOMORE_DISCRETE},
    DOMORE_DATE_MEMBERS(4),
    DOMORE_DATE_MEMBERS(18),
};
#undef DOMORE_DATE_MEMBERS
// clang-format on

uint16_t DoMoreTypeBit(int dataType) {
    switch (dataType) {
    case DISCRETE:
        return DOMORE_DISCRETE;
    case SIGNED_INT_16:
        return DOMORE_SIGNED_16;
    case UNSIGNED_INT_16:
        return DOMORE_UNSIGNED_16;
    case SIGNED_INT_32:
        return DOMORE_SIGNED_32;
    case UNSIGNED_INT_32:
        return DOMORE_UNSIGNED_32;
    case FLOATING_PT_32:
        return DOMORE_FLOAT_32;
    case ASCII_STRING:
        return DOMORE_STRING;
    case BCD_INT_16:
        return DOMORE_BCD_16;
    case BCD_INT_32:
        return DOMORE_BCD_32;
    default:
        return 0;
    }
}

void CTeak_Address::ReportConversionError(int code) {
    ReportNumberError(code);
}

bool CTeak_Address::Validate(const char* text, PLC_ADDRESS_INFO* out, int dataType) {
    m_strAddress = text ? text : "";
    auto fail = [this](int code) {
        m_nErrorCode = code;
        return false;
    };
    if (m_strAddress.empty())
        return fail(DOMORE_ERR_ADDRESS);

    // Area: the letters at the start.
    size_t pos = 0;
    while (pos < m_strAddress.size() && std::isalpha(static_cast<unsigned char>(m_strAddress[pos])))
        ++pos;
    m_strArea.clear();
    for (size_t i = 0; i < pos; ++i)
        m_strArea += static_cast<char>(std::toupper(static_cast<unsigned char>(m_strAddress[i])));
    if (m_strArea.empty())
        return fail(DOMORE_ERR_AREA);
    m_nArea = -1;
    for (size_t i = 0; i < kDoMoreAreaCount; ++i)
        if (SameIgnoringCase(m_strArea, g_DoMoreAreas[i].name)) {
            m_nArea = static_cast<int>(i);
            break;
        }
    if (m_nArea < 0)
        return fail(DOMORE_ERR_AREA);
    const DOMORE_AREA& area = g_DoMoreAreas[m_nArea];

    // Number: digits up to '/', '.' or the end.
    m_strNumber.clear();
    size_t end = pos;
    while (end < m_strAddress.size() && m_strAddress[end] != '/' && m_strAddress[end] != '.') {
        if (!std::isdigit(static_cast<unsigned char>(m_strAddress[end])))
            return fail(DOMORE_ERR_ADDRESS);
        m_strNumber += m_strAddress[end++];
    }
    if (m_strNumber.empty())
        return fail(DOMORE_ERR_ADDRESS);
    CToolbox toolbox;
    toolbox.SetMessageSwitch(0);
    uint32_t number = 0;
    int conversionError = 0;
    if (!toolbox.StringtoLongValue(m_strNumber.c_str(), &number,
                                   area.octal ? TOOLBOX_FMT_OCTAL : TOOLBOX_FMT_UNSIGNED,
                                   &conversionError)) {
        ReportConversionError(conversionError);
        return fail(DOMORE_ERR_ADDRESS);
    }
    if (number < area.lowest || number > area.highest)
        return fail(DOMORE_ERR_ADDRESS);
    m_nNumber = number;

    const uint16_t typeBit = DoMoreTypeBit(dataType);
    m_byBitOrMember = 255;
    if (area.dataTypes == 0) {
        // Structure area: the member after the first '.'.
        const size_t dot = m_strAddress.find('.');
        const std::string member =
            dot == std::string::npos ? std::string() : m_strAddress.substr(dot + 1);
        const DOMORE_MEMBER* m = member.empty() ? nullptr : FindMember(area.id, member);
        if (m == nullptr)
            return fail(DOMORE_ERR_MEMBER);
        m_byBitOrMember = m->code;
        if ((m->dataTypes & typeBit) == 0)
            return fail(DOMORE_ERR_DATA_TYPE);
    } else {
        // Other areas: the bit after the first '/'; anything else after the number is ignored.
        const size_t slash = m_strAddress.find('/');
        if (slash != std::string::npos) {
            const std::string bitText = m_strAddress.substr(slash + 1);
            if (bitText.empty())
                return fail(DOMORE_ERR_BIT);
            int32_t bit = 0;
            if (!toolbox.StringtoValue(bitText.c_str(), &bit, TOOLBOX_FMT_UNSIGNED,
                                       &conversionError)) {
                ReportConversionError(conversionError);
                return fail(DOMORE_ERR_BIT);
            }
            if (bit < 0 || !BitFits(area, static_cast<unsigned>(bit)))
                return fail(DOMORE_ERR_BIT);
            m_byBitOrMember = static_cast<uint8_t>(bit);
        }
        const bool hasBit = m_byBitOrMember != 255;
        if ((area.dataTypes & typeBit) == 0)
            return fail(DOMORE_ERR_DATA_TYPE);
        if (dataType != DISCRETE && hasBit)
            return fail(DOMORE_ERR_DATA_TYPE);
        if (dataType == DISCRETE && hasBit != (area.bitsAllowed != 0))
            return fail(DOMORE_ERR_DATA_TYPE);
    }
    if (out) {
        const uint8_t bytes[4] = {static_cast<uint8_t>(area.id),
                                  static_cast<uint8_t>(m_nNumber >> 8),
                                  static_cast<uint8_t>(m_nNumber & 0xFF), m_byBitOrMember};
        out->addressBytes = NewAddressBytes(bytes, 4);
        out->ioKind = area.ioKind;
        out->bitFlag = 0;
        out->validated = 1;
    }
    return true;
}

bool CTeak_Address::Rebuild(const uint8_t* bytes, char* out) {
    if (out)
        out[0] = '\0';
    const DOMORE_AREA* area = nullptr;
    if (bytes)
        for (const DOMORE_AREA& a : g_DoMoreAreas)
            if (a.id == bytes[0]) {
                area = &a;
                break;
            }
    if (area == nullptr || out == nullptr) {
        m_nErrorCode = DOMORE_ERR_AREA;
        return false;
    }
    const uint32_t number = bytes[1] * 256u + bytes[2];
    if (number < area->lowest || number > area->highest) {
        m_nErrorCode = DOMORE_ERR_ADDRESS;
        return false;
    }
    char text[PLC_ADDRESS_TEXT_SIZE];
    std::snprintf(text, sizeof text, area->octal ? "%s%o" : "%s%u", area->name, number);
    std::string result = text;
    const uint8_t last = bytes[3];
    if (area->dataTypes == 0) {
        const DOMORE_MEMBER* m = last == 255 ? nullptr : FindMemberCode(area->id, last);
        if (m == nullptr) {
            m_nErrorCode = DOMORE_ERR_MEMBER;
            return false;
        }
        result += std::string(".") + m->name;
    } else if (last != 255) {
        if (!BitFits(*area, last)) {
            m_nErrorCode = DOMORE_ERR_BIT;
            return false;
        }
        result += "/" + std::to_string(last);
    }
    if (!CopyAddressText(out, result)) {
        m_nErrorCode = DOMORE_ERR_ADDRESS;
        return false;
    }
    return true;
}

int CompareDoMoreAddresses(const uint8_t* a, const uint8_t* b) {
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    return 0;
}
