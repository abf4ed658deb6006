#include "UploadProgressDlg.h"

#include "ModelMessages.h"
#include "DialogKit.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "Codepage.h"
#include "CommSelectionDlg.h"
#include "CommStrings.h"
#include "FormatString.h"
#include "HelpTopics.h"
#include "LinkSettings.h"
#include "Messages.h"
#include "MsgBox.h"
#include "OptionCardLink.h"
#include "PlcDetailsList.h"
#include "ShellServices.h"
#include "ShellStrings.h"
#include "TextProgressCtrl.h"
#include "WindowText.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>

namespace {

const char kCancel[] = "Cancel";
const char kAbort[] = "Abort";
const char kOk[] = "OK";
constexpr int kFinishSteps = 30;

QLineEdit* ReadOnlyField(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Widens a read-only field so that its whole text shows (a long PLC name is not cut).
void FitFieldToText(QLineEdit* e)
{
    const QFontMetrics metrics = e->fontMetrics();
    const QMargins margins = e->textMargins() + e->contentsMargins();
    // The frame and the field's own inner margin on both sides.
    const int frame = 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) + 4;
    e->setMinimumWidth(metrics.horizontalAdvance(e->text()) + margins.left() + margins.right() +
                       frame + metrics.averageCharWidth());
}

// The settings a link object reads when it opens.
std::string LinkKey(const LinkSettings& link)
{
    return FormatString("%d|%s|%d.%d.%d.%d:%d|%d", link.mode, link.comPort, int(link.marqueeIp[0]),
                        int(link.marqueeIp[1]), int(link.marqueeIp[2]), int(link.marqueeIp[3]),
                        int(link.marqueePort), int(link.groupAndUnit));
}

} // namespace

UploadProgressDlg::UploadProgressDlg(LinkSettings& link, QWidget* parent, int workingMode)
    : QDialog(parent), m_linkSettings(link), m_comm(link), m_nWorkingMode(workingMode)
{
    setObjectName("UploadProgressDlg");
    setWindowTitle("Write Program To Marquee");

    m_projectTitle = ReadOnlyField(this, "IDC_PROJECT_TITLE");
    m_plc1 = ReadOnlyField(this, "IDC_PLC1_TYPE");
    m_plc2 = ReadOnlyField(this, "IDC_PLC2_TYPE");
    m_plc2->hide();
    m_totalMemory = ReadOnlyField(this, "IDC_TOTAL_MEMORY");
    m_freeMemory = ReadOnlyField(this, "IDC_FREE_MEMORY");
    m_firmware = ReadOnlyField(this, "IDC_FIRMWARE_REVISION");
    m_plcLink = new QLabel("Not Connected", this);
    m_plcLink->setObjectName("IDC_PLC_LINK");
    m_plcLinkPicture = new QLabel(this);
    m_plcLinkPicture->setObjectName("IDC_PLC_LINK_PICTURE");
    m_plcLinkPicture->setPixmap(style()->standardIcon(QStyle::SP_DialogNoButton).pixmap(20, 20));
    m_btnStart = new QPushButton("Start", this);
    m_btnStart->setObjectName("m_btnStart");
    m_btnCancel = new QPushButton(kCancel, this);
    m_btnCancel->setObjectName("m_btnCancel");
    m_btnCancel->setDefault(true);
    auto* help = new QPushButton("Help", this);
    help->setObjectName("IDHELP");
    m_progress = new TextProgressCtrl(this);
    m_progress->setObjectName("m_progress");
    m_status = new QLabel(ToQString(LoadFormattedString(IDS_UPLOAD_PRESS_START)), this);
    m_status->setObjectName("m_status");
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setMinimumHeight(fontMetrics().height() * 2);
    auto* caution = new QLabel(ToQString(LoadFormattedString(IDS_UPLOAD_CAUTION)), this);
    caution->setObjectName("IDC_CAUTION");
    caution->setWordWrap(true);
    m_pPanel = new CommSelectionDlg(m_linkSettings, this, m_nWorkingMode);

    auto* project = new QGroupBox("Project", this);
    auto* projectForm = new QFormLayout(project);
    projectForm->addRow("Project Title", m_projectTitle);
    projectForm->addRow("PLC Type", m_plc1);
    projectForm->addRow(QString(), m_plc2);
    auto* marquee = new QGroupBox("Marquee", this);
    auto* marqueeForm = new QFormLayout(marquee);
    marqueeForm->addRow("Total Memory", m_totalMemory);
    marqueeForm->addRow("Free Memory", m_freeMemory);
    marqueeForm->addRow("Firmware Revision", m_firmware);
    auto* linkRow = new QHBoxLayout;
    linkRow->addWidget(m_plcLinkPicture);
    linkRow->addWidget(m_plcLink, 1);
    marqueeForm->addRow("Marquee to PLC", linkRow);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(project);
    left->addWidget(marquee);
    top->addLayout(left, 1);
    top->addWidget(m_pPanel, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnStart);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(caution);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    setMinimumWidth(560);

    connect(m_btnStart, &QPushButton::clicked, this, &UploadProgressDlg::OnStart);
    connect(m_btnCancel, &QPushButton::clicked, this, &UploadProgressDlg::OnAbortOrOk);
    connect(help, &QPushButton::clicked, this, [this] { ShowContextHelp(this, kHelpWriteProgress); });
    PressHelpOnF1(this, help);
}

UploadProgressDlg::~UploadProgressDlg()
{
    // The panel goes with the dialog's children; the link object closes its link here.
    m_comm.CloseLink();
}

void UploadProgressDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
}

void UploadProgressDlg::OnInitDialog()
{
    if (m_strProjectTitle.empty())
        m_strProjectTitle = std::filesystem::path(g_strProjectPath).stem().string();
    m_projectTitle->setText(ToQString(m_strProjectTitle));
    if (const PlcDetailsList* plcs = GetAppPlcSet()) {
        std::string name;
        plcs->GetPlcName(name, 1);
        m_plc1->setText(ToQString(name));
        plcs->GetPlcName(name, 2);
        m_plc2->setText(ToQString(name));
    }
    for (QLineEdit* field : {m_projectTitle, m_plc1, m_plc2})
        FitFieldToText(field);
    m_progress->hide();
    // The window grows with the names it now shows.
    if (layout())
        layout()->activate();
    resize(size().expandedTo(minimumSizeHint()));
}

void UploadProgressDlg::OnStart()
{
    if (m_bRunning)
        return;
    m_progress->show();
    m_comm.m_pProgress = m_progress;
    m_comm.m_pStatusWnd = m_status;
    m_linkSettings.ethernetCardLink = m_linkSettings.mode == COMM_MODE_ETHERNET_CARD ? 1 : 0;
    if (!PrepareOptionCardLink())
        return;
    m_btnCancel->setText(kAbort);
    m_btnStart->setEnabled(false);
    m_progress->SetRange(1, 100);
    m_progress->SetStep(10);

    // A link chosen anew in the panel since the last run is opened anew.
    if (LinkKey(m_linkSettings) != m_strOpenLink)
        m_comm.CloseLink();
    m_strOpenLink = LinkKey(m_linkSettings);
    m_comm.ClearAbort();
    m_bAbortPressed = false;
    m_bRunning = true;
    m_pPanel->setEnabled(false);
    const bool ok = ProgramWrite(m_comm, *this).Run();
    m_bRunning = false;
    m_pPanel->setEnabled(true);
    // The button keeps the state the sequence left: a failed PLC status read leaves it
    // disabled.
    if (ok) {
        m_progress->SetPos(100);
        m_btnCancel->setText(kOk);
        m_progress->hide();
        m_bSucceeded = 1;
    } else {
        // Nothing runs any more: the button closes the dialog, and no full bar suggests that
        // the write went through. Start runs the whole write again.
        ShowStatus(IDS_UPLOAD_FAILED);
        if (!m_comm.m_strFileNote.empty())
            SetWindowText(m_status, LoadFormattedString(IDS_UPLOAD_FAILED) + "\n" +
                                        m_comm.m_strFileNote);
        m_btnStart->setEnabled(true);
        m_btnCancel->setText(kCancel);
        m_progress->hide();
    }
    // An Abort pressed during the write closes the dialog once the sequence has unwound.
    if (m_bAbortPressed) {
        done(QDialog::Rejected);
        return;
    }
    // A step that disabled Abort moved the focus on to Help, where Enter would open the help:
    // it goes to the button that closes the window (OK, or Cancel after a failure), else to
    // Start.
    if (m_btnCancel->isEnabled())
        m_btnCancel->setFocus();
    else if (m_btnStart->isEnabled())
        m_btnStart->setFocus();
}

void UploadProgressDlg::ShowStatus(unsigned stringId)
{
    SetWindowText(m_status, LoadFormattedString(stringId));
}

void UploadProgressDlg::EnableAbort(bool enabled)
{
    m_btnCancel->setEnabled(enabled);
}

bool UploadProgressDlg::AcceptPortMismatch()
{
    MsgBox box(MsgBox::MODE_PORTS_MISMATCH, this);
    return box.DoModal() == IDOK;
}

void UploadProgressDlg::ShowMarqueeMemory(const std::string& total, const std::string& free,
                                           const std::string& revision)
{
    m_totalMemory->setText(ToQString(total));
    m_freeMemory->setText(ToQString(free));
    m_firmware->setText(ToQString(revision));
}

void UploadProgressDlg::ShowPlcConnected()
{
    m_plcLink->setText("Connected");
    m_plcLinkPicture->setPixmap(style()->standardIcon(QStyle::SP_DialogYesButton).pixmap(20, 20));
}

int UploadProgressDlg::ShowMessage(const ModelMessage& message)
{
    return ShowModelMessage(message);
}

bool UploadProgressDlg::WaitForFinish()
{
    m_progress->SetPos(0);
    m_progress->SetRange(0, kFinishSteps);
    m_progress->SetStep(1);
    // Each second runs on a timer, so the window stays live; Abort ends the wait.
    for (int i = 0; i < kFinishSteps; ++i) {
        QEventLoop loop;
        m_pWait = &loop;
        QTimer::singleShot(m_nFinishStepMs, &loop, &QEventLoop::quit);
        loop.exec();
        m_pWait = nullptr;
        if (m_bAbortPressed)
            return false;
        m_progress->StepIt();
    }
    return true;
}

void UploadProgressDlg::OnAbortOrOk()
{
    if (m_bRunning) {
        // The sequence notices the request at its current exchange and unwinds; the dialog
        // closes after that (OnStart).
        m_bAbortPressed = true;
        m_comm.Abort();
        if (m_pWait)
            m_pWait->quit();
        return;
    }
    if (m_btnCancel->text() == kAbort)
        m_comm.Abort();
    done(m_bSucceeded ? QDialog::Accepted : QDialog::Rejected);
}

void UploadProgressDlg::accept()
{
    OnAbortOrOk();
}

void UploadProgressDlg::reject()
{
    // Escape and the window's close button act as the button, and not while it is disabled.
    if (m_bRunning && !m_btnCancel->isEnabled())
        return;
    OnAbortOrOk();
}

void UploadProgressDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}

bool UploadProgressDlg::PrepareOptionCardLink()
{
    return !m_linkSettings.ethernetCardLink || ConfigureOptionCardLink(m_nWorkingMode);
}
