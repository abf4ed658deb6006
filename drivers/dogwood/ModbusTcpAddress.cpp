#include "ModbusTcpAddress.h"

#include "PlcFrame.h"

#include <cstring>
#include <string_view>

const MODBUS_TCP_AREA g_ModbusTcpAreas[kModbusTcpAreaCount] = {
    {"0", 0, 1, 9999, 0, 1, 0, 0},             // coils
    {"1", 1, 10001, 19999, 1, 1, 0, 10000},    // discrete inputs
    {"3", 2, 30001, 39999, 1, 4, 1, 30000},    // input registers
    {"4", 3, 40001, 49999, 0, 4, 1, 40000},    // holding registers
    {"4", 3, 400001, 465535, 0, 4, 1, 400000}, // holding registers, six digits
};

namespace {
constexpr int kBitArea = 1;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Writes `value` in decimal, zero-padded to at least `width` digits, at `p`; past its end.
char* PutDecimal(char* p, unsigned value, int width) {
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (; count < width; --width)
        *p++ = '0';
    while (count > 0)
        *p++ = digits[--count];
    return p;
}
} // namespace

bool CModbusTCPAddress::Fail(int code) {
    m_nErrorCode = code;
    return false;
}

void CModbusTCPAddress::ConversionFailed(int code) const {
    if (m_Toolbox.GetMessageSwitch())
        ReportNumberError(code);
}

bool CModbusTCPAddress::ParsePlcId(const int32_t* converted) {
    const size_t dash = m_strAddress.find('-');
    if (dash == std::string::npos) {
        m_nPlcId = 255;
        return true;
    }
    m_strPlcId.assign(m_strAddress, 0, dash);
    if (m_strPlcId.size() > 3)
        return Fail(1);
    int32_t value = 0;
    int error = 0;
    if (converted) {
        value = *converted;
    } else if (!m_Toolbox.StringtoValue(m_strPlcId.c_str(), &value, TOOLBOX_FMT_UNSIGNED,
                                        &error)) {
        ConversionFailed(error);
        return Fail(1);
    }
    // The whole value is checked before it is kept as a byte.
    if (value == 255 || value < 1 || value > 64)
        return Fail(1);
    m_nPlcId = value;
    return true;
}

bool CModbusTCPAddress::ParseNumber() {
    const size_t dash = m_strAddress.find('-');
    const size_t first = dash == std::string::npos ? 0 : dash + 1;
    size_t pos = first;
    for (; pos < m_strAddress.size() && m_strAddress[pos] != '/'; ++pos) {
        if (!IsDigit(m_strAddress[pos])) {
            m_strNumber.assign(m_strAddress, first, pos - first);
            return Fail(3);
        }
    }
    m_strNumber.assign(m_strAddress, first, pos - first);
    uint32_t value = 0;
    int error = 0;
    if (!m_Toolbox.StringtoLongValue(m_strNumber.c_str(), &value, TOOLBOX_FMT_UNSIGNED, &error)) {
        ConversionFailed(error);
        return Fail(3);
    }
    m_nNumber = value;
    return true;
}

bool CModbusTCPAddress::FindArea() {
    for (int i = 0; i < kModbusTcpAreaCount; ++i) {
        const MODBUS_TCP_AREA& row = g_ModbusTcpAreas[i];
        if (m_nNumber >= row.lowest && m_nNumber <= row.highest) {
            m_nAreaIndex = i;
            m_strArea = row.area;
            m_nNumber -= row.base;
            // The type code of the first row with this area digit.
            for (const MODBUS_TCP_AREA& named : g_ModbusTcpAreas)
                if (std::strcmp(row.area, named.area) == 0) {
                    m_nType = named.type;
                    return true;
                }
            return Fail(2);
        }
    }
    return Fail(3);
}

bool CModbusTCPAddress::ParseBit(int dataType) {
    const MODBUS_TCP_AREA& row = g_ModbusTcpAreas[m_nAreaIndex];
    const bool discrete = dataType == DISCRETE;
    const size_t slash = m_strAddress.find('/');
    if (slash == std::string::npos) {
        if (discrete && row.bitNumbers)
            return Fail(5);
        m_byBit = 255;
        return true;
    }
    if (!(discrete && row.bitNumbers))
        return Fail(5);
    m_strBit = m_strAddress.substr(slash + 1);
    if (m_strBit.empty() || m_strBit.size() > 2)
        return Fail(4);
    int32_t value = 0;
    int error = 0;
    if (!m_Toolbox.StringtoValue(m_strBit.c_str(), &value, TOOLBOX_FMT_UNSIGNED, &error)) {
        ConversionFailed(error);
        return Fail(4);
    }
    if (value < 0 || value > 15)
        return Fail(4);
    m_byBit = static_cast<uint8_t>(value);
    return true;
}

bool CModbusTCPAddress::Validate(const char* text, PLC_ADDRESS_INFO* info, int dataType,
                                 const int32_t* convertedPlcId) {
    m_strAddress = text ? text : "";
    if (info == nullptr)
        return Fail(3);
    if (!ParsePlcId(convertedPlcId) || !ParseNumber() || !FindArea())
        return false;
    const MODBUS_TCP_AREA& row = g_ModbusTcpAreas[m_nAreaIndex];
    // Bit areas hold DISCRETE tags only; a DISCRETE tag on a register needs bit numbers.
    if (row.kind == kBitArea ? dataType != DISCRETE : (dataType == DISCRETE && !row.bitNumbers))
        return Fail(5);
    if (!ParseBit(dataType))
        return false;
    const bool bitFlag = row.kind == kBitArea || dataType == DISCRETE;
    if (row.kind == kBitArea || !bitFlag)
        m_byBit = 255;
    const uint8_t record[kModbusTcpAddressSize] = {
        static_cast<uint8_t>(m_nPlcId), static_cast<uint8_t>(m_nType),
        static_cast<uint8_t>(m_nNumber >> 8), static_cast<uint8_t>(m_nNumber & 0xFF), m_byBit};
    info->ioKind = row.ioKind;
    info->bitFlag = bitFlag ? 1 : 0;
    info->validated = 1;
    info->addressBytes = NewAddressBytes(record, sizeof record);
    return true;
}

bool CModbusTCPAddress::Rebuild(const PLC_ADDRESS_INFO* info, char* out) {
    if (out)
        out[0] = '\0';
    if (info == nullptr || info->addressBytes == nullptr || out == nullptr)
        return Fail(3);
    const unsigned char* b = info->addressBytes;
    // The text is put together in place: the PLC id, the area digit, the number (five digits
    // for holding registers, four for the others, more where it needs them) and the bit.
    char text[32];
    char* p = text;
    if (b[0] != 255) {
        if (b[0] < 1 || b[0] > 64)
            return Fail(1);
        p = PutDecimal(p, b[0], 1);
        *p++ = '-';
    }
    const MODBUS_TCP_AREA* row = nullptr;
    for (const MODBUS_TCP_AREA& r : g_ModbusTcpAreas)
        if (r.type == b[1]) {
            row = &r;
            break;
        }
    if (row == nullptr)
        return Fail(2);
    for (const char* a = row->area; *a; ++a)
        *p++ = *a;
    p = PutDecimal(p, b[2] * 256u + b[3], row->type == 3 ? 5 : 4);
    if (info->bitFlag && b[4] != 255 && (row->type == 2 || row->type == 3)) {
        *p++ = '/';
        p = PutDecimal(p, b[4], 1);
    }
    return CopyAddressText(out, std::string_view(text, static_cast<size_t>(p - text))) ||
           Fail(3);
}

int CompareModbusTcpAddresses(const unsigned char* a, const unsigned char* b) {
    if (a == nullptr || b == nullptr)
        return 0;
    const int idA = a[0] == 255 ? 1 : a[0];
    const int idB = b[0] == 255 ? 1 : b[0];
    const int keysA[] = {idA, a[1], a[2] * 256 + a[3], a[4]};
    const int keysB[] = {idB, b[1], b[2] * 256 + b[3], b[4]};
    for (int i = 0; i < 4; ++i) {
        if (keysA[i] != keysB[i])
            return keysA[i] > keysB[i] ? 1 : -1;
    }
    return 0;
}
