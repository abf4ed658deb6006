// The spreadsheet roads of the message export and import: the rows go to, and come from, the
// first worksheet of a workbook through the spreadsheet layer.

#include "MessageExchange.h"

#include "Codepage.h"
#include "ExchangeStrings.h"
#include "FileErrors.h"
#include "FormatString.h"
#include "ImportColumns.h"
#include "ImportedCells.h"
#include "LumicadeApp.h"
#include "MessageList.h"
#include "MessageTagLinks.h"
#include "Messages.h"
#include "ProgressDialog.h"
#include "TagTypes.h"
#include "Text8.h"
#include "Workbook.h"
#include "WorkbookQuestions.h"

#include <cmath>
#include <stdexcept>

namespace {

// The spreadsheet file types the import reads.
bool IsWorkbookPath(const std::string& path) {
    auto endsWith = [&](std::string_view ext) {
        return path.size() >= ext.size() &&
               EqualsNoCase8(std::string_view(path).substr(path.size() - ext.size()), ext);
    };
    return endsWith(".xls") || endsWith(".xlsx");
}

} // namespace

std::string GetArrayCellText(const SheetArray& values, long row, long column) {
    std::string text, reason;
    TakeSheetCell(values.At(row, column), row, column, &text, &reason);
    return text;
}

void MessageExchange::ExportToExcel(QWidget* parent) {
    ShowProgress(parent, LoadFormattedString(IDS_MSGX_EXPORT_EXCEL_TITLE, m_strItemName));
    Text2(LoadResString(IDS_MSGX_INIT_EXCEL_APP));
    if (m_progress) {
        m_progress->SetRange(0, m_nRows + 6);
        m_progress->StepIt();
    }
    auto offerCsv = [&] {
        if (LumicadeApp::ErrorMessageBox(IDS_MSGX_NO_EXCEL_EXPORT, MB_YESNO | MB_ICONQUESTION) ==
            IDYES)
            ExportToCsv(parent);
    };
    WorkbookFiles excel;
    if (!excel.CreateDispatch()) {
        offerCsv();
        return;
    }
    MessageList& list = m_project.MessagesOfKind(m_nKind == 1 ? 1 : 0);
    const int count = list.GetCount();
    try {
        Text2(LoadResString(IDS_MSGX_INIT_WORKBOOK));
        Workbook book = excel.WorkbooksAdd();
        Text2(LoadResString(IDS_MSGX_INIT_WORKSHEET));
        Worksheet sheet = book.GetWorksheet(1);
        if (m_progress)
            m_progress->StepIt();
        Text2(LoadResString(IDS_MSGX_INIT_RANGES));
        sheet.GetRange("A1", "A1").Resize(m_nRows, m_nColumns); // the sheet holds the table
        {
            // Each row goes straight to the workbook's file as it is built.
            if (m_progress)
                m_progress->StepIt();
            Text2(LoadResString(IDS_MSGX_INIT_DONE));
            Text3(LoadFormattedString(IDS_MSGX_WRITING_EXCEL, m_strItemName, 0, m_nRows));
            sheet.WriteRow(1, m_cells);
            m_nOtherwise = 0;
            m_otherwise.clear();
            for (uint16_t pos = 0; pos < count; ++pos) {
                const Message& message = list.GetAt(pos);
                try {
                    BuildRow(message);
                } catch (const std::invalid_argument&) {
                    // An embedded item whose tag has gone from the tag database: the export
                    // ends, naming the message, and no workbook is handed over.
                    TellNotExported(static_cast<int>(message.number));
                    return;
                }
                KeepRowOtherwise(static_cast<int>(message.number));
                sheet.WriteRow(pos + 2, m_cells);
                if (ProgressDue(pos + 1, count)) {
                    Text3(
                        LoadFormattedString(IDS_MSGX_WRITING_EXCEL, m_strItemName, pos + 1, count));
                    m_progress->SetPos(pos + 3);
                }
            }
        }
        if (!GoOnWithTextsOtherwise())
            return;
        Text2(LoadResString(IDS_MSGX_LOADING_EXCEL));
        if (m_progress)
            m_progress->StepIt();
        // The workbook goes to the user as a file: a save dialog, then the file.
        const SHEET_HANDOVER handed =
            excel.HandToUser([parent] { return AskWorkbookSavePath(parent); });
        if (handed == SHEET_HANDOVER_CANCELLED)
            return;
        if (handed == SHEET_HANDOVER_WRITE_FAILED) {
            ReportFileError(excel.SavePath(), excel.SaveError());
            return;
        }
        if (handed == SHEET_HANDOVER_NO_WORKBOOK) {
            offerCsv();
            return;
        }
        if (m_progress)
            m_progress->StepIt();
        Text1(LoadResString(IDS_MSGX_EXCEL_LOADED));
        LumicadeApp::ErrorMessageBox(IDS_MSGX_EXPORTED_EXCEL, MB_OK, count, m_strItemName);
    } catch (const SheetError& error) {
        ShowSheetException(&error);
    } catch (...) {
        ShowSheetException(nullptr);
    }
}

bool MessageExchange::ImportSheetRow(long r, const std::vector<SheetValue>& row) {
    m_strRowError.clear();
    m_cells.resize(row.size());
    m_rowNumber = r;
    // Every cell becomes the text a spreadsheet shows for it (a number column's cell: the
    // number it computes with); the column table reads each text whole (ImportRow). The trigger
    // tag says whether the value columns read numbers.
    const std::vector<IMPORT_COLUMN>& table =
        MessageImportColumns(m_nKind == 1 ? 1 : 0, m_bNewModel);
    ROW_VALUES values;
    std::string reason;
    constexpr size_t kTriggerColumn = 2; // from 0
    MessageTagFacts trigger;
    if (m_nKind != 1 && row.size() > kTriggerColumn &&
        TakeSheetCell(row[kTriggerColumn], r, long(kTriggerColumn) + 1, &m_cells[kTriggerColumn],
                      &reason, true) &&
        LookupMessageTagByName(m_project.Tags(), TrimView8(m_cells[kTriggerColumn]), &trigger))
        values.dataType = trigger.dataType;
    for (size_t c = 0; c < row.size(); ++c) {
        const bool asText = c >= table.size() || ColumnReadsText(table[c], values);
        if (!TakeSheetCell(row[c], r, long(c) + 1, &m_cells[c], &reason, asText)) {
            m_strRowError =
                RowRefusal(c > 0 ? std::string_view(m_cells[0]) : std::string_view(), reason);
            return false;
        }
    }
    return ImportRow(m_nKind);
}

bool MessageExchange::ShowReadProgress(unsigned long long bytes) {
    if (!m_progress)
        return true;
    if (ProgressDue(0, 1))
        Text3(LoadFormattedString(IDS_SHEET_READING, static_cast<unsigned long>(bytes >> 20)));
    return !m_progress->CancelPressed();
}

bool MessageExchange::ImportFromExcel(QWidget* parent) {
    ShowProgress(parent, LoadFormattedString(IDS_MSGX_IMPORT_EXCEL_TITLE, m_strItemName));
    const std::string path =
        ChooseFile(parent, false, IDS_MSGX_READ_EXCEL_TITLE, IDS_MSGX_EXCEL_FILTER, "xls");
    if (path.empty())
        return false;
    if (!IsWorkbookPath(path)) {
        LumicadeApp::ErrorMessageBox(IDS_MSGX_BAD_EXCEL_FILE, MB_OK | MB_ICONERROR);
        return false;
    }
    Text2(LoadResString(IDS_MSGX_FILE_SELECTED));
    Text2(LoadResString(IDS_MSGX_INIT_EXCEL_APP));
    auto offerCsv = [&] {
        if (LumicadeApp::ErrorMessageBox(IDS_MSGX_NO_EXCEL_IMPORT, MB_OKCANCEL) == IDOK)
            ImportFromCsv(parent);
    };
    WorkbookFiles excel;
    if (!excel.CreateDispatch()) {
        offerCsv();
        return true;
    }
    const long columns = ExchangeSheetColumns(m_nKind, m_bNewModel);
    long rows = 0;
    // A cell longer than any column takes is refused for its row without being copied; the
    // read shows how far it has come and may be cancelled.
    excel.SetLongestText(kLongestImportedCellText);
    // The table's columns are kept as the workbook opens: its rows need no second parse.
    excel.SetHeldColumns(columns);
    excel.SetReadProgress([this](unsigned long long bytes) { return ShowReadProgress(bytes); });
    if (m_progress)
        m_progress->OfferCancel();
    const auto cancelled = [&] {
        theApp.CopiedList(m_nKind == 1 ? 1 : 0).RemoveAll();
        m_bRead = false;
        excel.Quit();
        LumicadeApp::ErrorMessageBox(IDS_MSGX_IMPORT_CANCELLED, MB_OK);
        return true;
    };
    // A header row that is not the table's: nothing is imported, and the user is told which
    // column differs.
    const auto headerRefused = [&] {
        if (m_headerRefusal.empty())
            return false;
        theApp.CopiedList(m_nKind == 1 ? 1 : 0).RemoveAll();
        m_bRead = false;
        LumicadeApp::ErrorMessageBox(IDS_MSGX_SHEET_HEADER_REFUSED, MB_OK, m_sheetName,
                                     PathToText(path), m_headerRefusal);
        return true;
    };
    const auto restart = [this] {
        m_headerRefusal.clear();
        m_log = ImportLog();
        m_rowOfNumber.clear();
        m_nErrors = 0;
        m_nNotices = 0;
    };
    // Each row goes from the sheet's reader straight into the import; the header row first,
    // which must be the table's: the columns are read by their place under it.
    const std::vector<IMPORT_COLUMN>& table =
        MessageImportColumns(m_nKind == 1 ? 1 : 0, m_bNewModel);
    auto takeRow = [&](long r, const std::vector<SheetValue>& row) {
        if (r == 1) {
            std::vector<std::string> header(row.size());
            std::string reason;
            for (size_t c = 0; c < row.size(); ++c)
                TakeSheetCell(row[c], r, long(c) + 1, &header[c], &reason);
            while (!header.empty() && Trim8(header.back()).empty())
                header.pop_back();
            if (!IsImportHeader(table, header, 0, &m_headerRefusal))
                return;
            m_headerRefusal.clear();
            return;
        }
        if (!m_headerRefusal.empty())
            return;
        if (!ImportSheetRow(r, row))
            AppendRowError(++m_nErrors);
        if (ProgressDue(static_cast<int>(r), static_cast<int>(rows))) {
            m_progress->SetPos(static_cast<int>(r));
            Text3(LoadFormattedString(IDS_MSGX_READING_EXCEL, static_cast<int>(r - 1),
                                      static_cast<int>(rows - 1), m_strItemName));
        }
    };
    auto startReading = [&](long lastRow, const std::string& sheetName) {
        rows = lastRow;
        m_sheetName = sheetName;
        m_sheetLine = SheetReadLine(sheetName, PathToText(path));
        Text2(LoadResString(IDS_MSGX_INIT_DONE_READ));
        Text3(LoadFormattedString(IDS_MSGX_START_READING, static_cast<int>(rows), m_strItemName));
        if (m_progress)
            m_progress->SetRange(0, static_cast<int>(rows));
    };
    // An .xlsx sheet in order is read in one pass, its rows held back from the copied list
    // until the pass has shown that the sheet is one; any other file, or a sheet that turns
    // out otherwise, is read as the workbook opens (the held-back rows dropped).
    {
        Text2(LoadResString(IDS_MSGX_INIT_WORKBOOK_READ));
        Text2(LoadResString(IDS_MSGX_INIT_WORKSHEET_READ));
        Text2(LoadResString(IDS_MSGX_INIT_RANGES_READ));
        restart();
        std::vector<std::unique_ptr<Message>> held;
        m_heldRows = &held;
        bool read = false;
        try {
            read = excel.ReadRowsInOnePass(path, 1, columns, startReading, takeRow);
        } catch (const SheetCancelled&) {
            m_heldRows = nullptr;
            return cancelled();
        }
        m_heldRows = nullptr;
        if (read) {
            if (headerRefused()) {
                excel.Quit();
                return true;
            }
            for (std::unique_ptr<Message>& message : held)
                KeepInCopiedList(std::move(message), m_nKind == 1 ? 1 : 0);
            ImportRead(path, true);
            Text2(LoadResString(IDS_MSGX_UNLOADING_EXCEL));
            excel.Quit();
            Text1(LoadResString(IDS_MSGX_UNLOADED_EXCEL));
            return true;
        }
        restart();
    }
    try {
        Text2(LoadResString(IDS_MSGX_INIT_WORKBOOK_READ));
        Workbook book = excel.WorkbooksOpen(path);
        if (excel.OpenCancelled())
            return cancelled();
        if (!book.IsOpen()) {
            // The spreadsheet layer works; the file is no workbook it can read. Nothing is
            // imported, and the file's bytes are not taken for comma-delimited rows.
            ReportFileError(PathToText(path), excel.GetOpenError());
            return true;
        }
        Text2(LoadResString(IDS_MSGX_INIT_WORKSHEET_READ));
        Worksheet sheet = book.GetWorksheet(1);
        Text2(LoadResString(IDS_MSGX_INIT_RANGES_READ));
        const SheetRange used = sheet.GetUsedRange();
        restart();
        if (used.GetCount() < 1) {
            LumicadeApp::ErrorMessageBox(IDS_MSGX_EMPTY_SHEET, MB_OK);
        } else {
            // The sheet from A1 to the last used row; every row is read with the table's
            // columns, the cells beyond what the sheet holds being empty.
            startReading(used.GetRow() + used.GetRows() - 1, sheet.GetName());
            sheet.ReadRows(1, rows, columns, takeRow);
            if (!headerRefused())
                ImportRead(path, true);
        }
        Text2(LoadResString(IDS_MSGX_UNLOADING_EXCEL));
        book.Close(1);
        excel.Quit();
        Text1(LoadResString(IDS_MSGX_UNLOADED_EXCEL));
    } catch (const SheetCancelled&) {
        return cancelled();
    } catch (const SheetError& error) {
        ShowSheetException(&error);
    } catch (const std::bad_alloc&) {
        LumicadeApp::TellOutOfMemory();
    } catch (...) {
        ShowSheetException(nullptr);
    }
    return true;
}
