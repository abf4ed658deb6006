#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What a workbook's cells hold, as the readers give it and the callers write it: the cell
// values and their arrays, and the errors and the stop of a workbook call.

// The type of one cell value.
enum SHEET_VALUE_TYPE : int {
    SHEET_EMPTY = 0,
    SHEET_NUMBER = 1,
    SHEET_STRING = 2,
    SHEET_BOOL = 3,
    SHEET_DATE = 4, // a date or time cell (number holds the serial day number where known,
                    // text the date as ISO text, "" when it has none)
    SHEET_OTHER = 5,
    // Cells whose value cannot be given, and why; a row that holds one is refused.
    SHEET_TOO_LONG = 6,    // a text longer than the reader takes (number: its characters)
    SHEET_NO_CODEPAGE = 7, // a text with a character that has no 8-bit form (text: "U+03A9")
    SHEET_NO_VALUE = 8,    // a formula whose result the file does not carry
    SHEET_BAD_STRING = 9,  // a shared string that the workbook does not hold (number: index)
    SHEET_ERROR = 10,      // an error value ("#DIV/0!", "#N/A"...: text, as a spreadsheet shows
                           // it), typed or the stored result of a formula
};

class SheetNumberFormats;

// One cell value of a range.
struct SheetValue {
    SHEET_VALUE_TYPE type = SHEET_EMPTY;
    // SHEET_NUMBER, SHEET_DATE: the cell's number format (SheetNumberFormat.h; 0 General), an
    // index into `formats`, the number formats of the cell's workbook (null for General).
    uint16_t format = 0;
    std::shared_ptr<const SheetNumberFormats> formats;
    double number = 0; // SHEET_NUMBER, SHEET_BOOL (0 or 1), SHEET_DATE, and as said above
    std::string text;  // SHEET_STRING (8-bit), SHEET_DATE, and as said above
};

// The longest text a cell of a workbook can hold, in characters.
inline constexpr long kMaxSheetCellText = 32767;

// The shortest text that reads back as the same number, in fixed notation from 1e-7 to 1e21
// ("12.75", "100000", "0.0001"), with an exponent beyond ("1e+300", "1e-08").
std::string SheetNumberText(double number);

// Told how many bytes of a workbook's parts have been read so far while a workbook is read;
// false stops the read (SheetCancelled is thrown).
using SheetReadProgress = std::function<bool(unsigned long long bytesRead)>;
// A read that its progress callback stopped.
struct SheetCancelled : std::runtime_error {
    SheetCancelled() : std::runtime_error("cancelled") {}
};

// A two-dimensional array of cell values, rows by columns, whose indexes start at its lower
// bound: 0 in the arrays the callers fill for writing, 1 in what a range's value gives back.
class SheetArray {
public:
    SheetArray() = default;
    SheetArray(long rows, long columns, long lowerBound);

    long GetRows() const { return m_rows; }
    long GetColumns() const { return m_columns; }
    long GetLowerBound() const { return m_lowerBound; }
    // The last index of dimension 1 (rows) or 2 (columns).
    long GetUpperBound(int dimension) const;

    // Throws SheetError (bad index) outside the bounds.
    SheetValue& At(long row, long column);
    const SheetValue& At(long row, long column) const;
    void PutString(long row, long column, std::string text);

private:
    size_t Offset(long row, long column) const;

    long m_rows = 0;
    long m_columns = 0;
    long m_lowerBound = 0;
    std::vector<SheetValue> m_cells;
};

// An error of a spreadsheet call, in the program's two kinds: a plain status code, or a
// dispatch error with its code and the spreadsheet's own description.
class SheetError : public std::runtime_error {
public:
    enum Kind { STATUS, DISPATCH };
    SheetError(Kind kind, long scode, const std::string& description);

    Kind m_kind;
    long m_scode;
    std::string m_description;
};

// Status codes our layer raises.
inline constexpr long SHEET_E_BADINDEX = 0x8002000BL;   // an index outside an array or sheet
inline constexpr long SHEET_E_NOWORKBOOK = 0x800A03ECL; // a call on a workbook that is not open

// The cell name of a row and column from 1: "A1", "AB3".
std::string SheetCellName(long row, long column);
// Parses a cell name ("A1", "ab3"); false when it is none.
bool ParseSheetCellName(std::string_view name, long* row, long* column);

// The largest sheet a spreadsheet program has.
inline constexpr long kMaxSheetRows = 1048576;
inline constexpr long kMaxSheetColumns = 16384;
// The most cells one workbook or one array may hold: a file that names a far cell must not
// make us allocate without bound.
inline constexpr long long kMaxSheetCells = 8'000'000;
inline constexpr long SHEET_E_OUTOFMEMORY = 0x8007000EL;

// What the readers make of a cell's bytes (the layer's own):

// Throws the out-of-memory status error for more cells than kMaxSheetCells.
void CheckSheetCellCount(long rows, long columns);
// UTF-8 from a file to the project's 8-bit text.
std::string SheetTextFromUtf8(std::string_view text);
// The value of a text cell from its UTF-8 form: SHEET_STRING in the project's 8-bit text;
// SHEET_TOO_LONG for more than `longest` characters; SHEET_NO_CODEPAGE naming the first
// character without an 8-bit form.
SheetValue SheetTextValue(std::string_view utf8, long longest);
// The ISO text of a date serial number ("2024-03-15", "2024-03-15 08:30:00", "08:30:00" for a
// time alone): days since the end of 1899 (the 1900 system, which counts a 29 February 1900)
// or since 1904-01-01; "" for a number that is no date.
std::string SheetDateText(double serial, bool date1904);
// Whether a number format shows a date or time: one of the format ids a spreadsheet reserves
// for dates and times, or a format code with y, m, d, h or s outside quotes and brackets.
bool IsDateFormatId(long id);
bool IsDateFormatCode(std::string_view code);
// Appends the UTF-8 form of a code point.
void AppendUtf8(uint32_t c, std::string& out);
