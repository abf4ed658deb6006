// Comma-delimited tag rows as the tag import reads them (byte 0: bit 0 "update the address of
// a tag of the same name and type"; the rest is the file's text). Each line is cut into its
// fields, taken through the row check into the tag database (a line whose quote never closes
// is refused before it), and the checks after the last row run over what was held back.
#include "TagImportJob.h"
#include "FuzzGui.h"
#include "FuzzSupport.h"
#include "TagDatabase.h"
#include "TagExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Gui();
    fuzz::Quiet();
    if (size < 1)
        return 0;
    const bool sameNameAndType = (data[0] & 1) != 0;
    const std::string text(fuzz::Bytes(data + 1, size - 1));
    ResetTagServiceGlobals();
    {
        TagImportJob job(ProjectTags());
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            start = end + 1;
            std::vector<std::string> fields;
            bool unclosed = false;
            SplitCsvLine(line, fields, &unclosed);
            if (unclosed)
                continue; // the import refuses the line
            fields.resize(kTagExchangeColumns);
            (void)job.ImportTagRow(fields, sameNameAndType);
        }
        uint32_t entry = 1;
        (void)job.FinishTagImport(&entry);
    }
    ResetTagServiceGlobals();
    return 0;
}
