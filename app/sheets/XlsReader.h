#pragma once

#include "WorkbookCells.h"

#include <cstdint>
#include <memory>
#include <string>

// .xls workbooks (BIFF5, as Excel 5 and 95 save them, and BIFF8, Excel 97 to 2003) for the
// spreadsheet layer (private to it): our own reader of the records of the workbook stream,
// which libgsf takes out of the file's compound document. Worksheet 1's cells are handed on
// as their records are read, so that a large sheet is never held whole; every length is
// checked against the bytes there, and a damaged file ends the read with the reason.

// What reading the cells of an .xls worksheet needs from the workbook's globals.
struct XlsBook {
    bool biff8 = true;        // BIFF8 texts are UTF-16 or Latin-1; BIFF5 texts are in `codepage`
    uint16_t codepage = 1252; // the workbook's code page
    uint32_t sheetAt = 0;     // where the worksheet's first record stands in the workbook stream
    // The workbook names the engine that last calculated it (RECALCID): its formulas' results
    // were stored by one that calculates, so an empty text result is a result.
    bool calculated = false;
};

// The globals of the .xls file at `path` (its shared strings, cell formats, date system and
// code page) and where its first worksheet is. Throws, with the reason the user is told, on a
// file that is no .xls workbook, is damaged or encrypted, or has no worksheet.
std::unique_ptr<SheetSource> ReadXlsSheetSource(const std::string& path,
                                                const SheetReadOptions& options);
// One pass over the cells of the worksheet of `source` (an .xls one) in the order the file
// holds them, the pass of SheetSource::parseCells; the bytes of the workbook stream read.
// Throws on a damaged worksheet, on one that declares more cells than kMaxSheetCells
// (SheetError, before any cell is taken) or whose cells reach beyond them (as soon as that is
// known), and SheetCancelled when the progress callback stops the read.
unsigned long long ParseXlsSheet(const SheetSource& source, SheetCellPass& pass);
// Worksheet 1 of an .xls file; throws on a file that is not one.
std::shared_ptr<WorkbookCells> ReadXlsWorkbook(const std::string& path,
                                               const SheetReadOptions& options);
