// The tag import jobs of the long-job dialog: rows of a comma-delimited file (job 10) or of
// a workbook's first sheet (job 9) through the row check, then the expression checks.
#include "DownloadingForOnlineProgress.h"

#include "Codepage.h"
#include "CsvText.h"
#include "ExcelAutomation.h"
#include "ExchangeFileDialog.h"
#include "ExchangeStrings.h"
#include "FileErrors.h"
#include "FileUtil.h"
#include "FormatString.h"
#include "Messages.h"
#include "PlchostStrings.h"
#include "ProductVariants.h"
#include "SrcDesPlcMappingDlg.h"
#include "TagExchange.h"
#include "TagLogDialog.h"
#include "TagsImportFromExcelDlg.h"
#include "Text8.h"
#include "TextProgressCtrl.h"
#include "WaitCursor.h"

#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <climits>

namespace {

const std::string kCrLf = "\r\n";

QString Text(const std::string& text) { return ToQString(text); }
std::string S(unsigned id) { return LoadFormattedString(id); }

} // namespace

void CDownloadingForOnlineProgress::ImportTagsFromCsv() {
    if (m_nJob != PROGRESS_JOB_IMPORT_TAGS_CSV)
        return;
    const std::string& kind = m_strItemKind;
    m_TitleLine->setText(Text(LoadFormattedString(IDS_TAGX_IMPORTING_CSV, kind)));
    m_StatusLine->setText(Text(S(IDS_TAGX_OPENING_DIALOG)));
    m_DetailLine->setText(QString());

    EXCHANGE_FILE_REQUEST request;
    request.title = Text(S(IDS_TAGX_READ_TITLE) + " " + kind + S(IDS_TAGX_CSV_FILE));
    request.defaultSuffix = "csv";
    request.fileName = "*.csv";
    request.filter = Text(LoadFormattedString(IDS_TAGX_CSV_FILTER,
                                              RunningProductVariant().productName, kind));
    const QString chosen = AskExchangeFileName(this, request);
    if (chosen.isEmpty())
        return;
    const std::string path = PathFromQString(chosen);
    m_StatusLine->setText(Text(S(IDS_TAGX_FILE_SELECTED)));
    m_StatusLine->setText(Text(S(IDS_TAGX_IMPORTING) + " " + kind + S(IDS_TAGX_FROM) +
                               PathToText(PathFromQString(QFileInfo(chosen).fileName()))));
    std::string text;
    if (!ReadWholeFile(path, text)) {
        ErrorMessageBox(IDS_TAGX_UNABLE_TO_OPEN, MB_ICONINFORMATION, PathToText(path));
        return;
    }
    const int length = int(std::min<size_t>(text.size(), INT_MAX));
    m_Progress->SetRange(1, std::max(1, length));
    m_Progress->SetPos(0);

    CSrcDesPlcMappingDlg options(CSrcDesPlcMappingDlg::kImportTagsCsvJob, this);
    if (options.exec() != QDialog::Accepted) {
        ErrorMessageBox(IDS_TAGX_UNABLE_TO_IMPORT, MB_ICONINFORMATION);
        return;
    }
    const bool sameNameAndType = options.m_bySameNameAndTypeOnly != 0;
    CWaitCursor wait;
    // A UTF-8 file (from a spreadsheet program or another tool) is read line by line into the
    // project's code page.
    size_t position = 0;
    const bool utf8 = IsUtf8CsvFile(text, &position);
    std::string line;
    std::string_view row;
    // A row is one line, or more when a quoted field holds line breaks (as the export writes
    // such a field); entries name the row's first line of the file, from 1.
    unsigned long lineNumber = 0;  // where the row starts
    unsigned long linesBefore = 0; // line ends before `counted`
    size_t counted = 0;
    const auto nextRow = [&] {
        linesBefore += static_cast<unsigned long>(
            std::count(text.begin() + long(counted), text.begin() + long(position), '\n'));
        counted = position;
        lineNumber = linesBefore + 1;
        NextCsvRow(text, &position, &row);
        line.assign(row);
    };
    if (options.m_byFirstRowIsHeader && position < text.size())
        nextRow();

    m_lstHeldBack.clear();
    uint32_t entry = 1;
    std::string log;
    unsigned long rows = 0;
    std::vector<std::string> fields;
    std::string converted, missing;
    while (position < text.size()) {
        m_StatusLine->setText(Text(LoadFormattedString(IDS_TAGX_READING_ROW, S(IDS_TAGX_READING),
                                                       kind, rows)));
        nextRow();
        std::string rowEntry;
        bool unclosed = false;
        if (utf8 && HasHighBytes(line) && !CsvLineFromUtf8(line, &converted, &missing)) {
            rowEntry = LoadFormattedString(IDS_TAGX_NO_CODEPAGE_FORM, lineNumber, missing) +
                       kCrLf + kCrLf;
        } else {
            if (utf8 && HasHighBytes(line))
                line.swap(converted);
            fields.clear();
            SplitCsvLine(line, fields, &unclosed);
            // A field whose quote never closes would take the rest of the line, commas and
            // all, for its text: the line is refused. A line of fewer fields than the table
            // has leaves the missing ones empty.
            rowEntry = unclosed ? LoadFormattedString(IDS_TAGX_UNCLOSED_QUOTE, lineNumber) +
                                      kCrLf + kCrLf
                                : ImportTagRow(fields, sameNameAndType);
        }
        if (!rowEntry.empty())
            log += FormatString("%u  ", entry++) + rowEntry + kCrLf;
        ++rows;
        m_DetailLine->setText(Text(LoadFormattedString(IDS_TAGX_FROM_CSV_DETAIL,
                                                       S(IDS_TAGX_READING), kind, rows)));
        m_Progress->SetPos(int(std::min<size_t>(position, INT_MAX)));
        KeepWindowLive();
    }
    log += FinishTagImport(&entry);

    if (log.empty()) {
        ErrorMessageBox(IDS_TAGX_IMPORTED, MB_ICONINFORMATION, int(rows), kind, PathToText(path));
        return;
    }
    const int refused = int(entry) - 1;
    CTagLogDialog viewer(
        LoadFormattedString(IDS_TAGX_IMPORT_SUMMARY, int(rows) - refused, int(rows), kind) + log,
        this);
    viewer.exec();
}

void CDownloadingForOnlineProgress::ImportTagsFromExcel() {
    if (m_nJob != PROGRESS_JOB_IMPORT_TAGS_EXCEL)
        return;
    const std::string& kind = m_strItemKind;
    m_TitleLine->setText(Text(LoadFormattedString(IDS_TAGX_IMPORTING_EXCEL, kind)));
    m_StatusLine->setText(Text(S(IDS_TAGX_OPENING_DIALOG)));
    m_DetailLine->setText(QString());

    EXCHANGE_FILE_REQUEST request;
    request.title = Text(LoadFormattedString(IDS_TAGX_READ_EXCEL_TITLE, kind));
    request.defaultSuffix = "xls";
    request.fileName = "*.xls;*.xlsx";
    request.filter = Text(LoadFormattedString(IDS_TAGX_EXCEL_FILTER,
                                              RunningProductVariant().productName, kind));
    const QString chosen = AskExchangeFileName(this, request);
    if (chosen.isEmpty())
        return;
    const std::string path = PathFromQString(chosen);
    const std::string extension = ToUpper8(FromQString(QFileInfo(chosen).suffix()));
    if (extension != "XLS" && extension != "XLSX") {
        ErrorMessageBox(IDS_TAGX_BAD_EXCEL_FILE, MB_ICONINFORMATION);
        return;
    }
    m_StatusLine->setText(Text(S(IDS_TAGX_FILE_SELECTED)));
    m_StatusLine->setText(Text(S(IDS_TAGX_INIT_APPLICATION)));

    // Without a spreadsheet engine the user may take the comma-delimited road instead, in this
    // same dialog.
    const auto offerCsv = [this] {
        if (ErrorMessageBox(IDS_TAGX_NO_EXCEL, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            m_nJob = PROGRESS_JOB_IMPORT_TAGS_CSV;
            ImportTagsFromCsv();
        }
    };
    CExcelApplication app;
    if (!app.CreateDispatch()) {
        offerCsv();
        return;
    }
    try {
        CWaitCursor wait;
        m_StatusLine->setText(Text(S(IDS_TAGX_INIT_WORKBOOK)));
        CExcelWorkbook book = app.WorkbooksOpen(path);
        if (!book.IsOpen()) {
            // The file is no workbook that can be read: nothing is imported, and its bytes
            // are not taken for comma-delimited rows.
            app.Quit();
            ReportFileError(PathToText(path), app.GetOpenError());
            return;
        }
        const auto unload = [&] {
            m_StatusLine->setText(Text(S(IDS_TAGX_UNLOADING)));
            book.Close(1);
            app.Quit();
            m_TitleLine->setText(Text(S(IDS_TAGX_UNLOADED)));
        };
        m_StatusLine->setText(Text(S(IDS_TAGX_INIT_WORKSHEET)));
        CExcelWorksheet sheet = book.GetWorksheet(1);
        m_StatusLine->setText(Text(S(IDS_TAGX_INIT_RANGES)));
        const CExcelRange used = sheet.GetUsedRange();
        if (used.GetCount() < 1) {
            ErrorMessageBox(IDS_TAGX_NO_DETAILS, MB_ICONINFORMATION);
            unload();
            return;
        }
        // The area read always starts at A1 and ends at the last used row and column; a
        // single used cell A1 is read as A1:B1.
        CExcelRange area = used;
        if (used.GetCount() == 1) {
            area = used.GetRow() == 1 && used.GetColumn() == 1
                       ? sheet.GetRange("A1", "A1").Resize(1, 2)
                       : sheet.GetRange("A1", "A1").Resize(used.GetRow(), used.GetColumn());
        } else if (used.GetRow() != 1 || used.GetColumn() != 1) {
            area = sheet.GetRange("A1", "A1")
                       .Resize(used.GetRow() + used.GetRows() - 1,
                               used.GetColumn() + used.GetColumns() - 1);
        }
        const CSheetArray cells = area.GetValue();
        const long rowCount = cells.GetUpperBound(1);
        const long columnCount = cells.GetUpperBound(2);
        m_StatusLine->setText(Text(S(IDS_TAGX_INIT_DONE)));
        m_DetailLine->setText(Text(LoadFormattedString(IDS_TAGX_START_READING_EXCEL, kind) +
                                   "0/" + std::to_string(rowCount)));
        m_Progress->SetRange(0, 100);
        m_Progress->SetStep(1);

        CTagsImportFromExcelDlg mapping(this);
        for (long c = 1; c <= columnCount; ++c)
            mapping.m_columnNames.push_back(GetSafeArrayCellText(cells, 1, c, true));
        for (long c = columnCount + 1; c <= kTagExchangeColumns; ++c)
            mapping.m_columnNames.push_back(SheetCellName(1, c));
        if (mapping.exec() != QDialog::Accepted) {
            ErrorMessageBox(IDS_TAGX_UNABLE_TO_IMPORT, MB_ICONINFORMATION);
            unload();
            return;
        }

        m_lstHeldBack.clear();
        m_Progress->SetShowText(true);
        uint32_t entry = 1;
        std::string log;
        const long firstRow = mapping.m_bHeaderRow ? 2 : 1;
        std::vector<std::string> fields(kTagExchangeColumns);
        const std::string detail = LoadFormattedString(IDS_TAGX_READING_EXCEL, kind);
        for (long r = firstRow; r <= rowCount; ++r) {
            for (int f = 0; f < kTagExchangeColumns; ++f) {
                const int column = mapping.m_nColumn[size_t(f)];
                fields[size_t(f)] = column < 1 || column > columnCount
                                        ? std::string()
                                        : GetSafeArrayCellText(cells, r, column, false);
            }
            const std::string rowEntry = ImportTagRow(fields, mapping.m_bSameNameAndType);
            if (!rowEntry.empty())
                log += FormatString("%u  ", entry++) + rowEntry;
            m_DetailLine->setText(Text(detail + std::to_string(r - 1) + "/" +
                                       std::to_string(rowCount - 1)));
            const int percent = int(r * 100 / rowCount);
            m_Progress->SetPos(percent);
            m_Progress->SetWindowText(QString("%1%").arg(percent));
            KeepWindowLive();
        }
        log += FinishTagImport(&entry);

        if (log.empty()) {
            ErrorMessageBox(IDS_TAGX_IMPORTED, MB_ICONINFORMATION,
                            int(std::max(0L, rowCount - firstRow + 1)), kind, PathToText(path));
        } else {
            CTagLogDialog viewer(log, this);
            viewer.exec();
        }
        unload();
    } catch (const std::exception& error) {
        ShowSheetException(&error);
    } catch (...) {
        ShowSheetException(nullptr);
    }
}
