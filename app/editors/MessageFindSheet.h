#pragma once

#include <QDialog>
#include <QWidget>

#include <cstdint>
#include <string>

class MessageListView;
class MessageFindSheet;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Match modes of the Find window.
enum FIND_MATCH_MODE : int { FIND_MATCH_EXACT = 0, FIND_ANY_WORD = 1, FIND_ALL_WORDS = 2 };

// Whether a message's active text (display form, trimmed) matches the find text (trimmed)
// in the given mode; without matchCase both are compared in lower case. A find text of
// blanks only, or an empty line text, matches nothing.
bool MessageTextMatches(const std::string& lineText, const std::string& findText, int mode,
                        bool matchCase);

// The one page of the Find window: the text to find and the search options.
class MessageFindPage : public QWidget {
    Q_OBJECT
public:
    explicit MessageFindPage(MessageFindSheet* sheet, QWidget* parent = nullptr);
    // Puts the sheet's find text and options into the controls.
    void OnSetActive();
    void OnFindNext();

private:
    MessageFindSheet* m_sheet;
    QLineEdit* m_findWhat = nullptr;
    QRadioButton* m_modes[3] = {nullptr, nullptr, nullptr};
    QComboBox* m_order = nullptr;
    QWidget* m_matchCase = nullptr;
};

// The modeless "Find" window of one message list: searches the active texts of the list's
// messages and selects the next match.
class MessageFindSheet : public QDialog {
    Q_OBJECT
public:
    MessageFindSheet(int listKind, const QString& caption, MessageListView* owner,
                             int firstPage = 0);

    // One search step from the search position in the search order.
    void FindNext();

    int m_nListKind;
    uint8_t m_bMatchCase = 0;
    int m_nMatchMode = FIND_MATCH_EXACT;
    int m_nSearchOrder = 0; // 0 Down, 1 Up
    int m_nSearchPosition = 0;
    std::string m_strFindText;
    MessageListView* m_pOwner;
    MessageFindPage* m_pFindPage = nullptr;

private:
    bool m_bSearched = false; // a step has run since the window opened
};
