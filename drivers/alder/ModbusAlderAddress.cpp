#include "ModbusAlderAddress.h"

#include "AlderGrammar.h"

#include <cctype>
#include <cstdio>

namespace {

struct MODBUS_AREA {
    const char* prefix;
    int areaId;
    int32_t lowest;
    int32_t highest;
    int32_t base;
    int ioKind;
    bool bitArea;
};

// Searched in this order: the five-digit holding registers come before the six-digit form.
const MODBUS_AREA kAreas[] = {
    {"4", 0, 40001, 49999, 40000, 0, false}, {"4", 0, 400001, 465535, 400000, 0, false},
    {"3", 1, 30001, 39999, 30000, 1, false}, {"1", 2, 10001, 19999, 10000, 1, true},
    {"0", 3, 1, 9999, 0, 0, true},
};

constexpr int kMaxUnit = 247;
constexpr uint8_t kNoBit = 255;

} // namespace

bool CModbusAlderAddress::Check(const char* address, PLC_ADDRESS_INFO* out, int dataType,
                                CModbusTCPConfigRegisters* entry) {
    const std::string text = address ? address : "";
    int unit = 1;
    size_t pos = 0;
    const size_t dash = text.find('-');
    if (dash != std::string::npos) {
        const std::string unitText = text.substr(0, dash);
        if (unitText.size() > 3)
            return Fail(1);
        int32_t value = 0;
        if (!ConvertNumber(m_Toolbox, unitText, TOOLBOX_FMT_UNSIGNED, false, value))
            return Fail(1);
        if (value < 1 || value > kMaxUnit)
            return Fail(1);
        unit = value;
        pos = dash + 1;
        if (text.find('-', pos) != std::string::npos)
            return Fail(3);
    }
    size_t end = pos;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    int32_t number = 0;
    if (!ConvertNumber(m_Toolbox, text.substr(pos, end - pos), TOOLBOX_FMT_UNSIGNED, true, number))
        return Fail(3);
    const MODBUS_AREA* area = nullptr;
    for (const MODBUS_AREA& row : kAreas)
        if (number >= row.lowest && number <= row.highest) {
            area = &row;
            break;
        }
    if (area == nullptr)
        return Fail(3);

    const bool discrete = dataType == DISCRETE;
    if (area->bitArea && !discrete)
        return Fail(5);
    uint8_t bit = kNoBit;
    const size_t slash = text.find('/');
    if (slash == std::string::npos) {
        if (discrete && !area->bitArea)
            return Fail(5);
    } else {
        if (!discrete || area->bitArea)
            return Fail(5);
        const std::string bitText = text.substr(slash + 1);
        if (bitText.empty() || bitText.size() > 2)
            return Fail(4);
        int32_t value = 0;
        if (!ConvertNumber(m_Toolbox, bitText, TOOLBOX_FMT_UNSIGNED, false, value))
            return Fail(4);
        if (value >= 16)
            return Fail(4);
        bit = static_cast<uint8_t>(value);
    }

    if (entry) {
        entry->unitId = static_cast<uint8_t>(unit);
        entry->typeCode = static_cast<uint8_t>(area->areaId);
        entry->registerNumber = number - area->base;
        entry->accessFlags = GetRegisterFlags(area->ioKind);
        if (bit < 32) {
            entry->accessFlags |= ATR_ACCESS_BIT;
            entry->bitMask = (1 << bit) & 0xFFFF;
        }
    }
    FillAddressInfo(out, area->ioKind, area->bitArea || discrete, bit);
    return true;
}

bool CModbusAlderAddress::Rebuild(const CModbusTCPConfigRegisters& entry, uint8_t bit,
                                  char* textOut) {
    std::string text;
    if (entry.unitId != 255) {
        if (entry.unitId < 1 || entry.unitId > kMaxUnit)
            return Fail(1);
        text = std::to_string(entry.unitId) + "-";
    }
    const MODBUS_AREA* area = nullptr;
    for (const MODBUS_AREA& row : kAreas)
        if (row.areaId == entry.typeCode) {
            area = &row;
            break;
        }
    if (area == nullptr)
        return Fail(2);
    char number[16];
    std::snprintf(number, sizeof number, area->areaId == 0 ? "%05d" : "%04d", entry.registerNumber);
    text += area->prefix;
    text += number;
    if (bit != kNoBit && !area->bitArea)
        text += "/" + std::to_string(bit);
    if (!WriteRebuiltText(entry.plcPosition, text, textOut))
        return Fail(3);
    return true;
}

int CModbusAlderAddress::Compare(const CModbusTCPConfigRegisters* a,
                                 const CModbusTCPConfigRegisters* b, const uint8_t* bytesA,
                                 const uint8_t* bytesB) {
    if (!a || !b)
        return 0;
    if (int c = CompareUnsigned(a->unitId, b->unitId))
        return c;
    if (int c = CompareUnsigned(a->typeCode, b->typeCode))
        return c;
    if (int c = CompareUnsigned(static_cast<uint32_t>(a->registerNumber),
                                static_cast<uint32_t>(b->registerNumber)))
        return c;
    return CompareUnsigned(bytesA ? bytesA[3] : 255, bytesB ? bytesB[3] : 255);
}
