#include "DownloadingForOnlineProgress.h"

#include "AppServices.h"
#include "Codepage.h"
#include "CommInterface.h"
#include "ExchangeStrings.h"
#include "Messages.h"
#include "ModelStrings.h"
#include "ReadBackFiles.h"
#include "TagDatabase.h"
#include "TagExchange.h"
#include "TagLoadJobs.h"
#include "TextProgressCtrl.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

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

} // namespace

CDownloadingForOnlineProgress::CDownloadingForOnlineProgress(int job, QWidget* parent)
    : QDialog(parent), m_nJob(job) {
    setObjectName("CDownloadingForOnlineProgress");
    // A pop-up with a thin border and no caption.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    m_TitleLine = Line(frame, "m_TitleLine", IDS_LONG_JOB_TITLE);
    m_StatusLine = Line(frame, "m_StatusLine", IDS_LONG_JOB_READING);
    m_DetailLine = Line(frame, "m_DetailLine", IDS_LONG_JOB_READING);
    m_Progress = new CTextProgressCtrl(frame);
    m_Progress->setObjectName("m_Progress");
    auto* lines = new QVBoxLayout(frame);
    lines->addWidget(m_TitleLine);
    lines->addWidget(m_StatusLine);
    lines->addWidget(m_DetailLine);
    lines->addWidget(m_Progress);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    setFixedWidth(420);
}

CDownloadingForOnlineProgress::~CDownloadingForOnlineProgress() = default;

void CDownloadingForOnlineProgress::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
}

void CDownloadingForOnlineProgress::OnInitDialog() {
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

void CDownloadingForOnlineProgress::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId())
        OnTimer();
    else
        QDialog::timerEvent(event);
}

void CDownloadingForOnlineProgress::OnTimer() {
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
        m_nItemCount = uint32_t(g_TagDatabase.size());
        m_strItemKind = LoadFormattedString(IDS_TAGX_ITEM_TAG);
        m_nColumns = kTagExchangeColumns;
        m_pColumnNames.assign(g_TagExchangeHeaders, g_TagExchangeHeaders + kTagExchangeColumns);
        if (m_nJob == PROGRESS_JOB_EXPORT_TAGS_EXCEL)
            ExportTagsToExcel();
        else
            ExportTagsToCsv();
        m_pColumnNames.clear();
        break;
    default:
        break;
    }
    done(0);
}

void CDownloadingForOnlineProgress::closeEvent(QCloseEvent* event) {
    // Only a started read may be cancelled; it ends at its current exchange.
    if (m_nJob == PROGRESS_JOB_READ_ONLINE && !m_bStartPending) {
        if (m_reading)
            m_reading->Abort();
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
}

void CDownloadingForOnlineProgress::reject() {
    if (m_nJob == PROGRESS_JOB_READ_ONLINE && !m_bStartPending) {
        if (m_reading)
            m_reading->Abort();
        QDialog::reject();
    }
}

void CDownloadingForOnlineProgress::ShowProgress(const LONG_JOB_STATUS& status) {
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

void CDownloadingForOnlineProgress::KeepWindowLive() {
    static QElapsedTimer repaint;
    if (!repaint.isValid() || repaint.elapsed() >= kRepaintMs) {
        repaint.restart();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void CDownloadingForOnlineProgress::ReadOnlineProject() {
    // Cleared before the link is used: its waits dispatch the timer's ticks.
    m_bStartPending = 0;
    CCommInterface comm(m_Progress);
    m_reading = &comm;
    m_bResult = comm.ReadProject(m_strBasePath, m_StatusLine) ? 1 : 0;
    m_nReadStep = comm.m_nReadStep;
    m_reading = nullptr;
    m_bDone = 1;
}

void CDownloadingForOnlineProgress::BuildTagDatabase() {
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
    const bool whole =
        ::BuildTagDatabase(job, [this](const LONG_JOB_STATUS& status) { ShowProgress(status); });
    m_nInternalTags = m_nPlc1Tags = m_nPlc2Tags = m_nPlcTags = m_nExpressionTags = 0;
    // A file cut short or damaged keeps the tags read before the damage; the user is told,
    // and the job goes on with them.
    if (!whole)
        ErrorMessageBox(IDS_TAG_FILE_OPEN_FAILED, MB_ICONERROR);
    if (m_bMarqueeImage && MarqueeKeepsInitialValues()) {
        m_DetailLine->setText(ToQString(LoadFormattedString(IDS_LONG_JOB_INITIAL_VALUES)));
        ReadTagInitialValuesAfterImage(m_Progress);
    }
}

void CDownloadingForOnlineProgress::ImportMapLines() {
    MAP_IMPORT_JOB job;
    job.text = m_pMapFile;
    job.position = m_nMapPosition;
    job.separators = m_nSeparators;
    job.plcIndex = m_nPlcIndex;
    job.log = m_pLog;
    job.target = m_pTargetList;
    ::ImportMapLines(job, [this](const LONG_JOB_STATUS& status) {
        m_Progress->SetRange(0, int(std::min<size_t>(status.range, INT32_MAX)));
        ShowProgress(status);
    });
}

void CDownloadingForOnlineProgress::AppendHeldBackExpressions() {
    CTagIndexTable byIndex;
    AppendHeldBackExpressions(byIndex);
}

void CDownloadingForOnlineProgress::AppendHeldBackExpressions(CTagIndexTable& byIndex) {
    TagDatabase tags;
    // Final indexes first: the held-back tags were named by their provisional indexes (the
    // database's highest index plus the held-back count at their row), which later rows can
    // make differ from the indexes they get here; references among them follow.
    std::unordered_map<uint32_t, uint32_t> finalIndex;
    finalIndex.reserve(m_lstHeldBack.size());
    std::vector<uint32_t> finals(m_lstHeldBack.size(), 0);
    uint32_t next = tags.GetHighestTagIndex(false);
    for (size_t i = 0; i < m_lstHeldBack.size(); ++i)
        if (m_lstHeldBack[i]) {
            finals[i] = ++next;
            finalIndex.try_emplace(m_lstHeldBack[i]->index, finals[i]);
        }
    for (size_t i = 0; i < m_lstHeldBack.size(); ++i) {
        CTagList* tag = m_lstHeldBack[i].get();
        if (!tag)
            continue;
        for (COpratOprand& token : tag->tokens) {
            const auto moved = token.code == TOK_TAG ? finalIndex.find(uint32_t(token.value))
                                                     : finalIndex.end();
            if (moved != finalIndex.end())
                token.value = int(moved->second);
        }
        if (const auto moved = finalIndex.find(tag->destinationIndex); moved != finalIndex.end())
            tag->destinationIndex = moved->second;
        tag->index = finals[i];
    }
    // The row check's table by index, when it knows the database, takes the appended tags
    // too; else a table is made of the whole database afterwards.
    size_t rowTagsFrom = 0;
    const bool rowTable = TakeRowTagsByIndex(byIndex, &rowTagsFrom);
    const size_t appendedFrom = g_TagDatabase.size();
    for (auto& tag : m_lstHeldBack) {
        if (!tag)
            continue;
        m_appendedHeldBack.push_back(tag->index);
        // The texts are rebuilt once every tag they may name is in the database (the other
        // expression tags keep their texts; only their names are refreshed).
        tag->expressionText.clear();
        if (rowTable)
            byIndex.Add(tag.get());
        g_TagDatabase.push_back(std::move(tag));
    }
    if (rowTable) {
        // The tags the rows added are no expression tags: the refresh passes them over.
        RefreshExpressionTags(g_TagDatabase.data(), rowTagsFrom, byIndex);
        RefreshExpressionTags(g_TagDatabase.data() + appendedFrom,
                              g_TagDatabase.size() - appendedFrom, byIndex);
    } else {
        byIndex = CTagIndexTable(g_TagDatabase);
        RefreshAllExpressionTags(g_TagDatabase, byIndex);
    }
    m_lstHeldBack.clear();
}
