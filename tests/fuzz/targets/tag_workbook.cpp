// Workbooks as the tag import reads them (byte 0: bit 0 the rest is an .xls file, else an .xlsx
// one; bit 1 row 1 is said to be the header; bit 2 "update the address of a tag of the same
// name and type"; bits 3-5 turn the column table, field f read from column (f + turn) % 8 + 1;
// the rest is the file): the first sheet opened with its column names, then its rows through
// the column table into the tag database, each cell as the text its number format shows where
// its column reads text, and the checks after the last row.
#include "TagImportJob.h"
#include "FuzzGui.h"
#include "FuzzSupport.h"
#include "ReadBudget.h"
#include "TagDatabase.h"
#include "TagExchange.h"
#include "Workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Gui();
    fuzz::Quiet();
    if (size < 1)
        return 0;
    const std::string path = fuzz::WriteWorkbook(data, size);
    TAG_SHEET_IMPORT options;
    options.kind = "Tags";
    options.headerRow = (data[0] & 2) != 0;
    options.sameNameAndType = (data[0] & 4) != 0;
    const int turn = (data[0] >> 3) & 7;
    for (int f = 0; f < kTagExchangeColumns; ++f)
        options.columns[size_t(f)] = (f + turn) % kTagExchangeColumns + 1;
    ResetTagServiceGlobals();
    try {
        TagImportJob job(ProjectTags());
        const TAG_WORKBOOK book = job.OpenWorkbook(path, {});
        // What the window would tell, read as it reads it.
        (void)book.report.Messages().size();
        if (!book.noEngine && book.report) {
            for (const std::string& name : book.columnNames)
                (void)name.size();
            const TAG_IMPORT_RESULT result = job.ImportSheet(book, options, {});
            (void)result.report.Messages().size();
            (void)result.log.size();
        }
    } catch (const SheetError&) {
        // The spreadsheet layer's own refusal, which the import shows.
    } catch (const ReadBudget::Exceeded&) {
        // A sheet in order whose cells, read whole, would pass the readers' budget.
    }
    ResetTagServiceGlobals();
    return 0;
}
