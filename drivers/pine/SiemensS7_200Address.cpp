#include "SiemensS7_200Address.h"

#include "PlcFrame.h"

#include <cctype>

const S7_200_AREA g_S7_200Areas[kS7_200AreaCount] = {
    {"I", 0, 0, 15, 7, 1, true},         {"Q", 1, 0, 15, 7, 1, true},
    {"AIW", 2, 0, 62, 15, 1, false},     {"AQW", 3, 0, 62, 15, 0, false},
    {"VB", 4, 0, 10239, 15, 0, true},    {"T", 5, 0, 255, 15, 0, false},
    {"C", 6, 0, 255, 15, 0, false},      {"HC", 7, 0, 5, 15, 0, false},
    {"M", 8, 0, 31, 7, 0, true},         {"MB", 9, 0, 31, 15, 0, false},
    {"IW", 10, 0, 14, 7, 1, false},      {"ID", 11, 0, 12, 7, 1, false},
    {"QW", 12, 0, 14, 7, 1, false},      {"QD", 13, 0, 12, 7, 1, false},
    {"VF", 14, 0, 2044, 7, 0, false},    {"V", 15, 0, 10239, 7, 0, true},
    {"VW", 16, 0, 10238, 7, 0, false},   {"VD", 17, 0, 10236, 7, 0, false},
    {"MW", 18, 0, 30, 7, 0, false},      {"MD", 19, 0, 28, 7, 0, false},
    {"SM", 20, 0, 549, 7, 1, true},      {"SMW", 21, 0, 548, 7, 1, false},
    {"SMD", 22, 0, 546, 7, 1, false},    {"TBIT", 23, 0, 255, 7, 1, false},
    {"CBIT", 24, 0, 255, 7, 1, false},   {"TW", 25, 0, 254, 7, 0, false},
    {"CW", 26, 0, 255, 7, 0, false},
};

namespace {

enum : int {
    kTypeTbit = 23,
    kTypeCbit = 24,
    kTypeSm = 20,
    kTypeSmw = 21,
    kTypeSmd = 22,
};
// Special memory is read-only below this offset.
constexpr uint32_t kFirstWritableSm = 30;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsValidStation(int station) { return station == 255 || (station >= 0 && station <= 31); }

// The data types an area takes (when the bit rule is met).
bool DataTypeAllowed(int type, int dataType)
{
    const bool int16 =
        dataType == SIGNED_INT_16 || dataType == UNSIGNED_INT_16 || dataType == BCD_INT_16;
    const bool int32 =
        dataType == SIGNED_INT_32 || dataType == UNSIGNED_INT_32 || dataType == BCD_INT_32;
    switch (type) {
    case 0: case 1: case 4: case 8: case 9: case 15: case 20: case 23: case 24:
        return true;
    case 7: case 22: // HC, SMD
        return int32;
    case 11: case 13: case 17: case 19: // ID, QD, VD, MD
        return int32 || dataType == FLOATING_PT_32;
    case 14: // VF
        return dataType == FLOATING_PT_32;
    default: // the word areas
        return int16;
    }
}

} // namespace

bool CSiemensS7_200Address::Fail(int code)
{
    m_nErrorCode = code;
    return false;
}

void CSiemensS7_200Address::ConversionFailed(int code) const
{
    if (m_Toolbox.GetMessageSwitch())
        ReportNumberError(code);
}

bool CSiemensS7_200Address::ParseStation(size_t& areaStart)
{
    const size_t dash = m_strAddress.find('-');
    if (dash == std::string::npos) {
        m_nStation = 255;
        areaStart = 0;
        return true;
    }
    m_strStation = m_strAddress.substr(0, dash);
    if (m_strStation.size() > 2)
        return Fail(3);
    int32_t value = 0;
    int error = 0;
    if (!m_Toolbox.StringtoValue(m_strStation.c_str(), &value, TOOLBOX_FMT_UNSIGNED, &error)) {
        ConversionFailed(error);
        return Fail(3);
    }
    if (!IsValidStation(value))
        return Fail(3);
    m_nStation = value;
    areaStart = dash + 1;
    return true;
}

bool CSiemensS7_200Address::ParseArea(size_t areaStart, size_t& offsetStart)
{
    size_t pos = areaStart;
    m_strArea.clear();
    for (; pos < m_strAddress.size() && std::isalpha(static_cast<unsigned char>(m_strAddress[pos]));
         ++pos)
        m_strArea += static_cast<char>(std::toupper(static_cast<unsigned char>(m_strAddress[pos])));
    offsetStart = pos;
    for (int i = 0; i < kS7_200AreaCount; ++i)
        if (m_strArea == g_S7_200Areas[i].name) {
            m_nRow = i;
            m_nType = g_S7_200Areas[i].type;
            return true;
        }
    return Fail(3);
}

bool CSiemensS7_200Address::ParseOffset(size_t offsetStart)
{
    m_strOffset.clear();
    for (size_t pos = offsetStart; pos < m_strAddress.size() && IsDigit(m_strAddress[pos]); ++pos)
        m_strOffset += m_strAddress[pos];
    uint32_t value = 0;
    int error = 0;
    if (!m_Toolbox.StringtoLongValue(m_strOffset.c_str(), &value, TOOLBOX_FMT_UNSIGNED, &error)) {
        ConversionFailed(error);
        return Fail(3);
    }
    const S7_200_AREA& row = g_S7_200Areas[m_nRow];
    if (value < row.lowest || value > row.highest)
        return Fail(3);
    m_nOffset = value;
    return true;
}

bool CSiemensS7_200Address::ParseBit()
{
    const size_t dot = m_strAddress.find('.');
    if (dot == std::string::npos) {
        m_byBit = 255;
        return true;
    }
    const S7_200_AREA& row = g_S7_200Areas[m_nRow];
    if (!row.bitAllowed)
        return Fail(3);
    m_strBit = m_strAddress.substr(dot + 1);
    if (m_strBit.empty() || m_strBit.size() > 2)
        return Fail(3);
    int32_t value = 0;
    int error = 0;
    if (!m_Toolbox.StringtoValue(m_strBit.c_str(), &value, TOOLBOX_FMT_UNSIGNED, &error)) {
        ConversionFailed(error);
        return Fail(3);
    }
    if (value < 0 || value > row.highestBit)
        return Fail(3);
    m_byBit = static_cast<uint8_t>(value);
    return true;
}

bool CSiemensS7_200Address::Validate(const char* text, PLC_ADDRESS_INFO* info, int dataType)
{
    m_strAddress = text ? text : "";
    if (info == nullptr || m_strAddress.empty())
        return Fail(3);
    size_t areaStart = 0, offsetStart = 0;
    if (!ParseStation(areaStart) || !ParseArea(areaStart, offsetStart) ||
        !ParseOffset(offsetStart) || !ParseBit())
        return false;
    // A discrete tag names its bit, except on the timer and counter bits; other tags never.
    const bool hasBit = m_byBit != 255;
    const bool bitArea = m_nType == kTypeTbit || m_nType == kTypeCbit;
    const bool bitRule = dataType == DISCRETE ? hasBit != bitArea : !hasBit;
    if (!bitRule || !DataTypeAllowed(m_nType, dataType))
        return Fail(5);
    const S7_200_AREA& row = g_S7_200Areas[m_nRow];
    int ioKind = row.ioKind;
    if ((m_nType == kTypeSm || m_nType == kTypeSmw || m_nType == kTypeSmd) &&
        m_nOffset >= kFirstWritableSm)
        ioKind = 0;
    const uint8_t record[kS7_200AddressSize] = {
        static_cast<uint8_t>(m_nStation), static_cast<uint8_t>(m_nType),
        static_cast<uint8_t>(m_nOffset >> 8), static_cast<uint8_t>(m_nOffset & 0xFF), m_byBit};
    info->ioKind = ioKind;
    info->bitFlag = dataType == DISCRETE ? 1 : 0;
    info->validated = 1;
    info->addressBytes = NewAddressBytes(record, sizeof record);
    return true;
}

bool CSiemensS7_200Address::Rebuild(const PLC_ADDRESS_INFO* info, char* out)
{
    if (out)
        out[0] = '\0';
    if (info == nullptr || info->addressBytes == nullptr || out == nullptr)
        return Fail(3);
    const unsigned char* b = info->addressBytes;
    if (!IsValidStation(b[0]) || b[1] >= kS7_200AreaCount)
        return Fail(3);
    const S7_200_AREA& row = g_S7_200Areas[b[1]];
    const uint32_t offset = b[2] * 256u + b[3];
    if (offset < row.lowest || offset > row.highest || (b[4] != 255 && b[4] > row.highestBit))
        return Fail(3);
    std::string text;
    if (b[0] != 255)
        text = std::to_string(b[0]) + "-";
    text += row.name + std::to_string(offset);
    if (b[4] != 255)
        text += "." + std::to_string(b[4]);
    return CopyAddressText(out, text) || Fail(3);
}
