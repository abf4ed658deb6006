#include "MessageSheet.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "Codepage.h"
#include "EditorsStrings.h"
#include "HelpTopics.h"
#include "LumicadeApp.h"
#include "MessageAttributesPage.h"
#include "MessageEdits.h"
#include "MessageList.h"
#include "MessageListModel.h"
#include "MessageListView.h"
#include "MessageTextEdit.h"
#include "MessageTextPage.h"
#include "Messages.h"
#include "ModelStrings.h"
#include "ProjectAttributes.h"
#include "ShellServices.h"
#include "Tag.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
}

MessageSheet::MessageSheet(int listKind, const QString& caption, MessageListView* owner,
                           TagPtrList& projectTags, int firstPage)
    : QDialog(owner), m_tags(projectTags), m_listKind(listKind), m_owner(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    setObjectName("MessageSheet");
    InitSheet();
    if (firstPage >= 0 && firstPage < m_tabs->count())
        m_tabs->setCurrentIndex(firstPage);
}

MessageSheet::~MessageSheet() {
    // Tags made in the working copy and not stored go with it.
    EnableMainMenu(true, static_cast<unsigned>(-1));
}

void MessageSheet::InitSheet() {
    m_tags.LoadWorkingCopy();

    MessagePageContext context;
    context.message = &m_working;
    context.tags = &m_tags;
    context.changes = &m_owner->Project().Changes();
    context.marquees = &m_owner->Project().MarqueeGroups();
    context.normalRefreshSeconds = m_owner->Project().Attributes().m_byNormalDisplayTime;
    context.priorityRefreshSeconds = m_owner->Project().Attributes().m_byPriorityDisplayTime;
    context.isActivePage = [this](const QWidget* page) { return m_tabs->currentWidget() == page; };

    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("m_Tabs");
    layout->addWidget(m_tabs);
    if (m_listKind == 0) {
        m_attributes = new MessageAttributesPage(0, m_tabs);
        m_attributes->InitDialog(context);
        m_tabs->addTab(m_attributes, "Message Attributes");
        connect(m_attributes, &MessageAttributesPage::GoToNumberRequested, this,
                &MessageSheet::GoToNumber);
        for (int line = 0; line < 2; ++line) {
            m_textPages[line] = new MessageTextPage(line, false, m_tabs);
            m_textPages[line]->InitDialog(context);
            m_tabs->addTab(m_textPages[line], line == 0 ? "Active Text" : "Inactive Text");
        }
    } else {
        m_textPages[0] = new MessageTextPage(0, true, m_tabs);
        m_textPages[0]->InitDialog(context);
        m_tabs->addTab(m_textPages[0], "Power-Up Message");
        connect(m_textPages[0], &MessageTextPage::ShowMessageRequested, this,
                &MessageSheet::ShowMessage);
    }
    m_currentPage = 0;
    connect(m_tabs, &QTabWidget::currentChanged, this, &MessageSheet::OnPageChanged);
    // Ctrl+Tab and Ctrl+Shift+Tab change the page wherever the focus is: a drop-down list
    // would take them for a letter to look for and keep them from the pages.
    const auto turnPage = [this](int step) {
        const int count = m_tabs->count();
        int page = m_tabs->currentIndex();
        for (int n = 0; n < count; ++n) {
            page = (page + step + count) % count;
            if (m_tabs->isTabEnabled(page)) {
                m_tabs->setCurrentIndex(page);
                return;
            }
        }
    };
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this), &QShortcut::activated,
            this, [turnPage] { turnPage(1); });
    for (const QKeySequence& back : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)})
        connect(new QShortcut(back, this), &QShortcut::activated, this,
                [turnPage] { turnPage(-1); });

    // Preview, Previous Msg and Next Msg on the left of the row; Add, Cancel and Help on the
    // right.
    auto* row = new QHBoxLayout;
    auto button = [this, row](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    m_preview = button("Preview", "IDC_PREVIEW");
    m_previous = button("Previous Msg", "IDC_PREVIOUS_MSG");
    m_next = button("Next Msg", "IDC_NEXT_MSG");
    row->addStretch(1);
    m_addApply = button("Add", "IDOK");
    m_addApply->setDefault(true);
    m_cancelClose = button("Cancel", "IDCANCEL");
    QPushButton* help = button("Help", "IDHELP");
    layout->addLayout(row);
    const int width = std::max({m_preview->sizeHint().width(), m_previous->sizeHint().width(),
                                m_next->sizeHint().width(), m_addApply->sizeHint().width()});
    for (QPushButton* b : {m_preview, m_previous, m_next, m_addApply, m_cancelClose, help})
        b->setMinimumWidth(width);

    connect(m_addApply, &QPushButton::clicked, this, &MessageSheet::OnAddApply);
    connect(m_cancelClose, &QPushButton::pressed, this, &MessageSheet::DisableTagValidation);
    connect(m_cancelClose, &QPushButton::clicked, this, &MessageSheet::OnCancelClose);
    connect(m_preview, &QPushButton::clicked, this, &MessageSheet::OnPreview);
    connect(m_previous, &QPushButton::clicked, this, &MessageSheet::OnPreviousMsg);
    connect(m_next, &QPushButton::clicked, this, &MessageSheet::OnNextMsg);
    connect(help, &QPushButton::clicked, this, [this] { ShowContextHelp(this, kHelpMessageSheet); });

    m_requested = 1;
    EnableMainMenu(false, static_cast<unsigned>(-1));
    ClearModifiedFlags();
    // As large as the pages ask where the screen allows: a new window gets at most two thirds
    // of the screen, and on a small screen the pages' wrapped hints were squeezed.
    if (const QScreen* screen = this->screen())
        resize(sizeHint().boundedTo(screen->availableGeometry().size()));
    show();
}

QWidget* MessageSheet::PageAt(int index) const {
    return m_tabs->widget(index);
}

void MessageSheet::ShowMessage(uint16_t number) {
    if (m_storing)
        return; // the rows that a store rewrites select themselves
    m_requested = number;
    LoadMessage();
}

void MessageSheet::LoadMessage() {
    MessageList& list = m_owner->Project().MessagesOfKind(m_listKind);
    const int limit = MessageNumberLimit(m_listKind);
    bool isNew = false;
    if (m_requested >= 1 && list.Find(m_requested)) {
        m_working = list.GetByNumber(m_requested);
    } else {
        const uint16_t candidate = LowestFreeMessageNumber(list, limit);
        if (candidate != 0) {
            m_working = theApp.CurrentMessage();
            if (m_requested < 1 || m_requested > limit)
                m_requested = candidate;
            m_working.number = m_requested;
            if (m_listKind == 1)
                m_working.type = MSG_TYPE_POWER_UP;
            isNew = true;
        } else {
            ErrorMessageBox(IDS_SHEET_MESSAGES_LIMIT, MB_OK);
            m_requested = 1;
            m_working = list.GetAt(0);
        }
    }
    SetupPages(isNew);
}

void MessageSheet::SetupPages(bool isNew) {
    unsigned title;
    if (m_listKind == 1)
        title = isNew ? IDS_SHEET_TITLE_NEW_POWERUP : IDS_SHEET_TITLE_EDIT_POWERUP;
    else
        title = isNew ? IDS_SHEET_TITLE_NEW_MESSAGE : IDS_SHEET_TITLE_EDIT_MESSAGE;
    setWindowTitle(ToQString(std::string(LoadResString(title)) + m_working.GetNumberText()));
    m_addApply->setText(isNew ? "&Add" : "&Apply");
    if (!isNew)
        m_cancelClose->setText("Cancel");
    m_loaded = m_working;
    LoadPages();
    ClearModifiedFlags();
}

void MessageSheet::LoadPages() {
    if (m_attributes)
        m_attributes->LoadFromMessage();
    for (MessageTextPage* page : m_textPages)
        if (page) {
            page->m_reload = false;
            page->LoadFromMessage();
        }
    // The attributes page filled its tag combo as it loaded: becoming active again would
    // only fill it a second time.
    if (auto* text = qobject_cast<MessageTextPage*>(m_tabs->currentWidget()))
        text->OnSetActive();
}

void MessageSheet::ClearModifiedFlags() {
    if (m_attributes)
        m_attributes->m_modified = false;
    for (MessageTextPage* page : m_textPages)
        if (page) {
            page->m_modified = false;
            page->Editor()->document()->setModified(false);
        }
}

bool MessageSheet::IsUnchanged() const {
    if (m_attributes && m_attributes->m_modified)
        return false;
    for (MessageTextPage* page : m_textPages)
        if (page && (page->m_modified || page->Editor()->document()->isModified()))
            return false;
    return true;
}

void MessageSheet::OnPageChanged(int index) {
    QWidget* leaving = PageAt(m_currentPage);
    bool left = true;
    if (leaving == m_attributes)
        left = m_attributes->OnKillActive();
    else if (auto* text = qobject_cast<MessageTextPage*>(leaving))
        left = text->OnKillActive();
    if (!left) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_currentPage);
        return;
    }
    m_currentPage = index;
    QWidget* entering = PageAt(index);
    if (entering == m_attributes)
        m_attributes->OnSetActive();
    else if (auto* text = qobject_cast<MessageTextPage*>(entering))
        text->OnSetActive();
}

void MessageSheet::GoToNumber(uint16_t number) {
    MessageList& list = m_owner->Project().MessagesOfKind(m_listKind);
    if (list.Find(number)) {
        m_owner->SelectRow(list.GetCachedIndex());
        return;
    }
    m_working.Reset();
    m_working.number = number;
    SetupPages(true);
}

bool MessageSheet::StorePage(QWidget* page) {
    if (page == m_attributes)
        return m_attributes->StoreToMessage();
    if (auto* text = qobject_cast<MessageTextPage*>(page))
        return text->StoreToMessage();
    return true;
}

bool MessageSheet::StoreMessage(bool advance) {
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (!StorePage(PageAt(i))) {
            m_tabs->setCurrentIndex(i);
            return false;
        }
    }
    // The page keeps at most five digits: a number beyond the list's range must not wrap into
    // another message's number.
    const int limit = MessageNumberLimit(m_listKind);
    auto* numberEdit = PageAt(0)->findChild<QLineEdit*>("m_MessageNumber");
    const int typed = numberEdit ? numberEdit->text().trimmed().toInt() : m_working.number;
    if (typed < 1 || typed > limit || m_working.number < 1 || m_working.number > limit) {
        ErrorMessageBox(IDS_ERR_MESSAGE_NUMBER, MB_ICONERROR);
        m_tabs->setCurrentIndex(0);
        if (numberEdit)
            numberEdit->setFocus();
        return false;
    }

    m_storing = true;
    theApp.SetCurrentMessage(m_working);
    m_tags.CommitWorkingCopy();

    MessageList& list = m_owner->Project().MessagesOfKind(m_listKind);
    if (list.Replace(m_working)) {
        m_owner->SetMessageRow(m_working, list.GetCachedIndex());
    } else if (list.Add(m_working)) {
        // A new row: the rows after it move down by one.
        m_owner->SetMessageRow(m_working, -1);
        const int cached = list.GetCachedIndex();
        m_requested = advance ? static_cast<uint16_t>(m_working.number + 1) : m_working.number;
        m_storing = false;
        LoadMessage();
        m_storing = true;
        list.GetAt(cached); // the stored message's position again
    }
    // The uses follow from the project as it now is; the working copy takes them over.
    RecountProjectTagUses(m_owner->Project());
    m_tags.LoadWorkingCopy();
    m_storing = false;

    if (m_showPreview)
        m_showPreview(m_working, false);
    const int row = list.GetCachedIndex();
    if (row >= 0 && row < list.GetCount())
        m_owner->scrollTo(m_owner->model()->index(row, 0));
    m_loaded = m_working;
    return true;
}

void MessageSheet::OnAddApply() {
    const uint16_t number = m_working.number;
    if (!StoreMessage(true))
        return; // the pages keep their changes and their modified flags
    // The project holds the stored message whether or not the marquee takes it.
    m_owner->Project().Changes().SetMessagesModified();
    if (theApp.ProjectMode() == PROJECT_MODE_ONLINE &&
        !SendMessagesToMarquee(this, m_listKind == 1, {number}))
        return;
    m_cancelClose->setText("Close");
    ClearModifiedFlags();
}

bool MessageSheet::AskApplyChanges() {
    if (IsUnchanged())
        return true;
    const int answer = ErrorMessageBox(IDS_SHEET_APPLY_CHANGES, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES)
        OnAddApply();
    return true;
}

void MessageSheet::OnPreviousMsg() {
    if (!AskApplyChanges())
        return;
    m_owner->SelectPreviousRow();
}

void MessageSheet::OnNextMsg() {
    if (!AskApplyChanges())
        return;
    m_owner->SelectNextRow();
}

void MessageSheet::OnCancelClose() {
    DisableTagValidation();
    if (!IsUnchanged()) {
        const int answer =
            ErrorMessageBox(IDS_SHEET_APPLY_CHANGES, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer != IDNO) {
            if (answer == IDYES)
                OnAddApply();
            if (m_attributes)
                m_attributes->TagControl().EnableValidation(true);
            return;
        }
    }
    ClearModifiedFlags();
    close();
}

void MessageSheet::OnPreview() {
    // A message the pages refuse (their message names the field) opens no preview: it would
    // show the last stored state of the message, not what the sheet holds.
    if (!StoreMessage(false))
        return;
    theApp.SetPreviewShown(true);
    if (m_showPreview)
        m_showPreview(m_working, true);
}

void MessageSheet::DisableTagValidation() {
    if (m_attributes)
        m_attributes->TagControl().EnableValidation(false);
}

void MessageSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        DisableTagValidation();
        OnCancelClose();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessageSheet::reject() {
    OnCancelClose();
}

void MessageSheet::closeEvent(QCloseEvent* event) {
    // The close box leaves as Cancel does, without the tag checks.
    DisableTagValidation();
    if (!IsUnchanged()) {
        const int answer =
            ErrorMessageBox(IDS_SHEET_APPLY_CHANGES, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDYES)
            OnAddApply();
        if (answer != IDNO) {
            event->ignore();
            return;
        }
        ClearModifiedFlags();
    }
    // Accepted as it stands (the dialog's own handling would call reject() once more). The
    // main menu comes back as the window goes, not only once the sheet is deleted later.
    QWidget::closeEvent(event);
    EnableMainMenu(true, static_cast<unsigned>(-1));
}
