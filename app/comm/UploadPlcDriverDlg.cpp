#include "UploadPlcDriverDlg.h"

#include "AppGlobals.h"
#include "Codepage.h"
#include "DialogKit.h"
#include "CommStrings.h"
#include "MarqueeInfo.h"
#include "Messages.h"
#include "PlcDetailsList.h"
#include "ProductVariants.h"
#include "ShellServices.h"
#include "TextProgressCtrl.h"
#include "WindowText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

const char kAbort[] = "Abort";

// The marquee-side driver name of a selected PLC; "" when there is no such PLC.
std::string DriverName(int plc) {
    const PlcDetailsList* plcs = GetAppPlcSet();
    const PlcDetails* details = plcs ? plcs->GetPlc(plc) : nullptr;
    return details ? std::string(details->GetDetails().driverName) : std::string();
}

int PlcCount() {
    const PlcDetailsList* plcs = GetAppPlcSet();
    return plcs ? plcs->GetCount() : 0;
}

} // namespace

UploadPlcDriverDlg::UploadPlcDriverDlg(LinkSettings& link, unsigned templateId,
                                         QWidget* parent)
    : QDialog(parent), m_nTemplateId(templateId), m_comm(link) {
    setObjectName("UploadPlcDriverDlg");
    setWindowTitle("Update Driver");

    m_chkPlc1 = new QCheckBox("PLC 1 Driver :", this);
    m_chkPlc1->setObjectName("m_chkPlc1");
    m_chkPlc2 = new QCheckBox("PLC 2 Driver :", this);
    m_chkPlc2->setObjectName("m_chkPlc2");
    m_driverName = new QLineEdit(this);
    m_driverName->setObjectName("m_driverName");
    m_driverName->setReadOnly(true);
    m_progress = new TextProgressCtrl(this);
    m_progress->setObjectName("m_progress");
    m_status = new QLabel(ToQString(LoadFormattedString(IDS_DRV_CAUTION)), this);
    m_status->setObjectName("m_status");
    m_status->setWordWrap(true);
    m_status->setMinimumHeight(fontMetrics().height() * 2);
    m_btnOk = new QPushButton("OK", this);
    m_btnOk->setObjectName("1");
    m_btnOk->setDefault(true);
    m_btnCancel = new QPushButton("Cancel", this);
    m_btnCancel->setObjectName("2");
    m_btnCancel->setAutoDefault(false);
    auto* help = new QPushButton("Help", this);
    help->setObjectName("57670");
    help->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(m_chkPlc1, 0, 0);
    auto* driverLabel = new QLabel("Name of the Driver :", this);
    grid->addWidget(driverLabel, 0, 1);
    grid->addWidget(m_driverName, 0, 2);
    NameByLabel(driverLabel, m_driverName);
    grid->addWidget(m_chkPlc2, 1, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    setMinimumWidth(440);

    connect(m_btnOk, &QPushButton::clicked, this, &UploadPlcDriverDlg::OnOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &UploadPlcDriverDlg::OnCancel);
    const auto showHelp = [this] { ShowContextHelp(this, m_nTemplateId); };
    connect(help, &QPushButton::clicked, this, showHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, showHelp);
}

UploadPlcDriverDlg::~UploadPlcDriverDlg() {
    m_comm.CloseLink();
}

void UploadPlcDriverDlg::showEvent(QShowEvent* event) {
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void UploadPlcDriverDlg::OnInitDialog() {
    m_chkPlc1->setChecked(true);
    if (PlcCount() < 2) {
        m_chkPlc2->setChecked(false);
        m_chkPlc2->setEnabled(false);
    } else {
        m_chkPlc2->setText(ToQString("PLC 2 Driver: " + DriverName(2)));
    }
    m_driverName->setText(ToQString(DriverName(1)));
    m_progress->hide();
}

void UploadPlcDriverDlg::OnOK() {
    if (m_bBusy)
        return;
    if (!m_chkPlc1->isChecked() && !m_chkPlc2->isChecked()) {
        ErrorMessageBox(IDS_DRV_SELECT, MB_ICONINFORMATION);
        return;
    }
    m_bBusy = 1;
    m_bAbortPressed = false;
    m_comm.ClearAbort();
    const bool done = SendDrivers();
    m_bBusy = 0;
    if (m_bAbortPressed)
        QDialog::done(QDialog::Rejected);
    else if (done)
        QDialog::done(QDialog::Accepted);
}

bool UploadPlcDriverDlg::SendDrivers() {
    SetWindowText(m_status, LoadFormattedString(IDS_UPLOAD_GETTING_INFO));
    m_btnCancel->setText(kAbort);
    m_comm.m_pProgress = m_progress;
    m_progress->show();
    if (!m_comm.ReadMarqueeInfo())
        return false;
    if (g_MarqueeInfo.byDeviceType != g_byDeviceType) {
        std::string product;
        GetProductNameForDevice(product, g_byDeviceType);
        ErrorMessageBox(IDS_UPLOAD_WRONG_DEVICE, MB_ICONERROR, product);
        return false;
    }
    m_progress->SetPos(0);
    if (m_chkPlc1->isChecked()) {
        SetWindowText(m_status, LoadFormattedString(IDS_DRV_WRITING, DriverName(1)));
        if (!m_comm.UploadPlcDriver(1))
            return ShowFileNote();
    }
    if (PlcCount() < 2 || !m_chkPlc2->isChecked())
        return true;
    m_progress->SetPos(0);
    SetWindowText(m_status, LoadFormattedString(IDS_DRV_WRITING, DriverName(2)));
    return m_comm.UploadPlcDriver(2) || ShowFileNote();
}

bool UploadPlcDriverDlg::ShowFileNote() {
    if (!m_comm.m_strFileNote.empty())
        SetWindowText(m_status, m_comm.m_strFileNote);
    return false;
}

void UploadPlcDriverDlg::OnCancel() {
    m_comm.Abort();
    if (m_bBusy) {
        // The transfer under way ends with a failure; the dialog closes once it has unwound.
        m_bAbortPressed = true;
        return;
    }
    QDialog::done(QDialog::Rejected);
}
