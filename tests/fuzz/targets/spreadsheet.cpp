// Spreadsheet files that the exchange imports read (byte 0 odd: an .xls file, even: .xlsx;
// the rest is the file): the rows of the one-pass road, the used range of worksheet 1, its
// rows as the message import reads them, and the text of each of its cells.
#include "ReadBudget.h"
#include "Workbook.h"
#include "FuzzSupport.h"
#include "MessageExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    if (size < 1)
        return 0;
    const std::string path = fuzz::WriteWorkbook(data, size);
    WorkbookFiles app;
    app.CreateDispatch();
    // The one-pass road of the message import, which reads the same parts.
    (void)app.ReadRowsInOnePass(path, 2, 100, [](long, const std::string&) {},
                                [](long, const std::vector<SheetValue>& cells) {
                                    for (const SheetValue& cell : cells)
                                        (void)cell.text.size();
                                });
    try {
        Workbook book = app.WorkbooksOpen(path);
        if (!book.IsOpen())
            return 0;
        const SheetRange used = book.GetWorksheet(1).GetUsedRange();
        // The rows as the message import reads them, before any cell is held.
        book.GetWorksheet(1).ReadRows(2, std::min(used.GetRow() + used.GetRows() - 1, 2000L), 100,
                                      [](long, const std::vector<SheetValue>& cells) {
                                          for (const SheetValue& cell : cells)
                                              (void)cell.text.size();
                                      });
        // The import reads at most the columns of its widest table.
        const SheetArray values = used.Resize(std::min(used.GetRows(), 2000L),
                                               std::min(used.GetColumns(), 100L)).GetValue();
        for (long r = 0; r < values.GetRows(); ++r)
            for (long c = 0; c < values.GetColumns(); ++c)
                (void)GetArrayCellText(values, r + values.GetLowerBound(),
                                       c + values.GetLowerBound());
        book.Close(0);
    } catch (const SheetError&) {
        // The spreadsheet layer's own refusal, which the import shows.
    } catch (const ReadBudget::Exceeded&) {
        // A sheet in order whose cells, read whole, would pass the readers' budget.
    }
    app.Quit();
    return 0;
}
