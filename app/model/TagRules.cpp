#include "TagRules.h"

#include "TagTypes.h"
#include "Text8.h"
#include "Vocabulary.h"

#include <algorithm>
#include <array>
#include <initializer_list>

uint32_t g_DefaultTagDataType = UNSIGNED_INT_16;
uint32_t g_DefaultNumericTagDataType = UNSIGNED_INT_16;

namespace {

bool InRanges(uint32_t v, std::initializer_list<std::pair<uint32_t, uint32_t>> ranges)
{
    for (const auto& [low, high] : ranges)
        if (v >= low && v <= high)
            return true;
    return false;
}

uint32_t CategoryFromRanges(uint32_t a)
{
    if (InRanges(a, {{1, 13}, {30, 30}, {38, 38}, {45, 45}, {52, 52}, {61, 65}, {67, 71}, {79, 79},
                     {84, 85}}))
        return 1;
    if (InRanges(a, {{15, 16}, {28, 29}, {31, 37}, {39, 44}, {46, 51}, {53, 56}, {66, 66}, {73, 73}}))
        return 2;
    if (a == 20)
        return 3;
    if (InRanges(a, {{14, 14}, {17, 19}, {22, 23}, {74, 74}, {77, 78}, {80, 80}}))
        return 4;
    if (a == 24 || a == 25)
        return 5;
    if (a == 72 || a == 75 || a == 76)
        return 6;
    if (a == 26 || a == 27)
        return 7;
    if (a == 21 || a == 81 || a == 83)
        return 8;
    if (a == 82)
        return 9;
    return 0;
}

// Worked out once for the address types there are: a whole project's uses are counted at once.
uint32_t CategoryOf(uint32_t a)
{
    static const std::array<uint8_t, 128> categories = [] {
        std::array<uint8_t, 128> table{};
        for (uint32_t t = 0; t < table.size(); ++t)
            table[t] = static_cast<uint8_t>(CategoryFromRanges(t));
        return table;
    }();
    return a < categories.size() ? categories[a] : CategoryFromRanges(a);
}

std::vector<uint32_t> TypesOfCategory(uint32_t category)
{
    auto range = [](uint32_t low, uint32_t high, bool withString) {
        std::vector<uint32_t> v;
        for (uint32_t t = low; t <= high; ++t)
            v.push_back(t);
        if (withString)
            v.push_back(ASCII_STRING);
        return v;
    };
    switch (category) {
    case 1: return {DISCRETE};
    case 2: return range(1, 9, false);
    case 3: return range(1, 6, false);
    case 4: return range(1, 10, false);
    case 5: return {ASCII_STRING};
    case 6: return range(0, 10, false);
    case 7: return range(0, 10, true);
    case 8: return {UNSIGNED_INT_8, UNSIGNED_INT_16, BCD_INT_8, BCD_INT_16};
    case 9: return range(1, 10, true);
    default: return range(0, 10, true);
    }
}

} // namespace

uint32_t GetAllowedDataTypes(uint32_t addressType, std::vector<uint32_t>* types)
{
    const uint32_t category = CategoryOf(addressType);
    if (types)
        *types = TypesOfCategory(category);
    return category;
}

bool IsDataTypeAllowed(uint32_t addressType, uint32_t dataType)
{
    const auto types = TypesOfCategory(CategoryOf(addressType));
    return std::find(types.begin(), types.end(), dataType) != types.end();
}

void GetAllowedIOTypes(uint32_t a, bool* readWrite, bool* readOnly, bool* writeOnly)
{
    bool rw = false, ro = false, wo = false;
    if (InRanges(a, {{1, 1}, {4, 6}, {20, 22}, {25, 25}, {29, 31}, {39, 45}, {53, 56}, {68, 71},
                     {82, 82}})) {
        rw = true;
    } else if (a == 2 || a == 26 || a == 76 || a == 78) {
        rw = wo = true;
    } else if (InRanges(a, {{3, 3}, {7, 19}, {23, 24}, {27, 28}, {32, 38}, {46, 52}, {61, 67},
                            {72, 75}, {77, 77}, {79, 81}, {83, 85}})) {
        rw = ro = true;
    }
    if (readWrite)
        *readWrite = rw;
    if (readOnly)
        *readOnly = ro;
    if (writeOnly)
        *writeOnly = wo;
}

bool IsIOTypeAllowed(uint32_t ioType, uint32_t addressType)
{
    bool rw, ro, wo;
    GetAllowedIOTypes(addressType, &rw, &ro, &wo);
    switch (ioType) {
    case TAG_IO_READ_WRITE: return rw;
    case TAG_IO_READ_ONLY: return ro;
    case TAG_IO_WRITE_ONLY: return wo;
    default: return false;
    }
}

uint32_t GetDefaultIOType(uint32_t addressType, std::string* text)
{
    bool rw, ro, wo;
    GetAllowedIOTypes(addressType, &rw, &ro, &wo);
    uint32_t type = TAG_IO_READ_WRITE;
    std::string name = "R/W";
    if (rw) {
        if (ro)
            name = "R/W or ROnly";
        else if (wo)
            name = "R/W or WOnly";
    } else if (ro) {
        type = TAG_IO_READ_ONLY;
        name = "ROnly";
    } else if (wo) {
        type = TAG_IO_WRITE_ONLY;
        name = "WOnly";
    }
    if (text)
        *text = name;
    return type;
}

std::string GetIOTypeName(uint32_t ioType)
{
    if (ioType == TAG_IO_READ_ONLY)
        return "ROnly";
    if (ioType == TAG_IO_WRITE_ONLY)
        return "WOnly";
    return "R/W";
}

bool IsNotWriteOnlyCapable(uint32_t a) { return !(a == 2 || a == 26 || a == 76 || a == 78); }

bool IsIOTypeSelectable(uint32_t a)
{
    return !InRanges(a, {{1, 1}, {4, 6}, {20, 22}, {29, 31}, {56, 56}, {68, 71}});
}

uint32_t GetDefaultDataType(uint32_t addressType)
{
    if (IsDataTypeAllowed(addressType, g_DefaultTagDataType))
        return g_DefaultTagDataType;
    if (IsDataTypeAllowed(addressType, g_DefaultNumericTagDataType))
        return g_DefaultNumericTagDataType;
    switch (CategoryOf(addressType)) {
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 9: return UNSIGNED_INT_16;
    case 5: return ASCII_STRING;
    default: return DISCRETE;
    }
}

std::string GetDataTypeCodeName(uint32_t dataType)
{
    return std::string(DataTypeCodeName(dataType));
}

std::string_view DataTypeCodeName(uint32_t dataType)
{
    return dataType <= ASCII_STRING ? g_TagDataTypeNames[2 * dataType] : "";
}

ComboFill FillDataTypeCombo(uint32_t selectType, uint32_t addressType)
{
    ComboFill combo;
    std::vector<uint32_t> types;
    GetAllowedDataTypes(addressType, &types);
    for (uint32_t t : types) {
        if (t == SIGNED_INT_8 || t == UNSIGNED_INT_8 || t == BCD_INT_8)
            continue;
        combo.entries.push_back({GetDataTypeCodeName(t), t});
    }
    if (combo.entries.size() == 1)
        combo.enabled = false;
    SelectDataTypeInCombo(combo, selectType);
    return combo;
}

void SelectDataTypeInCombo(ComboFill& combo, uint32_t dataType)
{
    // By the exact code name: a name that merely begins like another selects nothing.
    auto select = [&combo](uint32_t type) {
        const int i = combo.FindExact(GetDataTypeCodeName(type));
        if (i >= 0)
            combo.selected = i;
        return i >= 0;
    };
    if (dataType <= FLOATING_PT_32 || dataType == ASCII_STRING) {
        select(dataType);
        return;
    }
    const bool validDefault = g_DefaultTagDataType <= FLOATING_PT_32 || g_DefaultTagDataType == ASCII_STRING;
    if (validDefault && select(g_DefaultTagDataType))
        return;
    const bool validNumeric = g_DefaultNumericTagDataType <= FLOATING_PT_32 ||
                              g_DefaultNumericTagDataType == ASCII_STRING;
    if (validDefault && validNumeric &&
        select(g_DefaultNumericTagDataType))
        return;
    if (!combo.entries.empty())
        combo.selected = 0;
}

uint32_t GetDataTypeFromCombo(const std::string& text)
{
    const std::string name = Trim8(text);
    if (name.empty())
        return DISCRETE;
    for (uint32_t t = DISCRETE; t <= ASCII_STRING; ++t)
        if (t != NOTHING && name == g_TagDataTypeNames[2 * t])
            return t;
    return DISCRETE;
}

bool IsStringTypeInCombo(const std::string& text) { return GetDataTypeFromCombo(text) == ASCII_STRING; }

bool IsTagNameAllowed(const std::string& name)
{
    if (name.find("[[") != std::string::npos || name.find("]]") != std::string::npos ||
        name.find(',') != std::string::npos)
        return false;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

void TakeDefaultTagDataType(uint32_t dataType)
{
    g_DefaultTagDataType = dataType;
    if (dataType != DISCRETE && dataType != ASCII_STRING)
        g_DefaultNumericTagDataType = dataType;
}
