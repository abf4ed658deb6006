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

// Whether the bytes of a comma-delimited file are UTF-8, as spreadsheet programs and most
// tools save it: the file starts with the byte-order mark, or its bytes are valid UTF-8 and
// hold multi-byte sequences. Anything else is the project's own code page (Windows-1252), in
// which the exports write. *textStart is where the text starts (after a mark).
bool IsUtf8CsvFile(std::string_view bytes, size_t* textStart);
// Whether a line holds any byte above 0x7F (one that UTF-8 and Windows-1252 read apart).
bool HasHighBytes(std::string_view line);
// One line of a UTF-8 file as project text (Windows-1252). False when a character has no
// Windows-1252 form: *missing then names the first such character ("U+4E2D").
bool CsvLineFromUtf8(std::string_view line, std::string* text8, std::string* missing);
// The next row of a comma-delimited file from `*position` (moved past it), without its line
// end: one line, or more when a cell in the quoted form holds line breaks (its opening quote
// at the cell's start, the closing quote followed by a comma or the end of a later line). A
// quote that never closes that way leaves the row one line, the cell standing as it is.
// False at the end of the text.
bool NextCsvRow(std::string_view text, size_t* position, std::string_view* row);
