#pragma once

#include "Workbook.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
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
// Every error entry is kept, so that the log names every refused row, up to kMostErrorBytes of
// them: a bound no worksheet's rows reach, there only so that a file of millions of empty lines
// cannot fill the memory with their entries. Notices keep their first kMostNoticeLines lines.
// The lines past either bound are counted, errors and notices apart, and a last line says how
// many of each were not shown.
class ImportLog {
public:
    static constexpr size_t kMostErrorBytes = size_t(64) << 20;
    static constexpr size_t kMostNoticeLines = 5000;
    // `mostErrorBytes`: the bound of the error entries (a test sets a small one).
    explicit ImportLog(size_t mostErrorBytes = kMostErrorBytes)
        : m_errors(mostErrorBytes, ~size_t(0)), m_notices(~size_t(0), kMostNoticeLines) {}
    // Appends an error entry (its lines ended by line ends).
    void Add(std::string_view entry);
    // Appends a notice (its lines ended by line ends).
    void AddNotice(std::string_view notice);
    bool Empty() const { return m_errors.text.empty() && m_notices.text.empty() && !Dropped(); }
    // Whether an error entry added now is only counted: the log holds its most error bytes.
    bool ErrorsFull() const { return m_errors.Full(); }
    // Once ErrorsFull(): counts `times` error entries of as many lines as `entry`, so that a
    // run of rows refused alike (empty lines) is counted at once, its entries never made.
    void CountErrors(std::string_view entry, unsigned long times);
    // The lines kept, and a last line that says how many more there were.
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
    bool Dropped() const { return m_errors.dropped != 0 || m_notices.dropped != 0; }

    Kind m_errors;
    Kind m_notices;
};
