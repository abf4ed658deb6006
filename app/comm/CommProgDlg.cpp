#include "CommProgDlg.h"

#include "CommStrings.h"
#include "LinkSettings.h"
#include "Messages.h"
#include "TextProgressCtrl.h"
#include "WindowText.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {
constexpr int kTickMs = 100;
}

CommProgDlg::CommProgDlg(LinkSettings& link, MarqueeOperation operation, QWidget* parent)
    : QDialog(parent), m_comm(link), m_operation(std::move(operation)) {
    setObjectName("CommProgDlg");
    // No caption text and no close button: the box closes itself. (An empty title would
    // show the program's name.)
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(" ");
    m_status = new QLabel(this);
    m_status->setObjectName("m_status");
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setMinimumWidth(320);
    m_progress = new TextProgressCtrl(this);
    m_progress->setObjectName("m_progress");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    setFixedSize(sizeHint());
}

CommProgDlg::~CommProgDlg() = default;

void CommProgDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
}

void CommProgDlg::OnInitDialog() {
    m_bSuccess = 0;
    m_bDone = 0;
    m_comm.m_pProgress = m_progress;
    m_comm.m_pStatusWnd = m_status;
    m_bRunPending = 1;
    m_timer.start(kTickMs, this);
    m_nTimerId = m_timer.timerId();
}

void CommProgDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId())
        OnTimer();
    else
        QDialog::timerEvent(event);
}

void CommProgDlg::OnTimer() {
    if (!isVisible() || !m_progress)
        return;
    if (m_bDone) {
        m_timer.stop();
        m_progress->SetPos(100);
        done(0);
        return;
    }
    m_progress->StepIt();
    if (m_bRunPending)
        RunOperation();
}

void CommProgDlg::SetStatus(const std::string& text) {
    SetWindowText(m_status, text);
}

void CommProgDlg::RunOperation() {
    // Cleared first: the link's wait dispatches events, and a nested tick must not start the
    // operation a second time.
    m_bRunPending = 0;
    const MARQUEE_OP_RESULT result =
        m_operation.Run(m_comm, [this](const std::string& text) { SetStatus(text); });
    if (result == MARQUEE_OP_UNKNOWN)
        ErrorMessageBox(IDS_LINK_INVALID_ARGUMENT, MB_ICONERROR);
    m_TimeDate = m_operation.timeDate;
    m_stopReason = std::move(m_operation.stopReason);
    m_bSuccess = result == MARQUEE_OP_DONE ? 1 : 0;
    m_bDone = 1;
}

void CommProgDlg::closeEvent(QCloseEvent* event) {
    if (!m_bDone)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void CommProgDlg::reject() {
    // Escape and the close request wait for the operation.
    if (m_bDone)
        QDialog::reject();
}
