#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QPushButton;

// A small modal prompt with a message and two buttons. Mode 0 asks whether a project
// download may go on although the marquee's communication port assignment differs from the
// project's: exec() gives QDialog::Accepted for "Continue" and Rejected for "Abort" or when
// the box is closed.
class MsgBox : public QDialog {
public:
    enum : uint8_t { MODE_PORTS_MISMATCH = 0 };

    explicit MsgBox(uint8_t mode, QWidget* parent = nullptr);

    // IDOK for "Continue", IDCANCEL otherwise.
    int DoModal();

    int m_nResult = 1;
    int m_nReserved = 0;
    std::string m_strTitle;
    std::string m_strMessage;
    uint8_t m_byMode = MODE_PORTS_MISMATCH;
    QLabel* m_message = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
