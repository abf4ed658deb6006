#include "MessageTextPage.h"

#include "AppServices.h"
#include "Codepage.h"
#include "ComboAdapters.h"
#include "DialogKit.h"
#include "EditorsStrings.h"
#include "FormatString.h"
#include "MessageTextEdit.h"
#include "Messages.h"
#include "Vocabulary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

namespace {

// A short digits-only edit of a line setting.
QLineEdit* SettingEdit(QWidget* parent, const char* name) {
    QLineEdit* edit = NumberEdit(parent, name);
    edit->setMaxLength(5);
    edit->setMaximumWidth(70);
    return edit;
}

QCheckBox* Check(QWidget* parent, const char* text, const char* name) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

void SetChecked(QCheckBox* box, bool on) {
    const QSignalBlocker blocker(box);
    box->setChecked(on);
}

int RowIndex(uint16_t row) {
    return row >= 1 && row <= 8 ? row - 1 : 0;
}

} // namespace

MessageTextPage::MessageTextPage(int lineIndex, bool powerUp, QWidget* parent)
    : QWidget(parent), m_lineIndex(lineIndex), m_powerUp(powerUp) {
    setObjectName(lineIndex == 0 ? "MessageTextPage" : "CPageInactiveText");

    m_body = new QWidget(this);
    // Only the inactive line can be out of use: the other pages never show that they are.
    if (lineIndex == 1 && !powerUp) {
        m_notInUse = new QLabel(ToQString(LoadResString(IDS_NO_INACTIVE_TEXT)), this);
        m_notInUse->setObjectName("m_NotInUse");
        m_notInUse->setWordWrap(true);
        m_notInUse->hide();
    }

    m_definition = new QLabel(m_body);
    m_definition->setObjectName("m_Definition");
    m_definition->setText(
        lineIndex == 0
            ? "Active Text will be displayed when Message Trigger condition is True."
            : "InActive Text will be displayed when Message Trigger condition is False.");
    m_cursorPosition = new QLabel(m_body);
    m_cursorPosition->setObjectName("m_CursorPosition");
    m_editor = new MessageTextEdit(m_body);
    m_editor->setObjectName("m_Editor");
    // Named as its page is, on the editor and on the view inside it where a screen reader
    // may find the focus.
    const QString editorName =
        powerUp ? QStringLiteral("Power-Up Message")
                : lineIndex == 0 ? QStringLiteral("Active Text") : QStringLiteral("Inactive Text");
    m_editor->setAccessibleName(editorName);
    m_editor->viewport()->setAccessibleName(editorName);
    m_editor->setMinimumHeight(150);
    auto* hint =
        new QLabel("Use arrow keys (Or) CTRL+ENTER to move up down.  Use ALT+F9 for Overlay "
                   "Characters.  Use Rightmouse click for color,size,etc.",
                   m_body);
    hint->setWordWrap(true);

    m_sizeCombo = new QComboBox(m_body);
    m_sizeCombo->setObjectName("m_CharSize");
    m_colourCombo = new QComboBox(m_body);
    m_colourCombo->setObjectName("m_Color");
    m_blinkCombo = new QComboBox(m_body);
    m_blinkCombo->setObjectName("m_BlinkCombo");
    m_sizeDisplay = new QLabel(m_body);
    m_sizeDisplay->setObjectName("m_SizeDisplay");
    m_colourDisplay = new QLabel(m_body);
    m_colourDisplay->setObjectName("m_ColorDisplay");
    m_blinkDisplay = new QLabel(m_body);
    m_blinkDisplay->setObjectName("m_BlinkDisplay");

    m_clearDisplay = Check(m_body, "Clear Display", "m_ClearDisplay");
    m_centerMessage = Check(m_body, "Center Message", "m_CenterMessage");
    m_blinkMessage = Check(m_body, "Blink Message", "m_BlinkMessage");
    m_enableScrolling = Check(m_body, "Enable Scrolling", "m_EnableScrolling");
    m_scrollUp = new QRadioButton("Scrolls Upwards", m_body);
    m_scrollUp->setObjectName("m_ScrollUp");
    m_scrollLeft = new QRadioButton("Scrolls Left", m_body);
    m_scrollLeft->setObjectName("m_ScrollLeft");
    m_repeat = Check(m_body, "Repeat Message", "m_RepeatMessage");
    m_topLine = SettingEdit(m_body, "m_TopLine");
    m_bottomLine = SettingEdit(m_body, "m_BottomLine");
    m_scrollLine = SettingEdit(m_body, "m_ScrollLine");
    m_scrollRate = SettingEdit(m_body, "m_ScrollRate");
    m_frameInfo = Check(m_body, "Include Marquee Frame Info", "m_FrameInfo");
    m_upperRow = new QComboBox(m_body);
    m_upperRow->setObjectName("m_UpperRow");
    m_lowerRow = new QComboBox(m_body);
    m_lowerRow->setObjectName("m_LowerRow");

    // The message's number and where it is sent: on the power-up sheet's page only (the
    // message sheet has them on its attributes page).
    if (powerUp) {
        m_powerUpBox = new QWidget(m_body);
        m_number = SettingEdit(m_powerUpBox, "m_MessageNumber");
        m_groupLabel = new QLabel("Group", m_powerUpBox);
        m_group = ListCombo(m_powerUpBox, "m_Group", NumberTexts(0, 15));
        m_unitLabel = new QLabel("Unit", m_powerUpBox);
        m_unit = SettingEdit(m_powerUpBox, "m_Unit");
        m_marqueeLabel = new QLabel("Select Marquee or Marquee Group", m_powerUpBox);
        m_marquee = new QComboBox(m_powerUpBox);
        m_marquee->setObjectName("m_Marquee");

        auto* powerUpRow = new QHBoxLayout(m_powerUpBox);
        powerUpRow->setContentsMargins(0, 0, 0, 0);
        auto* numberLabel = new QLabel("Message #", m_powerUpBox);
        NameByLabel(numberLabel, m_number);
        NameByLabel(m_groupLabel, m_group);
        NameByLabel(m_unitLabel, m_unit);
        NameByLabel(m_marqueeLabel, m_marquee);
        powerUpRow->addWidget(numberLabel);
        powerUpRow->addWidget(m_number);
        powerUpRow->addWidget(m_groupLabel);
        powerUpRow->addWidget(m_group);
        powerUpRow->addWidget(m_unitLabel);
        powerUpRow->addWidget(m_unit);
        powerUpRow->addWidget(m_marqueeLabel);
        powerUpRow->addWidget(m_marquee, 1);
        powerUpRow->addStretch();
    }

    // Layout: the power-up fields, the definition line, the editor with its format controls,
    // then the line's display attributes.

    auto* formats = new QGridLayout;
    const struct {
        const char* label;
        QComboBox* combo;
        const char* shownLabel;
        QLabel* shown;
    } formatRows[] = {{"Char Size", m_sizeCombo, "   Font Size : ", m_sizeDisplay},
                      {"Color", m_colourCombo, "Font Color :", m_colourDisplay},
                      {"Blink", m_blinkCombo, "Blink :", m_blinkDisplay}};
    for (int row = 0; row < 3; ++row) {
        auto* label = new QLabel(formatRows[row].label, m_body);
        NameByLabel(label, formatRows[row].combo);
        formats->addWidget(label, row, 0);
        formats->addWidget(formatRows[row].combo, row, 1);
        formats->addWidget(new QLabel(formatRows[row].shownLabel, m_body), row, 2);
        formats->addWidget(formatRows[row].shown, row, 3);
    }
    formats->setColumnStretch(4, 1);

    auto* scrollBox = new QGroupBox(m_body);
    auto* scroll = new QGridLayout(scrollBox);
    scroll->addWidget(m_enableScrolling, 0, 0, 1, 2);
    scroll->addWidget(m_repeat, 0, 2, 1, 2);
    scroll->addWidget(m_scrollUp, 1, 0, 1, 2);
    scroll->addWidget(m_scrollLeft, 1, 2, 1, 2);
    const std::pair<const char*, QLineEdit*> scrollFields[] = {
        {"Top Line", m_topLine},
        {"Bottom Line", m_bottomLine},
        {"Scroll Line", m_scrollLine},
        {"Scroll Rate", m_scrollRate}};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(scrollFields[i].first, scrollBox);
        NameByLabel(label, scrollFields[i].second);
        scroll->addWidget(label, 2 + i / 2, 2 * (i % 2));
        scroll->addWidget(scrollFields[i].second, 2 + i / 2, 2 * (i % 2) + 1);
    }

    auto* frameBox = new QGroupBox(m_body);
    auto* frame = new QGridLayout(frameBox);
    frame->addWidget(m_frameInfo, 0, 0, 1, 4);
    const std::pair<const char*, QComboBox*> rowFields[] = {{"Upper Row", m_upperRow},
                                                            {"Lower Row", m_lowerRow}};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(rowFields[i].first, frameBox);
        NameByLabel(label, rowFields[i].second);
        frame->addWidget(label, 1, 2 * i);
        frame->addWidget(rowFields[i].second, 1, 2 * i + 1);
    }

    auto* flags = new QVBoxLayout;
    flags->addWidget(m_clearDisplay);
    flags->addWidget(m_centerMessage);
    flags->addWidget(m_blinkMessage);
    flags->addWidget(new QLabel("( Blink is ignored if Scroll is selected )", m_body));
    flags->addStretch();

    auto* attributes = new QHBoxLayout;
    attributes->addLayout(flags);
    attributes->addWidget(scrollBox, 2);
    attributes->addWidget(frameBox, 1);

    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    if (m_powerUpBox)
        body->addWidget(m_powerUpBox);
    body->addWidget(m_definition);
    body->addWidget(m_cursorPosition);
    body->addWidget(m_editor, 1);
    body->addWidget(hint);
    body->addLayout(formats);
    body->addLayout(attributes);

    auto* layout = new QVBoxLayout(this);
    if (m_notInUse)
        layout->addWidget(m_notInUse);
    layout->addWidget(m_body, 1);

    connect(m_editor, &MessageTextEdit::CursorPositionReport, this,
            &MessageTextPage::UpdateCursorPosition);
    connect(m_sizeCombo, &QComboBox::activated, this, [this](int index) {
        m_editor->OnSizeCommand(index + 1);
        m_editor->setFocus();
    });
    connect(m_colourCombo, &QComboBox::activated, this, [this](int index) {
        m_editor->OnColorCommand(index + 1);
        m_editor->setFocus();
    });
    connect(m_blinkCombo, &QComboBox::activated, this, [this] {
        m_editor->OnBlinkCommand();
        m_editor->setFocus();
    });
    connect(m_enableScrolling, &QCheckBox::clicked, this, &MessageTextPage::OnEnableScrolling);
    connect(m_blinkMessage, &QCheckBox::clicked, this, &MessageTextPage::OnBlinkMessage);
    connect(m_frameInfo, &QCheckBox::clicked, this, &MessageTextPage::OnFrameInfo);
    connect(m_scrollUp, &QRadioButton::clicked, this, [this] {
        if (m_line)
            m_line->scrollLeft = 0;
        ApplyEnableRules();
        Modified();
    });
    connect(m_scrollLeft, &QRadioButton::clicked, this, [this] {
        if (m_line)
            m_line->scrollLeft = 1;
        ApplyEnableRules();
        Modified();
    });
    for (QCheckBox* box : {m_clearDisplay, m_centerMessage, m_repeat})
        connect(box, &QCheckBox::clicked, this, &MessageTextPage::Modified);
    for (QComboBox* box : {m_upperRow, m_lowerRow})
        connect(box, &QComboBox::activated, this, &MessageTextPage::Modified);
    for (QLineEdit* edit : {m_topLine, m_bottomLine, m_scrollLine, m_scrollRate})
        connect(edit, &QLineEdit::textEdited, this, &MessageTextPage::Modified);
    if (m_powerUpBox) {
        for (QComboBox* box : {m_group, m_marquee})
            connect(box, &QComboBox::activated, this, &MessageTextPage::Modified);
        connect(m_unit, &QLineEdit::textEdited, this, &MessageTextPage::Modified);
        connect(m_number, &QLineEdit::editingFinished, this,
                &MessageTextPage::OnNumberEditingFinished);
    }
    UpdateCursorPosition(1, 0);
}

void MessageTextPage::InitDialog(const MessagePageContext& context) {
    m_context = context;
    m_message = context.message;
    if (!m_message)
        return;
    m_line = m_lineIndex == 0 ? &m_message->activeLine : &m_message->inactiveLine;
    m_otherLine = m_powerUp
                      ? nullptr
                      : (m_lineIndex == 0 ? &m_message->inactiveLine : &m_message->activeLine);

    // A page set up again starts from an empty editor (a new editor is empty already).
    if (m_initialised)
        m_editor->ResetContent();
    m_editor->Init(this, context.tags, m_sizeCombo, m_colourCombo, m_blinkCombo);
    m_editor->SetProjectChanges(context.changes);
    m_editor->SetDisplays(m_sizeDisplay, m_blinkDisplay, m_colourDisplay);
    m_sizeDisplay->setText("2\" H");
    m_colourDisplay->setText("Red");
    m_blinkDisplay->setText("Off");

    for (QComboBox* rows : {m_upperRow, m_lowerRow}) {
        rows->clear();
        rows->addItems(NumberTexts(1, 8));
    }
    m_upperRow->setCurrentIndex(0);
    m_lowerRow->setCurrentIndex(7);

    if (m_powerUp) {
        const bool newModel = IsNewModelDevice();
        m_marqueeLabel->setVisible(newModel);
        m_marquee->setVisible(newModel);
        m_groupLabel->setVisible(!newModel);
        m_group->setVisible(!newModel);
        m_unitLabel->setVisible(!newModel);
        m_unit->setVisible(!newModel);
        m_marquee->clear();
        if (context.marquees)
            for (const MarqueeComGroup& entry : *context.marquees)
                m_marquee->addItem(ToQString(entry.name), QVariant::fromValue<uint>(entry.id));
        m_marquee->setCurrentIndex(m_marquee->count() > 0 ? 0 : -1);
    }
    ApplyVisibility();
    m_initialised = true;
}

bool MessageTextPage::IsLineInUse() const {
    return m_powerUp || m_lineIndex == 0 || !m_message || m_message->allowInactive;
}

void MessageTextPage::ApplyVisibility() {
    const bool inUse = IsLineInUse();
    // A page not yet shown shows its body with itself: showing it now would lay out every
    // control before the message has given them their texts.
    if (!inUse || isVisible() || m_body->testAttribute(Qt::WA_WState_ExplicitShowHide))
        m_body->setVisible(inUse);
    if (m_notInUse)
        m_notInUse->setVisible(!inUse);
}

bool MessageTextPage::IsActivePage() const {
    if (m_context.isActivePage)
        return m_context.isActivePage(this);
    return isVisible();
}

void MessageTextPage::ApplyEnableRules() {
    const bool scrolling = m_enableScrolling->isChecked();
    const bool upwards = m_scrollUp->isChecked();
    const bool frame = m_frameInfo->isChecked();
    m_blinkMessage->setEnabled(!scrolling);
    m_enableScrolling->setEnabled(!m_blinkMessage->isChecked());
    m_scrollUp->setEnabled(scrolling);
    m_scrollLeft->setEnabled(scrolling);
    m_repeat->setEnabled(scrolling);
    m_topLine->setEnabled(scrolling && upwards && !frame);
    m_bottomLine->setEnabled(scrolling && upwards && !frame);
    m_scrollLine->setEnabled(scrolling && !upwards && !frame);
    m_scrollRate->setEnabled(scrolling && upwards);
    m_upperRow->setEnabled(frame);
    m_lowerRow->setEnabled(frame);
}

void MessageTextPage::LoadFromMessage() {
    if (!m_initialised || !m_message)
        return;
    if (m_powerUp) {
        m_number->setText(ToQString(m_message->GetNumberText()));
        m_group->setCurrentIndex(m_message->slaveGroup <= 15 ? m_message->slaveGroup : 0);
        m_unit->setText(ToQString(m_message->GetUnitNumberText()));
        SelectComboDataOrFirst(m_marquee, m_message->marqueeGroupId);
    }
    m_editor->RenderLine(m_line->RenderToPage(TagsToRead(m_context.tags)));
    if (m_line->enableScrolling)
        m_line->blinks = 0;
    SetChecked(m_clearDisplay, m_line->clearDisplay);
    SetChecked(m_centerMessage, m_line->centerMessage);
    SetChecked(m_blinkMessage, m_line->blinks);
    SetChecked(m_enableScrolling, m_line->enableScrolling);
    m_scrollLeft->setChecked(m_line->scrollLeft != 0);
    m_scrollUp->setChecked(m_line->scrollLeft == 0);
    SetChecked(m_repeat, m_line->scrollRepeats);
    m_topLine->setText(ToQString(m_line->GetScrollTopLineText()));
    m_bottomLine->setText(ToQString(m_line->GetScrollBottomLineText()));
    m_scrollLine->setText(ToQString(m_line->GetScrollLineText()));
    m_scrollRate->setText(ToQString(m_line->GetScrollRateText()));
    SetChecked(m_frameInfo, m_line->includesFrameInfo);
    m_upperRow->setCurrentIndex(RowIndex(m_line->frameUpperRow));
    m_lowerRow->setCurrentIndex(RowIndex(m_line->frameLowerRow));
    ApplyVisibility();
    ApplyEnableRules();
    m_modified = false;
}

void MessageTextPage::OnSetActive() {
    ApplyVisibility();
    if (!IsLineInUse())
        return;
    if (m_reload) {
        LoadFromMessage();
        m_reload = false;
        m_modified = false;
    }
    if (m_message && m_message->matchFrameLine && !m_powerUp) {
        // The other page may have changed the shared settings.
        SetChecked(m_enableScrolling, m_line->enableScrolling);
        m_scrollLeft->setChecked(m_line->scrollLeft != 0);
        m_scrollUp->setChecked(m_line->scrollLeft == 0);
        m_topLine->setText(ToQString(m_line->GetScrollTopLineText()));
        m_bottomLine->setText(ToQString(m_line->GetScrollBottomLineText()));
        m_scrollLine->setText(ToQString(m_line->GetScrollLineText()));
        SetChecked(m_frameInfo, m_line->includesFrameInfo);
        m_upperRow->setCurrentIndex(RowIndex(m_line->frameUpperRow));
        m_lowerRow->setCurrentIndex(RowIndex(m_line->frameLowerRow));
        if (m_line->enableScrolling)
            SetChecked(m_blinkMessage, false);
    }
    ApplyEnableRules();
}

bool MessageTextPage::OnKillActive() {
    if (m_initialised && IsLineInUse() && m_message && m_message->matchFrameLine)
        CopyToOtherLine(false);
    return true;
}

void MessageTextPage::CopyToOtherLine(bool frameOnly) {
    if (!m_otherLine)
        return;
    m_otherLine->includesFrameInfo = m_frameInfo->isChecked() ? 1 : 0;
    m_otherLine->frameUpperRow = static_cast<uint16_t>(m_upperRow->currentIndex() + 1);
    m_otherLine->frameLowerRow = static_cast<uint16_t>(m_lowerRow->currentIndex() + 1);
    if (frameOnly)
        return;
    if (m_enableScrolling->isChecked()) {
        m_otherLine->enableScrolling = 1;
        m_otherLine->blinks = 0;
        m_otherLine->scrollLeft = m_scrollLeft->isChecked() ? 1 : 0;
        // A value the setters refuse leaves that field of the other line as it was.
        if (m_scrollLeft->isChecked()) {
            m_otherLine->SetScrollLineFromText(FromQString(m_scrollLine->text()));
        } else {
            m_otherLine->SetBottomLineFromText(FromQString(m_bottomLine->text()));
            m_otherLine->SetTopLineFromText(FromQString(m_topLine->text()));
        }
    } else {
        m_otherLine->enableScrolling = 0;
    }
}

void MessageTextPage::OnEnableScrolling() {
    const bool on = m_enableScrolling->isChecked();
    if (m_line) {
        m_line->enableScrolling = on ? 1 : 0;
        if (on)
            m_line->blinks = 0;
    }
    if (on)
        SetChecked(m_blinkMessage, false);
    ApplyEnableRules();
    Modified();
}

void MessageTextPage::OnBlinkMessage() {
    const bool on = m_blinkMessage->isChecked();
    if (m_line) {
        m_line->blinks = on ? 1 : 0;
        if (on)
            m_line->enableScrolling = 0;
    }
    if (on)
        SetChecked(m_enableScrolling, false);
    ApplyEnableRules();
    Modified();
}

void MessageTextPage::OnFrameInfo() {
    const bool on = m_frameInfo->isChecked();
    if (m_line)
        m_line->includesFrameInfo = on ? 1 : 0;
    if (!on) {
        m_upperRow->setCurrentIndex(0);
        m_lowerRow->setCurrentIndex(3);
    }
    if (m_message && m_message->matchFrameLine)
        CopyToOtherLine(true);
    ApplyEnableRules();
    Modified();
}

void MessageTextPage::OnNumberEditingFinished() {
    if (!m_powerUp || !m_initialised || !m_message)
        return;
    const std::string text = FromQString(m_number->text().trimmed());
    if (text.empty()) {
        ErrorMessageBox(IDS_MESSAGE_NUMBER_EMPTY, MB_OK);
        m_number->setFocus();
        return;
    }
    const uint16_t number = static_cast<uint16_t>(StringToInt(text));
    if (number != m_message->number)
        emit ShowMessageRequested(number);
}

int MessageTextPage::UpdateCursorPosition(int line, int column) {
    m_cursorPosition->setText(ToQString(LoadFormattedString(IDS_CURSOR_POSITION, line, column)));
    return 0;
}

bool MessageTextPage::StoreToMessage() {
    if (!m_initialised || !m_message || !IsLineInUse())
        return true;

    if (m_powerUp) {
        m_message->number = static_cast<uint16_t>(StringToInt(FromQString(m_number->text())));
        if (!m_message->SetUnitNumberText(FromQString(m_unit->text()))) {
            ShowSettingError(g_MessageSettingError, m_unit);
            return false;
        }
        m_message->slaveGroup = static_cast<uint16_t>(std::max(0, m_group->currentIndex()));
        if (m_marquee->currentIndex() >= 0)
            m_message->marqueeGroupId = ComboData(m_marquee);
    }

    m_line->SetText(m_editor->EncodeMessageText());
    if (m_line->text.size() > kMaxLineTextBytes) {
        ErrorMessageBox(IDS_LINE_TOO_LONG, MB_OK, static_cast<int>(m_line->text.size()));
        m_editor->setFocus();
        return false;
    }

    // The scroll fields are read on every store, whichever page the sheet shows.
    const bool scrolling = m_enableScrolling->isChecked();
    if (scrolling) {
        if (m_scrollLeft->isChecked()) {
            if (!m_line->SetScrollLineFromText(FromQString(m_scrollLine->text()))) {
                ShowSettingError(g_LineSettingError, m_scrollLine);
                return false;
            }
        } else {
            if (!m_line->SetBottomLineFromText(FromQString(m_bottomLine->text()))) {
                ShowSettingError(g_LineSettingError, m_bottomLine);
                return false;
            }
            if (!m_line->SetTopLineFromText(FromQString(m_topLine->text()))) {
                ShowSettingError(g_LineSettingError, m_topLine);
                return false;
            }
            if (m_line->scrollBottomLine < m_line->scrollTopLine) {
                ErrorMessageBox(IDS_ERR_BOTTOM_ABOVE_TOP, MB_ICONEXCLAMATION);
                m_bottomLine->setFocus();
                return false;
            }
        }
        if (!m_line->SetScrollRateFromText(FromQString(m_scrollRate->text()))) {
            ShowSettingError(g_LineSettingError, m_scrollRate);
            return false;
        }
    }
    m_line->enableScrolling = scrolling ? 1 : 0;
    m_line->scrollLeft = m_scrollLeft->isChecked() ? 1 : 0;
    m_line->scrollRepeats = m_repeat->isChecked() ? 1 : 0;
    m_line->clearDisplay = m_clearDisplay->isChecked() ? 1 : 0;
    m_line->centerMessage = m_centerMessage->isChecked() ? 1 : 0;
    m_line->blinks = !scrolling && m_blinkMessage->isChecked() ? 1 : 0;

    m_line->includesFrameInfo = m_frameInfo->isChecked() ? 1 : 0;
    if (m_frameInfo->isChecked()) {
        if (m_upperRow->currentIndex() > m_lowerRow->currentIndex()) {
            ErrorMessageBox(IDS_ERR_UPPER_BELOW_LOWER, MB_ICONEXCLAMATION);
            m_upperRow->setFocus();
            return false;
        }
        m_line->frameUpperRow = static_cast<uint16_t>(m_upperRow->currentIndex() + 1);
        m_line->frameLowerRow = static_cast<uint16_t>(m_lowerRow->currentIndex() + 1);
    }
    if (m_message->matchFrameLine && IsActivePage())
        CopyToOtherLine(false);
    if (m_powerUp)
        m_message->type = 3;
    m_modified = false;
    return true;
}
