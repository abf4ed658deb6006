#pragma once

#include "Workbook.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The cells of a workbook as the spreadsheet layer keeps them (private to the layer).

// The largest sheet a spreadsheet program has.
inline constexpr long kMaxSheetRows = 1048576;
inline constexpr long kMaxSheetColumns = 16384;
// The most cells one workbook or one array may hold: a file that names a far cell must not
// make us allocate without bound.
inline constexpr long long kMaxSheetCells = 8'000'000;
inline constexpr long SHEET_E_OUTOFMEMORY = 0x8007000EL;

// How many bytes of a workbook part or stream the readers take at a time. The fuzz build takes
// small pieces, so that each of its many short inputs costs little under the sanitizers.
#ifdef LUMICADE_SMALL_READ_BUFFERS
inline constexpr size_t kSheetPieceBytes = 4096;
#else
inline constexpr size_t kSheetPieceBytes = 256 * 1024;
#endif

// Throws the out-of-memory status error for more cells than kMaxSheetCells.
void CheckSheetCellCount(long rows, long columns);
// UTF-8 from a file to the project's 8-bit text.
std::string SheetTextFromUtf8(std::string_view text);
// The value of a text cell from its UTF-8 form: SHEET_STRING in the project's 8-bit text;
// SHEET_TOO_LONG for more than `longest` characters; SHEET_NO_CODEPAGE naming the first
// character without an 8-bit form.
SheetValue SheetTextValue(std::string_view utf8, long longest);
// The ISO text of a date serial number ("2024-03-15", "2024-03-15 08:30:00", "08:30:00" for a
// time alone): days since the end of 1899 (the 1900 system, which counts a 29 February 1900)
// or since 1904-01-01; "" for a number that is no date.
std::string SheetDateText(double serial, bool date1904);
// Whether a number format shows a date or time: one of the format ids a spreadsheet reserves
// for dates and times, or a format code with y, m, d, h or s outside quotes and brackets.
bool IsDateFormatId(long id);
bool IsDateFormatCode(std::string_view code);
// Appends the UTF-8 form of a code point.
void AppendUtf8(uint32_t c, std::string& out);
// The most cell formats, and number formats, a workbook is read with (as many as a
// spreadsheet program allows).
inline constexpr size_t kMaxCellFormats = 65536;

// The shared strings of a workbook, kept compactly: their UTF-8 texts one after another (the
// format's escapes decoded) and where each ends. A text longer than any cell holds is kept as
// its length alone.
struct SheetSharedStrings {
    std::string bytes;
    std::vector<uint64_t> ends;
    std::vector<std::pair<size_t, uint64_t>> tooLong; // index and characters, by index
    size_t Count() const { return ends.size(); }
    // The value of string `index` for a cell; `longest` as for SheetTextValue.
    SheetValue Value(size_t index, long longest) const;
};

struct lxw_workbook;
struct lxw_worksheet;

// The cells of an ordered worksheet as the pass that opens it read them (XlsxReader.cpp).
class HeldSheetCells;
// What the cells of an .xls worksheet are read with (XlsReader.h).
struct XlsBook;

// What reading the cells of a worksheet from its file again needs.
struct SheetSource {
    std::string path;                 // the workbook file
    std::string part;                 // the worksheet part in it (.xlsx)
    std::shared_ptr<const XlsBook> xls; // an .xls workbook: where its worksheet is, and how
                                        // its texts are written (null for .xlsx)
    std::string name;                 // the worksheet's name (8-bit)
    SheetSharedStrings strings;
    std::vector<bool> xfIsDate;       // which cell formats show dates
    std::vector<uint16_t> xfFormat;   // each cell format's number format (SheetNumberFormat.h)
    bool date1904 = false;            // date numbers count days from 1904
    bool formulasToRecalculate = false; // the stored results of formulas are not to be used
    long longestText = kMaxSheetCellText; // a longer cell text is given as SHEET_TOO_LONG
    SheetReadProgress progress;       // told the bytes read; may stop the read
    bool ordered = true; // every cell comes after the one before, row by row
    long top = 0, left = 0, bottom = 0, right = 0; // the used bounds (bottom 0: none)
    // The cells as the opening pass read them, when they were few enough to be held: the rows
    // are then handed from them, not parsed from the file again.
    std::shared_ptr<const HeldSheetCells> held;
};

// Reads all the cells of the worksheet of `source` (either kind) into `book`.
void LoadSheetCells(const SheetSource& source, WorkbookCells& book);
// Hands rows `first` to `last` (columns 1 to `columns`) of an ordered worksheet to `take` as
// its rows are parsed, a row the sheet does not hold as empty cells.
using SheetRowSink = std::function<void(long row, const std::vector<SheetValue>& cells)>;
void ReadSheetRows(const SheetSource& source, long first, long last, long columns,
                  const SheetRowSink& take);

// The cells of worksheet 1 from A1, rows by columns, grown as values are put; or, for rows
// written one by one, the writer that streams them to a scratch file.
class WorkbookCells {
public:
    WorkbookCells() = default;
    ~WorkbookCells();
    WorkbookCells(const WorkbookCells&) = delete;
    WorkbookCells& operator=(const WorkbookCells&) = delete;

    // Streams a row of texts (rows from 1, increasing) to the scratch file.
    void WriteRow(long row, const std::vector<std::string>& texts);
    bool Streaming() const { return m_stream != nullptr || m_streamFailed; }
    // Finishes the streamed file once; its path, or "" when it could not be made.
    const std::string& FinishStream();

    void EnsureSize(long rows, long columns) {
        LoadFromFile();
        if (rows <= m_rows && columns <= m_columns)
            return;
        const long newRows = std::max(rows, m_rows);
        const long newColumns = std::max(columns, m_columns);
        CheckSheetCellCount(newRows, newColumns);
        std::vector<SheetValue> cells(size_t(newRows) * size_t(newColumns));
        for (long r = 0; r < m_rows; ++r)
            for (long c = 0; c < m_columns; ++c)
                cells[size_t(r) * size_t(newColumns) + size_t(c)] =
                    std::move(m_cells[size_t(r) * size_t(m_columns) + size_t(c)]);
        m_cells = std::move(cells);
        m_rows = newRows;
        m_columns = newColumns;
    }
    // The cells of an .xlsx worksheet stay in the file until they are first asked for.
    void KeepInFile(std::unique_ptr<SheetSource> source) { m_source = std::move(source); }
    const SheetSource* InFile() const { return m_source.get(); }
    void LoadFromFile() const {
        if (!m_source)
            return;
        auto* self = const_cast<WorkbookCells*>(this);
        std::unique_ptr<SheetSource> source = std::move(self->m_source);
        try {
            LoadSheetCells(*source, *self);
        } catch (...) {
            self->m_source = std::move(source); // still in the file; the error goes on
            throw;
        }
    }
    // Row and column from 1; an empty value outside what is held.
    const SheetValue& Cell(long row, long column) const {
        LoadFromFile();
        static const SheetValue empty;
        if (row < 1 || column < 1 || row > m_rows || column > m_columns)
            return empty;
        return m_cells[size_t(row - 1) * size_t(m_columns) + size_t(column - 1)];
    }
    SheetValue& CellForWrite(long row, long column) {
        EnsureSize(row, column);
        return m_cells[size_t(row - 1) * size_t(m_columns) + size_t(column - 1)];
    }
    // The first and last row and column that hold a value; false for an empty sheet.
    bool UsedBounds(long* top, long* left, long* bottom, long* right) const {
        if (m_source) {
            *top = m_source->top;
            *left = m_source->left;
            *bottom = m_source->bottom;
            *right = m_source->right;
            return *bottom != 0;
        }
        *top = *left = LONG_MAX;
        *bottom = *right = 0;
        for (long r = 0; r < m_rows; ++r)
            for (long c = 0; c < m_columns; ++c)
                if (m_cells[size_t(r) * size_t(m_columns) + size_t(c)].type != SHEET_EMPTY) {
                    *top = std::min(*top, r + 1);
                    *bottom = std::max(*bottom, r + 1);
                    *left = std::min(*left, c + 1);
                    *right = std::max(*right, c + 1);
                }
        return *bottom != 0;
    }
    long Rows() const {
        LoadFromFile();
        return m_rows;
    }
    long Columns() const {
        LoadFromFile();
        return m_columns;
    }
    bool m_open = true;
    std::string m_name; // the worksheet's name (8-bit)

private:
    lxw_workbook* m_stream = nullptr;
    lxw_worksheet* m_streamSheet = nullptr;
    std::string m_streamPath;
    long m_streamRow = 0;
    bool m_streamFailed = false;
    bool m_streamDone = false;
    std::unique_ptr<SheetSource> m_source;

    long m_rows = 0;
    long m_columns = 0;
    std::vector<SheetValue> m_cells;
};


// How a workbook is read: the longest cell text taken, the progress callback, and the columns
// (from A) whose cells the pass that opens it holds for the rows of a sheet in order.
struct SheetReadOptions {
    long longestText = kMaxSheetCellText;
    SheetReadProgress progress;
    long heldColumns = 0;
};
// Worksheet 1 of an .xlsx file; throws on a file that is not one.
std::shared_ptr<WorkbookCells> ReadXlsxWorkbook(const std::string& path,
                                                const SheetReadOptions& options);
// Worksheet 1 of an .xls file (XlsReader.cpp); throws on a file that is not one.
std::shared_ptr<WorkbookCells> ReadXlsWorkbook(const std::string& path,
                                               const SheetReadOptions& options);
// The workbook whose worksheet `source` names, read once through for the sheet's bounds and
// order (and its cells of the first `heldColumns` columns held, while they are few enough).
std::shared_ptr<WorkbookCells> OpenSheetCells(std::unique_ptr<SheetSource> source,
                                              long heldColumns);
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
