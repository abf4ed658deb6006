#pragma once

#include "ReadBudget.h"
#include "SheetValue.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The cells of a workbook as the spreadsheet layer keeps them (private to the layer).

// How many bytes of a workbook part or stream the readers take at a time. The fuzz build takes
// small pieces, so that each of its many short inputs costs little under the sanitizers.
#ifdef LUMICADE_SMALL_READ_BUFFERS
inline constexpr size_t kSheetPieceBytes = 4096;
#else
inline constexpr size_t kSheetPieceBytes = 256 * 1024;
#endif

// The most cell formats, and number formats, a workbook is read with (as many as a
// spreadsheet program allows).
inline constexpr size_t kMaxCellFormats = 65536;

// The shared strings of a workbook, kept compactly: their UTF-8 texts one after another (the
// format's escapes decoded) and where each ends. A text longer than any cell holds is kept as
// its length alone. What they hold is charged to the read's budget as it grows, before it
// grows, so that no file makes them hold more than the budget whatever count it declares.
struct SheetSharedStrings {
    // What each string is charged besides its text: its end, with the room the table of ends
    // grows by. A table of a great many empty strings so reaches the budget as one of long
    // texts does, before its reading takes more time than the budget's bytes are worth.
    static constexpr uint64_t kEntryBytes = 12;
    std::string bytes;
    std::vector<uint32_t> ends; // the budget keeps `bytes` far below 4 GB
    std::vector<std::pair<size_t, uint64_t>> tooLong; // index and characters, by index
    size_t Count() const { return ends.size(); }
    // The value of string `index` for a cell; `longest` as for SheetTextValue.
    SheetValue Value(size_t index, long longest) const;
    // Appends a string of UTF-8 text, or one of more characters than any cell holds.
    void Add(std::string_view text, ReadBudget& budget);
    void AddTooLong(uint64_t characters, ReadBudget& budget);
};

class SheetNumberFormats;
struct lxw_workbook;
struct lxw_worksheet;

// The cells of an ordered worksheet as the pass that opens it read them (SheetCells.cpp).
class HeldSheetCells;
// What the cells of an .xls worksheet are read with (XlsReader.h).
struct XlsBook;
struct SheetSource;
class WorkbookCells;

// How a pass over the cells of a worksheet takes them, whichever reader reads them; the flags
// are looked at again after each cell.
struct SheetCellPass {
    bool positionsOnly = false; // where the cells stand is all that is wanted: no text is read
    bool sharedAsIndex = false; // a shared string's cell comes as SHEET_STRING without its text
    // The values of the columns up to this one are wanted (0: of all); of the cells beyond,
    // only where they stand.
    long wantedColumns = 0;
    // Takes a cell (row and column from 1; `shared`: the index of its shared string under
    // sharedAsIndex, or -1; `bytesBefore`: the bytes of the sheet read before the piece that
    // holds the cell); false ends the pass.
    std::function<bool(long row, long column, SheetValue&& value, long shared,
                       unsigned long long bytesBefore)>
        take;
};
// One pass over the cells of the worksheet of a source, in the order its file holds them, by
// the reader that made the source; the bytes of the sheet read. A cell beyond the largest
// sheet is passed over; a sheet whose cells reach beyond kMaxSheetCells is refused
// (SheetError) as soon as that is known; a damaged sheet throws with the reason, and
// SheetCancelled is thrown when the progress callback stops the read.
using SheetCellParse = unsigned long long (*)(const SheetSource& source, SheetCellPass& pass);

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
    std::shared_ptr<const SheetNumberFormats> formats; // the workbook's number formats
    bool date1904 = false;            // date numbers count days from 1904
    bool formulasToRecalculate = false; // the stored results of formulas are not to be used
    long longestText = kMaxSheetCellText; // a longer cell text is given as SHEET_TOO_LONG
    SheetReadProgress progress;       // told the bytes read; may stop the read
    bool ordered = true; // every cell comes after the one before, row by row
    long top = 0, left = 0, bottom = 0, right = 0; // the used bounds (bottom 0: none)
    // The cells as the opening pass read them, when they were few enough to be held: the rows
    // are then handed from them, not parsed from the file again.
    std::shared_ptr<const HeldSheetCells> held;
    // What the readers of this workbook hold, charged against one budget.
    std::shared_ptr<ReadBudget> budget = std::make_shared<ReadBudget>();
    // The reader's pass over the cells (ParseXlsxSheet, ParseXlsSheet).
    SheetCellParse parseCells = nullptr;
};

// The held cells (SheetCells.cpp), whichever reader reads the sheet.
// Reads all the cells of the worksheet of `source` into `book`.
void LoadSheetCells(const SheetSource& source, WorkbookCells& book);
// Hands rows `first` to `last` (columns 1 to `columns`) of an ordered worksheet to `take` as
// its rows are parsed, a row the sheet does not hold as empty cells.
using SheetRowSink = std::function<void(long row, const std::vector<SheetValue>& cells)>;
void ReadSheetRows(const SheetSource& source, long first, long last, long columns,
                  const SheetRowSink& take);

// The cells of worksheet 1 from A1, held where they have a value (a sheet whose cells stand far
// apart holds those cells, never a grid sized by the farthest); or, for rows written one by
// one, the writer that streams them to a scratch file.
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

    // The sheet reaches at least `rows` by `columns` (nothing is allocated for it).
    void EnsureSize(long rows, long columns) {
        LoadFromFile();
        if (rows <= m_rows && columns <= m_columns)
            return;
        const long newRows = std::max(rows, m_rows);
        const long newColumns = std::max(columns, m_columns);
        CheckSheetCellCount(newRows, newColumns);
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
            self->m_cells.clear();
            self->m_rows = self->m_columns = 0;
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
        const auto found = m_cells.find(Key(row, column));
        return found == m_cells.end() ? empty : found->second;
    }
    SheetValue& CellForWrite(long row, long column) {
        EnsureSize(row, column);
        return m_cells[Key(row, column)];
    }
    // Hands the cells held in rows `first` to `last`, columns 1 to `columns`, to
    // `take(row, column, value)` in order, row by row.
    template <class Take> void ForEachCell(long first, long last, long columns, Take take) const {
        LoadFromFile();
        for (auto at = m_cells.lower_bound(Key(first, 1));
             at != m_cells.end() && long(at->first >> 16) <= last; ++at) {
            const long column = long(at->first & 0xFFFF);
            if (column <= columns)
                take(long(at->first >> 16), column, at->second);
        }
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
        for (const auto& [key, value] : m_cells)
            if (value.type != SHEET_EMPTY) {
                const long r = long(key >> 16), c = long(key & 0xFFFF);
                *top = std::min(*top, r);
                *bottom = std::max(*bottom, r);
                *left = std::min(*left, c);
                *right = std::max(*right, c);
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

    // What one cell held takes besides its text: the tree's node, its key and its value.
    static constexpr size_t kHeldCellBytes = 4 * sizeof(void*) + sizeof(uint64_t) +
                                             sizeof(SheetValue);

private:
    // Cells by row, then column: a column of an .xls record has 16 bits.
    static uint64_t Key(long row, long column) {
        return (uint64_t(row) << 16) | uint64_t(column);
    }

    lxw_workbook* m_stream = nullptr;
    lxw_worksheet* m_streamSheet = nullptr;
    std::string m_streamPath;
    long m_streamRow = 0;
    bool m_streamFailed = false;
    bool m_streamDone = false;
    std::unique_ptr<SheetSource> m_source;

    long m_rows = 0;
    long m_columns = 0;
    std::map<uint64_t, SheetValue> m_cells;
};

// How a workbook is read: the longest cell text taken, the progress callback, the columns
// (from A) whose cells the pass that opens it holds for the rows of a sheet in order, and the
// budget of what its readers hold.
struct SheetReadOptions {
    long longestText = kMaxSheetCellText;
    SheetReadProgress progress;
    long heldColumns = 0;
    uint64_t budgetBytes = ReadBudget::kBytes; // what the readers may hold (ReadBudget)
};
// The workbook whose worksheet `source` names, read once through for the sheet's bounds and
// order (and its cells of the first `heldColumns` columns held, while they are few enough).
std::shared_ptr<WorkbookCells> OpenSheetCells(std::unique_ptr<SheetSource> source,
                                              long heldColumns);
