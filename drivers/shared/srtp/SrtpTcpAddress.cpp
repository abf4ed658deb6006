#include "SrtpTcpAddress.h"

#include "PlcFrame.h"

#include <cctype>
#include <cstdio>

const SRTP_AREA g_SrtpAreas[kSrtpAreaCount] = {
    {"%I", 0, 1, 2048, 0, 1, 0},  {"%Q", 1, 1, 2048, 0, 1, 0},   {"%G", 2, 1, 1280, 0, 1, 0},
    {"%M", 3, 1, 4096, 0, 1, 0},  {"%T", 4, 1, 256, 0, 1, 0},    {"%S", 5, 1, 32, 1, 1, 0},
    {"%SA", 6, 1, 32, 0, 1, 0},   {"%SB", 7, 1, 32, 0, 1, 0},    {"%SC", 8, 1, 32, 0, 1, 0},
    {"%R", 9, 1, 9999, 0, 4, 1},  {"%AI", 10, 1, 2048, 0, 4, 1}, {"%AQ", 11, 1, 512, 0, 4, 1},
};

namespace {
constexpr int kBitArea = 1;
constexpr int kNoPlcId = 255;
constexpr int kNoBit = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsValidPlcId(int id) { return id == kNoPlcId || (id >= 1 && id <= 64); }
} // namespace

bool CSRTPTCPAddress::Fail(int code)
{
    m_nErrorCode = code;
    return false;
}

void CSRTPTCPAddress::ConversionFailed(int code) const
{
    if (m_Toolbox.GetMessageSwitch())
        ReportNumberError(code);
}

bool CSRTPTCPAddress::ParsePlcId()
{
    const size_t dash = m_strAddress.find('-');
    if (dash == std::string::npos) {
        m_byPlcId = kNoPlcId;
        return true;
    }
    m_strPlcId = m_strAddress.substr(0, dash);
    if (m_strPlcId.size() > 3)
        return Fail(1);
    int32_t value = 0;
    int error = 0;
    if (!m_Toolbox.StringtoValue(m_strPlcId.c_str(), &value, TOOLBOX_FMT_UNSIGNED, &error)) {
        ConversionFailed(error);
        return Fail(1);
    }
    // The whole value is checked before it is kept as a byte, so that 257 cannot stand
    // for PLC 1.
    if (!IsValidPlcId(value))
        return Fail(1);
    m_byPlcId = static_cast<uint8_t>(value);
    return true;
}

bool CSRTPTCPAddress::ParseType()
{
    const size_t percent = m_strAddress.find('%');
    if (percent == std::string::npos)
        return Fail(2);
    m_strType = "%";
    for (size_t pos = percent + 1;
         pos < m_strAddress.size() && std::isalpha(static_cast<unsigned char>(m_strAddress[pos]));
         ++pos)
        m_strType += static_cast<char>(std::toupper(static_cast<unsigned char>(m_strAddress[pos])));
    return true;
}

bool CSRTPTCPAddress::FindType()
{
    for (const SRTP_AREA& row : g_SrtpAreas)
        if (m_strType == row.name) {
            m_nType = row.type;
            return true;
        }
    return Fail(2);
}

bool CSRTPTCPAddress::ParseNumber()
{
    // The number follows the PLC id part and the type directly.
    size_t pos = m_strPlcId.size() + (m_strPlcId.empty() ? 0 : 1) + m_strType.size();
    m_strNumber.clear();
    for (; pos < m_strAddress.size() && m_strAddress[pos] != '/'; ++pos) {
        if (!IsDigit(m_strAddress[pos]))
            return Fail(3);
        m_strNumber += m_strAddress[pos];
    }
    uint32_t value = 0;
    int error = 0;
    if (!m_Toolbox.StringtoLongValue(m_strNumber.c_str(), &value, TOOLBOX_FMT_UNSIGNED, &error)) {
        ConversionFailed(error);
        return Fail(3);
    }
    if (value > 65535)
        return Fail(3);
    m_nNumber = static_cast<int32_t>(value);
    return true;
}

bool CSRTPTCPAddress::FindRange()
{
    for (int i = 0; i < kSrtpAreaCount; ++i) {
        const SRTP_AREA& row = g_SrtpAreas[i];
        if (m_strType == row.name && m_nNumber >= row.lowest && m_nNumber <= row.highest) {
            m_nAreaIndex = i;
            return true;
        }
    }
    return Fail(3);
}

bool CSRTPTCPAddress::ParseBit(int dataType)
{
    const SRTP_AREA& row = g_SrtpAreas[m_nAreaIndex];
    const bool discreteOnRegister = dataType == DISCRETE && row.kind != kBitArea;
    const size_t slash = m_strAddress.find('/');
    if (slash == std::string::npos) {
        if (discreteOnRegister)
            return Fail(5);
        m_nBit = kNoBit;
        return true;
    }
    if (!discreteOnRegister)
        return Fail(5);
    m_strBit = m_strAddress.substr(slash + 1);
    if (m_strBit.empty() || m_strBit.size() > 3)
        return Fail(4);
    int32_t value = 0;
    int error = 0;
    if (!m_Toolbox.StringtoValue(m_strBit.c_str(), &value, TOOLBOX_FMT_UNSIGNED, &error)) {
        ConversionFailed(error);
        return Fail(4);
    }
    // A bit that is written must be 0-15: "/255" would otherwise pass as "no bit".
    if (value < 0 || value > 15)
        return Fail(4);
    m_nBit = value;
    return true;
}

bool CSRTPTCPAddress::Validate(const char* text, PLC_ADDRESS_INFO* info, int dataType)
{
    m_strAddress = text ? text : "";
    if (info == nullptr)
        return Fail(3);
    if (m_bPlcIdAllowed) {
        if (!ParsePlcId())
            return false;
    } else {
        m_byPlcId = kNoPlcId;
    }
    if (!ParseType() || !FindType() || !ParseNumber() || !FindRange())
        return false;
    const SRTP_AREA& row = g_SrtpAreas[m_nAreaIndex];
    // Bit areas hold DISCRETE tags only; a DISCRETE tag on a register needs bit numbers.
    if (row.kind == kBitArea ? dataType != DISCRETE : (dataType == DISCRETE && !row.bitNumbers))
        return Fail(5);
    if (!ParseBit(dataType))
        return false;
    const bool bitFlag = row.kind == kBitArea || dataType == DISCRETE;
    if (row.kind == kBitArea || !bitFlag)
        m_nBit = kNoBit;
    const uint8_t record[kSrtpAddressSize] = {
        m_byPlcId, static_cast<uint8_t>(m_nType), static_cast<uint8_t>(m_nNumber >> 8),
        static_cast<uint8_t>(m_nNumber & 0xFF), static_cast<uint8_t>(m_nBit)};
    info->ioKind = row.ioKind;
    info->bitFlag = bitFlag ? 1 : 0;
    info->validated = 1;
    info->addressBytes = NewAddressBytes(record, sizeof record);
    return true;
}

bool CSRTPTCPAddress::Rebuild(PLC_ADDRESS_INFO* info, char* out, size_t outSize)
{
    if (out && outSize > 0)
        out[0] = '\0';
    if (info == nullptr || info->addressBytes == nullptr || out == nullptr || outSize == 0)
        return Fail(3);
    const unsigned char* b = info->addressBytes;
    std::string text;
    if (b[0] != kNoPlcId) {
        if (!IsValidPlcId(b[0]))
            return Fail(1);
        text = std::to_string(b[0]) + "-";
    }
    const SRTP_AREA* row = nullptr;
    for (const SRTP_AREA& r : g_SrtpAreas)
        if (r.type == b[1]) {
            row = &r;
            break;
        }
    if (row == nullptr)
        return Fail(2);
    const int number = b[2] * 256 + b[3];
    if (number < row->lowest || number > row->highest)
        return Fail(3);
    // A damaged bit byte would give a text that no check accepts.
    if (b[4] != kNoBit && b[4] > 15)
        return Fail(4);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", number);
    text += row->name;
    text += digits;
    if (b[4] != kNoBit)
        text += "/" + std::to_string(b[4]);
    if (text.size() >= outSize)
        return Fail(3);
    text.copy(out, text.size());
    out[text.size()] = '\0';
    info->ioKind = row->ioKind;
    return true;
}

int CSRTPTCPAddress::CompareRecords(const unsigned char* a, const unsigned char* b)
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

bool CheckSrtpPlcId(const char* text, const char* atrPath, CPlcListLookup& list)
{
    const std::string whole = text ? text : "";
    const size_t dash = whole.find('-');
    if (dash == std::string::npos)
        return true;
    CToolbox toolbox;
    int32_t value = 0;
    int error = 0;
    if (toolbox.StringtoValue(whole.substr(0, dash).c_str(), &value, TOOLBOX_FMT_UNSIGNED,
                              &error)) {
        if (value == kNoPlcId)
            return true;
        LoadPlcListFor(list, atrPath ? atrPath : "");
        int plcType = 0, plcPosition = 0;
        if (list.FindPlc(value, plcType, plcPosition))
            return true;
    }
    ReportAddressError(9);
    return false;
}
