#include "MainView.h"

#include "MessageList.h"
#include "CommandIds.h"
#include "HelpTopics.h"
#include "MenuCommands.h"
#include "ShellServices.h"
#include "MessageListView.h"
#include "LumicadeApp.h"
#include "ModelMessages.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

MainView::MainView(QWidget* parent) : QWidget(parent) {
    setObjectName("102");
    m_powerUpBox =
        new QGroupBox("Power-Up Messages (Triggered sequentially during Power-Up)", this);
    m_powerUpBox->setObjectName("1006");
    m_messagesBox = new QGroupBox("Messages", this);
    m_messagesBox->setObjectName("1005");
    m_static1087 = new QLabel(this);
    m_static1087->setObjectName("1087");
    m_totals = new QLabel(this);
    m_totals->setObjectName("1086");
    for (const MenuItem& item : MainViewButtons()) {
        auto* button = new QPushButton(QString::fromLatin1(item.text), this);
        button->setObjectName(QString::number(item.id));
        m_buttons.push_back(button);
    }
    m_addEdit = Button(ID_ADD_EDIT_MESSAGE);
    m_delete = Button(ID_DELETE_MESSAGE);
    m_properties = Button(ID_MESSAGE_PROPERTIES_BUTTON);
    m_messages = new MessageListView(m_messagesBox);
    m_messages->setObjectName("1000");
    m_powerUp = new MessageListView(m_powerUpBox);
    m_powerUp->setObjectName("1004");
    m_deviceType = new QLabel(this);
    m_deviceType->setObjectName("1100");
    m_deviceType->hide();

    connect(m_delete, &QPushButton::clicked, this, &MainView::OnDeleteMessage);
    connect(m_addEdit, &QPushButton::clicked, this, &MainView::OnAddEditMessage);
    connect(m_properties, &QPushButton::clicked, this, [this] {
        const DialogsBeside beside(window(), m_properties);
        m_messages->ShowEditSheet(true);
    });

    // Cut (Ctrl+X, Shift+Del) deletes the selected messages.
    auto* cut = new QAction(this);
    cut->setObjectName(QString::number(ID_EDIT_CUT));
    cut->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
    cut->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(cut, &QAction::triggered, this, &MainView::OnDeleteMessage);
    addAction(cut);
}

QPushButton* MainView::Button(unsigned id) const {
    for (QPushButton* button : m_buttons)
        if (button->objectName() == QString::number(id))
            return button;
    return nullptr;
}

bool MainView::event(QEvent* event) {
    // F1 here opens the page of the button that has the focus, or of the main window's lists,
    // rather than the start page that F1 opens elsewhere in the main window.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void MainView::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_F1) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QWidget* focus = focusWidget();
    const auto button = std::find(m_buttons.begin(), m_buttons.end(), focus);
    ShowContextHelp(this, button == m_buttons.end()
                              ? unsigned(kHelpMainView)
                              : CommandHelpTopic((*button)->objectName().toUInt()));
}

void MainView::OnInitialUpdate(OpenProject& project) {
    m_messages->Init(project, 0);
    m_powerUp->Init(project, 1);
    connect(m_messages, &MessageListView::SelectionCountChanged, this,
            [this](int count) { EnableDeleteButton(count > 0); });
    connect(m_messages, &MessageListView::RowsChanged, this, &MainView::UpdateTotals);
    connect(m_powerUp, &MessageListView::RowsChanged, this, &MainView::Layout);
    connect(m_powerUp, &MessageListView::HeaderHeightChanged, this, &MainView::Layout);
    const bool editor = static_cast<bool>(MsgListHooks().showEditSheet);
    m_addEdit->setEnabled(editor);
    m_properties->setEnabled(editor);
    EnableDeleteButton(false);
    UpdateTotals();
    Layout();
}

void MainView::Refresh(bool resort) {
    for (MessageListView* list : {m_messages, m_powerUp}) {
        list->ClearRows();
        if (resort) {
            ModelResult report;
            list->List().Resort(list->Project().Tags(), &report);
            ShowModelMessages(report);
        }
        list->FillRows();
    }
    const bool editor = static_cast<bool>(MsgListHooks().showEditSheet);
    m_addEdit->setEnabled(editor);
    m_properties->setEnabled(editor);
    // Refilling the rows drops the selection without a selection change: Delete Message
    // follows what is selected now (nothing, when the project closed).
    EnableDeleteButton(m_messages->SelectedCount() > 0);
    UpdateTotals();
}

void MainView::EnableDeleteButton(bool enable) {
    m_delete->setEnabled(enable);
}

void MainView::UpdateTotals() {
    m_totals->setText(
        QStringLiteral("Total Messages: %1").arg(m_messages->Project().Messages().GetCount()));
    m_deviceType->hide();
}

void MainView::OnDeleteMessage() {
    m_messages->DeleteSelected();
}

void MainView::OnAddEditMessage() {
    // The sheet opens where it leaves the button in sight.
    const DialogsBeside beside(window(), m_addEdit);
    m_messages->ShowEditSheet(true);
}

void MainView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

void MainView::Layout() {
    const int margin = 8;
    // The buttons and the totals line along the top.
    int x = margin;
    const int buttonHeight = m_delete->sizeHint().height();
    for (QPushButton* b : m_buttons) {
        const int w = b->sizeHint().width() + 12;
        b->setGeometry(x, margin, w, buttonHeight);
        x += w + 6;
    }
    const int totalsHeight = m_totals->sizeHint().height();
    const int totalsTop = margin + (buttonHeight - totalsHeight) / 2;
    m_totals->setGeometry(x + 12, totalsTop, std::max(200, width() - x - 12 - margin),
                          totalsHeight);
    m_static1087->setGeometry(x + 12, totalsTop, 0, 0);

    // Below it, the power-up messages take the room their rows need (two rows at least, at
    // most 35 % of the height), the messages the rest.
    const int top = totalsTop + totalsHeight + totalsHeight / 2;
    const int inset = 20;
    const int space = std::max(0, height() - top - margin);
    // The rows' room is measured at the width the list gets: its columns fit that width, so no
    // horizontal scroll bar takes room of its own.
    m_powerUp->resize(std::max(0, width() - 2 * margin - 2 * inset), m_powerUp->height());
    const int powerUpRows = std::max(2, m_powerUp->model() ? m_powerUp->model()->rowCount() : 0);
    const int powerUpHeight = std::min(m_powerUp->HeightForRows(powerUpRows) + 2 * inset,
                                       static_cast<int>(space * 0.35));
    const int messagesHeight = std::max(0, space - powerUpHeight - 10);
    m_messagesBox->setGeometry(margin, top, width() - 2 * margin, messagesHeight);
    const int powerUpTop = top + messagesHeight + 10;
    m_powerUpBox->setGeometry(margin, powerUpTop, width() - 2 * margin,
                              std::max(0, height() - powerUpTop - margin));
    for (QGroupBox* box : {m_messagesBox, m_powerUpBox}) {
        QWidget* list = box == m_messagesBox ? static_cast<QWidget*>(m_messages) : m_powerUp;
        list->setGeometry(inset, inset, std::max(0, box->width() - 2 * inset),
                          std::max(0, box->height() - 2 * inset));
    }
}
