#include "ABRioAddress.h"

#include "PlcFrame.h"

#include <cctype>
#include <cstdio>

const RIO_AREA g_RioAreas[kRioAreaCount] = {
    {"O", 0, 0, 31, 1, 0, 7, 0, 0, 0, 0, 0, 0, 1, 4, 1, 1, TOOLBOX_FMT_OCTAL},
    {"I", 1, 0, 31, 1, 0, 7, 0, 0, 0, 0, 0, 0, 0, 4, 1, 1, TOOLBOX_FMT_OCTAL},
    {"BTR", 2, 0, 31, 1, 0, 7, 1, 0, 1, 1, 0, 63, 0, 4, 1, 1, TOOLBOX_FMT_UNSIGNED},
    {"BTW", 3, 0, 31, 1, 0, 7, 1, 0, 1, 1, 0, 63, 0, 4, 1, 1, TOOLBOX_FMT_UNSIGNED},
};

namespace {
constexpr int kBitArea = 1;
// A group is one 16-bit word: bits 0-15 (00-17 in octal).
constexpr int32_t kHighestBit = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

bool CABRIOAddress::Fail(int code)
{
    m_nErrorCode = code;
    return false;
}

bool CABRIOAddress::Field(const std::string& text, int format, uint32_t low, uint32_t high,
                          uint32_t& value)
{
    int error = 0;
    if (!m_Toolbox.StringtoLongValue(text.c_str(), &value, format, &error)) {
        if (m_Toolbox.GetMessageSwitch())
            ReportNumberError(error);
        return Fail(3);
    }
    return (value >= low && value <= high) || Fail(3);
}

bool CABRIOAddress::ParseBit(int dataType)
{
    const RIO_AREA& row = g_RioAreas[m_nRow];
    const size_t slash = m_strAddress.find('/');
    if (slash == std::string::npos) {
        // A discrete tag must name its bit.
        if (dataType == DISCRETE && row.bitsAllowed)
            return Fail(3);
        m_byBit = 255;
        return true;
    }
    if (!row.bitsAllowed)
        return Fail(3);
    if (dataType != DISCRETE)
        return Fail(4);
    m_strBit = m_strAddress.substr(slash + 1);
    if (m_strBit.empty() || m_strBit.size() > 2)
        return Fail(4);
    int32_t bit = 0;
    int error = 0;
    if (!m_Toolbox.StringtoValue(m_strBit.c_str(), &bit, row.bitFormat, &error)) {
        if (m_Toolbox.GetMessageSwitch())
            ReportNumberError(error);
        return Fail(4);
    }
    // Two digits could name bits up to 63 (octal) or 99: beyond the group's word.
    if (bit < 0 || bit > kHighestBit)
        return Fail(4);
    m_byBit = static_cast<uint8_t>(bit);
    return true;
}

bool CABRIOAddress::Validate(const char* text, PLC_ADDRESS_INFO* info, int dataType)
{
    m_strAddress = text ? text : "";
    if (info == nullptr)
        return Fail(3);
    size_t pos = 0;
    while (pos < m_strAddress.size() && std::isalpha(static_cast<unsigned char>(m_strAddress[pos])))
        m_strArea += static_cast<char>(std::toupper(static_cast<unsigned char>(m_strAddress[pos++])));
    for (int i = 0; i < kRioAreaCount; ++i)
        if (m_strArea == g_RioAreas[i].name)
            m_nRow = i;
    if (m_nRow < 0)
        return Fail(3);
    const RIO_AREA& row = g_RioAreas[m_nRow];
    const bool blockTransfer = row.hasModule != 0;

    // "O" and "I" put a colon before their digits.
    if (!blockTransfer) {
        const size_t colon = m_strAddress.find(':');
        if (colon == std::string::npos)
            return Fail(3);
        pos = colon + 1;
    }
    std::string digits;
    while (pos < m_strAddress.size() && IsDigit(m_strAddress[pos]))
        digits += m_strAddress[pos++];
    const size_t full = blockTransfer ? 4 : 3;
    if (digits.size() == full - 1)
        digits.insert(0, "0");
    if (digits.size() != full)
        return Fail(3);
    m_strRack = digits.substr(0, 2);
    m_strGroup = digits.substr(2, 1);
    if (blockTransfer)
        m_strModule = digits.substr(3, 1);
    if (!Field(m_strRack, TOOLBOX_FMT_OCTAL, row.lowestRack, row.highestRack, m_nRack) ||
        (row.hasGroup &&
         !Field(m_strGroup, TOOLBOX_FMT_OCTAL, row.lowestGroup, row.highestGroup, m_nGroup)) ||
        (row.hasModule &&
         !Field(m_strModule, TOOLBOX_FMT_OCTAL, row.lowestModule, row.highestModule, m_nModule)))
        return false;

    // Block transfers name their word after a hyphen; "O" and "I" have none.
    const size_t dash = m_strAddress.find('-');
    if (blockTransfer != (dash != std::string::npos))
        return Fail(3);
    if (row.hasWord) {
        for (size_t p = dash + 1; p < m_strAddress.size() && IsDigit(m_strAddress[p]); ++p)
            m_strWord += m_strAddress[p];
        if (!Field(m_strWord, TOOLBOX_FMT_UNSIGNED, row.lowestWord, row.highestWord, m_nWord))
            return false;
    }

    if ((row.kind == kBitArea && dataType != DISCRETE) ||
        (dataType == DISCRETE && !row.bitsAllowed))
        return Fail(5);
    if (!ParseBit(dataType))
        return false;

    m_nArea = static_cast<uint32_t>(row.id);
    const uint8_t record[kRioAddressSize] = {
        static_cast<uint8_t>(m_nArea),   static_cast<uint8_t>(m_nRack),
        static_cast<uint8_t>(m_nGroup),  static_cast<uint8_t>(m_nModule),
        static_cast<uint8_t>(m_nWord),   dataType == DISCRETE ? m_byBit : uint8_t(255)};
    info->ioKind = row.ioKind;
    info->bitFlag = dataType == DISCRETE ? 1 : 0;
    info->validated = 1;
    info->addressBytes = NewAddressBytes(record, sizeof record);
    return true;
}

bool CABRIOAddress::Rebuild(const PLC_ADDRESS_INFO* info, char* out)
{
    if (out)
        out[0] = '\0';
    if (info == nullptr || info->addressBytes == nullptr || out == nullptr)
        return Fail(3);
    const unsigned char* b = info->addressBytes;
    if (b[0] >= kRioAreaCount)
        return Fail(3);
    const RIO_AREA& row = g_RioAreas[b[0]];
    // A damaged record would give a text that no check accepts.
    if (b[1] > row.highestRack || b[2] > row.highestGroup || b[3] > row.highestModule ||
        b[4] > row.highestWord || (b[5] != 255 && b[5] > kHighestBit))
        return Fail(3);
    char text[32];
    if (row.hasModule)
        std::snprintf(text, sizeof text, "%s%02o%01o%01d-%01d", row.name, b[1], b[2], b[3], b[4]);
    else
        std::snprintf(text, sizeof text, "%s:%02o%01o", row.name, b[1], b[2]);
    std::string result = text;
    if (b[5] != 255) {
        std::snprintf(text, sizeof text, row.bitFormat == TOOLBOX_FMT_OCTAL ? "/%02o" : "/%02d",
                      b[5]);
        result += text;
    }
    return CopyAddressText(out, result) || Fail(3);
}

int CABRIOAddress::Compare(const unsigned char* a, const unsigned char* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    for (size_t i = 0; i < kRioAddressSize; ++i)
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    return 0;
}
