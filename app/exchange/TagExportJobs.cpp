// The tag export jobs of the long-job dialog: the tag database as a comma-delimited file
// (job 4) and as a workbook (job 3).
#include "DownloadingForOnlineProgress.h"

#include "Codepage.h"
#include "ExcelAutomation.h"
#include "ExchangeFileDialog.h"
#include "ExchangeStrings.h"
#include "FileErrors.h"
#include "FileUtil.h"
#include "Messages.h"
#include "ProductVariants.h"
#include "TagDatabase.h"
#include "TagExchange.h"
#include "WaitCursor.h"
#include "TextProgressCtrl.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>

#include <cerrno>

namespace {

QString Text(const std::string& text) { return ToQString(text); }

// "Exporting Tag(s) to ..." pieces joined.
std::string Joined(std::initializer_list<std::string> pieces) {
    std::string out;
    for (const std::string& p : pieces)
        out += p;
    return out;
}

} // namespace

void CDownloadingForOnlineProgress::ExportTagsToCsv() {
    const std::string& kind = m_strItemKind;
    const uint32_t n = m_nItemCount;
    if (n < 1) {
        ErrorMessageBox(IDS_TAGX_LIST_EMPTY, MB_ICONINFORMATION, kind);
        return;
    }
    const std::string exporting = LoadFormattedString(IDS_TAGX_EXPORTING);
    m_TitleLine->setText(Text(Joined({exporting, " ", kind, LoadFormattedString(IDS_TAGX_TO_CSV_FILE)})));
    m_StatusLine->setText(Text(LoadFormattedString(IDS_TAGX_OPENING_DIALOG)));
    m_DetailLine->setText(QString());
    CWaitCursor wait;

    EXCHANGE_FILE_REQUEST request;
    request.save = true;
    request.title = Text(LoadFormattedString(IDS_TAGX_SAVE_CSV_TITLE, kind));
    request.defaultSuffix = "csv";
    request.fileName = "*.csv";
    request.filter = Text(LoadFormattedString(IDS_TAGX_CSV_FILTER,
                                              RunningProductVariant().productName, kind));
    const QString chosen = AskExchangeFileName(this, request);
    if (chosen.isEmpty())
        return;
    const std::string path = PathFromQString(chosen);
    m_StatusLine->setText(Text(LoadFormattedString(IDS_TAGX_FILE_SELECTED)));
    m_StatusLine->setText(Text(Joined({exporting, " ", kind, LoadFormattedString(IDS_TAGX_TO),
                                       PathToText(PathFromQString(QFileInfo(chosen).fileName()))})));
    m_Progress->SetRange(1, 100);
    m_Progress->SetPos(0);
    m_Progress->SetShowText(true);

    // The whole file is built first and written in one step, so a failed write leaves any
    // old file as it was.
    std::string file = TagCsvHeaderLine();
    const std::string detail = Joined({exporting, " ", kind, LoadFormattedString(IDS_TAGX_TO_CSV)});
    uint32_t number = 0;
    const TagIndexMap byIndex = TagDatabaseByIndex();
    for (auto position = GetFirstExportPosition(); position != g_TagDatabase.end(); ++position) {
        if (!*position)
            continue;
        AppendTagCsvLine(**position, &byIndex, &file);
        ++number;
        ShowExportStep(detail, number, n);
    }
    if (!WriteFileAtomic(path, file)) {
        // The file and the system's reason (a read-only folder, a full disk); an old file
        // stays as it was.
        ReportFileError(PathToText(path), errno);
        return;
    }
    ErrorMessageBox(IDS_TAGX_EXPORTED_CSV, MB_ICONINFORMATION, std::to_string(n), kind);
}

void CDownloadingForOnlineProgress::ExportTagsToExcel() {
    const std::string& kind = m_strItemKind;
    const uint32_t n = m_nItemCount;
    if (n < 1) {
        ErrorMessageBox(IDS_TAGX_LIST_EMPTY, MB_ICONINFORMATION, kind);
        return;
    }
    CWaitCursor wait;
    const std::string exporting = LoadFormattedString(IDS_TAGX_EXPORTING);
    m_TitleLine->setText(
        Text(Joined({exporting, " ", kind, LoadFormattedString(IDS_TAGX_TO_EXCEL_FILE)})));
    m_StatusLine->setText(Text(LoadFormattedString(IDS_TAGX_INIT_APPLICATION)));
    m_DetailLine->setText(QString());
    m_Progress->SetRange(1, 100);
    m_Progress->SetPos(0);

    // Without a spreadsheet engine, or when it cannot make the workbook, the user may take the
    // comma-delimited form instead, in this same dialog.
    const auto offerCsv = [this] {
        if (ErrorMessageBox(IDS_TAGX_NO_EXCEL, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            m_nJob = PROGRESS_JOB_EXPORT_TAGS_CSV;
            ExportTagsToCsv();
        }
    };
    CExcelApplication app;
    if (!app.CreateDispatch()) {
        offerCsv();
        return;
    }
    try {
        m_StatusLine->setText(Text(LoadFormattedString(IDS_TAGX_INIT_WORKBOOK)));
        CExcelWorkbook book = app.WorkbooksAdd();
        m_StatusLine->setText(Text(LoadFormattedString(IDS_TAGX_INIT_WORKSHEET)));
        CExcelWorksheet sheet = book.GetWorksheet(1);
        m_Progress->StepIt();
        m_StatusLine->setText(Text(LoadFormattedString(IDS_TAGX_INIT_RANGES)));
        CExcelRange range = sheet.GetRange("A1", "A1").Resize(long(n) + 1, m_nColumns);
        CSheetArray cells(long(n) + 1, m_nColumns, 0);
        m_Progress->StepIt();
        m_StatusLine->setText(Text(LoadFormattedString(IDS_TAGX_INIT_DONE)));

        m_DetailLine->setText(Text(Joined({exporting, " ", kind,
                                           LoadFormattedString(IDS_TAGX_TO_EXCEL),
                                           "0/" + std::to_string(n)})));
        FillExcelHeaderRow(cells);
        m_Progress->StepIt();
        FillExcelTagRows(cells);

        range.SetValue(cells);
        m_StatusLine->setText(Text(LoadFormattedString(IDS_TAGX_INIT_APPLICATION)));
        m_Progress->StepIt();
        const SHEET_HANDOVER handed = app.HandToUser(this, "Tags.xlsx");
        m_Progress->StepIt();
        m_Progress->StepIt();
        m_TitleLine->setText(Text(LoadFormattedString(IDS_TAGX_INIT_DONE)));
        app.Quit();
        if (handed == SHEET_HANDOVER_CANCELLED)
            return; // nothing was written, so nothing is reported as exported
        if (handed == SHEET_HANDOVER_WRITE_FAILED) {
            app.ReportSaveError();
            return;
        }
        if (handed == SHEET_HANDOVER_NO_WORKBOOK) {
            offerCsv();
            return;
        }
        ErrorMessageBox(IDS_TAGX_EXPORTED_EXCEL, MB_ICONINFORMATION, std::to_string(n), kind);
    } catch (const std::exception& error) {
        ShowSheetException(&error);
    } catch (...) {
        ShowSheetException(nullptr);
    }
}

void CDownloadingForOnlineProgress::FillExcelHeaderRow(CSheetArray& cells) {
    for (int c = 0; c < m_nColumns && c < int(m_pColumnNames.size()); ++c)
        cells.PutString(0, c, m_pColumnNames[size_t(c)]);
}

void CDownloadingForOnlineProgress::FillExcelTagRows(CSheetArray& cells) {
    m_Progress->SetShowText(true);
    m_Progress->SetPos(0);
    const std::string detail =
        Joined({LoadFormattedString(IDS_TAGX_EXPORTING), " ", m_strItemKind,
                LoadFormattedString(IDS_TAGX_TO_EXCEL)});
    long row = 0;
    const TagIndexMap byIndex = TagDatabaseByIndex();
    for (auto position = GetFirstExportPosition(); position != g_TagDatabase.end(); ++position) {
        if (!*position || row + 1 > cells.GetUpperBound(1))
            continue;
        ++row;
        const auto texts = TagExchangeCells(**position, false, &byIndex);
        for (int c = 0; c < kTagExchangeColumns && c < cells.GetColumns(); ++c)
            if (!texts[size_t(c)].empty())
                cells.PutString(row, c, texts[size_t(c)]);
        ShowExportStep(detail, uint32_t(row), m_nItemCount);
    }
}

CTagPtrList::iterator CDownloadingForOnlineProgress::GetFirstExportPosition() {
    if (m_nJob == PROGRESS_JOB_EXPORT_TAGS_EXCEL || m_nJob == PROGRESS_JOB_EXPORT_TAGS_CSV)
        return g_TagDatabase.begin();
    return g_TagDatabase.end();
}

void CDownloadingForOnlineProgress::ShowExportStep(const std::string& detail, uint32_t number,
                                                   uint32_t count) {
    const int percent = count ? int(uint64_t(number) * 100 / count) : 100;
    m_DetailLine->setText(
        Text(detail + std::to_string(number) + "/" + std::to_string(count)));
    m_Progress->SetPos(percent);
    m_Progress->SetWindowText(QString("%1%").arg(percent));
    KeepWindowLive();
}
