#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The stored results of the formula cells of worksheet 1 of an .xls workbook (private to the
// spreadsheet layer). libfreexl gives a formula cell as an empty one; a spreadsheet program
// that saves .xls stores each formula's last result beside it, and that is what the import
// takes.

// One formula cell (row and column from 0) and its stored result.
struct XlsFormulaCell {
    enum Kind : uint8_t {
        NUMBER,   // `number`
        TEXT,     // `text`, UTF-8
        BOOL,     // `number` 0 or 1
        NO_VALUE, // an error value, or a result that cannot be read
    };
    uint32_t row = 0;
    uint16_t column = 0;
    Kind kind = NO_VALUE;
    double number = 0;
    std::string text;
};

// The formula cells of the first sheet of the .xls file at `path`, in the order the file
// holds them; false when the file's workbook stream cannot be read (then *cells is empty).
bool ReadXlsFormulaResults(const std::string& path, std::vector<XlsFormulaCell>* cells);
