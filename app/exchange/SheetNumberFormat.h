#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The number formats of workbook cells, and the text a spreadsheet shows for a number in one:
// the built-in formats and the usual custom ones (decimals, thousands, percent, currency,
// leading zeros, scientific, dates and times). A text column of an import takes that text.

// A cell's number format as the readers carry it (SheetValue::format): the index of its format
// code in the table of codes met so far (0: General), with kFormat1904 set where the workbook
// counts its dates from 1904.
inline constexpr uint16_t kFormat1904 = 0x8000;
inline constexpr uint16_t kFormatIndexMask = 0x7FFF;
// The index of a format code (interned once for the program's life; 0 for General and "").
// A code past the table's room (32,767 codes) gets kFormatNotHeld, which no text column reads.
inline constexpr uint16_t kFormatNotHeld = kFormatIndexMask;
uint16_t NumberFormatIndex(std::string_view code);
// The code of an index ("" for General and for kFormatNotHeld).
std::string NumberFormatCode(uint16_t format);

// The code of a built-in format id of the workbook formats (0 to 49), "" for General and for
// an id that names none.
std::string BuiltInNumberFormat(long id);

// The text a spreadsheet shows for `number` in the format `format` (as above): true with
// *shown; false for a format the import does not understand (a condition, a fraction, a
// format past the table), whose cell is then not taken as text.
bool ShowSheetNumber(double number, uint16_t format, std::string* shown);
