#pragma once

#include "MessagePageContext.h"

#include <QWidget>

#include <cstdint>

class MessageTextEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The page on which one text line of the sheet's working message is edited: the text in
// the message text editor with its format controls, and the line's display attributes. The
// power-up sheet's page also carries the message number and where the message is sent.
class MessageTextPage : public QWidget {
    Q_OBJECT
public:
    // lineIndex 0 the active line, 1 the inactive line; powerUp on the power-up sheet.
    MessageTextPage(int lineIndex, bool powerUp, QWidget* parent = nullptr);

    // Takes the sheet's context and sets the page up (once).
    void InitDialog(const MessagePageContext& context);
    void LoadFromMessage();
    // Validates and writes the controls into the line (and message); false keeps the sheet
    // from storing, with the message shown and the focus on the offending control.
    bool StoreToMessage();
    // The sheet shows the page; the page is left (false keeps it).
    void OnSetActive();
    bool OnKillActive();
    // The editor's cursor report.
    int UpdateCursorPosition(int line, int column);

    bool IsLineInUse() const;
    MessageTextEdit* Editor() const { return m_editor; }

    bool m_modified = false;
    bool m_reload = true;

signals:
    // The power-up number changed: the sheet shows that message.
    void ShowMessageRequested(uint16_t number);

private:
    void ApplyVisibility();
    void ApplyEnableRules();
    void CopyToOtherLine(bool frameOnly);
    bool IsActivePage() const;
    void OnEnableScrolling();
    void OnBlinkMessage();
    void OnFrameInfo();
    void OnNumberEditingFinished();
    void Modified() { m_modified = true; }

    int m_lineIndex;
    bool m_powerUp;
    bool m_initialised = false;
    MessagePageContext m_context;
    MessageLine* m_line = nullptr;
    MessageLine* m_otherLine = nullptr;
    Message* m_message = nullptr;

    QWidget* m_body = nullptr;
    // Only on the inactive line's page.
    QLabel* m_notInUse = nullptr;
    QLabel* m_definition = nullptr;
    QLabel* m_cursorPosition = nullptr;
    MessageTextEdit* m_editor = nullptr;
    QComboBox* m_sizeCombo = nullptr;
    QComboBox* m_colourCombo = nullptr;
    QComboBox* m_blinkCombo = nullptr;
    QLabel* m_sizeDisplay = nullptr;
    QLabel* m_colourDisplay = nullptr;
    QLabel* m_blinkDisplay = nullptr;
    QCheckBox* m_clearDisplay = nullptr;
    QCheckBox* m_centerMessage = nullptr;
    QCheckBox* m_blinkMessage = nullptr;
    QCheckBox* m_enableScrolling = nullptr;
    QRadioButton* m_scrollUp = nullptr;
    QRadioButton* m_scrollLeft = nullptr;
    QCheckBox* m_repeat = nullptr;
    QLineEdit* m_topLine = nullptr;
    QLineEdit* m_bottomLine = nullptr;
    QLineEdit* m_scrollLine = nullptr;
    QLineEdit* m_scrollRate = nullptr;
    QCheckBox* m_frameInfo = nullptr;
    QComboBox* m_upperRow = nullptr;
    QComboBox* m_lowerRow = nullptr;
    // The power-up fields, only on the power-up sheet's page.
    QWidget* m_powerUpBox = nullptr;
    QLineEdit* m_number = nullptr;
    QLabel* m_groupLabel = nullptr;
    QComboBox* m_group = nullptr;
    QLabel* m_unitLabel = nullptr;
    QLineEdit* m_unit = nullptr;
    QLabel* m_marqueeLabel = nullptr;
    QComboBox* m_marquee = nullptr;
};
