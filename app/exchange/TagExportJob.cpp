#include "TagExportJob.h"

#include "CsvText.h"
#include "ExchangeStrings.h"
#include "FileUtil.h"
#include "Messages.h"
#include "TagExchange.h"
#include "Workbook.h"

#include <cerrno>

TAG_EXPORT_RESULT TagExportJob::ExportCsv(const std::string& path,
                                          const ExchangeJobProgress& progress) {
    TAG_EXPORT_RESULT result;
    std::string file = TagCsvHeaderLine();
    const std::string detail = LoadFormattedString(IDS_TAGX_EXPORTING) + " " + m_kind +
                               LoadFormattedString(IDS_TAGX_TO_CSV);
    uint32_t number = 0;
    const TagIndexMap byIndex = TagDatabaseByIndex(m_tags);
    for (const auto& tag : m_tags) {
        if (!tag)
            continue;
        AppendTagCsvLine(*tag, byIndex, &file);
        ++number;
        if (!Step(progress, detail, number)) {
            result.aborted = true;
            return result;
        }
    }
    if (!WriteFileAtomic(path, CsvFileBytes(std::move(file)))) {
        result.error = errno;
        return result;
    }
    result.written = true;
    return result;
}

void TagExportJob::FillSheetHeaderRow(SheetArray& cells) const {
    for (int c = 0; c < kTagExchangeColumns; ++c)
        cells.PutString(0, c, g_TagExchangeHeaders[c]);
}

bool TagExportJob::FillSheetTagRows(SheetArray& cells, const ExchangeJobProgress& progress) {
    const std::string detail = LoadFormattedString(IDS_TAGX_EXPORTING) + " " + m_kind +
                               LoadFormattedString(IDS_TAGX_TO_EXCEL);
    long row = 0;
    const TagIndexMap byIndex = TagDatabaseByIndex(m_tags);
    for (const auto& tag : m_tags) {
        if (!tag || row + 1 > cells.GetUpperBound(1))
            continue;
        ++row;
        const auto texts = TagExchangeCells(*tag, false, byIndex);
        for (int c = 0; c < kTagExchangeColumns && c < cells.GetColumns(); ++c)
            if (!texts[size_t(c)].empty())
                cells.PutString(row, c, texts[size_t(c)]);
        if (!Step(progress, detail, uint32_t(row)))
            return false;
    }
    return true;
}

bool TagExportJob::Step(const ExchangeJobProgress& progress, const std::string& detail,
                        uint32_t number) {
    LONG_JOB_STATUS step;
    step.detail = detail + std::to_string(number) + "/" + std::to_string(m_count);
    step.position = m_count ? size_t(uint64_t(number) * 100 / m_count) : 100;
    step.percentText = true;
    return !progress || progress(step);
}
