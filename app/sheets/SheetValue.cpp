#include "SheetValue.h"

#include "Codepage.h"
#include "CsvText.h"
#include "SheetNumberFormat.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

void CheckSheetCellCount(long rows, long columns) {
    if (rows < 0 || columns < 0 || (long long)rows * columns > kMaxSheetCells)
        throw SheetError(SheetError::STATUS, SHEET_E_OUTOFMEMORY, "");
}

std::string SheetTextFromUtf8(std::string_view text) {
    bool ascii = std::all_of(text.begin(), text.end(),
                             [](char c) { return (unsigned char)c < 0x80; });
    if (ascii)
        return std::string(text);
    return FromQString(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

SheetValue SheetTextValue(std::string_view utf8, long longest) {
    SheetValue value;
    long characters = 0;
    bool ascii = true;
    for (const char c : utf8) {
        characters += (uint8_t(c) & 0xC0) != 0x80;
        ascii = ascii && uint8_t(c) < 0x80;
    }
    if (characters > longest) {
        value.type = SHEET_TOO_LONG;
        value.number = double(characters);
        return value;
    }
    value.type = SHEET_STRING;
    if (ascii) {
        value.text.assign(utf8);
        return value;
    }
    std::string missing;
    if (!CsvLineFromUtf8(utf8, &value.text, &missing)) {
        value.type = SHEET_NO_CODEPAGE;
        value.text = missing;
    }
    return value;
}

std::string SheetNumberText(double number) {
    // A whole number is written with its digits alone and any other number between 1e-7 and
    // 1e21 in fixed notation, so that every reader of the import takes it (the readers of
    // whole numbers take no exponent); the shortest form that reads back as the same number.
    // A number outside those bounds keeps its exponent: no column takes it.
    if (number == 0)
        return "0"; // -0 as well
    char digits[64];
    const double size = std::fabs(number);
    const bool fixed = size < 1e21 && (size >= 1e-7 || number == std::trunc(number));
    const auto end = fixed ? std::to_chars(digits, digits + sizeof digits, number,
                                           std::chars_format::fixed)
                                 .ptr
                           : std::to_chars(digits, digits + sizeof digits, number).ptr;
    return std::string(digits, size_t(end - digits));
}

std::string SheetDateText(double serial, bool date1904) {
    // 9999-12-31 is the last day a spreadsheet shows.
    if (!std::isfinite(serial) || serial < 0 || serial >= (date1904 ? 2957004 : 2958466))
        return {};
    long long seconds = std::llround(serial * 86400.0);
    long long days = seconds / 86400;
    seconds %= 86400;
    char text[32];
    if (days == 0 && !date1904 && seconds > 0) {
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
        return text;
    }
    int year = 1900, month = 2, day = 29; // the day the 1900 system counts and the calendar has not
    if (date1904 || days != 60) {
        // Days since 1970-01-01, then the civil date of that day.
        CivilDate(date1904 ? days - 24107 : days - (days < 60 ? 25568 : 25569), &year, &month,
                  &day);
    }
    if (seconds == 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02lld:%02lld:%02lld", year, month, day,
                      seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

bool IsDateFormatId(long id) {
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

bool IsDateFormatCode(std::string_view code) {
    bool quoted = false;
    bool bracket = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '\\' || c == '_' || c == '*')
            ++i; // the next character is shown as it is (or is padding)
        else if (c == '[')
            bracket = true;
        else if (c == ']')
            bracket = false;
        else if (!bracket && std::strchr("yYmMdDhHsS", c))
            return true;
    }
    return false;
}

void AppendUtf8(uint32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// ---- SheetArray ----

SheetArray::SheetArray(long rows, long columns, long lowerBound)
    : m_rows(std::max(0L, rows)), m_columns(std::max(0L, columns)), m_lowerBound(lowerBound) {
    CheckSheetCellCount(m_rows, m_columns);
    m_cells.resize(size_t(m_rows) * size_t(m_columns));
}

long SheetArray::GetUpperBound(int dimension) const {
    return m_lowerBound + (dimension == 1 ? m_rows : m_columns) - 1;
}

size_t SheetArray::Offset(long row, long column) const {
    const long r = row - m_lowerBound;
    const long c = column - m_lowerBound;
    if (r < 0 || r >= m_rows || c < 0 || c >= m_columns)
        throw SheetError(SheetError::STATUS, SHEET_E_BADINDEX, "");
    return size_t(r) * size_t(m_columns) + size_t(c);
}

SheetValue& SheetArray::At(long row, long column) { return m_cells[Offset(row, column)]; }

const SheetValue& SheetArray::At(long row, long column) const {
    return m_cells[Offset(row, column)];
}

void SheetArray::PutString(long row, long column, std::string text) {
    SheetValue& cell = At(row, column);
    cell.type = SHEET_STRING;
    cell.number = 0;
    cell.text = std::move(text);
}

// ---- Errors ----

SheetError::SheetError(Kind kind, long scode, const std::string& description)
    : std::runtime_error(description), m_kind(kind), m_scode(scode), m_description(description) {}

// ---- Cell names ----

std::string SheetCellName(long row, long column) {
    std::string letters;
    for (long k = column; k > 0; k = (k - 1) / 26)
        letters.insert(letters.begin(), char('A' + (k - 1) % 26));
    return letters + std::to_string(row);
}

bool ParseSheetCellName(std::string_view name, long* row, long* column) {
    size_t i = 0;
    long c = 0;
    while (i < name.size() && std::isalpha((unsigned char)name[i])) {
        c = c * 26 + (std::toupper((unsigned char)name[i]) - 'A' + 1);
        if (c > kMaxSheetColumns)
            return false;
        ++i;
    }
    if (i == 0 || i == name.size())
        return false;
    long r = 0;
    for (; i < name.size(); ++i) {
        if (!std::isdigit((unsigned char)name[i]))
            return false;
        r = r * 10 + (name[i] - '0');
        if (r > kMaxSheetRows)
            return false;
    }
    if (r < 1)
        return false;
    *row = r;
    *column = c;
    return true;
}
