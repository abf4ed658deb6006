#pragma once

#include <QDialog>

#include <cstdint>

class OpenProject;

class UpDownEdit;
class QCheckBox;
class QRadioButton;
class QVBoxLayout;

// What the Print Project dialog chose; the report engine reads it. Ranges are 1-based
// positions in a list's stored order, not message numbers.
struct PRINT_PROJECT_OPTIONS {
    int m_nMsgCount = 0;
    int m_nMsgFrom = 1;
    int m_nMsgTo = 0;
    int m_nPowerUpCount = 0;
    int m_nPowerUpFrom = 1;
    int m_nPowerUpTo = 0;
    uint8_t m_bPrintMessages = 1;
    uint8_t m_bAllMessages = 0;
    uint8_t m_bPrintPowerUp = 1;
    uint8_t m_bAllPowerUp = 0;
    uint8_t m_bPrintTags = 1;
    uint8_t m_bSortByName = 0;
};

// "Print Project": which parts of the project to print, the range of each message list and
// the order of the tag database.
class PrintProjectDialog : public QDialog, public PRINT_PROJECT_OPTIONS {
    Q_OBJECT
public:
    // Offers the message ranges of `project`.
    explicit PrintProjectDialog(OpenProject& project, QWidget* parent = nullptr);
    void accept() override;

private:
    // The controls of one message list.
    struct ListGroup {
        QCheckBox* print = nullptr;
        QRadioButton* all = nullptr;
        QRadioButton* range = nullptr;
        UpDownEdit* from = nullptr;
        UpDownEdit* to = nullptr;
    };
    ListGroup AddListGroup(QVBoxLayout* layout, const QString& printText, const char* prefix,
                           int count);
    void OnRadioClicked(const ListGroup& group);
    void OnPrintToggled(const ListGroup& group);
    void OnPrintTagsToggled();
    // Reads a group's From and To; false (focus on the refused edit) when out of range.
    bool ReadRange(const ListGroup& group, int count, int* from, int* to);
    void RestoreChoiceDefaults();

    ListGroup m_messages;
    ListGroup m_powerUp;
    QCheckBox* m_printTags = nullptr;
    QRadioButton* m_sortByName = nullptr;
    QRadioButton* m_sortByAddress = nullptr;
};
