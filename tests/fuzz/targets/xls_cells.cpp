// .xls workbooks (the whole input is the file), read in this process as the imports read
// them: opened with the first columns held, the used range, the rows of the held columns, the
// rows of more columns (a second pass over the sheet's records), and the cells as one array.
#include "FuzzSupport.h"
#include "Workbook.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    const std::string path = fuzz::WriteFile("in.xls", fuzz::Bytes(data, size));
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
        }
        app.Quit();
    }
    return 0;
}
