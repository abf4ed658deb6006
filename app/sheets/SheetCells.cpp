// The cells of one worksheet as the spreadsheet layer holds or streams them, whichever reader
// reads them: the pass that opens a worksheet (its bounds, its order, and the cells of the
// first columns of a sheet in order held compactly), the cells loaded whole, the rows a job
// asks for, and the shared strings; what they hold is charged to the read's budget. A reader
// gives the cells of its sheet through the pass of its SheetSource (SheetSource::parseCells).
#include "WorkbookCells.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// The cells of an ordered worksheet as the pass that opens it reads them, held compactly so
// that its rows can be handed without parsing the sheet again: each cell's column, value type
// and number in blocks (no block is ever moved), the texts of the cells that have one apart,
// a shared string by its index; for each row, its first cell and the bytes of the sheet read
// before it (for the progress callback, told as the parse of the file would tell it).
class HeldSheetCells {
public:
    // Holds the cells of columns 1 to `columns`, what they take charged to `budget`: a sheet
    // whose cells would take more than the budget leaves has its rows parsed from the file
    // again.
    HeldSheetCells(long columns, std::shared_ptr<ReadBudget> budget)
        : m_columns(columns), m_budget(std::move(budget)) {}
    ~HeldSheetCells() { m_budget->Release(m_bytes); }
    HeldSheetCells(const HeldSheetCells&) = delete;
    HeldSheetCells& operator=(const HeldSheetCells&) = delete;
    long Columns() const { return m_columns; }

    // Holds a cell (`shared`: the index of its shared string, or -1); false, with the cell
    // not held, once the budget does not allow it.
    bool Add(long row, long column, const SheetValue& value, long shared,
             unsigned long long bytesBefore) {
        const bool newRow = m_rows.empty() || m_rows.back().row != uint32_t(row);
        const bool text = shared < 0 && !value.text.empty();
        const uint64_t bytes = (newRow ? sizeof(Row) : 0) +
                               (m_cells % kBlock == 0 ? sizeof(Block) : 0) +
                               (text ? sizeof(std::string) + value.text.size() + 1 : 0);
        if (!m_budget->TryCharge(bytes))
            return false;
        m_bytes += bytes;
        if (newRow)
            m_rows.push_back(Row{uint32_t(row), uint32_t(m_cells), bytesBefore});
        if (m_cells % kBlock == 0)
            m_blocks.push_back(std::unique_ptr<Block>(new Block)); // filled as cells come
        Block& block = *m_blocks.back();
        const size_t at = m_cells % kBlock;
        block.column[at] = uint16_t(column);
        block.kind[at] = uint8_t(value.type) | (text ? kText : 0) | (shared >= 0 ? kShared : 0);
        block.number[at] = shared >= 0 ? double(shared) : value.number;
        block.format[at] = value.format;
        if (text)
            m_texts.push_back(value.text);
        ++m_cells;
        return true;
    }

    // The bytes of the sheet, once the opening pass has read them all.
    void SetSheetBytes(unsigned long long bytes) { m_sheetBytes = bytes; }

    // Hands each cell in order to `take(row, column, value)`, `value` a callable that makes
    // the cell's SheetValue, until `take` answers false. The progress callback of `source` is
    // told the bytes of the sheet as the parse would tell them: after the cells of each piece,
    // and for the piece where `take` stops; a false answer throws SheetCancelled.
    template <class Take> void Replay(const SheetSource& source, Take& take) const {
        unsigned long long told = 0;
        const auto tell = [&](unsigned long long bytes) {
            told = bytes;
            if (source.progress && !source.progress(bytes))
                throw SheetCancelled();
        };
        size_t text = 0;
        for (size_t r = 0; r < m_rows.size(); ++r) {
            const Row& row = m_rows[r];
            if (row.bytesBefore > told)
                tell(row.bytesBefore);
            const size_t end = r + 1 < m_rows.size() ? m_rows[r + 1].firstCell : m_cells;
            for (size_t i = row.firstCell; i < end; ++i) {
                const Block& block = *m_blocks[i / kBlock];
                const size_t at = i % kBlock;
                const uint8_t kind = block.kind[at];
                const size_t textAt = text;
                text += (kind & kText) ? 1 : 0;
                const auto value = [&] {
                    if (kind & kShared)
                        return source.strings.Value(size_t(block.number[at]), source.longestText);
                    SheetValue cell;
                    cell.type = SHEET_VALUE_TYPE(kind & kTypeMask);
                    cell.number = block.number[at];
                    cell.format = block.format[at];
                    if (cell.format != 0)
                        cell.formats = source.formats;
                    if (kind & kText)
                        cell.text = m_texts[textAt];
                    return cell;
                };
                if (!take(long(row.row), long(block.column[at]), value)) {
                    // The parse would read to the end of the piece that holds this cell.
                    size_t next = r + 1;
                    while (next < m_rows.size() && m_rows[next].bytesBefore <= told)
                        ++next;
                    tell(next < m_rows.size() ? m_rows[next].bytesBefore : m_sheetBytes);
                    return;
                }
            }
        }
        tell(m_sheetBytes);
    }

private:
    static constexpr size_t kBlock = 65536;
    static constexpr uint8_t kTypeMask = 0x0F, kText = 0x10, kShared = 0x20;
    struct Block {
        double number[kBlock];
        uint16_t column[kBlock];
        uint16_t format[kBlock]; // a number's format (SheetValue::format)
        uint8_t kind[kBlock]; // the value type, and whether a text or a shared string is held
    };
    struct Row {
        uint32_t row;
        uint32_t firstCell;
        unsigned long long bytesBefore;
    };
    std::vector<std::unique_ptr<Block>> m_blocks;
    std::vector<Row> m_rows;
    std::deque<std::string> m_texts;
    long m_columns;
    std::shared_ptr<ReadBudget> m_budget;
    size_t m_cells = 0;
    uint64_t m_bytes = 0; // charged to the budget
    unsigned long long m_sheetBytes = 0;
};

SheetValue SheetSharedStrings::Value(size_t index, long longest) const {
    const auto tooLongAt = std::lower_bound(
        tooLong.begin(), tooLong.end(), index,
        [](const std::pair<size_t, uint64_t>& entry, size_t i) { return entry.first < i; });
    if (tooLongAt != tooLong.end() && tooLongAt->first == index) {
        SheetValue value;
        value.type = SHEET_TOO_LONG;
        value.number = double(tooLongAt->second);
        return value;
    }
    const uint64_t start = index == 0 ? 0 : ends[index - 1];
    return SheetTextValue(
        std::string_view(bytes).substr(size_t(start), size_t(ends[index] - start)), longest);
}

namespace {

constexpr const char* kSharedStringsPart = "the shared strings of the workbook";

// Makes room in `store` for `more` elements, doubling it as a vector would, within what the
// budget has left; the growth is charged before it is made.
template <class Store> void Grow(Store& store, size_t more, ReadBudget& budget) {
    const size_t need = store.size() + more;
    if (need <= store.capacity())
        return;
    constexpr size_t kUnit = sizeof(typename Store::value_type);
    const size_t left = size_t(budget.Left() / kUnit);
    const size_t room = std::max(need, std::min(store.capacity() * 2, store.capacity() + left));
    budget.Charge(uint64_t(room - store.capacity()) * kUnit, kSharedStringsPart);
    store.reserve(room);
}

} // namespace

void SheetSharedStrings::Add(std::string_view text, ReadBudget& budget) {
    Grow(bytes, text.size(), budget);
    budget.Charge(kEntryBytes, kSharedStringsPart);
    bytes.append(text);
    ends.push_back(uint32_t(bytes.size()));
}

void SheetSharedStrings::AddTooLong(uint64_t characters, ReadBudget& budget) {
    Grow(tooLong, 1, budget);
    tooLong.emplace_back(Count(), characters);
    Add({}, budget);
}

void LoadSheetCells(const SheetSource& source, WorkbookCells& book) {
    book.EnsureSize(source.bottom, source.right);
    // Each cell held, and its text (which one shared string given to many cells could make
    // grow far beyond the file's size), is charged to the read's budget; the charge is given
    // back as the load ends (the source and its budget are let go once the cells are held,
    // and a load that fails leaves none held).
    uint64_t held = 0;
    struct Give {
        ReadBudget& budget;
        const uint64_t& held;
        ~Give() { budget.Release(held); }
    } give{*source.budget, held};
    SheetCellPass pass;
    pass.take = [&](long row, long column, SheetValue&& value, long, unsigned long long) {
        const uint64_t bytes = WorkbookCells::kHeldCellBytes + value.text.capacity();
        source.budget->Charge(bytes, "the cells of the first worksheet");
        held += bytes;
        book.CellForWrite(row, column) = std::move(value);
        return true;
    };
    source.parseCells(source, pass);
}

void ReadSheetRows(const SheetSource& source, long first, long last, long columns,
                  const SheetRowSink& take) {
    std::vector<SheetValue> cells(size_t(std::max(0L, columns)));
    long row = first;               // the row being gathered
    auto handUpTo = [&](long end) { // hands rows before `end` (up to `last`) over
        for (; row < end && row <= last; ++row) {
            take(row, cells);
            for (SheetValue& cell : cells)
                cell = SheetValue();
        }
    };
    // Takes a cell read; false once the rows wanted are read (the cells come in order).
    const auto gather = [&](long r, long c, const auto& value) {
        if (r > last)
            return false;
        if (r < row)
            return true;
        handUpTo(r);
        if (c <= columns)
            cells[size_t(c - 1)] = value();
        return true;
    };
    if (source.held && columns <= source.held->Columns()) {
        source.held->Replay(source, gather);
    } else {
        SheetCellPass pass;
        pass.wantedColumns = std::max(1L, columns);
        pass.take = [&](long r, long c, SheetValue&& value, long, unsigned long long) {
            return gather(r, c, [&value] { return std::move(value); });
        };
        source.parseCells(source, pass);
    }
    handUpTo(last + 1);
}

std::shared_ptr<WorkbookCells> OpenSheetCells(std::unique_ptr<SheetSource> source,
                                              long heldColumns) {
    auto data = std::make_shared<WorkbookCells>();
    data->m_name = source->name;

    // The worksheet is read once through for its bounds and whether its cells come in order.
    // The cells of a sheet in order are held as they are read while the budget allows, so
    // that its rows need no second parse; the cells of any other are read whole.
    SheetCellPass pass;
    std::shared_ptr<HeldSheetCells> held;
    if (heldColumns > 0) {
        held = std::make_shared<HeldSheetCells>(std::min(heldColumns, kMaxSheetColumns),
                                                source->budget);
        pass.sharedAsIndex = true;
        pass.wantedColumns = held->Columns();
    } else {
        pass.positionsOnly = true;
    }
    long top = LONG_MAX, left = LONG_MAX, bottom = 0, right = 0, lastRow = 0, lastColumn = 0;
    bool ordered = true;
    pass.take = [&](long row, long column, SheetValue&& value, long shared,
                    unsigned long long bytesBefore) {
        top = std::min(top, row);
        left = std::min(left, column);
        bottom = std::max(bottom, row);
        right = std::max(right, column);
        ordered = ordered && (row > lastRow || (row == lastRow && column > lastColumn));
        lastRow = row;
        lastColumn = column;
        if (held && (!ordered || (column <= held->Columns() &&
                                  !held->Add(row, column, value, shared, bytesBefore)))) {
            held.reset(); // from here on only where the cells stand is wanted
            pass.positionsOnly = true;
            pass.sharedAsIndex = false;
        }
        return true;
    };
    const unsigned long long sheetBytes = source->parseCells(*source, pass);
    CheckSheetCellCount(bottom, right);
    if (bottom == 0)
        return data;
    if (held)
        held->SetSheetBytes(sheetBytes);
    source->top = top;
    source->left = left;
    source->bottom = bottom;
    source->right = right;
    source->ordered = ordered;
    source->held = std::move(held);
    data->KeepInFile(std::move(source));
    // The rows of a sheet out of order come from its cells held whole: they are read now, so
    // that a sheet whose cells would take more than the budget is refused as it opens.
    if (!ordered)
        data->LoadFromFile();
    return data;
}
