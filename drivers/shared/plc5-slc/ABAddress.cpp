#include "ABAddress.h"

#include "MessageBox.h"
#include "PlcFrame.h"

#include <cctype>
#include <cstdio>
#include <iterator>

using namespace SingleByteAtr;

namespace {

constexpr uint8_t kNoBit = 255;

const AB_FILE_ROW kPlc5Rows[] = {
    {"O", AB_KIND_O, false, 0, 0, 255, 8191, 0}, {"I", AB_KIND_I, false, 1, 0, 255, 8191, 1},
    {"S", AB_KIND_S, false, 2, 0, 255, 9999, 1}, {"B", AB_KIND_B, true, 3, 9, 999, 999, 0},
    {"T", AB_KIND_T, true, 4, 9, 999, 999, -1},  {"C", AB_KIND_C, true, 5, 9, 999, 999, -1},
    {"R", AB_KIND_R, true, 6, 9, 999, 999, -1},  {"N", AB_KIND_N, true, 7, 9, 999, 999, 0},
    {"F", AB_KIND_F, true, 8, 9, 999, 999, 0},   {"ST", AB_KIND_ST, true, -1, 3, 999, 779, 0},
};

const AB_FILE_ROW kSlcRows[] = {
    {"O", AB_KIND_O, false, 0, 0, 255, 30, 0},  {"I", AB_KIND_I, false, 1, 0, 255, 30, 1},
    {"S", AB_KIND_S, false, 2, 0, 255, 255, 1}, {"B", AB_KIND_B, true, 3, 9, 255, 255, 0},
    {"T", AB_KIND_T, true, 4, 9, 255, 255, -1}, {"C", AB_KIND_C, true, 5, 9, 255, 255, -1},
    {"R", AB_KIND_R, true, 6, 9, 255, 255, -1}, {"N", AB_KIND_N, true, 7, 9, 255, 255, 0},
    {"F", AB_KIND_F, true, 8, 9, 255, 255, 0},  {"ST", AB_KIND_ST, true, -1, 3, 255, 255, 0},
};

const AB_SUB_ELEMENT kSubElements[] = {
    {AB_KIND_T, "EN", 15, true, 1},  {AB_KIND_T, "TT", 14, true, 1},
    {AB_KIND_T, "DN", 13, true, 1},  {AB_KIND_T, "PRE", 0, false, 0},
    {AB_KIND_T, "ACC", 1, false, 0}, {AB_KIND_C, "CU", 15, true, 1},
    {AB_KIND_C, "CD", 14, true, 1},  {AB_KIND_C, "DN", 13, true, 1},
    {AB_KIND_C, "OV", 12, true, 1},  {AB_KIND_C, "UN", 11, true, 1},
    {AB_KIND_C, "PRE", 0, false, 0}, {AB_KIND_C, "ACC", 1, false, 0},
    {AB_KIND_R, "EN", 15, true, 1},  {AB_KIND_R, "EU", 14, true, 1},
    {AB_KIND_R, "DN", 13, true, 1},  {AB_KIND_R, "EM", 12, true, 1},
    {AB_KIND_R, "ER", 11, true, 1},  {AB_KIND_R, "UL", 10, true, 1},
    {AB_KIND_R, "IN", 9, true, 1},   {AB_KIND_R, "FD", 8, true, 1},
    {AB_KIND_R, "LEN", 0, false, 0}, {AB_KIND_R, "POS", 1, false, 0},
};

bool HasSubElements(int kind) {
    return kind == AB_KIND_T || kind == AB_KIND_C || kind == AB_KIND_R;
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

void ShowFlagMessage(int stringId, unsigned icon) {
    if (g_bShowMessages)
        Prompt(LoadPluginString(stringId), MB_OK | icon);
}

int CompareUnsigned(uint32_t a, uint32_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

const AB_SUB_ELEMENT* FindABSubElement(int kind, const std::string& name) {
    for (const AB_SUB_ELEMENT& sub : kSubElements)
        if (sub.kind == kind && name == sub.name)
            return &sub;
    return nullptr;
}

const AB_SUB_ELEMENT* FindABSubElementByBit(int kind, uint8_t bit) {
    for (const AB_SUB_ELEMENT& sub : kSubElements)
        if (sub.kind == kind && sub.bit == bit)
            return &sub;
    return nullptr;
}

// ---- Register-map entry ---------------------------------------------------------------------

int CABDF1PLC5ConfigRegisters::Write(CAtrWriter& out) const {
    return WriteAtrUInt8(out, static_cast<unsigned>(plc)) + WriteAtrByte(out, kind) +
           WriteAtrWordOrdered(out, static_cast<unsigned>(file), 0) +
           WriteAtrWordOrdered(out, static_cast<unsigned>(element), 0) +
           WriteAtrUInt8(out, static_cast<unsigned>(bit));
}

int CABDF1PLC5ConfigRegisters::Read(CAtrInput& in) {
    unsigned values[4] = {};
    ReadAtrUInt8(in, &values[0]);
    ReadAtrByte(in, &kind);
    ReadAtrWordOrdered(in, &values[1], 0);
    ReadAtrWordOrdered(in, &values[2], 0);
    ReadAtrUInt8(in, &values[3]);
    plc = static_cast<int>(values[0]);
    file = static_cast<int>(values[1]);
    element = static_cast<int>(values[2]);
    bit = static_cast<int>(values[3]);
    return 7;
}

int WriteDF1RegisterList(const CDF1RegisterList& list, CAtrWriter& file) {
    int bytes = WriteAtrWordOrdered(file, static_cast<unsigned>(list.size()), 1);
    for (const CABDF1PLC5ConfigRegisters& entry : list)
        bytes += entry.Write(file);
    return bytes;
}

int ReadDF1RegisterList(CDF1RegisterList& list, CAtrInput& file) {
    list.clear();
    unsigned count = 0;
    int bytes = ReadAtrWordOrdered(file, &count, 1);
    for (unsigned i = 0; i < count && !file.IsShort(); ++i) {
        CABDF1PLC5ConfigRegisters entry;
        bytes += entry.Read(file);
        list.push_back(entry);
    }
    return bytes;
}

int GetDF1RegisterListSize(const CDF1RegisterList& list) {
    return 2 + 7 * static_cast<int>(list.size());
}

void CopyDF1RegisterList(const CDF1RegisterList& source, CDF1RegisterList& destination) {
    if (&source != &destination)
        destination = source;
}

// ---- Grammar --------------------------------------------------------------------------------

CABAddress::CABAddress() : CABAddress(kPlc5Rows, std::size(kPlc5Rows), true) {}

CABAddress::CABAddress(const AB_FILE_ROW* rows, size_t rowCount, bool octalIo)
    : m_pRows(rows), m_nRowCount(rowCount), m_bOctalIo(octalIo) {}

CABSLC5Address::CABSLC5Address() : CABAddress(kSlcRows, std::size(kSlcRows), false) {}

const AB_FILE_ROW* CABAddress::FindTypeByLetters(const std::string& letters) const {
    for (size_t i = 0; i < m_nRowCount; ++i)
        if (letters == m_pRows[i].letters)
            return &m_pRows[i];
    return nullptr;
}

const AB_FILE_ROW* CABAddress::FindTypeByNameAndFile(const std::string& letters,
                                                     int32_t fileNumber) const {
    for (size_t i = 0; i < m_nRowCount; ++i) {
        const AB_FILE_ROW& row = m_pRows[i];
        if (letters == row.letters &&
            ((row.defaultFile >= 0 && fileNumber == row.defaultFile) ||
             (fileNumber >= row.lowestFile && fileNumber <= row.highestFile)))
            return &row;
    }
    return nullptr;
}

const AB_FILE_ROW* CABAddress::FindTypeByCode(int code) const {
    for (size_t i = 0; i < m_nRowCount; ++i)
        if (m_pRows[i].kind == code)
            return &m_pRows[i];
    return nullptr;
}

bool CABAddress::IsElementInRange(const AB_FILE_ROW& row, int32_t value) const {
    return value >= 0 && value <= row.highestElement;
}

bool CABAddress::IsBitInRange(const AB_FILE_ROW& row, int32_t value) const {
    if (row.kind == AB_KIND_O || row.kind == AB_KIND_I)
        return value >= 0 && value <= 31;
    return IsElementInRange(row, element) && value >= 0 && value <= 15;
}

int CABAddress::NumberFormat(const AB_FILE_ROW& row) const {
    return m_bOctalIo && (row.kind == AB_KIND_O || row.kind == AB_KIND_I) ? TOOLBOX_FMT_OCTAL
                                                                          : TOOLBOX_FMT_UNSIGNED;
}

bool CABAddress::CheckDataType(const AB_FILE_ROW& row, const AB_SUB_ELEMENT* sub, bool withBit,
                               int dataType) {
    auto oneOf = [dataType](std::initializer_list<int> types) {
        for (int type : types)
            if (type == dataType)
                return true;
        return false;
    };
    const std::initializer_list<int> words = {SIGNED_INT_16,   SIGNED_INT_32, UNSIGNED_INT_16,
                                              UNSIGNED_INT_32, BCD_INT_16,    BCD_INT_32,
                                              NOTHING};
    switch (row.kind) {
    case AB_KIND_O:
    case AB_KIND_I:
        return withBit ? dataType == DISCRETE : oneOf(words);
    case AB_KIND_S:
    case AB_KIND_B:
    case AB_KIND_N:
        return withBit ? dataType == DISCRETE : (oneOf(words) || dataType == ASCII_STRING);
    case AB_KIND_T:
    case AB_KIND_C:
    case AB_KIND_R:
        if (sub == nullptr)
            return false;
        return sub->statusBit ? dataType == DISCRETE
                              : !oneOf({SIGNED_INT_8, UNSIGNED_INT_8, BCD_INT_8, FLOATING_PT_32});
    case AB_KIND_F:
        return withBit ? dataType == DISCRETE : dataType == FLOATING_PT_32;
    case AB_KIND_ST:
        return dataType == ASCII_STRING;
    case AB_KIND_L:
        return !withBit && oneOf({SIGNED_INT_32, UNSIGNED_INT_32, BCD_INT_32});
    default:
        return false;
    }
}

bool CABAddress::ValidateAddress(const std::string& addressText, PLC_ADDRESS_INFO* out, const char*,
                                 int dataType, CABDF1PLC5ConfigRegisters* entry) {
    m_strAddress = addressText;
    const std::string& a = m_strAddress;
    size_t pos = 0;
    while (pos < a.size() && std::isalpha(static_cast<unsigned char>(a[pos])))
        ++pos;
    m_strLetters = Upper(a.substr(0, pos));
    const AB_FILE_ROW* row = FindTypeByLetters(m_strLetters);
    if (row == nullptr)
        return Fail(2);

    const size_t fileStart = pos;
    while (pos < a.size() && IsDigit(a[pos]))
        ++pos;
    m_strFile = a.substr(fileStart, pos - fileStart);
    int32_t fileNumber = row->defaultFile;
    if (m_strFile.empty()) {
        if (row->fileRequired)
            return Fail(3);
    } else {
        int error = 0;
        if (!m_Toolbox.StringtoLongValue(m_strFile.c_str(), &fileNumber, TOOLBOX_FMT_UNSIGNED,
                                         &error)) {
            ReportNumberError(error);
            return Fail(3);
        }
    }
    row = FindTypeByNameAndFile(m_strLetters, fileNumber);
    if (row == nullptr)
        return Fail(3);
    m_nRow = static_cast<int>(row - m_pRows);
    kind = row->kind;
    file = fileNumber;

    const int format = NumberFormat(*row);
    m_byElementGiven = 1;
    if (pos < a.size() && a[pos] == ':') {
        const size_t start = ++pos;
        while (pos < a.size() && IsDigit(a[pos]))
            ++pos;
        if (pos < a.size() && a[pos] != '/' && a[pos] != '.')
            return Fail(3);
        m_strElement = a.substr(start, pos - start);
        int error = 0;
        int32_t value = 0;
        if (!m_Toolbox.StringtoLongValue(m_strElement.c_str(), &value, format, &error)) {
            ReportNumberError(error);
            return Fail(3);
        }
        element = value;
        if (!IsElementInRange(*row, element))
            return Fail(3);
    } else if (row->kind == AB_KIND_B && pos < a.size() && a[pos] == '/') {
        m_byElementGiven = 0;
    } else {
        return Fail(3);
    }

    // A failed sub-element sets no reason of its own: the address message follows.
    const size_t dot = a.find('.');
    const AB_SUB_ELEMENT* sub = nullptr;
    if (HasSubElements(row->kind)) {
        if (dot == std::string::npos) {
            ShowFlagMessage(m_nNeedsFlagString, m_nNeedsFlagIcon);
            return Fail(0);
        }
        m_strSubElement = Upper(a.substr(dot + 1));
        m_bySubElement = 1;
        sub = FindABSubElement(row->kind, m_strSubElement);
        if (sub == nullptr || sub->statusBit != (dataType == DISCRETE))
            return Fail(0);
        m_nSubElement = static_cast<int>(sub - kSubElements);
        bit = sub->bit;
    } else if (dot != std::string::npos) {
        ShowFlagMessage(m_nNoFlagString, m_nNoFlagIcon);
        return Fail(0);
    } else {
        const size_t slash = a.find('/');
        if (slash == std::string::npos) {
            if (dataType == DISCRETE)
                return Fail(3); // every file takes a bit: a DISCRETE tag must name one
            bit = kNoBit;
        } else {
            m_strBit = a.substr(slash + 1);
            if (m_strBit.empty())
                return Fail(4);
            int error = 0;
            int32_t value = 0;
            if (!m_Toolbox.StringtoValue(m_strBit.c_str(), &value, format, &error)) {
                ReportNumberError(error);
                return Fail(4);
            }
            if (dataType != DISCRETE)
                return Fail(4);
            if (!m_byElementGiven) {
                element = value / 16;
                value %= 16;
            }
            // The whole number is checked, never only its low byte.
            if (!IsBitInRange(*row, value))
                return Fail(4);
            bit = static_cast<uint8_t>(value);
        }
    }

    if (!CheckDataType(*row, sub, bit != kNoBit, dataType))
        return Fail(3);
    if (entry) {
        entry->kind = static_cast<uint8_t>(kind);
        entry->file = file;
        entry->element = element;
        entry->bit = bit;
    }
    if (out) {
        const uint8_t bytes[5] = {0, 0, 0, 0, bit};
        out->addressBytes = NewAddressBytes(bytes, sizeof bytes);
        out->ioKind = sub ? sub->ioKind : row->ioKind;
        out->bitFlag = dataType == DISCRETE ? 1 : 0;
        out->validated = 1;
    }
    return true;
}

bool CABAddress::RebuildAddressText(const CABDF1PLC5ConfigRegisters* entry, uint8_t,
                                    char* textOut) {
    if (entry == nullptr)
        return Fail(3);
    const AB_FILE_ROW* row = FindTypeByCode(entry->kind);
    if (row == nullptr)
        return Fail(2);
    std::string text = row->letters;
    // O, I and S take a file number other than their default when it is typed: it is written
    // back, so that the text names the file the entry holds.
    if (row->fileRequired || entry->file != row->defaultFile) {
        if (FindTypeByNameAndFile(row->letters, entry->file) == nullptr)
            return Fail(3);
        text += std::to_string(entry->file);
    }
    if (!IsElementInRange(*row, entry->element))
        return Fail(3);
    const bool octal = NumberFormat(*row) == TOOLBOX_FMT_OCTAL;
    char number[16];
    std::snprintf(number, sizeof number, octal ? "%o" : "%d", entry->element);
    text += ":";
    text += number;
    if (HasSubElements(row->kind)) {
        const AB_SUB_ELEMENT* sub =
            FindABSubElementByBit(row->kind, static_cast<uint8_t>(entry->bit));
        if (sub == nullptr || entry->bit < 0 || entry->bit > 255)
            return Fail(3);
        text += ".";
        text += sub->name;
    } else if (entry->bit != kNoBit && row->kind != AB_KIND_ST) {
        std::snprintf(number, sizeof number, octal ? "%o" : "%d", entry->bit);
        text += "/";
        text += number;
    }
    if (!CopyAddressText(textOut, std::to_string(entry->plc) + ">" + text))
        return Fail(3);
    return true;
}

int CABAddress::CompareRegisters(const CABDF1PLC5ConfigRegisters* a,
                                 const CABDF1PLC5ConfigRegisters* b, const void*, const void*) {
    if (!a || !b)
        return 0;
    if (int c = CompareUnsigned(a->kind, b->kind))
        return c;
    if (a->kind != AB_KIND_O && a->kind != AB_KIND_I)
        if (int c = CompareUnsigned(static_cast<uint32_t>(a->file), static_cast<uint32_t>(b->file)))
            return c;
    if (int c =
            CompareUnsigned(static_cast<uint32_t>(a->element), static_cast<uint32_t>(b->element)))
        return c;
    return CompareUnsigned(static_cast<uint32_t>(a->bit), static_cast<uint32_t>(b->bit));
}
