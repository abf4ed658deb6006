#include "ProductivityAddress.h"

#include "PlcFrame.h"
#include "Toolbox.h"

#include <cctype>
#include <cstdio>
#include <vector>

// clang-format off
const PRODUCTIVITY_MEMORY_TYPE g_ProductivityMemoryTypes[kProductivityTypeCount] = {
    {"C", 0, 0, 0, DISCRETE},            {"SBR", 1, 0, 1, DISCRETE},
    {"SBRW", 2, 0, 0, DISCRETE},         {"US8", 3, 0, 0, SIGNED_INT_16},
    {"S16", 4, 0, 0, SIGNED_INT_16},     {"BCD16", 5, 0, 0, BCD_INT_16},
    {"US16", 6, 0, 0, SIGNED_INT_16},    {"SWRW", 7, 0, 0, SIGNED_INT_16},
    {"SWR", 8, 0, 1, SIGNED_INT_16},     {"S32", 9, 0, 0, SIGNED_INT_32},
    {"BCD32", 10, 0, 0, BCD_INT_32},     {"F32", 11, 0, 0, FLOATING_PT_32},
    {"AR1C", 12, 1, 0, DISCRETE},        {"AR2C", 13, 2, 0, DISCRETE},
    {"AR1US8", 14, 1, 0, SIGNED_INT_16}, {"AR2US8", 15, 2, 0, SIGNED_INT_16},
    {"STR", 16, 0, 0, ASCII_STRING},     {"SSTR", 17, 0, 1, ASCII_STRING},
    {"AR1STR", 18, 1, 0, ASCII_STRING},  {"AR2STR", 19, 2, 0, ASCII_STRING},
    {"AR1S16", 20, 1, 0, SIGNED_INT_16}, {"AR2S16", 21, 2, 0, SIGNED_INT_16},
    {"AR1US16", 22, 1, 0, SIGNED_INT_16}, {"AR2US16", 23, 2, 0, SIGNED_INT_16},
    {"AR1BCD16", 24, 1, 0, BCD_INT_16},  {"AR2BCD16", 25, 2, 0, BCD_INT_16},
    {"AR1S32", 26, 1, 0, SIGNED_INT_32}, {"AR2S32", 27, 2, 0, SIGNED_INT_32},
    {"AR1BCD32", 28, 1, 0, BCD_INT_32},  {"AR2BCD32", 29, 2, 0, BCD_INT_32},
    {"AR1F32", 30, 1, 0, FLOATING_PT_32}, {"AR2F32", 31, 2, 0, FLOATING_PT_32},
    {"DI", 32, 0, 1, DISCRETE},          {"DO", 33, 0, 0, DISCRETE},
    {"MST", 34, 0, 1, DISCRETE},         {"AIS32", 35, 0, 1, SIGNED_INT_32},
    {"AOS32", 36, 0, 0, SIGNED_INT_32},  {"AIF32", 37, 0, 1, FLOATING_PT_32},
};
// clang-format on

namespace {

constexpr int kTypeMst = 34;

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A whole-text number through the Toolbox (decimal, 16 or 32 bits), no message.
bool ToNumber(const std::string& text, bool wide, uint32_t& value) {
    CToolbox toolbox;
    toolbox.SetMessageSwitch(0);
    int32_t v = 0;
    int error = 0;
    const bool ok = wide ? toolbox.StringtoLongValue(text.c_str(), &v, TOOLBOX_FMT_UNSIGNED, &error)
                         : toolbox.StringtoValue(text.c_str(), &v, TOOLBOX_FMT_UNSIGNED, &error);
    if (!ok || v < 0)
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

bool PrefixInRange(int prefix) {
    if (g_ProductivityPrefix == PREFIX_STATION)
        return prefix == 255 || (prefix >= 1 && prefix <= 247);
    return prefix >= 1 && prefix <= 64;
}

// One "(n)" group from the front of the text: 0 none, 1 taken, -1 bad.
int ParseParenNumber(std::string& text, uint32_t& n) {
    const size_t close = text.find(')');
    if (text.empty() || text[0] != '(' || close == std::string::npos)
        return 0;
    const std::string inner = text.substr(1, close - 1);
    if (inner.empty() || !ToNumber(inner, false, n))
        return -1;
    text.erase(0, close + 1);
    return 1;
}

} // namespace

const PRODUCTIVITY_MEMORY_TYPE* FindProductivityType(const std::string& name) {
    const std::string upper = Upper(name);
    for (const PRODUCTIVITY_MEMORY_TYPE& t : g_ProductivityMemoryTypes)
        if (upper == t.name)
            return &t;
    return nullptr;
}

const PRODUCTIVITY_MEMORY_TYPE* FindProductivityType(int typeId) {
    return typeId >= 0 && typeId < kProductivityTypeCount ? &g_ProductivityMemoryTypes[typeId]
                                                          : nullptr;
}

bool IsIoModuleType(int typeId) {
    return typeId >= 32 && typeId <= 37;
}

int HighestProductivityBit(const PRODUCTIVITY_MEMORY_TYPE& type) {
    switch (type.dataType) {
    case SIGNED_INT_16:
    case BCD_INT_16:
        return 15;
    case SIGNED_INT_32:
    case BCD_INT_32:
        return 31;
    default:
        return -1;
    }
}

int MapTagDataType(int dataType) {
    if (dataType == UNSIGNED_INT_16)
        return SIGNED_INT_16;
    if (dataType == UNSIGNED_INT_32)
        return SIGNED_INT_32;
    return dataType;
}

bool CProductivityModbusRTUAddress::Fail(int code) {
    m_nErrorCode = code;
    return false;
}

bool CProductivityModbusRTUAddress::ParsePrefix(const std::string& text) {
    m_strText = Trim(text);
    m_nPrefix = g_ProductivityPrefix == PREFIX_STATION ? 255 : 1;
    const size_t dash = m_strText.find('-');
    if (dash == std::string::npos)
        return true;
    const std::string part = m_strText.substr(0, dash);
    if (FindProductivityType(part))
        return true; // "DI-1.1.1.1": the type itself, no prefix
    uint32_t value = 0;
    if (part.empty() || !ToNumber(part, false, value))
        return Fail(PRODUCTIVITY_ERR_PREFIX);
    m_strText.erase(0, dash + 1);
    if (!PrefixInRange(static_cast<int>(value)))
        return Fail(PRODUCTIVITY_ERR_PREFIX);
    m_nPrefix = static_cast<int>(value);
    return true;
}

bool CProductivityModbusRTUAddress::ParseMemoryType() {
    const size_t dash = m_strText.find('-');
    if (dash == std::string::npos || dash == 0)
        return Fail(PRODUCTIVITY_ERR_TYPE);
    const PRODUCTIVITY_MEMORY_TYPE* type = FindProductivityType(m_strText.substr(0, dash));
    m_strText.erase(0, dash + 1);
    if (type == nullptr)
        return Fail(PRODUCTIVITY_ERR_TYPE);
    m_nRow = type->typeId;
    return true;
}

bool CProductivityModbusRTUAddress::CheckRanges() const {
    if (!IsIoModuleType(m_nRow))
        return m_nAddress >= 1 && m_nAddress <= 999999;
    const unsigned low = m_nRow == kTypeMst ? 0 : 1;
    return m_byParts[0] <= 99 && m_byParts[1] >= low && m_byParts[1] <= 5 && m_byParts[2] >= low &&
           m_byParts[2] <= 15 && m_byParts[3] >= 1;
}

bool CProductivityModbusRTUAddress::ParseAddressNumber() {
    const bool io = IsIoModuleType(m_nRow);
    size_t taken = 0;
    while (taken < m_strText.size() &&
           (std::isdigit(static_cast<unsigned char>(m_strText[taken])) ||
            (io && (m_strText[taken] == '.' || m_strText[taken] == ' '))))
        ++taken;
    if (taken == 0)
        return Fail(PRODUCTIVITY_ERR_ADDRESS);
    const std::string digits = m_strText.substr(0, taken);
    m_strText.erase(0, taken);
    if (!io) {
        if (!ToNumber(digits, true, m_nAddress))
            return Fail(PRODUCTIVITY_ERR_ADDRESS);
    } else {
        std::vector<std::string> parts;
        size_t start = 0;
        for (size_t dot; (dot = digits.find('.', start)) != std::string::npos; start = dot + 1)
            parts.push_back(digits.substr(start, dot - start));
        parts.push_back(digits.substr(start));
        if (parts.size() != 4)
            return Fail(PRODUCTIVITY_ERR_ADDRESS);
        // Each part is checked as written, before it is kept in its byte.
        const uint32_t highest[4] = {99, 5, 15, 255};
        for (int i = 0; i < 4; ++i) {
            uint32_t v = 0;
            const std::string part = Trim(parts[i]);
            if (part.empty() || !ToNumber(part, false, v) || v > highest[i])
                return Fail(PRODUCTIVITY_ERR_ADDRESS);
            m_byParts[i] = static_cast<uint8_t>(v);
        }
    }
    return CheckRanges() || Fail(PRODUCTIVITY_ERR_ADDRESS);
}

int CProductivityModbusRTUAddress::CheckArraySize() const {
    if (m_nRows > 65535)
        return PRODUCTIVITY_ERR_ROW;
    if (m_nColumns > 65535)
        return PRODUCTIVITY_ERR_COLUMN;
    if (static_cast<uint64_t>(m_nRows) * m_nColumns > 65535)
        return PRODUCTIVITY_ERR_ARRAY_SIZE;
    return 0;
}

bool CProductivityModbusRTUAddress::ParseRowColumn() {
    const int d = g_ProductivityMemoryTypes[m_nRow].dimensions;
    uint32_t n = 0;
    const int first = ParseParenNumber(m_strText, n);
    if (first == 1) {
        if (d == 0)
            return Fail(PRODUCTIVITY_ERR_ARRAY_NOT_ALLOWED);
        if (d == 1) {
            m_nColumns = n;
            m_nRows = 1;
        } else {
            m_nRows = n;
        }
    } else if (first == 0) {
        if (d == 1)
            return Fail(PRODUCTIVITY_ERR_COLUMN_NEEDED);
        if (d == 2)
            return Fail(PRODUCTIVITY_ERR_ROW_NEEDED);
    } else {
        return Fail(d == 0   ? PRODUCTIVITY_ERR_ARRAY_NOT_ALLOWED
                    : d == 1 ? PRODUCTIVITY_ERR_COLUMN
                             : PRODUCTIVITY_ERR_ROW);
    }
    if (first == 1 || d == 0) {
        const int second = ParseParenNumber(m_strText, n);
        if (second == 1) {
            if (d == 0)
                return Fail(PRODUCTIVITY_ERR_ARRAY_NOT_ALLOWED);
            if (d == 1)
                return Fail(PRODUCTIVITY_ERR_ROW_NOT_ALLOWED);
            m_nColumns = n;
        } else if (second == 0) {
            if (d == 2)
                return Fail(PRODUCTIVITY_ERR_COLUMN_NEEDED);
        } else {
            return Fail(d == 0   ? PRODUCTIVITY_ERR_ARRAY_NOT_ALLOWED
                        : d == 1 ? PRODUCTIVITY_ERR_ROW_NOT_ALLOWED
                                 : PRODUCTIVITY_ERR_COLUMN);
        }
    }
    const int size = CheckArraySize();
    return size == 0 || Fail(size);
}

bool CProductivityModbusRTUAddress::ParseBitNumber() {
    m_byBit = 255;
    if (m_strText.empty())
        return true;
    uint32_t bit = 0;
    if (m_strText[0] != '/' || m_strText.size() < 2 || !ToNumber(m_strText.substr(1), false, bit))
        return Fail(PRODUCTIVITY_ERR_BIT);
    m_strText.clear();
    if (bit == 255)
        return true;
    const int highest = HighestProductivityBit(g_ProductivityMemoryTypes[m_nRow]);
    if (static_cast<int>(bit) > highest)
        return Fail(PRODUCTIVITY_ERR_BIT);
    m_byBit = static_cast<uint8_t>(bit);
    return true;
}

bool CProductivityModbusRTUAddress::Validate(const char* text, PLC_ADDRESS_INFO* out,
                                             int dataType) {
    const std::string whole = Trim(text ? text : "");
    if (whole.empty())
        return Fail(PRODUCTIVITY_ERR_ADDRESS);
    if (!ParsePrefix(whole) || !ParseMemoryType() || !ParseAddressNumber() || !ParseRowColumn() ||
        !ParseBitNumber())
        return false;
    const PRODUCTIVITY_MEMORY_TYPE& type = g_ProductivityMemoryTypes[m_nRow];
    const bool hasBit = m_byBit != 255;
    bool compatible = false;
    switch (type.dataType) {
    case DISCRETE:
    case FLOATING_PT_32:
    case ASCII_STRING:
        compatible = dataType == type.dataType && !hasBit;
        break;
    default:
        compatible =
            dataType == DISCRETE ? hasBit : !hasBit && MapTagDataType(dataType) == type.dataType;
        break;
    }
    if (!compatible)
        return Fail(PRODUCTIVITY_ERR_DATA_TYPE);
    if (!m_strText.empty())
        return Fail(PRODUCTIVITY_ERR_ADDRESS);
    if (out) {
        uint8_t r[kProductivityRecordSize];
        r[0] = static_cast<uint8_t>(m_nPrefix);
        r[1] = type.typeId;
        if (IsIoModuleType(m_nRow)) {
            r[2] = m_byParts[0];
            r[3] = static_cast<uint8_t>((m_byParts[1] << 4) | (m_byParts[2] & 0x0F));
            r[4] = m_byParts[3];
        } else {
            r[2] = static_cast<uint8_t>(m_nAddress >> 16);
            r[3] = static_cast<uint8_t>(m_nAddress >> 8);
            r[4] = static_cast<uint8_t>(m_nAddress);
        }
        r[5] = static_cast<uint8_t>(m_nRows >> 8);
        r[6] = static_cast<uint8_t>(m_nRows);
        r[7] = static_cast<uint8_t>(m_nColumns >> 8);
        r[8] = static_cast<uint8_t>(m_nColumns);
        r[9] = m_byBit;
        out->addressBytes = NewAddressBytes(r, kProductivityRecordSize);
        out->ioKind = type.readOnly;
        out->bitFlag = 0;
        out->validated = 1;
    }
    return true;
}

bool CProductivityModbusRTUAddress::Rebuild(const uint8_t* b, char* textOut) {
    if (b == nullptr || textOut == nullptr)
        return Fail(PRODUCTIVITY_ERR_ADDRESS);
    m_nPrefix = b[0];
    if (!PrefixInRange(m_nPrefix))
        return Fail(PRODUCTIVITY_ERR_PREFIX);
    const PRODUCTIVITY_MEMORY_TYPE* type = FindProductivityType(b[1]);
    if (type == nullptr)
        return Fail(PRODUCTIVITY_ERR_TYPE);
    m_nRow = type->typeId;
    const bool io = IsIoModuleType(m_nRow);
    if (io) {
        m_byParts[0] = b[2];
        m_byParts[1] = static_cast<uint8_t>(b[3] >> 4);
        m_byParts[2] = static_cast<uint8_t>(b[3] & 0x0F);
        m_byParts[3] = b[4];
    } else {
        m_nAddress = (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 8) | b[4];
    }
    if (!CheckRanges())
        return Fail(PRODUCTIVITY_ERR_ADDRESS);
    m_nRows = (uint32_t(b[5]) << 8) | b[6];
    m_nColumns = (uint32_t(b[7]) << 8) | b[8];
    if (const int size = CheckArraySize())
        return Fail(size);
    m_byBit = b[9];
    if (m_byBit != 255 && m_byBit > HighestProductivityBit(*type))
        return Fail(PRODUCTIVITY_ERR_BIT);

    char text[PLC_ADDRESS_TEXT_SIZE];
    int n = 0;
    if (g_ProductivityPrefix == PREFIX_PLC_ID || m_nPrefix != 255)
        n = std::snprintf(text, sizeof text, "%d-", m_nPrefix);
    if (io)
        n += std::snprintf(text + n, sizeof text - n, "%s-%d.%d.%d.%d", type->name, m_byParts[0],
                           m_byParts[1], m_byParts[2], m_byParts[3]);
    else
        n += std::snprintf(text + n, sizeof text - n, "%s-%u", type->name, m_nAddress);
    if (type->dimensions == 2)
        n += std::snprintf(text + n, sizeof text - n, "(%u)(%u)", m_nRows, m_nColumns);
    else if (type->dimensions == 1)
        n += std::snprintf(text + n, sizeof text - n, "(%u)", m_nColumns);
    if (m_byBit != 255)
        std::snprintf(text + n, sizeof text - n, "/%d", m_byBit);
    return CopyAddressText(textOut, text) || Fail(PRODUCTIVITY_ERR_ADDRESS);
}

int CProductivityModbusRTUAddress::CompareRecords(const uint8_t* a, const uint8_t* b) {
    for (size_t i = 0; i < kProductivityRecordSize; ++i)
        if (a[i] != b[i])
            return int(a[i]) - int(b[i]);
    return 0;
}
