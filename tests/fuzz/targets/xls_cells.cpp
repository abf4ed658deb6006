// .xls workbooks, read in this process as the imports read them: opened with the first
// columns held, the used range, the rows of the held columns, the rows of more columns (a
// further pass over the sheet's records), and the cells as one array. Byte 0 even: the rest is
// the file; odd: the rest is the workbook stream, put into a compound document here, so that
// the fuzzer works on the records themselves rather than on the container around them.
#include "FuzzSupport.h"
#include "ReadBudget.h"
#include "Workbook.h"

#include "XlsStream.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    if (size < 1)
        return 0;
    const std::string_view rest = fuzz::Bytes(data + 1, size - 1);
    const std::string path =
        fuzz::WriteFile("in.xls", (data[0] & 1) ? xls::CompoundDocument(rest) : std::string(rest));
    const auto look = [](long, const std::vector<SheetValue>& cells) {
        for (const SheetValue& cell : cells)
            (void)cell.text.size();
    };
    for (const long held : {8L, 0L}) {
        WorkbookFiles app;
        app.CreateDispatch();
        app.SetHeldColumns(held);
        app.SetLongestText(held == 0 ? kMaxSheetCellText : 40);
        try {
            Workbook book = app.WorkbooksOpen(path);
            if (!book.IsOpen())
                return 0;
            const Worksheet sheet = book.GetWorksheet(1);
            const SheetRange used = sheet.GetUsedRange();
            const long last = std::min(used.GetRow() + used.GetRows() - 1, 2000L);
            sheet.ReadRows(1, last, 8, look);
            sheet.ReadRows(2, last, 100, look);
            const SheetArray values = used.Resize(std::min(used.GetRows(), 2000L),
                                                  std::min(used.GetColumns(), 100L))
                                          .GetValue();
            for (long r = 1; r <= values.GetRows(); ++r)
                for (long c = 1; c <= values.GetColumns(); ++c)
                    (void)values.At(r, c).text.size();
            book.Close(0);
        } catch (const SheetError&) {
            // The spreadsheet layer's own refusal, which the import shows.
        } catch (const ReadBudget::Exceeded&) {
            // A sheet in order whose cells, read whole, would pass the readers' budget.
        }
        app.Quit();
    }
    return 0;
}
