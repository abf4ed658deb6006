#include "LongJobDialog.h"

#include "AppServices.h"
#include "Codepage.h"
#include "CsvText.h"
#include "CommInterface.h"
#include "Workbook.h"
#include "ExchangeFileDialog.h"
#include "ExchangeStrings.h"
#include "FileErrors.h"
#include "FileUtil.h"
#include "ImportedCells.h"
#include "LumicadeApp.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "ModelStrings.h"
#include "ProductVariants.h"
#include "ReadBackFiles.h"
#include "SrcDesPlcMappingDlg.h"
#include "TagDatabase.h"
#include "TagExchange.h"
#include "TagExportJob.h"
#include "TagImportJob.h"
#include "TagLoadJobs.h"
#include "TagLogDialog.h"
#include "TagsImportFromExcelDlg.h"
#include "Text8.h"
#include "TextProgressCtrl.h"
#include "WaitCursor.h"
#include "WorkbookQuestions.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr int kTickMs = 100;
// A long loop lets the window repaint at least this often.
constexpr qint64 kRepaintMs = 50;

QLabel* Line(QWidget* parent, const char* name, unsigned textId) {
    auto* label = new QLabel(ToQString(LoadFormattedString(textId)), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QString Text(const std::string& text) { return ToQString(text); }
std::string S(unsigned id) { return LoadFormattedString(id); }

// "Exporting Tag(s) to ..." pieces joined.
std::string Joined(std::initializer_list<std::string> pieces) {
    std::string out;
    for (const std::string& p : pieces)
        out += p;
    return out;
}

} // namespace

LongJobDialog::LongJobDialog(int job, QWidget* parent)
    : QDialog(parent), m_nJob(job) {
    setObjectName("LongJobDialog");
    // A pop-up with a thin border and no caption.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    m_TitleLine = Line(frame, "m_TitleLine", IDS_LONG_JOB_TITLE);
    m_StatusLine = Line(frame, "m_StatusLine", IDS_LONG_JOB_READING);
    m_DetailLine = Line(frame, "m_DetailLine", IDS_LONG_JOB_READING);
    m_Progress = new TextProgressCtrl(frame);
    m_Progress->setObjectName("m_Progress");
    m_Cancel = new QPushButton(QStringLiteral("Cancel"), frame);
    m_Cancel->setObjectName("IDCANCEL");
    m_Cancel->hide();
    connect(m_Cancel, &QPushButton::clicked, this, [this] { m_bCancelPressed = true; });
    auto* lines = new QVBoxLayout(frame);
    lines->addWidget(m_TitleLine);
    lines->addWidget(m_StatusLine);
    lines->addWidget(m_DetailLine);
    lines->addWidget(m_Progress);
    lines->addWidget(m_Cancel, 0, Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    setFixedWidth(420);
}

LongJobDialog::LongJobDialog(int job, LinkSettings& link, QWidget* parent)
    : LongJobDialog(job, parent) {
    m_pLinkSettings = &link;
}

LongJobDialog::~LongJobDialog() = default;

void LongJobDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
}

void LongJobDialog::OnInitDialog() {
    if (m_nJob == PROGRESS_JOB_READ_ONLINE) {
        m_bDone = 0;
        m_bStartPending = 1;
        m_bResult = 0;
        m_DetailLine->hide();
        m_TitleLine->hide();
    }
    m_timer.start(kTickMs, this);
    m_nTimerId = m_timer.timerId();
}

void LongJobDialog::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId())
        OnTimer();
    else
        QDialog::timerEvent(event);
}

void LongJobDialog::OnTimer() {
    if (!isVisible())
        return;
    if (m_nJob == PROGRESS_JOB_READ_ONLINE) {
        if (m_bDone) {
            m_timer.stop();
            m_Progress->SetPos(m_Progress->maximum());
            done(0);
            return;
        }
        if (m_bStartPending)
            ReadOnlineProject();
        return;
    }
    // One tick runs the job; no second tick reaches the dispatch.
    m_timer.stop();
    // A tag job started without its tags has nothing to work on.
    if (!m_pTags && m_nJob != PROGRESS_JOB_IMPORT_MAP_FILE) {
        done(0);
        return;
    }
    // A job that runs out of memory is stopped and told; the window closes as after any end.
    try {
        switch (m_nJob) {
        case PROGRESS_JOB_LOAD_TAG_DATABASE:
            BuildTagDatabase();
            break;
        case PROGRESS_JOB_IMPORT_MAP_FILE:
            ImportMapLines();
            break;
        case PROGRESS_JOB_IMPORT_TAGS_EXCEL:
            m_strItemKind = LoadFormattedString(IDS_TAGX_ITEM_TAG);
            ImportTagsFromExcel();
            break;
        case PROGRESS_JOB_IMPORT_TAGS_CSV:
            m_strItemKind = LoadFormattedString(IDS_TAGX_ITEM_TAG);
            ImportTagsFromCsv();
            break;
        case PROGRESS_JOB_EXPORT_TAGS_EXCEL:
        case PROGRESS_JOB_EXPORT_TAGS_CSV:
            // The count of the moment of the first tick, not of construction.
            m_nItemCount = uint32_t(m_pTags->size());
            m_strItemKind = LoadFormattedString(IDS_TAGX_ITEM_TAG);
            if (m_nJob == PROGRESS_JOB_EXPORT_TAGS_EXCEL)
                ExportTagsToExcel();
            else
                ExportTagsToCsv();
            break;
        default:
            break;
        }
    } catch (const std::bad_alloc&) {
        LumicadeApp::TellOutOfMemory();
    }
    done(0);
}

void LongJobDialog::closeEvent(QCloseEvent* event) {
    // Only a started read may be cancelled; it ends at its current exchange.
    if (m_nJob == PROGRESS_JOB_READ_ONLINE && !m_bStartPending) {
        if (m_reading)
            m_reading->Abort();
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
}

void LongJobDialog::reject() {
    if (m_Cancel->isVisible()) {
        m_bCancelPressed = true; // Escape cancels an import; the import ends the window
        return;
    }
    if (m_nJob == PROGRESS_JOB_READ_ONLINE && !m_bStartPending) {
        if (m_reading)
            m_reading->Abort();
        QDialog::reject();
    }
}

void LongJobDialog::ShowProgress(const LONG_JOB_STATUS& status) {
    if (!status.title.empty())
        m_TitleLine->setText(ToQString(status.title));
    if (!status.status.empty())
        m_StatusLine->setText(ToQString(status.status));
    if (!status.detail.empty())
        m_DetailLine->setText(ToQString(status.detail));
    m_Progress->SetShowText(status.percentText);
    m_Progress->SetPos(int(status.position));
    if (status.percentText)
        m_Progress->SetWindowText(QString("%1%").arg(status.position));
    KeepWindowLive();
}

bool LongJobDialog::ShowJobStep(const LONG_JOB_STATUS& step) {
    // A job reports every row: the window shows the latest step at most every few
    // milliseconds (a person reads no more), so that a sheet of a million rows is not held
    // up by its labels.
    if (m_stepShown.isValid() && m_stepShown.elapsed() < kRepaintMs)
        return !m_bCancelPressed;
    m_stepShown.restart();
    if (!step.status.empty())
        m_StatusLine->setText(ToQString(step.status));
    if (!step.detail.empty())
        m_DetailLine->setText(ToQString(step.detail));
    m_Progress->SetPos(int(std::min<size_t>(step.position, INT_MAX)));
    if (step.percentText)
        m_Progress->SetWindowText(QString("%1%").arg(step.position));
    KeepWindowLive();
    // The exports run to their end; an import stops when the user cancelled it.
    return !m_bCancelPressed;
}

void LongJobDialog::OfferCancel() {
    m_bCancelPressed = false;
    m_Cancel->show();
}

void LongJobDialog::KeepWindowLive() {
    if (!m_repainted.isValid() || m_repainted.elapsed() >= kRepaintMs) {
        m_repainted.restart();
        // With Cancel shown the window takes its input (the dialog is modal: no other window
        // does).
        QCoreApplication::processEvents(m_Cancel->isVisible()
                                            ? QEventLoop::AllEvents
                                            : QEventLoop::ExcludeUserInputEvents);
    }
}

void LongJobDialog::ReadOnlineProject() {
    // Cleared before the link is used: its waits dispatch the timer's ticks.
    m_bStartPending = 0;
    if (!m_pLinkSettings) {
        m_bResult = 0;
        m_bDone = 1;
        return;
    }
    CommInterface comm(*m_pLinkSettings, m_Progress);
    m_reading = &comm;
    m_bResult = comm.ReadProject(m_strBasePath, m_StatusLine) ? 1 : 0;
    m_nReadStep = comm.m_nReadStep;
    m_reading = nullptr;
    m_bDone = 1;
}

void LongJobDialog::BuildTagDatabase() {
    m_Progress->SetRange(1, 100);
    m_Progress->SetPos(0);
    m_Progress->SetShowText(true);
    TAG_LOAD_JOB job;
    job.file = m_pTagFile;
    job.marqueeImage = m_bMarqueeImage != 0;
    job.version = m_nTagFileVersion;
    job.internalTags = m_nInternalTags;
    job.plc1Tags = m_nPlc1Tags;
    job.plc2Tags = m_nPlc2Tags;
    job.expressionTags = m_nExpressionTags;
    ModelResult report;
    const bool whole = ::BuildTagDatabase(
        *m_pTags, job, [this](const LONG_JOB_STATUS& status) { ShowProgress(status); }, report);
    ShowModelMessages(report);
    m_nInternalTags = m_nPlc1Tags = m_nPlc2Tags = m_nPlcTags = m_nExpressionTags = 0;
    // A file cut short or damaged keeps the tags read before the damage; the user is told,
    // and the job goes on with them.
    if (!whole)
        ErrorMessageBox(IDS_TAG_FILE_OPEN_FAILED, MB_ICONERROR);
    if (m_bMarqueeImage && m_pLinkSettings && MarqueeKeepsInitialValues()) {
        m_DetailLine->setText(ToQString(LoadFormattedString(IDS_LONG_JOB_INITIAL_VALUES)));
        ReadTagInitialValuesAfterImage(*m_pLinkSettings, m_Progress);
    }
}

void LongJobDialog::ImportMapLines() {
    MAP_IMPORT_JOB job;
    job.text = m_pMapFile;
    job.position = m_nMapPosition;
    job.separators = m_nSeparators;
    job.plcIndex = m_nPlcIndex;
    job.log = m_pLog;
    job.target = m_pTargetList;
    ModelResult report;
    job.report = &report;
    ::ImportMapLines(job, [this](const LONG_JOB_STATUS& status) {
        m_Progress->SetRange(0, int(std::min<size_t>(status.range, INT32_MAX)));
        ShowProgress(status);
    });
    ShowModelMessages(report);
}

// The tag imports: rows of a comma-delimited file (job 10) or of a workbook's first sheet
// (job 9). The window asks for the file and the options, the job reads the rows, and the
// window tells the outcome.

void LongJobDialog::ImportTagsFromCsv() {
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
    // The file is read as a stream; one larger than any project's is refused unread.
    CsvFile file;
    const CsvFile::Opened opened = file.Open(path);
    if (opened == CsvFile::Opened::Unreadable) {
        ErrorMessageBox(IDS_TAGX_UNABLE_TO_OPEN, MB_ICONINFORMATION, PathToText(path));
        return;
    }
    if (opened == CsvFile::Opened::TooLarge) {
        ErrorMessageBox(IDS_CSV_TOO_LARGE, MB_ICONINFORMATION, PathToText(path),
                        std::to_string(file.Size()), std::to_string(kMaxCsvFileBytes));
        return;
    }
    if (StartsAsUtf16(file.Head(2))) {
        ErrorMessageBox(IDS_CSV_UTF16, MB_ICONERROR, PathToText(path));
        return;
    }
    const int length = int(std::min<uint64_t>(file.Size(), INT_MAX));
    m_Progress->SetRange(1, std::max(1, length));
    m_Progress->SetPos(0);

    SrcDesPlcMappingDlg options(SrcDesPlcMappingDlg::kImportTagsCsvJob, this);
    if (options.exec() != QDialog::Accepted) {
        ErrorMessageBox(IDS_TAGX_UNABLE_TO_IMPORT, MB_ICONINFORMATION);
        return;
    }
    TAG_CSV_IMPORT csv;
    csv.kind = kind;
    csv.firstRowIsHeader = options.m_byFirstRowIsHeader != 0;
    csv.sameNameAndType = options.m_bySameNameAndTypeOnly != 0;
    WaitCursor wait;
    OfferCancel();
    TagImportJob job(*m_pTags);
    CsvRowReader reader(file);
    const TAG_IMPORT_RESULT result =
        job.ImportCsv(reader, csv, [this](const LONG_JOB_STATUS& step) { return ShowJobStep(step); });
    ShowModelMessages(result.report);
    if (result.aborted)
        ErrorMessageBox(IDS_TAGX_IMPORT_CANCELLED_KEPT, MB_ICONINFORMATION, result.rows, result.kept,
                        kind);
    if (reader.ReadFailed())
        ErrorMessageBox(IDS_CSV_READ_FAILED, MB_ICONINFORMATION, PathToText(path));
    if (result.rows == 0 && !result.aborted) {
        // No "imported 0": the user is told why nothing was taken.
        ErrorMessageBox(file.Size() == 0 ? IDS_CSV_EMPTY : IDS_CSV_NO_ROWS, MB_ICONINFORMATION,
                        PathToText(path));
        return;
    }
    const std::string& log = result.log;
    const int rows = int(result.rows);
    const int kept = int(result.kept);
    if (log.empty()) {
        if (!result.aborted)
            ErrorMessageBox(IDS_TAGX_IMPORTED, MB_ICONINFORMATION, kept, kind, PathToText(path));
        return;
    }
    TagLogDialog viewer(LoadFormattedString(IDS_TAGX_IMPORT_SUMMARY, kept, rows, kind) + log,
                        this);
    viewer.exec();
}

void LongJobDialog::ImportTagsFromExcel() {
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

    const auto showStep = [this](const LONG_JOB_STATUS& step) { return ShowJobStep(step); };
    try {
        WaitCursor wait;
        // The read shows how far it has come and may be cancelled.
        OfferCancel();
        TagImportJob job(*m_pTags);
        TAG_WORKBOOK book = job.OpenWorkbook(path, showStep);
        if (book.noEngine) {
            // Without a spreadsheet engine the user may take the comma-delimited road instead,
            // in this same dialog.
            book.report.SetAside();
            if (ErrorMessageBox(IDS_TAGX_NO_EXCEL, MB_YESNO | MB_ICONQUESTION) == IDYES) {
                m_nJob = PROGRESS_JOB_IMPORT_TAGS_CSV;
                ImportTagsFromCsv();
            }
            return;
        }
        ShowModelMessages(book.report);
        if (!book.report)
            return;
        const auto unloaded = [&] {
            m_StatusLine->setText(Text(S(IDS_TAGX_UNLOADING)));
            m_TitleLine->setText(Text(S(IDS_TAGX_UNLOADED)));
        };
        const long rowCount = book.rows;
        m_StatusLine->setText(Text(S(IDS_TAGX_INIT_DONE)));
        m_DetailLine->setText(Text(LoadFormattedString(IDS_TAGX_START_READING_EXCEL, kind) +
                                   "0/" + std::to_string(rowCount)));
        m_Progress->SetRange(0, 100);
        m_Progress->SetStep(1);

        TagsImportFromExcelDlg mapping(this);
        mapping.m_columnNames = book.columnNames;
        if (mapping.exec() != QDialog::Accepted) {
            ErrorMessageBox(IDS_TAGX_UNABLE_TO_IMPORT, MB_ICONINFORMATION);
            unloaded();
            return;
        }

        m_Progress->SetShowText(true);
        TAG_SHEET_IMPORT sheetRows;
        sheetRows.kind = kind;
        sheetRows.sheetLine = SheetReadLine(book.sheetName, PathToText(path));
        sheetRows.headerRow = mapping.m_bHeaderRow;
        sheetRows.sameNameAndType = mapping.m_bSameNameAndType;
        sheetRows.columns = mapping.m_nColumn;
        const TAG_IMPORT_RESULT result = job.ImportSheet(book, sheetRows, showStep);
        ShowModelMessages(result.report);
        const std::string& log = result.log;
        if (result.rows == 0 && !result.aborted) {
            // No "imported 0": the user is told which sheet was read and that it held no rows.
            ErrorMessageBox(IDS_SHEET_NOTHING_IMPORTED, MB_ICONINFORMATION, book.sheetName,
                            PathToText(path));
            unloaded();
            return;
        }
        if (result.aborted)
            ErrorMessageBox(IDS_TAGX_IMPORT_CANCELLED_KEPT, MB_ICONINFORMATION, result.rows,
                            result.kept, kind);
        if (!log.empty()) {
            TagLogDialog viewer(log, this);
            viewer.exec();
        }
        // A log of notices alone (no entry refused a row) is followed by the success line, as
        // the message import does.
        if (result.entries == 0 && !result.aborted)
            ErrorMessageBox(IDS_TAGX_IMPORTED, MB_ICONINFORMATION, int(result.kept), kind,
                            PathToText(path));
        unloaded();
    } catch (const std::bad_alloc&) {
        LumicadeApp::TellOutOfMemory();
    } catch (const std::exception& error) {
        ShowSheetException(&error);
    } catch (...) {
        ShowSheetException(nullptr);
    }
}

// The tag exports: the tag database as a comma-delimited file (job 4) and as a workbook
// (job 3).

void LongJobDialog::ExportTagsToCsv() {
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
    WaitCursor wait;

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

    TagExportJob job(*m_pTags, kind, n);
    const TAG_EXPORT_RESULT result =
        job.ExportCsv(path, [this](const LONG_JOB_STATUS& step) { return ShowJobStep(step); });
    if (!result.written) {
        // The file and the system's reason (a read-only folder, a full disk); an old file
        // stays as it was.
        ReportFileError(PathToText(path), result.error);
        return;
    }
    ErrorMessageBox(IDS_TAGX_EXPORTED_CSV, MB_ICONINFORMATION, std::to_string(n), kind);
}

void LongJobDialog::ExportTagsToExcel() {
    const std::string& kind = m_strItemKind;
    const uint32_t n = m_nItemCount;
    if (n < 1) {
        ErrorMessageBox(IDS_TAGX_LIST_EMPTY, MB_ICONINFORMATION, kind);
        return;
    }
    WaitCursor wait;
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
    WorkbookFiles app;
    if (!app.CreateDispatch()) {
        offerCsv();
        return;
    }
    try {
        m_StatusLine->setText(Text(LoadFormattedString(IDS_TAGX_INIT_WORKBOOK)));
        Workbook book = app.WorkbooksAdd();
        m_StatusLine->setText(Text(LoadFormattedString(IDS_TAGX_INIT_WORKSHEET)));
        Worksheet sheet = book.GetWorksheet(1);
        m_Progress->StepIt();
        m_StatusLine->setText(Text(LoadFormattedString(IDS_TAGX_INIT_RANGES)));
        SheetRange range = sheet.GetRange("A1", "A1").Resize(long(n) + 1, kTagExchangeColumns);
        SheetArray cells(long(n) + 1, kTagExchangeColumns, 0);
        m_Progress->StepIt();
        m_StatusLine->setText(Text(LoadFormattedString(IDS_TAGX_INIT_DONE)));

        m_DetailLine->setText(Text(Joined({exporting, " ", kind,
                                           LoadFormattedString(IDS_TAGX_TO_EXCEL),
                                           "0/" + std::to_string(n)})));
        TagExportJob job(*m_pTags, kind, n);
        job.FillSheetHeaderRow(cells);
        m_Progress->StepIt();
        m_Progress->SetShowText(true);
        m_Progress->SetPos(0);
        job.FillSheetTagRows(cells,
                             [this](const LONG_JOB_STATUS& step) { return ShowJobStep(step); });

        range.SetValue(cells);
        m_StatusLine->setText(Text(LoadFormattedString(IDS_TAGX_INIT_APPLICATION)));
        m_Progress->StepIt();
        const SHEET_HANDOVER handed =
            app.HandToUser([this] { return AskWorkbookSavePath(this, "Tags.xlsx"); });
        m_Progress->StepIt();
        m_Progress->StepIt();
        m_TitleLine->setText(Text(LoadFormattedString(IDS_TAGX_INIT_DONE)));
        app.Quit();
        if (handed == SHEET_HANDOVER_CANCELLED)
            return; // nothing was written, so nothing is reported as exported
        if (handed == SHEET_HANDOVER_WRITE_FAILED) {
            ReportFileError(app.SavePath(), app.SaveError());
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
