#pragma once

#include "MessagePageContext.h"
#include "TagControl.h"

#include <QWidget>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The first page of the Add/Edit Message sheet: the message number, where it is sent, its
// priority and refresh, the trigger tag with its display condition and limits, printing and
// whether it has an inactive text line.
class MessageAttributesPage : public QWidget {
    Q_OBJECT
public:
    // listKind 0 for messages (the trigger tag is mandatory).
    explicit MessageAttributesPage(int listKind = 0, QWidget* parent = nullptr);

    void InitDialog(const MessagePageContext& context);
    void LoadFromMessage();
    bool StoreToMessage();
    void OnSetActive();
    bool OnKillActive();
    // The trigger fields from the message (true) or from the controls (false).
    void UpdateTriggerFields(bool fromMessage);
    // The limits check; with `store` the order is checked and the texts go into the message.
    bool ValidateLimits(bool store);

    ::TagControl& TagControl() { return m_tagControl; }
    bool m_modified = false;

signals:
    // The message number changed: the sheet goes to that message.
    void GoToNumberRequested(uint16_t number);

private:
    uint32_t TriggerDataType() const;
    int ChosenCondition() const;
    void OnPriorityChosen(bool priority);
    void OnUseInactive();
    void OnNumberEditingFinished();
    void ShowInterval(bool priority);
    void Modified() { m_modified = true; }

    int m_listKind;
    ::TagControl m_tagControl;
    bool m_loaded = false;
    bool m_inLimitsCheck = false;
    Message* m_message = nullptr;
    MessagePageContext m_context;
    uint32_t m_triggerIndex = 0;

    QLineEdit* m_number = nullptr;
    QLabel* m_marqueeLabel = nullptr;
    QComboBox* m_marquee = nullptr;
    QLabel* m_sendTo = nullptr;
    QLabel* m_groupLabel = nullptr;
    QComboBox* m_group = nullptr;
    QLabel* m_unitLabel = nullptr;
    QLineEdit* m_unit = nullptr;
    QRadioButton* m_normal = nullptr;
    QRadioButton* m_priority = nullptr;
    QRadioButton* m_timeBased = nullptr;
    QRadioButton* m_eventBased = nullptr;
    QComboBox* m_tagCombo = nullptr;
    QGroupBox* m_triggerBox = nullptr;
    QRadioButton* m_on = nullptr;
    QRadioButton* m_off = nullptr;
    QLabel* m_conditionLabel = nullptr;
    QComboBox* m_condition = nullptr;
    QLabel* m_lowLabel = nullptr;
    QLineEdit* m_low = nullptr;
    QLabel* m_highLabel = nullptr;
    QLineEdit* m_high = nullptr;
    QCheckBox* m_print = nullptr;
    QCheckBox* m_log = nullptr;
    QCheckBox* m_useInactive = nullptr;
    QCheckBox* m_match = nullptr;
};
