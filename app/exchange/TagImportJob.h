#pragma once

#include "ExchangeJobProgress.h"
#include "HeldBackExpressionCheck.h"
#include "ImportedCells.h"
#include "ModelResult.h"
#include "TagExchange.h"
#include "Tag.h"
#include "Workbook.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CsvRowReader;

// How the rows of a comma-delimited file are read.
struct TAG_CSV_IMPORT {
    std::string kind; // the item kind's name in the texts ("Tag")
    bool firstRowIsHeader = true;
    bool sameNameAndType = false; // update the address of a tag of the same name and type
};

// How the rows of a workbook's first sheet are read: the sheet column (from 1) of each of
// the eight fields, none when below 1 or past the sheet's last column.
struct TAG_SHEET_IMPORT {
    std::string kind;
    std::string sheetLine; // the log's first line, naming the sheet read ("" for none)
    bool headerRow = true;
    bool sameNameAndType = false;
    std::array<int, kTagExchangeColumns> columns{};
};

// The first sheet of a workbook opened for a tag import: the area read from A1 to the last used
// row and column (a single used cell A1 is read as A1:B1), the sheet's name, and the names the
// columns are offered by (row 1's texts, then cell names up to the table's last column). The
// workbook stays open for the rows, which are read from the file one at a time when the
// import runs (an .xlsx sheet whose cells come in order), so that no more is held than a row.
struct TAG_WORKBOOK {
    bool noEngine = false; // the spreadsheet layer could not start: nothing was read
    Workbook workbook;
    long rows = 0;
    long columns = 0;
    std::string sheetName;
    std::vector<std::string> columnNames;
    // A failure when nothing is to be imported, with what to tell: the file and why it is no
    // workbook, a read the user cancelled, a sheet without rows.
    ModelResult report;
    // Whom the read of the file's parts tells how it goes (and asks whether to go on): the
    // job's callback while the workbook opens, the row loop while the rows are read.
    std::shared_ptr<ExchangeJobProgress> reading;
};

// What an import did: the rows read, the log (empty when every row went in as it stood) and
// its number of entries.
struct TAG_IMPORT_RESULT {
    unsigned long rows = 0;
    unsigned long kept = 0; // the tags the rows added or updated: what the user is told

    std::string log;
    uint32_t entries = 0;
    bool aborted = false; // stopped by the progress callback before the last row
    // What the rows had to tell on the way (the Ethernet option card's failure, a damaged tag
    // database), in its order: the window shows it before the import's outcome.
    ModelResult report;
};

// A tag import into the tag list it is given (the project's tags): each row goes through the row
// check; the expression tags it makes are held back and go in after the last row, through the
// checks of HeldBackExpressionCheck. An aborted import keeps the rows read before the abort and
// still runs those checks, so the database holds what a file ending there would have given.
class TagImportJob : private ITagRowTables {
public:
    explicit TagImportJob(TagPtrList& tags) : m_tags(tags) {}

    // Opens the workbook file `path` (.xlsx or .xls) and reads its first sheet. The callback is
    // told each step and how many megabytes are read; when it returns false the read stops as
    // cancelled. A failure the spreadsheet layer throws (SheetError) goes to the caller.
    TAG_WORKBOOK OpenWorkbook(const std::string& path, const ExchangeJobProgress& progress);
    // The rows of a comma-delimited file, read as a stream (a UTF-8 file is read into the
    // project's code page); after each row the callback gets the row count and the position in
    // the file.
    TAG_IMPORT_RESULT ImportCsv(CsvRowReader& reader, const TAG_CSV_IMPORT& options,
                                const ExchangeJobProgress& progress);
    // The same for a file's text.
    TAG_IMPORT_RESULT ImportCsv(const std::string& text, const TAG_CSV_IMPORT& options,
                                const ExchangeJobProgress& progress);
    // The rows of an opened workbook's area (row 1 the header when options say so), read from
    // the file a row at a time, only up to the last column mapped; after each row the callback
    // gets "row/rows" and the percentage. A row with a cell that cannot be taken
    // (TakeSheetCell) is refused with a log entry naming the row and the cell; a row taken with
    // a character that the marquee shows otherwise adds a notice. The log names every refused
    // row (ImportLog).
    TAG_IMPORT_RESULT ImportSheet(const TAG_WORKBOOK& book, const TAG_SHEET_IMPORT& options,
                                  const ExchangeJobProgress& progress);
    // The same for the rows of a range's value (indexes from 1).
    TAG_IMPORT_RESULT ImportSheet(const SheetArray& cells, const TAG_SHEET_IMPORT& options,
                                  const ExchangeJobProgress& progress);

    // One row of a tag import (eight fields, missing ones empty): appends a new tag to
    // the job's tags, holds a new expression tag back, updates an existing tag's address
    // (`sameNameAndType`), or refuses the row. The row's log entry, or "".
    std::string ImportTagRow(const std::vector<std::string>& row, bool sameNameAndType);
    // The checks of the held-back tags and their append (HeldBackExpressionCheck::Run): the
    // log entries they add, numbered from *entry.
    std::string FinishTagImport(uint32_t* entry);
    // Only the append of the held-back tags, without the checks.
    void AppendHeldBackExpressions();

    // The expression tags held back so far.
    TagPtrList m_lstHeldBack;
    // Test seam: the bytes of error entries the log keeps before it tells them by kind (a test
    // sets a small bound); 0: the bound of the input (ImportLog::ErrorBoundFor).
    size_t m_mostLogErrorBytes = 0;

private:
    // Hands rows `first` to `last` (columns 1 to `columns`) to `take` until it returns false.
    using SheetRowTake = std::function<bool(long row, const std::vector<SheetValue>& cells)>;
    using SheetRowRead =
        std::function<void(long first, long last, long columns, const SheetRowTake& take)>;
    TAG_IMPORT_RESULT ImportSheetRows(long rowCount, long columnCount, const SheetRowRead& read,
                                      const TAG_SHEET_IMPORT& options,
                                      const ExchangeJobProgress& progress);

    // The cells of a row through the column table (`columns[f]`: the file's column of field
    // f, from 1; 0 for a field the file does not give), each replaced by the text the row
    // check reads: false with *refusal, the row's log entry naming the first cell not taken.
    // *notices gets what a cell was taken as when the import changed it on purpose.
    bool TakeRowCells(std::vector<std::string>& fields, long row,
                      const std::array<long, kTagExchangeColumns>& columns, bool sameNameAndType,
                      std::string* refusal, std::vector<std::string>* notices);

    // ImportTagRow on a row whose cells were taken (row and address column from 1, as the file
    // numbers them): *notices gets what the row's tag became otherwise than the row says, and
    // a character the marquee shows otherwise. The row's log entry, or "".
    std::string TakeTagRow(const std::vector<std::string>& fields, long row, long addressColumn,
                           bool sameNameAndType, std::vector<std::string>* notices);

    Tag* DatabaseTagByUpperName(const std::string& name) override;
    bool TakeRowTagsByIndex(TagIndexTable& byIndex, size_t* rowTagsFrom) override;

    TagPtrList& m_tags; // the tags imported into
    // What the row check keeps of them between the rows of one import.
    std::shared_ptr<struct TAG_ROW_CACHE> m_rowCache;
    // What the rows had to tell so far; an import hands it on in its result.
    ModelResult m_report;
    // The rows that updated an existing tag so far.
    unsigned long m_updated = 0;
    // Where ImportTagRow puts what the row's tag became otherwise than it says (null: nowhere).
    std::vector<std::string>* m_rowNotices = nullptr;
    // The row and the address column (from 1; 0 when the file gives none) of the row being
    // taken, for the notices that name its cells.
    long m_row = 0;
    long m_addressColumn = 0;
    // Whether the initial value of the row being taken is a text as a workbook's number format
    // shows it, whose blanks at its ends a string keeps; the workbook road sets it for a row.
    bool m_valueAsShown = false;
};
