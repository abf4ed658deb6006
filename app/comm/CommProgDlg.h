#pragma once

#include "CommInterface.h"
#include "CommandSet.h"
#include "MarqueeOperation.h"

#include <QBasicTimer>
#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class TextProgressCtrl;

// A small modal box without buttons that runs the marquee operation it is given from the
// first tick of its 100 ms timer, showing a status line and a moving bar; it closes itself
// when the operation has ended. The caller runs exec() and reads m_bSuccess (and m_TimeDate
// after a clock read). The operation goes over the link settings the caller hands it.
class CommProgDlg : public QDialog {
public:
    CommProgDlg(LinkSettings& link, MarqueeOperation operation, QWidget* parent = nullptr);
    ~CommProgDlg() override;

    // The link the operation runs on (it shows its progress in this box).
    CommInterface m_comm;
    uint8_t m_bSuccess = 0;
    uint8_t m_bRunPending = 0;
    uint8_t m_bDone = 0;
    int m_nTimerId = 0;
    // The clock read's result.
    MARQUEE_TIME_DATE m_TimeDate{255, 255, 255, 255, 255, 255, 255};
    // Why the operation stopped before it sent anything, when the link is not the reason (see
    // MarqueeOperation::stopReason); the caller tells it in place of its own failure message.
    ModelResult m_stopReason;
    QLabel* m_status = nullptr;
    TextProgressCtrl* m_progress = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void OnInitDialog();
    void OnTimer();
    void RunOperation();
    void SetStatus(const std::string& text);

    MarqueeOperation m_operation;

    QBasicTimer m_timer;
    bool m_initialized = false;
};
