#pragma once

#include "ExchangeJobProgress.h"
#include "Tag.h"

#include <cstdint>
#include <string>

class SheetArray;

// What a comma-delimited export did: the file written, or the system's reason (errno) it was
// not, or stopped by the progress callback (nothing written).
struct TAG_EXPORT_RESULT {
    bool written = false;
    bool aborted = false;
    int error = 0;
};

// A tag export of the tag list it is given (the project's tags), as a comma-delimited file or as
// the cells of a workbook's first sheet. After each tag the callback gets "<number>/<count>" and
// the percentage.
class TagExportJob {
public:
    // `kind`: the item kind's name in the texts ("Tag"); `count`: the number of tags the
    // export names in its texts.
    TagExportJob(const TagPtrList& tags, std::string kind, uint32_t count)
        : m_tags(tags), m_kind(std::move(kind)), m_count(count) {}

    // Builds the whole file first and writes it in one step, so a failed write or an abort
    // leaves any old file as it was.
    TAG_EXPORT_RESULT ExportCsv(const std::string& path, const ExchangeJobProgress& progress);

    // Row 0: the column names.
    void FillSheetHeaderRow(SheetArray& cells) const;
    // Rows 1 to n: the tags. False when the callback stopped it.
    bool FillSheetTagRows(SheetArray& cells, const ExchangeJobProgress& progress);

private:
    // Reports the detail line "<detail>number/count" and the bar at number * 100 / count.
    bool Step(const ExchangeJobProgress& progress, const std::string& detail, uint32_t number);

    const TagPtrList& m_tags;
    std::string m_kind;
    uint32_t m_count;
};
