#pragma once

#include "CommInterface.h"
#include "CommandSet.h"

#include <QBasicTimer>
#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class CTextProgressCtrl;

// The one short marquee operation that CCommProgDlg runs.
enum COMM_OP : int {
    COMM_OP_GET_INFO = 0,
    COMM_OP_CLEAR_MEMORY = 1,
    COMM_OP_FLASH_TO_RAM = 2,
    COMM_OP_RAM_TO_FLASH = 3,
    COMM_OP_REBOOT = 4,
    COMM_OP_GET_TIME_DATE = 5,
    COMM_OP_DELETE_MESSAGE = 6,
    COMM_OP_WRITE_TAG_DATABASE = 8,
    COMM_OP_WRITE_PROJECT_ATTRIBUTES = 11,
    COMM_OP_SEND_MESSAGE = 13,
    COMM_OP_SET_GROUP_UNIT = 17,
};

// A small modal box without buttons that runs one marquee operation (m_nOp) from the first
// tick of its 100 ms timer, showing a status line and a moving bar; it closes itself when
// the operation has ended. The caller sets the operation's fields, runs exec() and reads
// m_bSuccess (and m_TimeDate after a clock read).
class CCommProgDlg : public QDialog {
public:
    explicit CCommProgDlg(QWidget* parent = nullptr);
    ~CCommProgDlg() override;

    CCommInterface m_comm;
    uint8_t m_bSuccess = 0;
    uint8_t m_bRunPending = 0;
    uint8_t m_bDone = 0;
    int m_nTimerId = 0;
    int m_nOp = COMM_OP_GET_INFO;
    int m_bPowerUp = 0;
    uint16_t m_nMessageNumber = 0;
    std::string m_strItemName;
    MARQUEE_TIME_DATE m_TimeDate{255, 255, 255, 255, 255, 255, 255};
    uint16_t m_nGroup = 0;
    uint16_t m_nUnit = 0;
    QLabel* m_status = nullptr;
    CTextProgressCtrl* m_progress = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void OnInitDialog();
    void OnTimer();
    void RunOperation();
    bool SendMessage();
    void SetStatus(const std::string& text);

    QBasicTimer m_timer;
    bool m_initialized = false;
};
