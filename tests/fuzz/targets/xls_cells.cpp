// .xls workbooks, read in this process as the imports read them: opened with the first
// columns held, the used range, the rows of the held columns, the rows of more columns (a
// further pass over the sheet's records), and the cells as one array. Byte 0 even: the rest is
// the file; odd: the rest is the workbook stream, put into a compound document here, so that
// the fuzzer works on the records themselves rather than on the container around them.
#include "FuzzSupport.h"
#include "Workbook.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <algorithm>

namespace {

// A compound document whose one stream "Workbook" holds `stream`.
std::string CompoundDocument(std::string_view stream)
{
    gsf_init();
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* document = gsf_outfile_msole_new(memory);
    GsfOutput* workbook = gsf_outfile_new_child(document, "Workbook", FALSE);
    gsf_output_write(workbook, stream.size(), reinterpret_cast<const guint8*>(stream.data()));
    gsf_output_close(workbook);
    g_object_unref(workbook);
    gsf_output_close(GSF_OUTPUT(document)); // closes `memory` too
    g_object_unref(document);
    const auto* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
    std::string file(reinterpret_cast<const char*>(bytes), size_t(gsf_output_size(memory)));
    g_object_unref(memory);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    if (size < 1)
        return 0;
    const std::string_view rest = fuzz::Bytes(data + 1, size - 1);
    const std::string path =
        fuzz::WriteFile("in.xls", (data[0] & 1) ? CompoundDocument(rest) : std::string(rest));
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
