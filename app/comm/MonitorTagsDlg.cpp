#include "MonitorTagsDlg.h"

#include "Codepage.h"
#include "CommStrings.h"
#include "CommandSet.h"
#include "DialogKit.h"
#include "FormatString.h"
#include "HelpTopics.h"
#include "MessageBox.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "ShellServices.h"
#include "TagDatabase.h"
#include "ValueTypes.h"
#include "WriteTagValueDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <system_error>

namespace {

const char* const kStartCaption = "&Start Monitoring";
const char* const kEndCaption = "&End Monitoring";

const Tag* FindTag(const TagPtrList& tags, uint32_t index)
{
    for (const auto& t : tags)
        if (t->index == index)
            return t.get();
    return nullptr;
}

int RowOfTag(const TagPtrList& tags, uint32_t index)
{
    for (size_t i = 0; i < tags.size(); ++i)
        if (tags[i]->index == index)
            return int(i);
    return -1;
}

void SortTagList(TagPtrList& tags, const char* key, bool ascending)
{
    ShowModelMessages(TagDatabase(tags).SortTags(key, false, ascending));
}

// The tag indexes of the selected rows of a list.
std::vector<uint32_t> SelectedTags(const QTableWidget* list, const TagPtrList& tags)
{
    std::vector<uint32_t> ids;
    for (int row : SelectedRows(list))
        if (row >= 0 && size_t(row) < tags.size())
            ids.push_back(tags[size_t(row)]->index);
    return ids;
}

void SelectTags(QTableWidget* list, const TagPtrList& tags, const std::vector<uint32_t>& ids)
{
    list->clearSelection();
    for (uint32_t id : ids) {
        const int row = RowOfTag(tags, id);
        if (row >= 0)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select |
                                               QItemSelectionModel::Rows);
    }
}

} // namespace

void MonitorThreadProc(MonitorTagsDlg* dlg)
{
    while (dlg->m_bMonitoring.load()) {
        if (!dlg->PollOnce()) {
            // A cycle that failed while monitoring was still wanted ends it here; the window
            // joins this thread and shows why.
            if (dlg->m_bMonitoring.exchange(0))
                emit dlg->PollFailed();
            return;
        }
    }
}

MonitorTagsDlg::MonitorTagsDlg(LinkSettings& link, TagPtrList& projectTags, QWidget* parent)
    : QDialog(parent), m_comm(link), m_projectTags(projectTags)
{
    setObjectName("MonitorTagsDlg");
    setWindowTitle("Monitor Tags");

    m_source = ReportList(this, "m_source", {{"Tag Name", 125}, {"Address", 125}});
    m_monitored = ReportList(this, "m_monitored", {{"Tag Name", 125}, {"Value", 240}});
    for (QTableWidget* list : {m_source, m_monitored}) {
        list->setMinimumHeight(300);
        list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
        list->installEventFilter(this);
    }
    m_source->setMinimumWidth(270);
    m_monitored->setMinimumWidth(390);
    m_format = new QComboBox(this);
    m_format->setObjectName("m_format");
    m_start = new QPushButton(kStartCaption, this);
    m_start->setObjectName("m_start");
    m_start->setAutoDefault(false);
    m_sourceTotal = new QLabel(this);
    m_sourceTotal->setObjectName("m_sourceTotal");
    m_monitoredTotal = new QLabel(this);
    m_monitoredTotal->setObjectName("m_monitoredTotal");
    m_readTime = new QLabel("Read Time :  #", this);
    m_readTime->setObjectName("m_readTime");
    auto* add = DialogButton(this, "&Add >>", "IDC_ADD");
    auto* remove = DialogButton(this, "<< &Remove", "IDC_REMOVE");
    auto* close = DialogButton(this, "&Close", "IDOK");
    auto* help = DialogButton(this, "&Help", "IDHELP");

    auto* hint = new QLabel(
        "Select the tags which are to be monitored from this list and click on Add .", this);
    hint->setWordWrap(true);
    auto* left = new QVBoxLayout;
    left->addWidget(hint);
    left->addWidget(m_source, 1);
    left->addWidget(m_sourceTotal);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(new QLabel("DataFormat for Unsigned:", this));
    formatRow->addWidget(m_format);
    formatRow->addStretch();
    auto* right = new QVBoxLayout;
    right->addLayout(formatRow);
    right->addWidget(m_monitored, 1);
    auto* rightFoot = new QHBoxLayout;
    rightFoot->addWidget(m_monitoredTotal);
    rightFoot->addStretch();
    rightFoot->addWidget(m_readTime);
    right->addLayout(rightFoot);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left, 2);
    lists->addLayout(middle);
    lists->addLayout(right, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, [this] { MoveSelected(true); });
    connect(remove, &QPushButton::clicked, this, [this] { MoveSelected(false); });
    connect(m_start, &QPushButton::clicked, this, &MonitorTagsDlg::ToggleMonitoring);
    connect(close, &QPushButton::clicked, this, &MonitorTagsDlg::OnOK);
    connect(help, &QPushButton::clicked, this, [this] { ShowContextHelp(this, kHelpMonitorTags); });
    connect(m_source, &QTableWidget::cellDoubleClicked, this, [this] { MoveSelected(true); });
    connect(m_monitored, &QTableWidget::cellDoubleClicked, this,
            &MonitorTagsDlg::WriteSelectedValue);
    connect(m_source->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &MonitorTagsDlg::SortSourceList);
    connect(m_monitored->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &MonitorTagsDlg::SortMonitoredList);
    connect(m_format, &QComboBox::currentIndexChanged, this, &MonitorTagsDlg::OnSelchangeFormat);
    connect(this, &MonitorTagsDlg::ValuesRead, this, &MonitorTagsDlg::OnValuesRead,
            Qt::QueuedConnection);
    connect(this, &MonitorTagsDlg::PollFailed, this, &MonitorTagsDlg::OnPollFailed,
            Qt::QueuedConnection);
}

MonitorTagsDlg::~MonitorTagsDlg()
{
    // The worker never outlives the dialog whose link and flags it uses.
    m_bMonitoring = 0;
    {
        std::lock_guard<std::mutex> lock(m_stopLock);
    }
    m_stopSignal.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void MonitorTagsDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
}

void MonitorTagsDlg::OnInitDialog()
{
    m_data.CopyFrom(g_MonitorTagData);
    uint32_t format = m_data.m_nUnsignedFormat;
    ValueTypeUtilities unsignedValues(UNSIGNED_INT_32, &format);
    FillComboTexts(m_format, unsignedValues.FillFormatCombo(false));

    m_sourceTags.clear();
    m_monitoredTags.clear();
    for (const auto& tag : m_projectTags)
        if (!m_data.Find(tag->index))
            m_sourceTags.push_back(std::make_unique<Tag>(*tag));
    // Tags deleted from the database since the last opening leave the monitored set.
    TagDatabase tags(m_projectTags);
    for (auto it = m_data.m_values.begin(); it != m_data.m_values.end();) {
        if (const Tag* tag = tags.FindTagByIndex(it->m_nTagId, false)) {
            m_monitoredTags.push_back(std::make_unique<Tag>(*tag));
            ++it;
        } else {
            it = m_data.m_values.erase(it);
        }
    }
    FillSourceRows();
    FillMonitoredRows();
    UpdateTotals();
    ShowReadTime();
}

void MonitorTagsDlg::FillSourceRows()
{
    m_source->setRowCount(0);
    for (const auto& t : m_sourceTags)
        SetListRow(m_source, -1, {ToQString(t->name), ToQString(t->address)});
}

void MonitorTagsDlg::FillMonitoredRows()
{
    m_monitored->setRowCount(0);
    for (size_t i = 0; i < m_monitoredTags.size(); ++i) {
        SetListRow(m_monitored, -1, {ToQString(m_monitoredTags[i]->name), QString()});
        SetMonitoredRow(int(i));
    }
}

void MonitorTagsDlg::SetMonitoredRow(int row)
{
    const Tag& tag = *m_monitoredTags[size_t(row)];
    QString text;
    const bool unread =
        std::find(m_unread.begin(), m_unread.end(), tag.index) != m_unread.end();
    if (unread)
        text = tag.dataType == ASCII_STRING ? QString() : QStringLiteral("??");
    else if (const TagWithValue* node = m_data.Find(tag.index)) {
        ModelResult report;
        text = ToQString(MonitorValueText(tag, *node, m_data.m_nUnsignedFormat, &report));
        ShowModelMessages(report);
    }
    SetValueCell(row, text);
}

void MonitorTagsDlg::SetValueCell(int row, const QString& text)
{
    QTableWidgetItem* item = m_monitored->item(row, 1);
    if (!item) {
        item = new QTableWidgetItem;
        m_monitored->setItem(row, 1, item);
    }
    item->setText(text);
}

void MonitorTagsDlg::UpdateTotals()
{
    auto total = [](QLabel* label, size_t count) {
        label->setText(ToQString(FormatString("%s %s : %d", "Total", "Tags", int(count))));
    };
    total(m_sourceTotal, m_sourceTags.size());
    total(m_monitoredTotal, m_monitoredTags.size());
}

void MonitorTagsDlg::ShowReadTime()
{
    m_readTime->setText(ToQString("Read Time" + std::string(" : ") + m_data.m_strReadTime));
}

// ---- Monitoring ----

void MonitorTagsDlg::ToggleMonitoring()
{
    if (IsMonitoring())
        StopMonitoring();
    else
        StartMonitoring();
}

bool MonitorTagsDlg::StopIfRunning()
{
    if (!IsMonitoring())
        return false;
    StopMonitoring();
    return true;
}

bool MonitorTagsDlg::StartMonitoring()
{
    if (IsMonitoring())
        return true;
    // The link is opened here, so that what the opening has to say is shown by this thread.
    if (!m_comm.OpenLink())
        return false;
    m_comm.ClearAbort();
    m_pollTags.clear();
    for (const auto& t : m_monitoredTags)
        m_pollTags.push_back(std::make_unique<Tag>(*t));
    m_pollData.CopyFrom(m_data);
    m_comm.m_bHoldErrors = 1;
    m_bMonitoring = 1;
    try {
        m_worker = std::thread(MonitorThreadProc, this);
    } catch (const std::system_error&) {
        m_bMonitoring = 0;
        m_comm.m_bHoldErrors = 0;
        ErrorMessageBox(IDS_MONITOR_THREAD_FAILED, MB_OK);
        return false;
    }
    m_start->setText(kEndCaption);
    return true;
}

void MonitorTagsDlg::StopMonitoring()
{
    m_bMonitoring = 0;
    {
        std::lock_guard<std::mutex> lock(m_stopLock);
    }
    m_stopSignal.notify_all();
    // The worker finishes the exchange it is in and starts no other.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_worker.joinable())
        m_worker.join();
    QApplication::restoreOverrideCursor();
    // The values the worker read before it ended reach the window now, before anything
    // changes the monitored rows.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    m_comm.m_bHoldErrors = 0;
    m_comm.ShowHeldError();
    if (m_bListSent)
        SendEmptyMonitorRequest();
    m_start->setText(kStartCaption);
}

void MonitorTagsDlg::SendEmptyMonitorRequest()
{
    // The exchange lets window events run: no control may start the worker on this link
    // while the window thread uses it.
    setEnabled(false);
    const uint8_t none = 0;
    m_comm.SendMonitorRequest(1, &none);
    setEnabled(true);
    // The marquee now watches no tag: the next start tells it the list again.
    m_bListChanged = 1;
}

void MonitorTagsDlg::WaitForStop()
{
    std::unique_lock<std::mutex> lock(m_stopLock);
    m_stopSignal.wait(lock, [this] { return m_bMonitoring.load() == 0; });
}

bool MonitorTagsDlg::PollOnce()
{
    if (!m_bMonitoring)
        return false;
    if (m_bListChanged) {
        const std::vector<uint8_t> request = BuildMonitorRequest(m_pollTags);
        if (!request.empty() &&
            !m_comm.SendMonitorRequest(int(request.size()), request.data()))
            return false;
        m_bListChanged = 0;
    }
    if (m_pollTags.empty()) {
        // Nothing to ask for: the cycle sends nothing until monitoring is stopped.
        WaitForStop();
        return false;
    }
    std::vector<MONITOR_READ_REQUEST> requests;
    if (!BuildMonitorReadRequests(m_pollTags, requests))
        return false;
    for (const MONITOR_READ_REQUEST& r : requests) {
        if (!m_bMonitoring)
            return false;
        // The reply arrives in the request's buffer, which holds the expected reply.
        std::vector<uint8_t> buffer(std::max<size_t>(r.expectedReply, r.bytes.size()));
        std::copy(r.bytes.begin(), r.bytes.end(), buffer.begin());
        uint32_t received = 0;
        if (!m_comm.ReadMonitorValues(uint32_t(r.bytes.size()), buffer.data(),
                                      uint32_t(buffer.size()), &received))
            return false;
        ProcessReply(buffer.data(), received);
    }
    m_bListSent = 1;
    return true;
}

void MonitorTagsDlg::ProcessReply(const uint8_t* reply, uint32_t length)
{
    const QDateTime now = QDateTime::currentDateTime();
    m_pollData.m_strReadTime =
        FormatString("%2d:%02d:%02d %02d-%02d-%02d", now.time().hour(), now.time().minute(),
                     now.time().second(), now.date().day(), now.date().month(),
                     now.date().year());
    QList<quint32> ids;
    QByteArray images;
    QStringList strings;
    QStringList texts;
    for (uint32_t id : ApplyMonitorReply(reply, length, m_pollTags, m_pollData)) {
        const TagWithValue* node = m_pollData.Find(id);
        const Tag* tag = FindTag(m_pollTags, id);
        if (!node || !tag)
            continue;
        ids.push_back(id);
        images.append(reinterpret_cast<const char*>(node->m_Value), 4);
        strings.push_back(ToQString(node->m_strValue));
        ModelResult report;
        texts.push_back(
            ToQString(MonitorValueText(*tag, *node, m_pollData.m_nUnsignedFormat, &report)));
        ShowModelMessages(report);
    }
    emit ValuesRead(ToQString(m_pollData.m_strReadTime), ids, images, strings, texts);
}

void MonitorTagsDlg::OnValuesRead(const QString& readTime, const QList<quint32>& tagIds,
                                   const QByteArray& images, const QStringList& strings,
                                   const QStringList& texts)
{
    m_data.m_strReadTime = FromQString(readTime);
    ShowReadTime();
    for (qsizetype i = 0; i < tagIds.size(); ++i) {
        const uint32_t id = tagIds[i];
        TagWithValue* node = m_data.Find(id);
        if (!node)
            continue;
        std::memcpy(node->m_Value, images.constData() + 4 * i, 4);
        node->m_strValue = FromQString(strings[i]);
        m_unread.erase(std::remove(m_unread.begin(), m_unread.end(), id), m_unread.end());
        const int row = RowOfTag(m_monitoredTags, id);
        if (row >= 0)
            SetValueCell(row, texts[i]);
    }
}

void MonitorTagsDlg::OnPollFailed()
{
    // Values already shown stay; the button offers to start again.
    if (IsMonitoring())
        StopMonitoring();
}

// ---- The two lists ----

void MonitorTagsDlg::MoveSelected(bool toMonitored)
{
    QTableWidget* from = toMonitored ? m_source : m_monitored;
    QTableWidget* to = toMonitored ? m_monitored : m_source;
    TagPtrList& fromTags = toMonitored ? m_sourceTags : m_monitoredTags;
    TagPtrList& toTags = toMonitored ? m_monitoredTags : m_sourceTags;
    const std::vector<int> rows = SelectedRows(from);
    if (toMonitored && rows.size() + m_monitoredTags.size() > size_t(kMaxMonitoredTags)) {
        ErrorMessageBox(IDS_MONITOR_MAX_TAGS, MB_ICONINFORMATION, kMaxMonitoredTags);
        return;
    }
    if (rows.empty())
        return;
    const bool ran = StopIfRunning();

    const std::vector<uint32_t> keepSelected = SelectedTags(to, toTags);
    const std::vector<int> destination = SelectedRows(to);
    const int insertAfter = destination.empty() ? -1 : destination.front();
    // Taken out in ascending order; with an insertion point each goes directly after it, so
    // several rows moved at once arrive in reverse order.
    std::vector<std::unique_ptr<Tag>> moving;
    for (int row : rows)
        moving.push_back(std::move(fromTags[size_t(row)]));
    fromTags.erase(std::remove(fromTags.begin(), fromTags.end(), nullptr), fromTags.end());
    for (auto& tag : moving) {
        const uint32_t id = tag->index;
        if (toMonitored) {
            TagWithValue node;
            node.m_nTagId = id;
            m_data.m_values.push_back(node);
            m_unread.push_back(id);
        } else {
            m_data.m_values.erase(
                std::remove_if(m_data.m_values.begin(), m_data.m_values.end(),
                               [id](const TagWithValue& v) { return v.m_nTagId == id; }),
                m_data.m_values.end());
            m_unread.erase(std::remove(m_unread.begin(), m_unread.end(), id), m_unread.end());
        }
        if (insertAfter >= 0)
            toTags.insert(toTags.begin() + insertAfter + 1, std::move(tag));
        else
            toTags.push_back(std::move(tag));
    }
    FillSourceRows();
    FillMonitoredRows();
    SelectTags(to, toTags, keepSelected);
    m_bListChanged = 1;
    UpdateTotals();
    if (ran && !m_monitoredTags.empty())
        StartMonitoring();
}

void MonitorTagsDlg::WriteSelectedValue()
{
    const std::vector<int> rows = SelectedRows(m_monitored);
    if (rows.empty() || size_t(rows.front()) >= m_monitoredTags.size())
        return;
    const bool ran = StopIfRunning();
    const int row = rows.front();
    WriteTagValueDlg dlg(this);
    dlg.m_pTag = m_monitoredTags[size_t(row)].get();
    const QTableWidgetItem* value = m_monitored->item(row, 1);
    dlg.m_strOldValue = value ? value->text() : QString();
    dlg.m_nFormat = m_data.m_nUnsignedFormat;
    dlg.m_pComm = &m_comm;
    dlg.exec();
    if (ran)
        StartMonitoring();
}

void MonitorTagsDlg::OnSelchangeFormat()
{
    const bool ran = StopIfRunning();
    uint32_t format = m_data.m_nUnsignedFormat;
    ValueTypeUtilities unsignedValues(UNSIGNED_INT_32, &format);
    m_data.m_nUnsignedFormat =
        unsignedValues.SelectFormatFromCombo(FromQString(m_format->currentText()), true);
    for (size_t i = 0; i < m_monitoredTags.size(); ++i)
        SetMonitoredRow(int(i));
    if (ran)
        StartMonitoring();
}

void MonitorTagsDlg::SortSourceList(int column)
{
    if (m_sourceTags.size() < 2)
        return;
    const std::vector<uint32_t> selected = SelectedTags(m_source, m_sourceTags);
    uint8_t& ascending = column == 0 ? m_bSourceByNameAscending : m_bSourceByAddressAscending;
    SortTagList(m_sourceTags, column == 0 ? "TagName" : "TagAddress", ascending != 0);
    ascending = !ascending;
    FillSourceRows();
    if (!selected.empty())
        SelectTags(m_source, m_sourceTags, {selected.front()});
}

void MonitorTagsDlg::SortMonitoredList(int column)
{
    const bool ran = StopIfRunning();
    if (column == 0 && m_monitoredTags.size() > 1) {
        const std::vector<uint32_t> selected = SelectedTags(m_monitored, m_monitoredTags);
        SortTagList(m_monitoredTags, "TagName", m_bMonitoredByNameAscending != 0);
        m_bMonitoredByNameAscending = !m_bMonitoredByNameAscending;
        FillMonitoredRows();
        if (!selected.empty())
            SelectTags(m_monitored, m_monitoredTags, {selected.front()});
    }
    if (ran)
        StartMonitoring();
}

// ---- Closing ----

void MonitorTagsDlg::SaveToApplication()
{
    m_start->setEnabled(false);
    // Stopping tells the marquee to watch nothing; when not running, that is said here.
    if (!StopIfRunning() && m_bListSent)
        SendEmptyMonitorRequest();
    g_MonitorTagData.RemoveAll();
    g_MonitorTagData.m_strReadTime = m_data.m_strReadTime;
    g_MonitorTagData.m_nUnsignedFormat = m_data.m_nUnsignedFormat;
    for (const auto& tag : m_monitoredTags) {
        TagWithValue node;
        if (const TagWithValue* kept = m_data.Find(tag->index))
            node = *kept;
        node.m_nTagId = tag->index;
        g_MonitorTagData.m_values.push_back(node);
    }
    m_start->setEnabled(true);
}

void MonitorTagsDlg::OnOK()
{
    SaveToApplication();
    accept();
}

void MonitorTagsDlg::reject()
{
    // Escape leaves without keeping the changes, but never with the worker running.
    StopIfRunning();
    QDialog::reject();
}

void MonitorTagsDlg::closeEvent(QCloseEvent* event)
{
    SaveToApplication();
    QDialog::closeEvent(event);
}

void MonitorTagsDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowContextHelp(this, kHelpMonitorTags);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool MonitorTagsDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
        (watched == m_source || watched == m_monitored)) {
        MoveSelected(watched == m_source);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
