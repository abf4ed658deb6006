// Comma-delimited exchange rows of messages (byte 0: bit 0 the power-up table, bit 1 the
// column variant of the newer marquee models; the rest is the file's text). Each line is cut
// into its cells as the import cuts it; the export writes them as a line that cuts into the
// same cells, and they are taken as a row of the table as the import takes it.
#include "FuzzSupport.h"
#include "MessageExchange.h"
#include "LumicadeApp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    if (size < 1)
        return 0;
    const int kind = data[0] & 1;
    const bool newModel = (data[0] & 2) != 0;
    const size_t columns = size_t(ExchangeSheetColumns(kind, newModel));
    const std::string_view text = fuzz::Bytes(data + 1, size - 1);
    MessageExchange util(theApp.Project());
    util.SetNewModel(newModel);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        start = end + 1;
        bool more = false;
        std::vector<std::string_view> cells;
        std::vector<std::string> quoted;
        SplitCsvLineViews(line, columns, &cells, &quoted, &more);
        util.Cells().assign(cells.begin(), cells.end());
        std::string written;
        util.WriteCsvRow(&written);
        written.resize(written.size() - 2); // the CR LF
        bool moreAgain = false;
        std::vector<std::string_view> again;
        std::vector<std::string> quotedAgain;
        SplitCsvLineViews(written, columns, &again, &quotedAgain, &moreAgain);
        fuzz::Check(again == cells && !moreAgain,
                    "CSV row: the written cells cut into other cells");
        (void)util.ImportRow(kind);
    }
    theApp.CopiedList(0).RemoveAll();
    theApp.CopiedList(1).RemoveAll();
    return 0;
}
