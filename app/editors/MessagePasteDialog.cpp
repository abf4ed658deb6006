#include "MessagePasteDialog.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "Codepage.h"
#include "DialogKit.h"
#include "EditorsStrings.h"
#include "HelpTopics.h"
#include "LumicadeApp.h"
#include "MessageEdits.h"
#include "MessageList.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "ModelStrings.h"
#include "ShellServices.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
}

// The overlap preview's rows as a table model (the lists may hold many thousand messages).
class PasteOverlapModel : public QAbstractTableModel {
public:
    explicit PasteOverlapModel(QObject* parent) : QAbstractTableModel(parent) {}
    void SetRows(const std::vector<PASTE_PREVIEW_ROW>* rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() || !m_rows ? 0 : static_cast<int>(m_rows->size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !m_rows || index.row() >= rowCount())
            return {};
        const PASTE_PREVIEW_ROW& row = (*m_rows)[static_cast<size_t>(index.row())];
        switch (index.column()) {
        case 0:
            return row.existing ? QString::number(row.existing) : QString();
        case 1:
            return row.target ? QString::number(row.target) : QString();
        default:
            return ToQString(row.text);
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char* headers[3] = {"Msg.#", "Copy Msg To", "Copy Msg Text"};
        return section >= 0 && section < 3 ? QString::fromLatin1(headers[section]) : QVariant();
    }

private:
    const std::vector<PASTE_PREVIEW_ROW>* m_rows = nullptr;
};

MessagePasteDialog::MessagePasteDialog(OpenProject& project, int listKind, QWidget* parent)
    : QDialog(parent), m_project(project), m_nListKind(listKind) {
    setObjectName("MessagePasteDialog");
    setWindowTitle("Message Paste");

    // The copied messages in ascending number order (the copied list itself is sorted).
    const TagPtrList& tags = m_project.Tags();
    MessageList& copied = theApp.CopiedList(listKind);
    copied.Sort(tags, SORT_NUMBER);
    if (copied.GetSortKey() != SORT_NUMBER || !copied.IsAscending())
        copied.Sort(tags, SORT_NUMBER);
    for (int i = 0; i < copied.GetCount(); ++i) {
        const Message m = copied.GetAt(i);
        m_clips.push_back({m.number, m.activeLine.GetDisplayText(tags), m.number});
    }
    MessageList& list = m_project.MessagesOfKind(listKind);
    m_existing.reserve(static_cast<size_t>(list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i) {
        const Message m = list.GetAt(i);
        m_existing.push_back({m.number, m.activeLine.GetDisplayText(tags)});
    }

    auto* layout = new QVBoxLayout(this);
    auto* startRow = new QHBoxLayout;
    auto* startLabel = new QLabel("Specify the message number to start copying to :", this);
    startRow->addWidget(startLabel);
    m_start = NumberEdit(this, "IDC_START_NUMBER");
    NameByLabel(startLabel, m_start);
    m_start->setMaxLength(5);
    m_start->setMaximumWidth(80);
    startRow->addWidget(m_start);
    startRow->addStretch(1);
    layout->addLayout(startRow);
    auto* group = new QButtonGroup(this);
    m_confirm = GroupRadio(this, group, 0, "Confirm before overwritting", "IDC_CONFIRM_OVERWRITE");
    m_overwrite =
        GroupRadio(this, group, 1, "Overwrite without confirmation", "IDC_OVERWRITE_SILENTLY");
    m_keep = GroupRadio(this, group, 2, "Do not overwrite", "IDC_DO_NOT_OVERWRITE");
    for (QRadioButton* r : {m_confirm, m_overwrite, m_keep})
        layout->addWidget(r);
    auto* previewLabel = new QLabel("Overlap Preview", this);
    layout->addWidget(previewLabel);
    m_preview = new QTableView(this);
    m_preview->setObjectName("IDC_OVERLAP_PREVIEW");
    NameByLabel(previewLabel, m_preview);
    m_model = new PasteOverlapModel(this);
    m_preview->setModel(m_model);
    m_preview->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setShowGrid(true);
    // Tab leaves the list for the buttons, rather than moving from cell to cell.
    m_preview->setTabKeyNavigation(false);
    m_preview->verticalHeader()->hide();
    m_preview->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_preview->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_preview->horizontalHeader()->setStretchLastSection(true);
    m_preview->setColumnWidth(0, 70);
    m_preview->setColumnWidth(1, 90);
    m_preview->setMinimumSize(420, 220);
    layout->addWidget(m_preview);
    AddOkCancelHelp(this, layout, [this] { ShowContextHelp(this, kHelpMessagePaste); });

    // Opening: the first preview, the first copied message's own number as start.
    m_bInitialised = 1;
    BuildOverlapPreview();
    if (!m_clips.empty())
        m_start->setText(QString::number(m_clips.front().source));
    m_confirm->setChecked(true);
    connect(m_start, &QLineEdit::textChanged, this, &MessagePasteDialog::OnChangeStartNumber);
}

MessagePasteDialog::~MessagePasteDialog() = default;

bool MessagePasteDialog::RecomputeTargets() {
    if (!m_bInitialised)
        return false;
    const QString text = m_start->text().trimmed();
    if (text.isEmpty() || m_clips.empty()) {
        for (ClipMsgs& c : m_clips)
            c.target = c.source;
        return false;
    }
    const int start = LeadingNumber(text);
    for (ClipMsgs& c : m_clips)
        c.target = int(c.source) - int(m_clips.front().source) + start;
    return true;
}

void MessagePasteDialog::BuildOverlapPreview() {
    m_rows.clear();
    m_bOverlap = 0;
    // The existing numbers in ascending order, whatever the order the list is sorted in,
    // merged with the ascending targets.
    std::vector<const MsgWithNo*> existing;
    existing.reserve(m_existing.size());
    for (const MsgWithNo& m : m_existing)
        existing.push_back(&m);
    std::sort(existing.begin(), existing.end(),
              [](const MsgWithNo* a, const MsgWithNo* b) { return a->number < b->number; });
    size_t e = 0, c = 0;
    while (e < existing.size() || c < m_clips.size()) {
        if (c >= m_clips.size() ||
            (e < existing.size() && int(existing[e]->number) < m_clips[c].target)) {
            m_rows.push_back({existing[e]->number, 0, existing[e]->text});
            ++e;
        } else if (e < existing.size() && int(existing[e]->number) == m_clips[c].target) {
            m_rows.push_back({existing[e]->number, m_clips[c].target, m_clips[c].text});
            m_bOverlap = 1;
            ++e;
            ++c;
        } else {
            m_rows.push_back({0, m_clips[c].target, m_clips[c].text});
            ++c;
        }
    }
    m_model->SetRows(&m_rows);
    for (QRadioButton* r : {m_confirm, m_overwrite, m_keep})
        r->setEnabled(m_bOverlap != 0);
}

void MessagePasteDialog::OnChangeStartNumber() {
    RecomputeTargets();
    BuildOverlapPreview();
}

void MessagePasteDialog::accept() {
    if (!RecomputeTargets()) {
        ErrorMessageBox(IDS_ERR_MESSAGE_NUMBER, MB_ICONERROR);
        m_start->setFocus();
        return;
    }
    // Every target must be a number of the list: nothing wraps round onto other messages.
    const int limit = MessageNumberLimit(m_nListKind);
    const int first = m_clips.front().target;
    const int last = m_clips.back().target;
    if (first < 1 || last > limit) {
        ErrorMessageBox(IDS_PASTE_TARGET_RANGE, MB_ICONERROR, first, last, limit);
        m_start->setFocus();
        return;
    }
    BuildOverlapPreview();

    MessageList& list = m_project.MessagesOfKind(m_nListKind);
    TagPtrList& tags = m_project.Tags();
    MessageList working = theApp.CopiedList(m_nListKind);
    std::vector<Message> pasteSet;
    const bool keepExisting = m_bOverlap && m_keep->isChecked();
    for (const ClipMsgs& c : m_clips) {
        if (keepExisting && list.Contains(static_cast<uint16_t>(c.target))) {
            working.RemoveByNumber(c.source);
            continue;
        }
        Message m = working.GetByNumber(c.source);
        working.RemoveByNumber(c.source);
        m.number = static_cast<uint16_t>(c.target);
        pasteSet.push_back(m);
    }
    m_bConfirm = m_bOverlap && m_confirm->isChecked() ? 1 : 0;

    std::vector<uint16_t>& placed = m_placed;
    placed.clear();
    for (Message& m : pasteSet) {
        if (list.Contains(m.number)) {
            const Message existing = list.GetByNumber(m.number);
            if (m_bConfirm &&
                ErrorMessageBox(IDS_PASTE_REPLACE_QUESTION, MB_YESNO | MB_ICONQUESTION,
                                int(m.number), existing.activeLine.GetDisplayText(tags),
                                m.activeLine.GetDisplayText(tags)) != IDYES)
                continue;
            existing.ReleaseTagUses(tags);
            list.Replace(m);
            ShowModelMessages(m.AddTagUses(tags));
        } else if (list.Add(m)) {
            ShowModelMessages(m.AddTagUses(tags));
        } else {
            continue; // the list is full
        }
        placed.push_back(m.number);
    }
    // The counts then equal what a recount of the project gives.
    if (!placed.empty())
        RecountProjectTagUses(m_project);
    if (theApp.ProjectMode() == PROJECT_MODE_ONLINE && !placed.empty())
        SendMessagesToMarquee(this, m_nListKind == 1, placed);
    QDialog::accept();
}
