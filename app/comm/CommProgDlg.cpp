#include "CommProgDlg.h"

#include "AppGlobals.h"
#include "CommProject.h"
#include "CommStrings.h"
#include "LinkSettings.h"
#include "Messages.h"
#include "ProjectChanges.h"
#include "TagFile.h"
#include "TagDatabase.h"
#include "TextProgressCtrl.h"
#include "WindowText.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kTickMs = 100;
}

CCommProgDlg::CCommProgDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("CCommProgDlg");
    // No caption text and no close button: the box closes itself. (An empty title would
    // show the program's name.)
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(" ");
    m_status = new QLabel(this);
    m_status->setObjectName("m_status");
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setMinimumWidth(320);
    m_progress = new CTextProgressCtrl(this);
    m_progress->setObjectName("m_progress");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    setFixedSize(sizeHint());
}

CCommProgDlg::~CCommProgDlg() = default;

void CCommProgDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
}

void CCommProgDlg::OnInitDialog() {
    m_bSuccess = 0;
    m_bDone = 0;
    m_comm.m_pProgress = m_progress;
    m_comm.m_pStatusWnd = m_status;
    m_bRunPending = 1;
    m_timer.start(kTickMs, this);
    m_nTimerId = m_timer.timerId();
}

void CCommProgDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId())
        OnTimer();
    else
        QDialog::timerEvent(event);
}

void CCommProgDlg::OnTimer() {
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

void CCommProgDlg::SetStatus(const std::string& text) {
    SetWindowText(m_status, text);
}

void CCommProgDlg::RunOperation() {
    // Cleared first: the link's wait dispatches events, and a nested tick must not start the
    // operation a second time.
    m_bRunPending = 0;
    bool ok = false;
    switch (m_nOp) {
    case COMM_OP_GET_INFO:
        SetStatus(LoadFormattedString(IDS_OP_GET_INFO));
        ok = m_comm.ReadMarqueeInfo();
        break;
    case COMM_OP_CLEAR_MEMORY:
        SetStatus(LoadFormattedString(IDS_OP_CLEAR_MEMORY));
        ok = m_comm.ClearMemory();
        if (ok)
            m_comm.SendControlByte(2);
        break;
    case COMM_OP_FLASH_TO_RAM:
        SetStatus(LoadFormattedString(IDS_OP_FLASH_TO_RAM));
        ok = m_comm.FlashToRam();
        break;
    case COMM_OP_RAM_TO_FLASH:
        SetStatus(LoadFormattedString(IDS_OP_RAM_TO_FLASH));
        ok = m_comm.RamToFlash();
        break;
    case COMM_OP_REBOOT:
        SetStatus(LoadFormattedString(IDS_OP_REBOOT));
        ok = m_comm.WarmStart();
        break;
    case COMM_OP_GET_TIME_DATE:
        SetStatus(LoadFormattedString(IDS_OP_GET_TIME_DATE));
        ok = m_comm.ReadTimeDate(&m_TimeDate);
        break;
    case COMM_OP_DELETE_MESSAGE:
        SetStatus(LoadFormattedString(IDS_OP_DELETE_MESSAGE, m_strItemName));
        ok = m_comm.DeleteMessage(m_bPowerUp != 0, m_nMessageNumber);
        break;
    case COMM_OP_WRITE_TAG_DATABASE:
        SetStatus(LoadFormattedString(IDS_OP_WRITE_TAG_DATABASE));
        ok = m_comm.WriteTagDatabase();
        break;
    case COMM_OP_WRITE_PROJECT_ATTRIBUTES:
        SetStatus(LoadFormattedString(IDS_OP_WRITE_PROJECT_ATTRIBUTES));
        ok = m_comm.WriteProjectAttributes();
        break;
    case COMM_OP_SEND_MESSAGE:
        ok = SendMessage();
        break;
    case COMM_OP_SET_GROUP_UNIT:
        SetStatus(LoadFormattedString(IDS_OP_SET_GROUP_UNIT));
        // To every unit: the marquee's address is what is being changed. The link follows
        // the settings' group and unit, so setting them is all it takes.
        m_comm.m_settings.groupAndUnit = 0;
        m_comm.m_link.AddressTo(m_comm.m_settings.groupAndUnit);
        ok = m_comm.SetGroupAndUnit(m_nGroup, m_nUnit);
        m_comm.m_settings.groupAndUnit = uint16_t(unsigned(m_nGroup) << 12 | (m_nUnit & 0xFFFu));
        break;
    default:
        ErrorMessageBox(IDS_LINK_INVALID_ARGUMENT, MB_ICONERROR);
        break;
    }
    m_bSuccess = ok ? 1 : 0;
    m_bDone = 1;
}

bool CCommProgDlg::SendMessage() {
    ICommProject* project = GetCommProject();
    if (project && project->GetChanges().TagsModified()) {
        SetStatus(LoadFormattedString(IDS_OP_SAVING_TAG_DATABASE));
        if (TagFile().SaveProjectTagDatabase(true)) {
            SetStatus(LoadFormattedString(IDS_OP_WRITE_TAG_DATABASE));
            if (!m_comm.WriteTagDatabase())
                return false; // the tag database stays marked as changed
        }
        project->GetChanges().SetTagsModified(false);
    }
    SetStatus(LoadFormattedString(m_bPowerUp ? IDS_OP_SENDING_POWERUP : IDS_OP_SENDING_MESSAGE));
    return m_comm.WriteMessage(m_bPowerUp != 0, m_nMessageNumber);
}

void CCommProgDlg::closeEvent(QCloseEvent* event) {
    if (!m_bDone)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void CCommProgDlg::reject() {
    // Escape and the close request wait for the operation.
    if (m_bDone)
        QDialog::reject();
}
