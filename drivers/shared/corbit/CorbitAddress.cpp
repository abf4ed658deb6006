#include "CorbitAddress.h"

#include "PlcFrame.h"
#include "Toolbox.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

// clang-format off
const CORBIT_AREA g_CorbitAreas[kCorbitAreaCount] = {
    {"I", 0, 1, 128, 0, 1, CORBIT_BIT_AREA, 0},
    {"O", 1, 1, 128, 0, 0, CORBIT_BIT_AREA, 0},
    {"S", 2, 1, 1024, 0, 0, CORBIT_BIT_AREA, 0},
    {"IR", 3, 1, 64, 15, 1, CORBIT_WORD_AREA, 0},
    {"OR", 4, 1, 64, 15, 0, CORBIT_WORD_AREA, 0},
    {"R", 5, 1, 8192, 15, 0, CORBIT_WORD_AREA, 1},
    {"SD", 6, 1, 64, 0, 0, CORBIT_BIT_AREA, 0},
    {"SR", 7, 1, 64, 15, 0, CORBIT_WORD_AREA, 0},
    {"XR", 17, 1, 4, 15, 0, CORBIT_WORD_AREA, 0},
    {"#R", 18, 1, 4, 15, 0, CORBIT_WORD_AREA, 0},
};
// clang-format on

namespace {

// Areas that hold only unsigned 16-bit values.
bool IsUnsigned16OnlyArea(uint32_t areaId) {
    return areaId == 17 || areaId == 18;
}

bool Is32BitType(int dataType) {
    return dataType == SIGNED_INT_32 || dataType == UNSIGNED_INT_32 || dataType == BCD_INT_32 ||
           dataType == FLOATING_PT_32;
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A decimal number of the text (the Toolbox's unsigned conversion, at most 65535).
bool ConvertDecimal(const std::string& text, uint32_t& value) {
    int32_t converted = 0;
    int error = 0;
    if (!CToolbox().StringtoValue(text.c_str(), &converted, TOOLBOX_FMT_UNSIGNED, &error))
        return false;
    value = static_cast<uint32_t>(converted);
    return true;
}

} // namespace

const CORBIT_AREA* FindCorbitAreaById(uint32_t areaId) {
    for (const CORBIT_AREA& area : g_CorbitAreas)
        if (area.areaId == areaId)
            return &area;
    return nullptr;
}

bool CYewAddress::Fail(uint32_t code) {
    m_nErrorCode = code;
    return false;
}

bool CYewAddress::ParsePlcId() {
    const size_t dash = m_strAddress.find('-');
    if (dash == std::string::npos) {
        m_nPlcId = 1;
        m_nPos = 0;
        return true;
    }
    m_strPlcId = m_strAddress.substr(0, dash);
    m_nPos = dash + 1;
    return ConvertDecimal(m_strPlcId, m_nPlcId) || Fail(1);
}

bool CYewAddress::IsPlcIdInRange() {
    return (m_nPlcId >= 1 && m_nPlcId <= static_cast<uint32_t>(m_form.plcLimit)) || Fail(1);
}

bool CYewAddress::ParseStation() {
    const size_t dash = m_strAddress.find('-');
    if (dash == std::string::npos)
        return true;
    uint32_t station = 0;
    // The station shares its byte with "none" (255): a larger number would name another one.
    if (!ConvertDecimal(m_strAddress.substr(0, dash), station) || station >= 255)
        return Fail(4);
    m_byBit = static_cast<uint8_t>(station);
    m_strAddress = m_strAddress.substr(dash + 1);
    return true;
}

bool CYewAddress::ParseAddressType() {
    size_t pos = m_nPos;
    m_strArea.clear();
    while (pos < m_strAddress.size()) {
        const char c = m_strAddress[pos];
        if (!(IsAsciiLetter(c) || (c == '#' && m_strArea.empty())))
            break;
        m_strArea += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        ++pos;
    }
    if (m_strArea.empty())
        return Fail(2);
    m_nPos = pos;
    return true;
}

bool CYewAddress::FindAddressType() {
    for (size_t i = 0; i < kCorbitAreaCount; ++i) {
        if (m_strArea == g_CorbitAreas[i].name) {
            m_nAreaIndex = i;
            m_nAreaId = g_CorbitAreas[i].areaId;
            return true;
        }
    }
    return Fail(2);
}

bool CYewAddress::ParseAddressNumber() {
    const size_t slash = m_strAddress.find('/');
    if (slash != std::string::npos)
        m_bBitGiven = 1;
    const size_t end = slash == std::string::npos ? m_strAddress.size() : slash;
    m_strNumber = end > m_nPos ? m_strAddress.substr(m_nPos, end - m_nPos) : std::string();
    return ConvertDecimal(m_strNumber, m_nNumber) || Fail(3);
}

bool CYewAddress::IsAddressInRange() {
    const CORBIT_AREA& area = g_CorbitAreas[m_nAreaIndex];
    return (m_nNumber >= area.lowest && m_nNumber <= area.highest) || Fail(3);
}

bool CYewAddress::ParseBitNumber() {
    // In distributed mode the bit byte carries the station: a bit would silently replace it.
    if (m_form.distributed)
        return Fail(4);
    m_strBit = m_strAddress.substr(m_strAddress.find('/') + 1);
    return ConvertDecimal(m_strBit, m_nBitValue) || Fail(4);
}

bool CYewAddress::IsBitInRange() {
    // The whole number is checked before its byte is kept, so /256 is no bit 0 and /255 is no
    // word without a bit.
    const CORBIT_AREA& area = g_CorbitAreas[m_nAreaIndex];
    if (!area.bitSuffix || m_nBitValue > area.highestBit)
        return Fail(4);
    m_byBit = static_cast<uint8_t>(m_nBitValue);
    return true;
}

bool CYewAddress::CheckDataType(int dataType) {
    const CORBIT_AREA& area = g_CorbitAreas[m_nAreaIndex];
    if (dataType != DISCRETE) {
        if (m_bBitGiven || area.kind == CORBIT_BIT_AREA)
            return Fail(5);
        if (Is32BitType(dataType) && m_nNumber == area.highest)
            return Fail(8);
    } else if (area.kind != CORBIT_BIT_AREA && !m_bBitGiven) {
        return Fail(5);
    }
    if (IsUnsigned16OnlyArea(m_nAreaId) && dataType != UNSIGNED_INT_16)
        return Fail(5);
    return true;
}

bool CYewAddress::Validate(const char* text, PLC_ADDRESS_INFO* info, const char*, int dataType) {
    m_strAddress = text ? text : "";
    if (m_strAddress.empty() || info == nullptr)
        return Fail(3);
    if (m_form.plcIdPrefix) {
        if (!ParsePlcId() || !IsPlcIdInRange())
            return false;
    } else {
        m_nPos = 0;
        if (m_form.distributed && !ParseStation())
            return false;
    }
    if (!ParseAddressType() || !FindAddressType() || !ParseAddressNumber() || !IsAddressInRange())
        return false;
    if (m_bBitGiven && (!ParseBitNumber() || !IsBitInRange()))
        return false;
    if (!CheckDataType(dataType))
        return false;

    const uint32_t index = m_nNumber - 1;
    const uint8_t high = static_cast<uint8_t>(index >> 8);
    const uint8_t low = static_cast<uint8_t>(index & 0xFF);
    uint8_t bytes[kHollyAddressSize];
    if (m_form.plcIdPrefix) {
        const uint8_t holly[] = {static_cast<uint8_t>(m_nPlcId), static_cast<uint8_t>(m_nAreaId),
                                 high, low, m_byBit};
        std::copy(std::begin(holly), std::end(holly), bytes);
    } else {
        const uint8_t yew[] = {static_cast<uint8_t>(m_nAreaId), high, low, m_byBit};
        std::copy(std::begin(yew), std::end(yew), bytes);
    }
    m_nNumber = index;
    info->addressBytes = NewAddressBytes(bytes, AddressSize());
    info->ioKind = static_cast<int>(g_CorbitAreas[m_nAreaIndex].readOnly);
    info->bitFlag = m_bBitGiven;
    info->validated = 1;
    return true;
}

bool CYewAddress::Rebuild(const PLC_ADDRESS_INFO* info, char* out) {
    if (out != nullptr)
        out[0] = '\0';
    if (info == nullptr || info->addressBytes == nullptr || out == nullptr)
        return Fail(3);
    const uint8_t* b = info->addressBytes;
    const uint8_t* record = m_form.plcIdPrefix ? b + 1 : b; // area id, number, bit
    const CORBIT_AREA* area = FindCorbitAreaById(record[0]);
    if (area == nullptr)
        return Fail(2);
    const uint32_t number = (uint32_t(record[1]) << 8 | record[2]) + 1;
    if (number < area->lowest || number > area->highest)
        return Fail(3);
    const uint8_t last = record[3];
    char text[PLC_ADDRESS_TEXT_SIZE];
    if (m_form.plcIdPrefix) {
        if (last != 255)
            std::snprintf(text, sizeof text, "%u-%s%u/%u", b[0], area->name, number, last);
        else
            std::snprintf(text, sizeof text, "%u-%s%u", b[0], area->name, number);
    } else if (last == 255) {
        std::snprintf(text, sizeof text, "%s%u", area->name, number);
    } else if (m_form.distributed) {
        std::snprintf(text, sizeof text, "%u-%s%u", last, area->name, number);
    } else {
        std::snprintf(text, sizeof text, "%s%u/%u", area->name, number, last);
    }
    return CopyAddressText(out, text) || Fail(3);
}

bool CYewAddress::CheckLimit(const uint8_t* address, int count) {
    if (address == nullptr)
        return Fail(3);
    const CORBIT_AREA* area = FindCorbitAreaById(address[0]);
    if (area == nullptr)
        return Fail(2);
    const int64_t number = (int64_t(address[1]) << 8 | address[2]) + 1;
    if (number < area->lowest || number > area->highest)
        return Fail(3);
    const int64_t end = number + count;
    return end >= area->lowest && end <= area->highest;
}

int CompareCorbitAddresses(const CORBIT_FORM& form, const uint8_t* a, const uint8_t* b) {
    const size_t size = form.plcIdPrefix ? kHollyAddressSize : kYewAddressSize;
    if (!form.plcIdPrefix && form.distributed) {
        const unsigned stationA = a[3] == 255 ? 0 : a[3];
        const unsigned stationB = b[3] == 255 ? 0 : b[3];
        if (stationA != stationB)
            return stationA < stationB ? -1 : 1;
    }
    for (size_t i = 0; i < size; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}
