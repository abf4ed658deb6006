#include "MessageAttributesPage.h"

#include "AppServices.h"
#include "Codepage.h"
#include "ComboAdapters.h"
#include "DialogKit.h"
#include "EditorsStrings.h"
#include "FormatString.h"
#include "MessageTagLinks.h"
#include "Messages.h"
#include "TagDatabase.h"
#include "TagRules.h"
#include "ValueTypes.h"
#include "Vocabulary.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const char* const kConditions[] = {"In the  Range", "Out of Range", "Equal",
                                   "Not Equal",     "Greater Than", "Less Than"};

bool UsesRange(int condition) {
    return condition == 0 || condition == 1 || condition < 0;
}

// Holds off nested limit checks while one runs and releases the guard on every exit.
class Guard {
public:
    explicit Guard(bool* flag) : m_flag(flag) { *m_flag = true; }
    ~Guard() { *m_flag = false; }

private:
    bool* m_flag;
};

} // namespace

MessageAttributesPage::MessageAttributesPage(int listKind, QWidget* parent)
    : QWidget(parent), m_listKind(listKind) {
    setObjectName("MessageAttributesPage");

    m_number = NumberEdit(this, "m_MessageNumber");
    m_number->setMaxLength(5);
    m_number->setMaximumWidth(80);
    m_marqueeLabel = new QLabel("Select Marquee or Marquee Group", this);
    m_marquee = new QComboBox(this);
    m_marquee->setObjectName("m_Marquee");
    m_sendTo = new QLabel("Send Message To", this);
    m_groupLabel = new QLabel("Group", this);
    // Fixed items are added in one insert: the combo updates itself after each insert.
    m_group = ListCombo(this, "m_Group", NumberTexts(0, 15));
    m_unitLabel = new QLabel("Unit", this);
    m_unit = NumberEdit(this, "m_Unit");
    m_unit->setMaxLength(4);
    m_unit->setMaximumWidth(60);

    auto* priorityBox = new QGroupBox("Message Priority", this);
    m_normal = new QRadioButton("Normal Message", priorityBox);
    m_normal->setObjectName("m_Normal");
    m_priority = new QRadioButton("Priority Message", priorityBox);
    m_priority->setObjectName("m_Priority");
    auto* priority = new QVBoxLayout(priorityBox);
    priority->addWidget(m_normal);
    priority->addWidget(m_priority);

    auto* updateBox = new QGroupBox("Update Displayed Active Messages", this);
    m_timeBased = new QRadioButton(updateBox);
    m_timeBased->setObjectName("m_TimeBased");
    m_eventBased = new QRadioButton("Event based when any embedded data within the message changes",
                                    updateBox);
    m_eventBased->setObjectName("m_EventBased");
    auto* update = new QVBoxLayout(updateBox);
    update->addWidget(m_timeBased);
    update->addWidget(m_eventBased);

    m_tagCombo = new QComboBox(this);
    m_tagCombo->setObjectName("m_MessageTag");
    // Its text field made now, so that it follows the box in the focus chain: made later it
    // would come last, and Shift+Tab, going back, would stop at the box before the controls
    // after it.
    PrepareTagNameCombo(m_tagCombo);
    m_triggerBox = new QGroupBox("Discrete Message Tag", this);
    m_triggerBox->setObjectName("m_TriggerBox");
    m_on = new QRadioButton("&On", m_triggerBox);
    m_on->setObjectName("m_On");
    m_off = new QRadioButton("O&ff", m_triggerBox);
    m_off->setObjectName("m_Off");
    m_conditionLabel = new QLabel("Display Condition", m_triggerBox);
    m_condition = ListCombo(m_triggerBox, "m_Condition",
                            QStringList(std::begin(kConditions), std::end(kConditions)));
    m_lowLabel = new QLabel("Low Limit", m_triggerBox);
    m_low = new QLineEdit(m_triggerBox);
    m_low->setObjectName("m_LowLimit");
    m_highLabel = new QLabel("High Limit", m_triggerBox);
    m_high = new QLineEdit(m_triggerBox);
    m_high->setObjectName("m_HighLimit");
    auto* trigger = new QGridLayout(m_triggerBox);
    trigger->addWidget(m_on, 0, 0);
    trigger->addWidget(m_off, 0, 1);
    trigger->addWidget(m_conditionLabel, 1, 0);
    trigger->addWidget(m_condition, 1, 1);
    trigger->addWidget(m_lowLabel, 2, 0);
    trigger->addWidget(m_low, 2, 1);
    trigger->addWidget(m_highLabel, 3, 0);
    trigger->addWidget(m_high, 3, 1);
    trigger->setColumnStretch(2, 1);
    NameByLabel(m_conditionLabel, m_condition);
    NameByLabel(m_lowLabel, m_low);
    NameByLabel(m_highLabel, m_high);

    m_print = new QCheckBox("&Print", this);
    m_print->setObjectName("m_Print");
    m_log = new QCheckBox("&Log", this);
    m_log->setObjectName("m_Log");
    m_log->hide();
    m_useInactive = new QCheckBox("Use Inactive Text", this);
    m_useInactive->setObjectName("m_UseInactive");
    m_match = new QCheckBox("Match Frame / Line information for Active and Inactive Texts", this);
    m_match->setObjectName("m_Match");

    auto* numberRow = new QHBoxLayout;
    auto* numberLabel = new QLabel("Message #", this);
    NameByLabel(numberLabel, m_number);
    numberRow->addWidget(numberLabel);
    numberRow->addWidget(m_number);
    numberRow->addSpacing(20);
    numberRow->addWidget(m_marqueeLabel);
    numberRow->addWidget(m_marquee, 1);
    numberRow->addWidget(m_sendTo);
    numberRow->addWidget(m_groupLabel);
    numberRow->addWidget(m_group);
    numberRow->addWidget(m_unitLabel);
    numberRow->addWidget(m_unit);
    numberRow->addStretch();
    NameByLabel(m_marqueeLabel, m_marquee);
    NameByLabel(m_groupLabel, m_group);
    NameByLabel(m_unitLabel, m_unit);

    auto* radios = new QHBoxLayout;
    radios->addWidget(priorityBox);
    radios->addWidget(updateBox, 1);

    m_tagCombo->setMinimumWidth(320);
    auto* tagRow = new QHBoxLayout;
    auto* tagLabel = new QLabel("Message Tag", this);
    NameByLabel(tagLabel, m_tagCombo);
    tagRow->addWidget(tagLabel);
    tagRow->addWidget(m_tagCombo);
    tagRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(numberRow);
    layout->addLayout(radios);
    layout->addLayout(tagRow);
    layout->addWidget(m_triggerBox);
    layout->addWidget(m_print);
    layout->addWidget(m_useInactive);
    layout->addWidget(m_match);
    layout->addStretch();

    connect(m_normal, &QRadioButton::clicked, this, [this] { OnPriorityChosen(false); });
    connect(m_priority, &QRadioButton::clicked, this, [this] { OnPriorityChosen(true); });
    connect(m_on, &QRadioButton::clicked, this, [this] {
        if (m_message)
            m_message->discreteValue = 1;
        Modified();
    });
    connect(m_off, &QRadioButton::clicked, this, [this] {
        if (m_message)
            m_message->discreteValue = 0;
        Modified();
    });
    connect(m_print, &QCheckBox::clicked, this, [this] {
        if (m_message)
            m_message->print = m_message->print ? 0 : 1;
        Modified();
    });
    connect(m_match, &QCheckBox::clicked, this, [this] {
        if (m_message)
            m_message->matchFrameLine = m_message->matchFrameLine ? 0 : 1;
        Modified();
    });
    connect(m_useInactive, &QCheckBox::clicked, this, &MessageAttributesPage::OnUseInactive);
    connect(m_condition, &QComboBox::activated, this, [this](int index) {
        if (m_message)
            m_message->condition = static_cast<uint32_t>(index);
        m_high->setEnabled(UsesRange(index));
        ValidateLimits(false);
        Modified();
    });
    for (QLineEdit* edit : {m_low, m_high}) {
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            if (m_loaded)
                ValidateLimits(false);
        });
        connect(edit, &QLineEdit::textEdited, this, &MessageAttributesPage::Modified);
    }
    for (QRadioButton* radio : {m_timeBased, m_eventBased})
        connect(radio, &QRadioButton::clicked, this, &MessageAttributesPage::Modified);
    for (QComboBox* box : {m_group, m_marquee})
        connect(box, &QComboBox::activated, this, &MessageAttributesPage::Modified);
    connect(m_unit, &QLineEdit::textEdited, this, &MessageAttributesPage::Modified);
    connect(m_number, &QLineEdit::editingFinished, this,
            &MessageAttributesPage::OnNumberEditingFinished);
    connect(&m_tagControl, &TagControl::TagChanged, this, [this] {
        // Leaving the field on the tag it held changes nothing: the limits stay as typed and
        // the sheet has nothing new to apply.
        if (m_message && m_message->triggerTag == m_triggerIndex)
            return;
        if (m_message)
            m_message->triggerTag = m_triggerIndex;
        UpdateTriggerFields(false);
        Modified();
    });
    connect(&m_tagControl, &TagControl::TagEdited, this, [this] {
        m_tagControl.FillAll();
        if (m_message)
            m_message->triggerTag = m_triggerIndex;
        UpdateTriggerFields(false);
        Modified();
    });
}

void MessageAttributesPage::InitDialog(const MessagePageContext& context) {
    m_context = context;
    m_message = context.message;
    m_tagControl.Init(this, 1, context.tags, context.changes);
    m_tagControl.SetEntry(0, &m_triggerIndex, ADDR_TYPE_MESSAGE_TRIGGER, m_tagCombo, "Message Tag");
    m_tagControl.SetOwnerGuard(&m_loaded);
    m_marquee->clear();
    if (context.marquees)
        for (const MarqueeComGroup& entry : *context.marquees)
            m_marquee->addItem(ToQString(entry.name), QVariant::fromValue<uint>(entry.id));
    m_marquee->setCurrentIndex(m_marquee->count() > 0 ? 0 : -1);
    const bool newModel = IsNewModelDevice();
    m_marqueeLabel->setVisible(newModel);
    m_marquee->setVisible(newModel);
    for (QWidget* w : {static_cast<QWidget*>(m_sendTo), static_cast<QWidget*>(m_groupLabel),
                       static_cast<QWidget*>(m_group), static_cast<QWidget*>(m_unitLabel),
                       static_cast<QWidget*>(m_unit), static_cast<QWidget*>(m_print)})
        w->setVisible(!newModel);
}

void MessageAttributesPage::ShowInterval(bool priority) {
    const unsigned seconds =
        priority ? m_context.priorityRefreshSeconds : m_context.normalRefreshSeconds;
    m_timeBased->setText(ToQString(FormatString("Time based (every %u seconds)", seconds)));
}

void MessageAttributesPage::LoadFromMessage() {
    if (!m_message)
        return;
    m_loaded = false;
    m_triggerIndex = m_message->triggerTag;
    m_tagControl.FillAll();
    m_number->setText(ToQString(m_message->GetNumberText()));
    m_group->setCurrentIndex(m_message->slaveGroup <= 15 ? m_message->slaveGroup : 0);
    m_unit->setText(ToQString(m_message->GetUnitNumberText()));
    SelectComboDataOrFirst(m_marquee, m_message->marqueeGroupId);
    switch (m_message->type) {
    case 0:
        m_normal->setChecked(true);
        m_eventBased->setEnabled(true);
        m_eventBased->setChecked(true);
        ShowInterval(false);
        break;
    case 1:
        m_normal->setChecked(true);
        m_eventBased->setEnabled(true);
        m_timeBased->setChecked(true);
        ShowInterval(false);
        break;
    case 2:
        m_priority->setChecked(true);
        m_timeBased->setChecked(true);
        m_eventBased->setEnabled(false);
        ShowInterval(true);
        break;
    default:
        break;
    }
    m_log->setChecked(m_message->log);
    m_print->setChecked(m_message->print);
    m_match->setChecked(m_message->matchFrameLine);
    m_useInactive->setChecked(m_message->allowInactive);
    m_match->setEnabled(m_message->allowInactive);
    UpdateTriggerFields(true);
    m_loaded = true;
    m_modified = false;
}

uint32_t MessageAttributesPage::TriggerDataType() const {
    if (!m_context.tags)
        return GetDefaultDataType(ADDR_TYPE_MESSAGE_TRIGGER);
    return m_context.tags->GetTagDataType(m_triggerIndex, ADDR_TYPE_MESSAGE_TRIGGER, true);
}

int MessageAttributesPage::ChosenCondition() const {
    return m_condition->currentIndex();
}

void MessageAttributesPage::UpdateTriggerFields(bool fromMessage) {
    if (!m_message)
        return;
    const uint32_t type = TriggerDataType();
    const QSignalBlocker blocker(m_condition);
    if (type == DISCRETE) {
        m_triggerBox->setTitle("Discrete");
        for (QWidget* w : {m_on, m_off}) {
            w->show();
            w->setEnabled(true);
        }
        (m_message->discreteValue == 1 ? m_on : m_off)->setChecked(true);
        std::fill(std::begin(m_message->lowValue), std::end(m_message->lowValue), 0);
        std::fill(std::begin(m_message->highValue), std::end(m_message->highValue), 0);
        m_low->clear();
        m_high->clear();
        m_condition->setCurrentIndex(
            m_message->condition <= 5 ? static_cast<int>(m_message->condition) : -1);
        for (QWidget* w :
             {static_cast<QWidget*>(m_low), static_cast<QWidget*>(m_high),
              static_cast<QWidget*>(m_condition), static_cast<QWidget*>(m_lowLabel),
              static_cast<QWidget*>(m_highLabel), static_cast<QWidget*>(m_conditionLabel)}) {
            w->hide();
            w->setEnabled(false);
        }
        return;
    }
    m_triggerBox->setTitle("Numeric");
    m_on->hide();
    m_off->hide();
    for (QWidget* w :
         {static_cast<QWidget*>(m_low), static_cast<QWidget*>(m_high),
          static_cast<QWidget*>(m_condition), static_cast<QWidget*>(m_lowLabel),
          static_cast<QWidget*>(m_highLabel), static_cast<QWidget*>(m_conditionLabel)}) {
        w->show();
        w->setEnabled(true);
    }
    const ValueTypeUtilities values(type);
    std::string low, high;
    if (fromMessage) {
        low = values.ImageToText(m_message->lowValue);
        high = values.ImageToText(m_message->highValue);
    } else {
        low = FromQString(m_low->text().trimmed());
        high = FromQString(m_high->text().trimmed());
        if (ChosenCondition() >= 0)
            m_message->condition = static_cast<uint32_t>(ChosenCondition());
    }
    if (!values.IsValidValueText(low))
        low = values.GetMinValueText();
    if (!values.IsValidValueText(high))
        high = values.GetMaxValueText();
    if (UsesRange(static_cast<int>(m_message->condition)) &&
        values.CompareValueTexts(low, high) > 0) {
        low = values.GetMinValueText();
        high = values.GetMaxValueText();
    }
    m_low->setText(ToQString(low));
    m_high->setText(ToQString(high));
    values.TextToImage(low, m_message->lowValue);
    values.TextToImage(high, m_message->highValue);
    m_condition->setCurrentIndex(m_message->condition <= 5 ? static_cast<int>(m_message->condition)
                                                           : -1);
    m_high->setEnabled(UsesRange(static_cast<int>(m_message->condition)));
}

bool MessageAttributesPage::ValidateLimits(bool store) {
    if (!m_loaded || m_inLimitsCheck || !m_message)
        return true;
    Guard guard(&m_inLimitsCheck);
    const uint32_t type = TriggerDataType();
    if (type == DISCRETE)
        return true;
    const ValueTypeUtilities values(type);
    const std::string low = FromQString(m_low->text().trimmed());
    const std::string high = FromQString(m_high->text().trimmed());
    if (!values.IsValidValueText(low)) {
        ErrorMessageBox(IDS_MIN_NOT_IN_RANGE, MB_ICONINFORMATION);
        m_low->setFocus();
        return false;
    }
    if (!values.IsValidValueText(high)) {
        ErrorMessageBox(IDS_MAX_NOT_IN_RANGE, MB_ICONINFORMATION);
        m_high->setFocus();
        return false;
    }
    if (store && UsesRange(ChosenCondition()) && values.CompareValueTexts(low, high) > 0) {
        ErrorMessageBox(IDS_MIN_ABOVE_MAX, MB_ICONINFORMATION);
        m_low->setFocus();
        return false;
    }
    if (store) {
        values.TextToImage(low, m_message->lowValue);
        values.TextToImage(high, m_message->highValue);
    }
    return true;
}

void MessageAttributesPage::OnPriorityChosen(bool priority) {
    if (priority) {
        m_eventBased->setChecked(false);
        m_eventBased->setEnabled(false);
        m_timeBased->setChecked(true);
    } else {
        m_eventBased->setEnabled(true);
    }
    ShowInterval(priority);
    Modified();
}

void MessageAttributesPage::OnUseInactive() {
    if (!m_message)
        return;
    if (!m_message->allowInactive) {
        m_message->allowInactive = 1;
    } else if (m_message->inactiveLine.text.empty()) {
        m_message->inactiveLine.Reset();
        m_message->allowInactive = 0;
    } else if (ErrorMessageBox(IDS_DISALLOW_INACTIVE, MB_YESNO) == IDYES) {
        m_message->inactiveLine.Reset();
        m_message->allowInactive = 0;
    }
    m_useInactive->setChecked(m_message->allowInactive);
    m_match->setEnabled(m_message->allowInactive);
    Modified();
}

void MessageAttributesPage::OnNumberEditingFinished() {
    if (!m_loaded || !m_message)
        return;
    const std::string text = FromQString(m_number->text().trimmed());
    if (text.empty()) {
        ErrorMessageBox(IDS_MESSAGE_NUMBER_EMPTY, MB_OK);
        m_number->setFocus();
        return;
    }
    const uint16_t number = static_cast<uint16_t>(StringToInt(text));
    if (number != m_message->number)
        emit GoToNumberRequested(number);
}

void MessageAttributesPage::OnSetActive() {
    // Tags may have been added meanwhile.
    if (m_loaded)
        m_tagControl.FillAll();
}

bool MessageAttributesPage::OnKillActive() {
    const int pending = m_tagControl.ValidatePending();
    if (pending == 0)
        return false;
    if (pending == 2 && m_message) {
        m_message->triggerTag = m_triggerIndex;
        UpdateTriggerFields(false);
    }
    return ValidateLimits(true);
}

bool MessageAttributesPage::StoreToMessage() {
    if (!m_message)
        return true;
    if (m_tagControl.ValidatePending() == 0) {
        m_message->triggerTag = m_triggerIndex;
        UpdateTriggerFields(false);
        return false;
    }
    m_message->triggerTag = m_triggerIndex;
    const uint32_t type = TriggerDataType();
    if (type != DISCRETE && UsesRange(ChosenCondition())) {
        const ValueTypeUtilities values(type);
        const std::string low = FromQString(m_low->text().trimmed());
        const std::string high = FromQString(m_high->text().trimmed());
        if (values.IsValidValueText(low) && values.IsValidValueText(high) &&
            values.CompareValueTexts(low, high) > 0) {
            ErrorMessageBox(IDS_MIN_ABOVE_MAX, MB_ICONINFORMATION);
            m_low->setFocus();
            return false;
        }
    }
    if (!ValidateLimits(true))
        return false;
    if (type == DISCRETE) {
        std::fill(std::begin(m_message->lowValue), std::end(m_message->lowValue), 0);
        std::fill(std::begin(m_message->highValue), std::end(m_message->highValue), 0);
    }

    m_message->number = static_cast<uint16_t>(StringToInt(FromQString(m_number->text())));
    if (!m_message->SetUnitNumberText(FromQString(m_unit->text()))) {
        ShowSettingError(g_MessageSettingError, m_unit);
        return false;
    }
    m_message->slaveGroup = static_cast<uint16_t>(std::max(0, m_group->currentIndex()));
    if (m_marquee->currentIndex() >= 0)
        m_message->marqueeGroupId = ComboData(m_marquee);

    if (m_listKind == 0 && !m_tagControl.CheckAllDefined())
        return false;

    if (m_priority->isChecked())
        m_message->type = 2;
    else if (m_timeBased->isChecked())
        m_message->type = 1;
    else if (m_eventBased->isChecked())
        m_message->type = 0;
    m_modified = false;
    return true;
}
