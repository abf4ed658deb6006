#pragma once

#include "Workbook.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// What the message and tag imports share when they take the rows of a workbook: the text of a
// cell or why it is not taken, the notice for a character the marquee shows otherwise, and the
// log that keeps its first lines.

// The longest text any column of the message and tag tables takes, in characters: a line's
// caret-code text (200 bytes of line text) and an expression of 40 operands and 40 operators
// stay well below it. A longer cell is refused for its row, and its text is never copied.
inline constexpr long kLongestImportedCellText = 4096;

// The text an import takes from a cell (row and column from 1): the text a spreadsheet shows
// for it, which the column's reader (ImportColumns) then reads whole: a string as it stands,
// a boolean as "TRUE" or "FALSE", an empty cell empty; a number, for a column of numbers
// (`asText` false), as the shortest text that reads back as the number the sheet computes
// with, and a date as ISO text; for a column of texts, a number or a date as its number format
// shows it ("50%", "$5.00", "00005", "03/15/2024"; General: 15 significant digits). A cell
// whose value cannot be given is not taken: an error value, or a number in a format the import
// cannot show as text: false, with *reason the row's refusal (the importer names the row).
bool TakeSheetCell(const SheetValue& cell, long row, long column, std::string* text,
                   std::string* reason, bool asText = false);

// Whether TakeSheetCell gives `cell`, read for a column of texts (`asText`), as the text its
// number format shows. Blanks at the ends of such a text are the format's own (the room of a
// character, "_)"; a quoted blank), part of what the spreadsheet shows, where blanks around a
// typed text are not.
bool ShownByNumberFormat(const SheetValue& cell, bool asText);

// Whether a cell's text holds a NUL byte, which no column takes (a reader would stop at it, or
// read the text as another): true, with *reason naming the byte and the cell (row and column
// from 1).
bool HasNulByte(std::string_view text, long row, long column, std::string* reason);

// The notice for the first character byte 0x80 to 0xFF in the texts of a row (the marquee shows
// such a byte as the 7-bit character of its low bits, blinking from there on; 0x93 is the
// overlay character): "" when there is none. Both roads of both imports add it for a row they
// take.
std::string HighCharacterNotice(std::span<const std::string_view> texts);
std::string HighCharacterNotice(const std::vector<std::string>& texts);

// The first line of an import's log: the worksheet read and the file.
std::string SheetReadLine(const std::string& sheetName, const std::string& path);

// A log of an import: the entries of rows that were refused or changed (errors), then notices.
// Every error entry is kept up to a bound of bytes tied to the input (ErrorBoundFor: its own
// size, at least kLeastErrorBytes, room for the entries of every row of a real sheet, and at
// most kMostErrorBytes: the log viewer holds some 20 bytes of memory for each byte of a log).
// Past it, an entry is told by its kind alone (its last line, digits aside): for each kind the
// rows counted, the first and last of them and the first row's reason, so that a file of
// millions of refused rows costs a log of its own size. Notices keep their first
// kMostNoticeLines lines. A last line says how many lines of errors and notices were not shown.
class ImportLog {
public:
    static constexpr size_t kLeastErrorBytes = size_t(6) << 20;
    static constexpr size_t kMostErrorBytes = size_t(8) << 20;
    static constexpr size_t kMostNoticeLines = 5000;
    // The kinds of refusal past the bound told apart; rows of further kinds are told together.
    static constexpr size_t kMostKinds = 64;
    // The bound of the error entries kept of an input of `inputBytes` bytes (0 where the size
    // says nothing, a workbook's rows read from their compressed parts).
    static size_t ErrorBoundFor(uint64_t inputBytes);
    // `mostErrorBytes`: the bound of the error entries (ErrorBoundFor; a test sets a small one).
    explicit ImportLog(size_t mostErrorBytes = kLeastErrorBytes)
        : m_errors(mostErrorBytes, ~size_t(0)), m_notices(~size_t(0), kMostNoticeLines) {}
    // Appends an error entry (its lines ended by line ends) about the sheet's row `row` (from
    // 1; 0 for an entry of no row). An empty entry adds nothing.
    void Add(std::string_view entry, long row = 0);
    // Appends a notice (its lines ended by line ends).
    void AddNotice(std::string_view notice);
    bool Empty() const {
        return m_errors.text.empty() && m_notices.text.empty() && m_kinds.empty() && !Dropped();
    }
    // Whether an error entry added now is told by its kind alone: the log holds its most bytes.
    bool ErrorsFull() const { return m_errors.Full(); }
    // Once ErrorsFull(): `times` error entries like `entry` (the entry of row `entryRow`), of
    // the rows from `firstRow` on, told at once (a run of empty lines, refused alike), their
    // entries never made. An empty entry adds nothing.
    void AddAlike(std::string_view entry, long entryRow, long firstRow, unsigned long times);
    // The entries kept, the kinds of those past the bound, the notices kept, and a last line
    // that says how many more lines there were.
    std::string Text() const;

private:
    // The entries of one kind kept, up to its bounds, and the lines of those past them.
    struct Kind {
        Kind(size_t bytes, size_t lines) : mostBytes(bytes), mostLines(lines) {}
        size_t mostBytes;
        size_t mostLines;
        std::string text;
        size_t lines = 0;
        unsigned long dropped = 0;
        bool Full() const { return text.size() >= mostBytes || lines >= mostLines; }
        void Add(std::string_view entry);
    };
    // The refused rows of one kind past the bound.
    struct RowsOfKind {
        std::string reason; // the first entry's last line
        long reasonRow = 0;  // the row of that entry
        unsigned long rows = 0;
        long first = 0;
        long last = 0;
        void Take(long firstRow, long lastRow, unsigned long count);
    };
    bool Dropped() const { return m_errors.dropped != 0 || m_notices.dropped != 0; }
    // Tells `times` entries like `entry` (of row `entryRow`; rows `firstRow` on) by their kind.
    void TellByKind(std::string_view entry, long entryRow, long firstRow, unsigned long times);

    Kind m_errors;
    Kind m_notices;
    // The kinds past the bound in the order first met, the key of each (its reason with runs
    // of digits as "#") and the rows of further kinds.
    std::vector<RowsOfKind> m_kinds;
    std::unordered_map<std::string, size_t> m_kindIndex;
    RowsOfKind m_otherKinds;
    unsigned long m_rowsByKind = 0;
};
