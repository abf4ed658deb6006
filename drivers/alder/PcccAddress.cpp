#include "PcccAddress.h"

#include "AlderGrammar.h"
#include "MessageBox.h"
#include "PlcFrame.h"

#include <cctype>
#include <cstdio>
#include <iterator>

enum : int { KIND_O, KIND_I, KIND_S, KIND_B, KIND_T, KIND_C, KIND_R, KIND_N, KIND_F, KIND_ST };

// One data-table file: its letters, kind, whether a file number must be typed, the fixed
// default file (-1 none), the other accepted files, the element range (octal for O and I)
// and that of the decimal form, and the IO kind (-1: that of the sub-element).
struct PCCC_FILE_ROW {
    const char* letters;
    int kind;
    bool fileRequired;
    int32_t defaultFile;
    int32_t lowestFile;
    int32_t highestFile;
    int32_t highestElement;
    int32_t highestDecimalElement;
    int ioKind;
};

namespace {

constexpr uint8_t kNoBit = 255;
constexpr int32_t kDecimalHighest = 255;
constexpr int kStringNeedsFlag = 23;
constexpr int kStringNoFlag = 24;

const PCCC_FILE_ROW kPlc5Files[] = {
    {"O", KIND_O, false, 0, 0, 255, 8191, 30, 0}, {"I", KIND_I, false, 1, 0, 255, 8191, 30, 1},
    {"S", KIND_S, false, 2, 0, 255, 999, 255, 0}, {"B", KIND_B, true, 3, 9, 999, 999, 255, 0},
    {"T", KIND_T, true, 4, 9, 999, 999, 255, -1}, {"C", KIND_C, true, 5, 9, 999, 999, 255, -1},
    {"R", KIND_R, true, 6, 9, 999, 999, 255, -1}, {"N", KIND_N, true, 7, 9, 999, 999, 255, 0},
    {"F", KIND_F, true, 8, 9, 999, 999, 255, 0},  {"ST", KIND_ST, true, -1, 3, 999, 779, 255, 0},
};
const PCCC_FILE_ROW kSlcFiles[] = {
    {"S", KIND_S, false, 2, 0, 255, 255, 255, 0}, {"B", KIND_B, true, 3, 9, 255, 255, 255, 0},
    {"T", KIND_T, true, 4, 9, 255, 255, 255, -1}, {"C", KIND_C, true, 5, 9, 255, 255, 255, -1},
    {"R", KIND_R, true, 6, 9, 255, 255, 255, -1}, {"N", KIND_N, true, 7, 9, 255, 255, 255, 0},
    {"F", KIND_F, true, 8, 9, 255, 255, 255, 0},  {"ST", KIND_ST, true, -1, 3, 255, 255, 255, 0},
};

// Sub-elements of timers, counters and control files: status bits (read-only, DISCRETE
// tags) and words (read/write).
struct PCCC_SUB_ELEMENT {
    int kind;
    const char* name;
    uint8_t number;
    bool statusBit;
};
const PCCC_SUB_ELEMENT kSubElements[] = {
    {KIND_T, "EN", 15, true},  {KIND_T, "TT", 14, true},  {KIND_T, "DN", 13, true},
    {KIND_T, "PRE", 0, false}, {KIND_T, "ACC", 1, false}, {KIND_C, "CU", 15, true},
    {KIND_C, "CD", 14, true},  {KIND_C, "DN", 13, true},  {KIND_C, "OV", 12, true},
    {KIND_C, "UN", 11, true},  {KIND_C, "PRE", 0, false}, {KIND_C, "ACC", 1, false},
    {KIND_R, "EN", 15, true},  {KIND_R, "EU", 14, true},  {KIND_R, "DN", 13, true},
    {KIND_R, "EM", 12, true},  {KIND_R, "ER", 11, true},  {KIND_R, "UL", 10, true},
    {KIND_R, "IN", 9, true},   {KIND_R, "FD", 8, true},   {KIND_R, "LEN", 0, false},
    {KIND_R, "POS", 1, false},
};

const PCCC_FILE_CODE kFileCodes[] = {
    {0, KIND_O, nullptr, 2, 0},   {1, KIND_I, nullptr, 2, 1},    {2, KIND_S, nullptr, 2, 2},
    {3, KIND_B, nullptr, 2, 3},   {4, KIND_T, "EN", 1, 4},       {5, KIND_T, "TT", 1, 5},
    {6, KIND_T, "DN", 1, 6},      {7, KIND_T, "PRE", 2, 7},      {8, KIND_T, "ACC", 2, 8},
    {9, KIND_C, "CU", 1, 19},     {10, KIND_C, "CD", 1, 20},     {11, KIND_C, "DN", 1, 21},
    {12, KIND_C, "OV", 1, 22},    {13, KIND_C, "UN", 1, 23},     {14, KIND_C, "PRE", 2, 24},
    {15, KIND_C, "ACC", 2, 25},   {16, KIND_R, "EN", 1, 9},      {17, KIND_R, "EU", 1, 10},
    {18, KIND_R, "DN", 1, 11},    {19, KIND_R, "EM", 1, 12},     {20, KIND_R, "ER", 1, 13},
    {21, KIND_R, "UL", 1, 14},    {22, KIND_R, "IN", 1, 15},     {23, KIND_R, "FD", 1, 16},
    {24, KIND_R, "LEN", 2, 17},   {25, KIND_R, "POS", 2, 18},    {26, KIND_N, nullptr, 2, 26},
    {27, KIND_F, nullptr, 4, 27}, {29, KIND_ST, nullptr, 1, 29},
};

bool HasSubElements(int kind) {
    return kind == KIND_T || kind == KIND_C || kind == KIND_R;
}

const PCCC_SUB_ELEMENT* FindSubElement(int kind, const std::string& name) {
    for (const PCCC_SUB_ELEMENT& sub : kSubElements)
        if (sub.kind == kind && name == sub.name)
            return &sub;
    return nullptr;
}

const PCCC_FILE_CODE* FindFileCode(int kind, const char* subElement) {
    for (const PCCC_FILE_CODE& row : kFileCodes)
        if (row.kind == kind &&
            (row.subElement == subElement ||
             (row.subElement && subElement && std::string(row.subElement) == subElement)))
            return &row;
    return nullptr;
}

// The data types a file accepts (word or bit form); a mismatch is code 5.
bool IsDataTypeAccepted(int kind, bool withBit, const PCCC_SUB_ELEMENT* sub, int dataType) {
    auto noneOf = [dataType](std::initializer_list<int> refused) {
        for (int type : refused)
            if (type == dataType)
                return false;
        return true;
    };
    switch (kind) {
    case KIND_O:
    case KIND_I:
        return withBit ? dataType == DISCRETE
                       : noneOf({DISCRETE, SIGNED_INT_8, UNSIGNED_INT_8, BCD_INT_8, FLOATING_PT_32,
                                 ASCII_STRING});
    case KIND_S:
    case KIND_B:
    case KIND_N:
        return withBit
                   ? dataType == DISCRETE
                   : noneOf({DISCRETE, SIGNED_INT_8, UNSIGNED_INT_8, BCD_INT_8, FLOATING_PT_32});
    case KIND_T:
    case KIND_C:
    case KIND_R:
        return sub &&
               (sub->statusBit
                    ? dataType == DISCRETE
                    : noneOf({DISCRETE, SIGNED_INT_8, UNSIGNED_INT_8, BCD_INT_8, FLOATING_PT_32}));
    case KIND_F:
        return withBit ? dataType == DISCRETE : dataType == FLOATING_PT_32;
    case KIND_ST:
        return dataType == ASCII_STRING;
    default:
        return false;
    }
}

void ShowFlagMessage(int stringId) {
    if (g_bShowMessages)
        Prompt(LoadPluginString(stringId), MB_OK | MB_ICONSTOP);
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

const PCCC_FILE_CODE* FindPcccFileCode(int code) {
    for (const PCCC_FILE_CODE& row : kFileCodes)
        if (row.code == code)
            return &row;
    return nullptr;
}

const PCCC_FILE_ROW* CPCCCAddress::FindRow(const std::string& letters) const {
    const PCCC_FILE_ROW* begin = m_bDecimal ? std::begin(kSlcFiles) : std::begin(kPlc5Files);
    const PCCC_FILE_ROW* end = m_bDecimal ? std::end(kSlcFiles) : std::end(kPlc5Files);
    for (const PCCC_FILE_ROW* row = begin; row != end; ++row)
        if (letters == row->letters)
            return row;
    return nullptr;
}

const PCCC_FILE_ROW* CPCCCAddress::FindRowByKind(int kind) const {
    const PCCC_FILE_ROW* begin = m_bDecimal ? std::begin(kSlcFiles) : std::begin(kPlc5Files);
    const PCCC_FILE_ROW* end = m_bDecimal ? std::end(kSlcFiles) : std::end(kPlc5Files);
    for (const PCCC_FILE_ROW* row = begin; row != end; ++row)
        if (row->kind == kind)
            return row;
    return nullptr;
}

bool CPCCCAddress::IsFileAccepted(const PCCC_FILE_ROW& row, int32_t file) const {
    if (row.defaultFile >= 0 && file == row.defaultFile)
        return true;
    const int32_t highest = m_bDecimal ? kDecimalHighest : row.highestFile;
    return file >= row.lowestFile && file <= highest;
}

int32_t CPCCCAddress::HighestElement(const PCCC_FILE_ROW& row) const {
    return m_bDecimal ? row.highestDecimalElement : row.highestElement;
}

bool CPCCCAddress::IsOctal(const PCCC_FILE_ROW& row) const {
    return !m_bDecimal && (row.kind == KIND_O || row.kind == KIND_I);
}

bool CPCCCAddress::Check(const char* address, PLC_ADDRESS_INFO* out, int dataType,
                         CPCCCConfigRegisters* entry) {
    const std::string text = address ? address : "";
    size_t pos = 0;
    while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos])))
        ++pos;
    const PCCC_FILE_ROW* row = FindRow(Upper(text.substr(0, pos)));
    if (row == nullptr)
        return Fail(2);

    const size_t fileStart = pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
        ++pos;
    int32_t file = row->defaultFile;
    if (pos == fileStart) {
        if (row->fileRequired)
            return Fail(3);
    } else {
        if (m_bDecimal && !row->fileRequired)
            return Fail(3); // the SLC status file takes no number
        if (!ConvertNumber(m_Toolbox, text.substr(fileStart, pos - fileStart), TOOLBOX_FMT_UNSIGNED,
                           true, file))
            return Fail(3);
    }
    if (!IsFileAccepted(*row, file))
        return Fail(3);

    const int numberFormat = IsOctal(*row) ? TOOLBOX_FMT_OCTAL : TOOLBOX_FMT_UNSIGNED;
    int32_t element = 0;
    bool bitNumberForm = false;
    if (pos < text.size() && text[pos] == ':') {
        const size_t start = ++pos;
        while (pos < text.size() && text[pos] != '/' && text[pos] != '.') {
            if (!std::isdigit(static_cast<unsigned char>(text[pos])))
                return Fail(3);
            ++pos;
        }
        if (!ConvertNumber(m_Toolbox, text.substr(start, pos - start), numberFormat, true, element))
            return Fail(3);
        if (element < 0 || element > HighestElement(*row))
            return Fail(3);
    } else if (row->kind == KIND_B && pos < text.size() && text[pos] == '/') {
        bitNumberForm = true;
    } else {
        return Fail(3);
    }

    const size_t dot = text.find('.');
    const PCCC_SUB_ELEMENT* sub = nullptr;
    if (HasSubElements(row->kind)) {
        if (dot == std::string::npos) {
            ShowFlagMessage(kStringNeedsFlag);
            return Fail(3);
        }
        sub = FindSubElement(row->kind, Upper(text.substr(dot + 1)));
        if (sub == nullptr)
            return Fail(3);
        if (sub->statusBit != (dataType == DISCRETE))
            return Fail(5);
    } else if (dot != std::string::npos) {
        ShowFlagMessage(kStringNoFlag);
        return Fail(3);
    }

    uint8_t bit = kNoBit;
    if (sub) {
        bit = sub->number;
    } else {
        const size_t slash = text.find('/');
        if (slash == std::string::npos) {
            if (dataType == DISCRETE)
                return Fail(3);
        } else {
            const std::string bitText = text.substr(slash + 1);
            if (bitText.empty())
                return Fail(4);
            int32_t value = 0;
            if (!ConvertNumber(m_Toolbox, bitText, numberFormat, false, value))
                return Fail(4);
            if (dataType != DISCRETE)
                return Fail(4);
            if (bitNumberForm) {
                element = value / 16;
                value %= 16;
            }
            // Words are 16 bits: a larger bit number would name a bit of another word.
            if (value < 0 || value >= 16 || element > HighestElement(*row))
                return Fail(4);
            bit = static_cast<uint8_t>(value);
        }
    }

    if (!IsDataTypeAccepted(row->kind, bit != kNoBit, sub, dataType))
        return Fail(5);
    const int ioKind = sub ? (sub->statusBit ? 1 : 0) : row->ioKind;
    if (entry) {
        const PCCC_FILE_CODE* code = FindFileCode(row->kind, sub ? sub->name : nullptr);
        entry->fileNumber = file;
        entry->elementNumber = element;
        entry->fileCode = code ? code->code : 0;
        entry->accessFlags = GetRegisterFlags(ioKind);
        if (bit < 32) {
            entry->accessFlags |= ATR_ACCESS_BIT;
            entry->bitMask = (1 << bit) & 0xFFFF;
        }
    }
    FillAddressInfo(out, ioKind, dataType == DISCRETE, bit);
    return true;
}

bool CPCCCAddress::Rebuild(const CPCCCConfigRegisters& entry, uint8_t bit, char* textOut) {
    const PCCC_FILE_CODE* code = FindPcccFileCode(entry.fileCode);
    const PCCC_FILE_ROW* row = code ? FindRowByKind(code->kind) : nullptr;
    if (row == nullptr)
        return Fail(2);
    std::string text = row->letters;
    if (row->fileRequired) {
        if (!IsFileAccepted(*row, entry.fileNumber))
            return Fail(3);
        text += std::to_string(entry.fileNumber);
    }
    if (entry.elementNumber < 0 || entry.elementNumber > HighestElement(*row))
        return Fail(3);
    char number[16];
    std::snprintf(number, sizeof number, IsOctal(*row) ? "%o" : "%d", entry.elementNumber);
    text += ":";
    text += number;
    if (HasSubElements(row->kind)) {
        text += ".";
        text += code->subElement;
    } else if (bit != kNoBit && row->kind != KIND_ST) {
        std::snprintf(number, sizeof number, IsOctal(*row) ? "%o" : "%d", bit);
        text += "/";
        text += number;
    }
    if (!WriteRebuiltText(entry.plcPosition, text, textOut))
        return Fail(3);
    return true;
}

int CPCCCAddress::Compare(const CPCCCConfigRegisters* a, const CPCCCConfigRegisters* b,
                          const uint8_t* bytesA, const uint8_t* bytesB) {
    if (!a || !b)
        return 0;
    const PCCC_FILE_CODE* codeA = FindPcccFileCode(a->fileCode);
    const PCCC_FILE_CODE* codeB = FindPcccFileCode(b->fileCode);
    const uint32_t elementA = static_cast<uint32_t>(a->elementNumber);
    const uint32_t elementB = static_cast<uint32_t>(b->elementNumber);
    // Timers, counters and control files of one kind: the element decides before the
    // sub-element, so that all members of one timer stay together.
    if (codeA && codeB && codeA->kind == codeB->kind && HasSubElements(codeA->kind))
        if (int c = CompareUnsigned(elementA, elementB))
            return c;
    if (int c = CompareUnsigned(codeA ? codeA->sortKey : 0, codeB ? codeB->sortKey : 0))
        return c;
    if (a->fileCode != 0 && a->fileCode != 1)
        if (int c = CompareUnsigned(static_cast<uint32_t>(a->fileNumber),
                                    static_cast<uint32_t>(b->fileNumber)))
            return c;
    if (int c = CompareUnsigned(elementA, elementB))
        return c;
    return CompareUnsigned(bytesA ? bytesA[3] : 255, bytesB ? bytesB[3] : 255);
}
