#pragma once

#include "SheetValue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Spreadsheet workbooks in place of driving a spreadsheet program: the callers make the
// program's sequence of calls (start, add or open a workbook, its first worksheet, a range,
// the range's value, hand the workbook to the user, close, quit), and the workbook is a
// file: .xlsx is written, .xlsx and .xls are read. Texts are 8-bit (the project's code page)
// on this side and UTF-8 in the files.

class WorkbookCells;

// A rectangle of cells of a worksheet, rows and columns from 1.
class SheetRange {
public:
    SheetRange() = default;
    SheetRange(std::shared_ptr<WorkbookCells> book, long row, long column, long rows,
                long columns);

    long GetCount() const { return m_rows * m_columns; }
    long GetRow() const { return m_row; }
    long GetColumn() const { return m_column; }
    long GetRows() const { return m_rows; }
    long GetColumns() const { return m_columns; }
    // The range of the same top-left cell with the given size.
    SheetRange Resize(long rows, long columns) const;
    // The cells as an array indexed from 1.
    SheetArray GetValue() const;
    // Puts an array of the range's size (any lower bound) into the cells.
    void SetValue(const SheetArray& values);

private:
    std::shared_ptr<WorkbookCells> m_book;
    long m_row = 1;
    long m_column = 1;
    long m_rows = 0;
    long m_columns = 0;
};

// The first worksheet of a workbook (the only one that is read or written).
class Worksheet {
public:
    Worksheet() = default;
    explicit Worksheet(std::shared_ptr<WorkbookCells> book) : m_book(std::move(book)) {}
    // The worksheet's name as the file gives it (8-bit); "" when it has none.
    std::string GetName() const;
    // Range("A1", "A1") and the like: from the first cell name to the second.
    SheetRange GetRange(const std::string& first, const std::string& last) const;
    // The rectangle from the first to the last cell that holds a value; an empty sheet gives
    // the one cell A1, as a spreadsheet program does.
    SheetRange GetUsedRange() const;
    // Writes one row of texts, from column 1, straight to the workbook's file (rows from 1,
    // each below the one before; an empty text leaves its cell empty), so that a large sheet
    // is never held whole. A workbook takes either such rows or range values, not both.
    void WriteRow(long row, const std::vector<std::string>& texts) const;
    // Hands rows `first` to `last`, columns 1 to `columns`, to `take` one at a time (a row the
    // sheet does not hold as empty cells). The rows of an .xlsx file whose cells come in order
    // go from the file's parser straight to `take`, so that a large sheet is never held whole.
    void ReadRows(long first, long last, long columns,
                  const std::function<void(long row, const std::vector<SheetValue>& cells)>&
                      take) const;

private:
    std::shared_ptr<WorkbookCells> m_book;
};

// Results of handing a written workbook to the user.
enum SHEET_HANDOVER : int {
    SHEET_HANDOVER_SAVED = 0,
    SHEET_HANDOVER_CANCELLED = 1,    // the user cancelled the save dialog: nothing written
    SHEET_HANDOVER_WRITE_FAILED = 2, // the chosen file could not be written (SavePath and
                                     // SaveError tell which and why): the old file is whole
    SHEET_HANDOVER_NO_WORKBOOK = 3,  // the spreadsheet layer could not make the workbook at all
};

// One workbook, added empty or opened from a file.
class Workbook {
public:
    Workbook() = default;
    explicit Workbook(std::shared_ptr<WorkbookCells> book) : m_book(std::move(book)) {}
    bool IsOpen() const { return m_book != nullptr; }
    // Worksheets.Item(n): only worksheet 1 exists.
    Worksheet GetWorksheet(short item) const;
    // Writes the workbook as .xlsx to `path` (through a temporary file, so a failure leaves an
    // old file whole). False when it cannot be written; then *pathError (when given) is the
    // system's error on `path`, or 0 when the workbook itself could not be made.
    bool SaveAs(const std::string& path, int* pathError = nullptr) const;
    // Close(SaveChanges): nothing is saved back into an opened file; the workbook is released.
    void Close(short saveChanges);

private:
    std::shared_ptr<WorkbookCells> m_book;
};

// The spreadsheet "application": starts, adds or opens workbooks, shows a written workbook to
// the user and quits. Each operation makes its own and lets it go before it returns.
class WorkbookFiles {
public:
    WorkbookFiles();
    ~WorkbookFiles();
    WorkbookFiles(const WorkbookFiles&) = delete;
    WorkbookFiles& operator=(const WorkbookFiles&) = delete;

    // Starts the spreadsheet engine; false when it cannot be started (the callers then offer
    // the comma-delimited form).
    bool CreateDispatch();
    // Workbooks.Add: a new, empty workbook.
    Workbook WorkbooksAdd();
    // Workbooks.Open: the workbook of an .xlsx or .xls file; a workbook that is not open
    // (IsOpen false) when the file cannot be read as one. GetOpenError tells why;
    // OpenCancelled whether the progress callback stopped the read.
    Workbook WorkbooksOpen(const std::string& path);
    bool OpenCancelled() const { return m_openCancelled; }
    // For the reads that follow: a cell text of more characters than `characters` is given as
    // SHEET_TOO_LONG, never copied (at most kMaxSheetCellText); `progress` is told how the
    // read goes and may stop it (then, and whenever the workbook's cells are read later,
    // SheetCancelled is thrown).
    void SetLongestText(long characters) { m_longestText = characters; }
    // The columns (from A) whose cells an .xlsx sheet in order keeps from the pass that opens
    // it, so that ReadRows of up to that many columns hands them without a second parse of the
    // file (0, as at first: none; the cells are kept only while they are few enough).
    void SetHeldColumns(long columns) { m_heldColumns = columns; }
    void SetReadProgress(SheetReadProgress progress) { m_progress = std::move(progress); }
    // Test seam: the bytes the readers of a workbook may hold (ReadBudget::kBytes in the
    // program), so that a test reaches the budget with a small file.
    void SetReadBudgetForTest(uint64_t bytes) { m_budgetBytes = bytes; }
    // Reads rows `first` on (columns 1 to `columns`) of worksheet 1 of an .xlsx file in one
    // pass over the sheet, where opening the workbook reads the sheet twice (once for its
    // bounds and order, once for the rows). It works for a sheet that names its last row and
    // whose cells come in order: `begin` gets the last row and the sheet's name before the
    // first row goes to `take`, and `take` gets the rows that ReadRows would give. False for
    // any other file, and for one that cannot be read: whatever went to `take` is then to be
    // dropped, and the file read through WorkbooksOpen (which refuses a file refused here at
    // once, with the same reason). Throws SheetCancelled when the progress callback stops the
    // read.
    bool ReadRowsInOnePass(const std::string& path, long first, long columns,
                           const std::function<void(long lastRow, const std::string& sheet)>& begin,
                           const std::function<void(long row, const std::vector<SheetValue>& cells)>& take);
    const std::string& GetOpenError() const { return m_openError; }
    // Visible and UserControl: the workbook added last is handed to the user: `askWhere` (the
    // caller's save dialog) gives the file it goes to ("" when the user cancels), then the
    // file is written.
    SHEET_HANDOVER HandToUser(const std::function<std::string()>& askWhere);
    // After SHEET_HANDOVER_WRITE_FAILED: the chosen file and the system's error on it, for the
    // caller to report.
    const std::string& SavePath() const { return m_savePath; }
    int SaveError() const { return m_saveError; }
    // Quit: every workbook is let go.
    void Quit();

private:
    // The reason a workbook cannot be opened, from what its read threw.
    static std::string RefusalOf(const std::exception& error);
    // What tells one state of a file from another: its file, size and last change.
    static std::string FileStamp(const std::string& path);

    bool m_started = false;
    Workbook m_lastAdded;
    std::string m_openError;
    std::string m_refusedPath; // the file ReadRowsInOnePass refused, its stamp, and why
    std::string m_refusedStamp;
    std::string m_refusal;
    bool m_openCancelled = false;
    long m_longestText = kMaxSheetCellText;
    long m_heldColumns = 0;
    SheetReadProgress m_progress;
    uint64_t m_budgetBytes;
    std::string m_savePath; // the file HandToUser could not write, and the system's error
    int m_saveError = 0;
};
