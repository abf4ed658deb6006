#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends the quoted form of a comma-delimited field, which the tag and the message rows
// share: an opening quote, the text with each quote doubled, and a closing quote.
void AppendQuotedCsvText(std::string_view text, std::string& out);

// Reads the quoted form whose opening quote is at `open` into *text (each doubled quote taken
// as one). *closed tells whether a closing quote ended it; the result is the position just
// past that quote, or the line's end when the line ended first.
size_t ReadQuotedCsvText(std::string_view line, size_t open, std::string* text, bool* closed);

// Whether a line holds any byte above 0x7F (one that UTF-8 and Windows-1252 read apart).
bool HasHighBytes(std::string_view line);
// One line of a UTF-8 file as project text (Windows-1252). False when a character has no
// Windows-1252 form: *missing then names the first such character ("U+4E2D").
bool CsvLineFromUtf8(std::string_view line, std::string* text8, std::string* missing);
// How many cells a line holds, read on its own as the message rows read it: a cell in the
// quoted form holds its commas, any other cell goes up to the next comma.
size_t CountCsvCells(std::string_view line);

// The rows of a comma-delimited file, one at a time, as project text (Windows-1252). It is
// the one place that decides how the file's bytes are read:
// - a file that starts with the UTF-8 byte-order mark is UTF-8;
// - any other file is Windows-1252, the code page our exports write, unless its bytes are
//   UTF-8 that spells a character beyond U+00FF (a euro sign, a curly quote, a dash, a letter
//   of another script). A file whose UTF-8 reading holds only characters up to U+00FF is
//   Windows-1252 text as well ("Ã©" is the bytes of "é" in UTF-8): read as UTF-8, our own
//   export of such a text would come back as other bytes.
// A line ends at an LF, a CR LF or a CR alone (the line ends of older systems), as spreadsheet
// programs read them. A row is one line of the file, or more where a cell in the quoted form
// holds line breaks, as
// an export writes a text that holds them: the lines then make one row together of more cells
// than any of them holds on its own, and of no more than a row holds. A quote that a user
// left open leaves its row one line, and the rows after it are read as they are.
class CsvRowReader {
public:
    explicit CsvRowReader(std::string_view bytes);

    // Whether the file is read as UTF-8 (the import's log says so).
    bool ReadAsUtf8() const { return m_utf8; }
    // The most cells a row of the file holds (the header's count); until it is set, every row
    // is one line.
    void SetMostCells(size_t cells) { m_mostCells = cells; }
    bool AtEnd() const { return m_position >= m_bytes.size(); }
    // Where the next row starts, in bytes of the file.
    size_t Position() const { return m_position; }

    enum class Problem {
        None,
        NotUtf8,        // a line of a file marked UTF-8 is not UTF-8
        NoCodepageForm, // a character has no Windows-1252 form (`missing` names it)
    };
    struct Row {
        std::string_view text; // the row without its line end, valid until the next call
        unsigned long line = 0; // the line of the file where the row starts, from 1
        Problem problem = Problem::None;
        std::string missing;
    };
    // The next row; false at the end of the file. A row with a problem keeps its bytes as the
    // file holds them.
    bool Next(Row* row);

private:
    std::string_view m_bytes;
    size_t m_position = 0;
    bool m_utf8 = false;
    bool m_marked = false;
    size_t m_mostCells = 0;
    unsigned long m_linesBefore = 0; // line ends before m_counted
    size_t m_counted = 0;
    std::string m_converted;
};
