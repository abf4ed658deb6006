// The message export and import runs: file dialogs, the progress window, the
// comma-delimited roads and the results shown to the user.

#include "MessageExchange.h"

#include "AppServices.h"
#include "Codepage.h"
#include "CsvText.h"
#include "ExchangeFileDialog.h"
#include "ExchangeStrings.h"
#include "FileErrors.h"
#include "FileUtil.h"
#include "ImportColumns.h"
#include "LumicadeApp.h"
#include "MessageList.h"
#include "MessageTagLinks.h"
#include "Messages.h"
#include "ProgressDialog.h"
#include "TagLogDialog.h"
#include "Text8.h"

#include <QDateTime>
#include <QString>

#include <cerrno>
#include <stdexcept>

namespace {

// The comma-delimited reader makes at most this many cells of a line.
constexpr size_t kMaxCsvCells = 102;
// The progress window is brought up to date at most this often while rows run.
constexpr long long kProgressIntervalMs = 50;

std::string ProductName() {
    return theApp.ProductVariant() ? theApp.ProductVariant()->productName
                                   : RunningProductVariant().productName;
}

} // namespace

MessageExchange::MessageExchange(OpenProject& project)
    : m_project(project), m_bNewModel(IsNewModelDevice()) {}

MessageExchange::~MessageExchange() = default;

std::string MessageExchange::ChooseFile(QWidget* parent, bool save, unsigned titleId,
                                         unsigned filterId, const char* suffix) const {
    EXCHANGE_FILE_REQUEST request;
    request.save = save;
    request.title = ToQString(LoadFormattedString(titleId, m_strItemName));
    request.defaultSuffix = QString::fromLatin1(suffix);
    request.fileName = QStringLiteral("*.") + request.defaultSuffix;
    request.filter = ToQString(LoadFormattedString(filterId, ProductName(), m_strItemName));
    return PathFromQString(AskExchangeFileName(parent, request));
}

void MessageExchange::SetSheetName(int kind) {
    m_strItemName = LoadResString(kind == 1 ? IDS_MSGX_ITEM_POWERUP : IDS_MSGX_ITEM_MESSAGE);
}

// ---- Progress window ----

void MessageExchange::ShowProgress(QWidget* parent, const std::string& line1) {
    if (!m_progress)
        m_progress = std::make_unique<ProgressDialog>(
            parent, ToQString(LoadResString(IDS_MSGX_OPENING_DIALOG)));
    else
        Text2(LoadResString(IDS_MSGX_OPENING_DIALOG));
    Text1(line1);
    Text3("");
    m_lastProgressMs = -1;
}

void MessageExchange::Text1(const std::string& text) {
    if (m_progress)
        m_progress->SetText1(ToQString(text));
}

void MessageExchange::Text2(const std::string& text) {
    if (m_progress)
        m_progress->SetText2(ToQString(text));
}

void MessageExchange::Text3(const std::string& text) {
    if (m_progress)
        m_progress->SetText3(ToQString(text));
}

bool MessageExchange::ProgressDue(int done, int total) {
    if (!m_progress || !m_progress->IsShown())
        return false;
    const long long now = QDateTime::currentMSecsSinceEpoch();
    if (done < total && m_lastProgressMs >= 0 && now - m_lastProgressMs < kProgressIntervalMs)
        return false;
    m_lastProgressMs = now;
    return true;
}

// ---- Export ----

void MessageExchange::ExportMessages(bool excel, QWidget* parent, int kind) {
    m_nKind = kind;
    m_bNewModel = IsNewModelDevice();
    // A line is measured as the import reads it back, which finds its items' tags by name: the
    // names are looked up in one table for the whole export.
    const MessageTagNameTable tagNames(m_project.Tags());
    if (kind == 1)
        ExportPowerUpSheet(excel, parent);
    else
        ExportMessageSheet(excel, parent);
}

void MessageExchange::ExportMessageSheet(bool excel, QWidget* parent) {
    m_cells = MessageSheetHeader(m_bNewModel);
    m_nRows = m_project.MessagesOfKind(0).GetCount() + 1;
    m_nColumns = static_cast<int>(m_cells.size());
    SetSheetName(0);
    if (excel)
        ExportToExcel(parent);
    else
        ExportToCsv(parent);
}

void MessageExchange::ExportPowerUpSheet(bool excel, QWidget* parent) {
    m_cells = PowerUpSheetHeader(m_bNewModel);
    m_nRows = m_project.MessagesOfKind(1).GetCount() + 1;
    m_nColumns = static_cast<int>(m_cells.size());
    SetSheetName(1);
    if (excel)
        ExportToExcel(parent);
    else
        ExportToCsv(parent);
}

void MessageExchange::ExportToCsv(QWidget* parent) {
    ShowProgress(parent, LoadFormattedString(IDS_MSGX_EXPORT_CSV_TITLE, m_strItemName));
    if (m_progress)
        m_progress->SetRange(0, m_nRows + 2);
    const std::string path =
        ChooseFile(parent, true, IDS_MSGX_SAVE_CSV_TITLE, IDS_MSGX_CSV_FILTER, "csv");
    if (path.empty())
        return;
    if (m_progress)
        m_progress->StepIt();
    Text2(LoadResString(IDS_MSGX_FILE_SELECTED));
    Text2(LoadFormattedString(IDS_MSGX_EXPORTING_TO, m_strItemName, PathToText(path)));

    // The file is written whole at the end, so a failure leaves no half-written file and an
    // existing file stays as it was.
    std::string text;
    WriteCsvRow(&text);
    MessageList& list = m_project.MessagesOfKind(m_nKind == 1 ? 1 : 0);
    const int count = list.GetCount();
    // The messages are read in place, in list order; the first one that cannot be written
    // (an item whose tag has gone) ends the export.
    m_nOtherwise = 0;
    m_otherwise.clear();
    int pos = 0;
    int failedNumber = -1;
    list.AnyOf([&](const Message& message) {
        try {
            BuildRow(message);
        } catch (const std::invalid_argument&) {
            failedNumber = static_cast<int>(message.number);
            return true;
        }
        KeepRowOtherwise(static_cast<int>(message.number));
        WriteCsvRow(&text);
        ++pos;
        if (ProgressDue(pos, count)) {
            Text3(LoadFormattedString(IDS_MSGX_WRITING_CSV, m_strItemName, pos, count));
            m_progress->SetPos(pos + 1);
        }
        return false;
    });
    if (failedNumber >= 0) {
        TellNotExported(failedNumber);
        return;
    }
    if (!GoOnWithTextsOtherwise())
        return;
    if (!WriteFileAtomic(path, CsvFileBytes(std::move(text)))) {
        // The file and the system's reason (a read-only folder, a full disk); an old file
        // stays as it was.
        ReportFileError(PathToText(path), errno);
        return;
    }
    LumicadeApp::ErrorMessageBox(IDS_MSGX_EXPORTED_CSV, MB_OK, count, m_strItemName,
                                  PathToText(path));
    if (m_progress)
        m_progress->StepIt();
}

// ---- Import ----

bool MessageExchange::ImportMessages(bool excel, QWidget* parent, int kind,
                                      const std::function<bool()>& place) {
    SetSheetName(kind);
    m_nKind = kind;
    m_bNewModel = IsNewModelDevice();
    m_bRead = false;
    // The rows name their tags: the names are looked up in one table for the whole import.
    const MessageTagNameTable tagNames(m_project.Tags());
    try {
        if (excel)
            ImportFromExcel(parent);
        else
            ImportFromCsv(parent);
    } catch (const std::bad_alloc&) {
        LumicadeApp::TellOutOfMemory();
    }
    // Rows taken before a road failed (its message told why) are still offered for placing.
    if (m_bRead || theApp.CopiedList(kind == 1 ? 1 : 0).GetCount() > 0)
        ShowImportResult(parent, place);
    return true;
}

void MessageExchange::TellNotExported(int number) {
    LumicadeApp::ErrorMessageBox(IDS_MSGX_ITEM_WITHOUT_TAG, MB_OK | MB_ICONERROR, m_strItemName,
                                 number);
}

namespace {

// The most messages the question before an export names one by one.
constexpr int kMostTextsOtherwiseNamed = 10;

} // namespace

void MessageExchange::KeepRowOtherwise(int number) {
    if (m_rowOtherwise.empty())
        return;
    if (m_nOtherwise++ < kMostTextsOtherwiseNamed)
        m_otherwise +=
            LoadFormattedString(IDS_MSGX_TEXT_COMES_BACK, m_strItemName, number, m_rowOtherwise);
}

bool MessageExchange::GoOnWithTextsOtherwise() {
    if (m_nOtherwise == 0)
        return true;
    std::string named = m_otherwise;
    if (m_nOtherwise > kMostTextsOtherwiseNamed)
        named += LoadFormattedString(IDS_MSGX_AND_MORE_TEXTS,
                                     m_nOtherwise - kMostTextsOtherwiseNamed, m_strItemName);
    return LumicadeApp::ErrorMessageBox(IDS_MSGX_TEXTS_COME_BACK_OTHERWISE,
                                        MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON1, m_nOtherwise,
                                        m_strItemName, named, m_strItemName) == IDOK;
}

void MessageExchange::AppendRowError(int number) {
    // Past the log's bound the entry is told by its kind: its reason, without its number.
    if (m_log.ErrorsFull())
        m_log.Add(m_strRowError + "\r\n", m_rowNumber);
    else
        m_log.Add(LoadFormattedString(IDS_MSGX_ROW_ERROR, number, m_strRowError, "\r\n"),
                  m_rowNumber);
}

std::string MessageExchange::LogText() const {
    return (m_sheetLine.empty() ? std::string() : m_sheetLine + "\r\n") + m_log.Text();
}

bool MessageExchange::RefuseNulCell() {
    std::string reason;
    for (size_t c = 0; c < m_row.size(); ++c) {
        if (HasNulByte(m_row[c], m_rowNumber, long(c) + 1, &reason)) {
            std::string number(m_row[0]);
            std::erase(number, '\0');
            m_strRowError = RowRefusal(number, reason);
            return true;
        }
    }
    return false;
}

bool MessageExchange::RowWouldLand(std::string_view line) {
    bool more = false;
    SplitCsvLineViews(line, kMaxCsvCells, &m_row, &m_quoted, &more);
    if (more || RefuseNulCell())
        return false;
    // The row check of the import, with what it leaves put back: the row goes to a list of its
    // own, and the log and the numbers seen stay as they were.
    std::vector<std::unique_ptr<Message>> held;
    std::vector<std::unique_ptr<Message>>* const heldBefore = std::exchange(m_heldRows, &held);
    const ImportLog log = m_log;
    const std::unordered_map<uint16_t, long> numbers = m_rowOfNumber;
    const int errors = m_nErrors, notices = m_nNotices;
    const bool lands = ImportRowViews(m_nKind);
    m_heldRows = heldBefore;
    m_log = log;
    m_rowOfNumber = numbers;
    m_nErrors = errors;
    m_nNotices = notices;
    m_strRowError.clear();
    return lands;
}

void MessageExchange::ImportRead(const std::string& path, bool excel) {
    m_bRead = true;
    m_bReadExcel = excel;
    m_strReadPath = path;
}

void MessageExchange::ShowImportResult(QWidget* parent, const std::function<bool()>& place) {
    if (m_nErrors > 0 || m_nNotices > 0) {
        TagLogDialog log(LogText(), parent);
        log.exec();
    }
    // What landed: rows of one number make one message, the later row replacing the earlier.
    const int landed = theApp.CopiedList(m_nKind == 1 ? 1 : 0).GetCount();
    if (m_bRead && m_nErrors == 0 && landed == 0) {
        // No "imported 0": the user is told what was read and that it held no rows.
        if (m_bReadExcel)
            LumicadeApp::ErrorMessageBox(IDS_SHEET_NOTHING_IMPORTED, MB_OK, m_sheetName,
                                         PathToText(m_strReadPath));
        else
            LumicadeApp::ErrorMessageBox(IDS_CSV_NO_ROWS, MB_OK, PathToText(m_strReadPath));
        return;
    }
    const bool placed = landed > 0 && place && place();
    if (m_bRead && m_nErrors == 0 && (placed || landed == 0))
        LumicadeApp::ErrorMessageBox(m_bReadExcel ? IDS_MSGX_IMPORTED_EXCEL
                                                   : IDS_MSGX_IMPORTED_CSV,
                                      MB_OK, landed, m_strItemName, PathToText(m_strReadPath));
}

bool MessageExchange::ImportFromCsv(QWidget* parent) {
    ShowProgress(parent, LoadFormattedString(IDS_MSGX_IMPORT_CSV_TITLE, m_strItemName));
    const std::string path =
        ChooseFile(parent, false, IDS_MSGX_READ_CSV_TITLE, IDS_MSGX_CSV_FILTER, "csv");
    if (path.empty())
        return false;
    Text2(LoadResString(IDS_MSGX_FILE_SELECTED));
    Text2(LoadFormattedString(IDS_MSGX_IMPORTING_FROM, m_strItemName, PathToText(path)));
    // The file is read as a stream; one larger than any project's is refused unread.
    CsvFile file;
    const CsvFile::Opened opened = file.Open(path);
    if (opened == CsvFile::Opened::Unreadable) {
        LumicadeApp::ErrorMessageBox(IDS_MSGX_UNABLE_TO_OPEN, MB_OK, PathToText(path));
        return true;
    }
    if (opened == CsvFile::Opened::TooLarge) {
        LumicadeApp::ErrorMessageBox(IDS_CSV_TOO_LARGE, MB_OK, PathToText(path),
                                      std::to_string(file.Size()), std::to_string(kMaxCsvFileBytes));
        return true;
    }
    if (StartsAsUtf16(file.Head(2))) {
        LumicadeApp::ErrorMessageBox(IDS_CSV_UTF16, MB_OK | MB_ICONERROR, PathToText(path));
        return true;
    }
    if (m_progress) {
        m_progress->SetRange(1, static_cast<int>(std::min<uint64_t>(file.Size(), INT32_MAX)));
        m_progress->SetPos(0);
        m_progress->OfferCancel();
    }
    m_log = ImportLog(ImportLog::ErrorBoundFor(file.Size()));
    m_rowOfNumber.clear();
    m_nErrors = 0;
    m_nNotices = 0;
    m_sheetLine.clear();
    // The rows in the project's code page; a row holds no more cells than the header.
    CsvRowReader reader(file);
    CsvRowReader::Row row;
    reader.Next(&row); // the header
    reader.SetMostCells(CountCsvCells(row.text));
    // The columns are read by their place under the header, which must be the table's.
    if (file.Size() != 0) {
        std::vector<std::string_view> views;
        std::vector<std::string> quoted;
        SplitCsvLineViews(row.text, kMaxCsvCells, &views, &quoted);
        std::vector<std::string> header(views.begin(), views.end());
        while (!header.empty() && TrimView8(header.back()).empty())
            header.pop_back();
        std::string reason;
        if (!IsImportHeader(MessageImportColumns(m_nKind == 1 ? 1 : 0, m_bNewModel), header, 0,
                            &reason)) {
            LumicadeApp::ErrorMessageBox(IDS_MSGX_HEADER_REFUSED, MB_OK, PathToText(path), reason);
            return true;
        }
    }
    // A file of UTF-8 characters and bytes that are none is read as its rows that land say.
    long dryRow = 1;
    reader.CountRowsThatLand([&](const CsvRowReader::Row& candidate) {
        m_rowNumber = ++dryRow;
        return RowWouldLand(candidate.text);
    });
    // A log that shows tells how a file with characters beyond ASCII was read; a file read as
    // Windows-1252 that holds UTF-8 characters too always shows it.
    m_sheetLine = reader.EncodingLine();
    if (reader.EncodingMustShow())
        ++m_nNotices;
    std::string_view line;
    unsigned long read = 0;
    // Logs the refusal of the row just read, with the line of the file where the row's number
    // is not its line (after a quoted cell that went on over line ends) or where a CR alone
    // cut a row in two, so that the user finds the row in the file: on the refusal's last
    // line, whatever line ends the refusal's text holds at its end.
    const auto refuse = [&](const CsvRowReader::Row& refused) {
        std::string note;
        if (refused.endsAtLoneCr || refused.afterLoneCr)
            note = LoadFormattedString(refused.endsAtLoneCr ? IDS_CSV_ROW_ENDS_AT_LONE_CR
                                                            : IDS_CSV_ROW_AFTER_LONE_CR,
                                       refused.line);
        else if (long(refused.line) != m_rowNumber)
            note = LoadFormattedString(IDS_CSV_ROW_AT_LINE, refused.line);
        const size_t end = m_strRowError.find_last_not_of("\r\n") + 1;
        m_strRowError.insert(end, note);
        AppendRowError(++m_nErrors);
    };
    while (!reader.AtEnd()) {
        if (ProgressDue(0, 1)) {
            Text2(LoadFormattedString(IDS_MSGX_READING_CSV, m_strItemName, read));
            m_progress->SetPos(static_cast<int>(std::min<uint64_t>(reader.Position(), INT32_MAX)));
        }
        if (m_progress && m_progress->CancelPressed()) {
            // As on the workbook road: a cancelled import takes nothing.
            theApp.CopiedList(m_nKind == 1 ? 1 : 0).RemoveAll();
            LumicadeApp::ErrorMessageBox(IDS_MSGX_IMPORT_CANCELLED, MB_OK);
            return true;
        }
        reader.Next(&row);
        ++read;
        m_rowNumber = long(read + 1);
        if (row.problem == CsvRowReader::Problem::TooLong) {
            m_strRowError = CsvRowReader::TooLongReason(row);
            AppendRowError(++m_nErrors);
            continue;
        }
        if (row.problem == CsvRowReader::Problem::NotUtf8) {
            m_strRowError = reader.MarkedUtf8()
                                ? LoadFormattedString(IDS_MSGX_NOT_UTF8, row.line)
                                : LoadFormattedString(IDS_CSV_STRAY_BYTE, row.line, row.missing);
            AppendRowError(++m_nErrors);
            continue;
        }
        if (row.problem == CsvRowReader::Problem::NoCodepageForm) {
            // The row as a spreadsheet numbers it (the header is row 1) and the message
            // number as the line writes it.
            m_strRowError = LoadFormattedString(IDS_MSGX_NO_CODEPAGE_FORM, read + 1,
                                                row.text.substr(0, row.text.find(',')),
                                                row.missing);
            refuse(row);
            continue;
        }
        line = row.text;
        bool more = false;
        // The cells are read where they stand in the file's bytes.
        SplitCsvLineViews(line, kMaxCsvCells, &m_row, &m_quoted, &more);
        bool ok;
        if (more) {
            m_strRowError =
                LoadFormattedString(IDS_MSGX_TOO_MANY_CELLS, static_cast<int>(kMaxCsvCells));
            ok = false;
        } else {
            ok = !RefuseNulCell() && ImportRowViews(m_nKind);
        }
        if (!ok)
            refuse(row);
        if (!ok && line.empty() && m_log.ErrorsFull()) {
            // The empty lines that follow would each add this entry past the log's bound:
            // they are counted at once.
            const unsigned long more = reader.TakeEmptyRows();
            m_log.AddAlike(m_strRowError + "\r\n", m_rowNumber, m_rowNumber + 1, more);
            m_nErrors += int(more);
            read += more;
            m_rowNumber = long(read + 1);
        }
    }
    if (reader.ReadFailed())
        LumicadeApp::ErrorMessageBox(IDS_CSV_READ_FAILED, MB_OK, PathToText(path));
    if (read == 0) {
        // No "imported 0": the user is told why nothing was taken.
        LumicadeApp::ErrorMessageBox(file.Size() == 0 ? IDS_CSV_EMPTY : IDS_CSV_NO_ROWS, MB_OK,
                                      PathToText(path));
        return true;
    }
    ImportRead(path, false);
    theApp.RefreshViews(true);
    return true;
}
