#pragma once

#include "WorkbookCells.h"

#include <memory>
#include <string>

// .xlsx workbooks for the spreadsheet layer (private to it): worksheet 1 of the file, its parts
// found in the archive and parsed in pieces (XlsxParts.h); its cells go to the held cells
// (SheetCells.cpp) through the pass of its SheetSource.

// Worksheet 1 of an .xlsx file; throws on a file that is not one.
std::shared_ptr<WorkbookCells> ReadXlsxWorkbook(const std::string& path,
                                                const SheetReadOptions& options);
// The parts of an .xlsx file that reading its worksheet needs, the worksheet's cells not read;
// null for a workbook without sheets. Throws on a file that is not one.
std::unique_ptr<SheetSource> ReadXlsxSheetSource(const std::string& path,
                                                     const SheetReadOptions& options);
// The last row that the worksheet's dimension element names (read from the head of the part
// only); 0 when there is none.
long XlsxDimensionBottom(const SheetSource& source);
// One pass over a worksheet whose cells come in order and whose last row is `bottom`: rows
// `first` to `bottom` (columns 1 to `columns`) go to `take` as they are parsed, as
// ReadSheetRows hands them once the workbook is open. False when the sheet turns out otherwise
// (a cell out of order, another last row): what went to `take` is then to be dropped. Throws
// where opening the workbook would fail (no well-formed part, more cells than a workbook may
// hold).
bool ReadXlsxRowsInOnePass(const SheetSource& source, long first, long bottom, long columns,
                           const SheetRowSink& take);
// The cells of the worksheet of `source` (an .xlsx one), handed to `pass` in the order the
// part holds them: the pass of SheetSource::parseCells.
unsigned long long ParseXlsxSheet(const SheetSource& source, SheetCellPass& pass);
