#include "LinkConfigDlgs.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "Codepage.h"
#include "CommInterface.h"
#include "CommSelectionDlg.h"
#include "CommStrings.h"
#include "ElidedComboBox.h"
#include "DialogKit.h"
#include "HelpTopics.h"
#include "LinkSettings.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "PlcDetailsList.h"
#include "SerialComm.h"
#include "ShellServices.h"
#include "TagAddressCheck.h"
#include "TagDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QDialogButtonBox* OkCancelHelp(QDialog* dlg, unsigned helpId)
{
    auto* box = new QDialogButtonBox(dlg);
    box->addButton(QDialogButtonBox::Ok)->setObjectName("IDOK");
    box->addButton(QDialogButtonBox::Cancel)->setObjectName("IDCANCEL");
    QPushButton* help = box->addButton("&Help", QDialogButtonBox::HelpRole);
    help->setObjectName("IDHELP");
    QObject::connect(box, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, dlg, [dlg, helpId] { ShowContextHelp(dlg, helpId); });
    return box;
}

QValidator* Digits(QObject* parent)
{
    return new QRegularExpressionValidator(QRegularExpression("[0-9]*"), parent);
}

// The option card's library for a PLC of its family; none is part of this system.
void* OptionCardPlcModule()
{
    const PlcDetailsList* plcs = GetAppPlcSet();
    return plcs && plcs->HasOptionCardPlc() ? g_hOptionCardLibrary : nullptr;
}

} // namespace

// ---- ConfigDlg ----

ConfigDlg::ConfigDlg(LinkSettings& settings, QWidget* parent)
    : QDialog(parent), m_linkSettings(settings)
{
    setObjectName("ConfigDlg");
    setWindowTitle("Configure");
    m_group = new QComboBox(this);
    m_group->setObjectName("IDC_GROUP");
    m_unit = new QLineEdit(this);
    m_unit->setObjectName("IDC_UNIT");
    m_unit->setValidator(Digits(m_unit));
    m_unit->setMaxLength(4);
    // Long port names (/dev/serial/by-id/...) never widen the dialog.
    m_port = new ElidedComboBox(this, 12);
    m_port->setObjectName("IDC_PORT");
    m_linkButton = new QPushButton(this);
    m_linkButton->setObjectName("IDC_LINK_BUTTON");
    m_linkButton->hide();

    auto* address = new QGroupBox(this);
    auto* addressForm = new QFormLayout(address);
    addressForm->addRow("Group Number", m_group);
    addressForm->addRow("Unit Number (1 - 4095)", m_unit);
    auto* link = new QGroupBox("Ethernet/COM Port", this);
    auto* linkForm = new QFormLayout(link);
    linkForm->addRow("Port", m_port);
    linkForm->addRow(QString(), m_linkButton);
    // The two frames' fields start at one line.
    const int labels = addressForm->labelForField(m_unit)->sizeHint().width();
    linkForm->labelForField(m_port)->setMinimumWidth(labels);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(address);
    layout->addWidget(link);
    layout->addWidget(OkCancelHelp(this, kHelpLinkConfiguration));

    connect(m_port, &QComboBox::activated, this, &ConfigDlg::OnSelchangePort);
    connect(m_linkButton, &QPushButton::clicked, this, &ConfigDlg::OnLinkButton);
}

void ConfigDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
}

void ConfigDlg::OnInitDialog()
{
    FillComPortCombo(m_port, false, m_linkSettings.comPort);
    if (IsDeviceType14() && m_linkSettings.mode == COMM_MODE_ETHERNET)
        m_linkSettings.mode = COMM_MODE_SERIAL;
    m_nCommModeAtOpen = m_linkSettings.mode;
    m_strComPortAtOpen = m_linkSettings.comPort;
    SelectCurrentLink();
    UpdateLinkButton();
    LoadGroupUnit();
    m_group->clear();
    for (int g = 1; g <= 15; ++g)
        m_group->addItem(QString::number(g));
    m_group->setCurrentIndex(m_nGroup - 1);
    m_unit->setText(QString::number(m_nUnit));
    const PlcDetailsList* plcs = GetAppPlcSet();
    if (m_nWorkingMode == PROJECT_MODE_ONLINE && plcs && plcs->HasOptionCardPlc())
        m_port->setEnabled(false);
}

void ConfigDlg::SelectCurrentLink()
{
    int index = m_port->findData(m_linkSettings.mode);
    if (m_linkSettings.mode == COMM_MODE_SERIAL) {
        index = m_port->findText(PathToQString(m_linkSettings.comPort), Qt::MatchStartsWith);
        if (index < 0)
            index = 0;
    }
    m_port->setCurrentIndex(index);
}

void ConfigDlg::UpdateLinkButton()
{
    const char* caption = nullptr;
    switch (m_linkSettings.mode) {
    case COMM_MODE_ETHERNET_CARD:
        caption = "Select Panel...";
        break;
    case COMM_MODE_MODEM:
        caption = "Configure Modem...";
        break;
    case COMM_MODE_LANTRONIX:
        caption = "Specify IP/Port...";
        break;
    default:
        break;
    }
    m_linkButton->setVisible(caption != nullptr);
    if (caption)
        m_linkButton->setText(caption);
}

void ConfigDlg::LoadGroupUnit()
{
    m_nUnit = m_linkSettings.Unit();
    m_nGroup = m_linkSettings.Group();
}

void ConfigDlg::StoreGroupUnit()
{
    m_linkSettings.SetGroupAndUnit(m_nGroup, m_nUnit);
}

void ConfigDlg::OnSelchangePort()
{
    const int d = m_port->currentData().toInt();
    if (d == COMM_MODE_ETHERNET_CARD && !OptionCardPlcModule()) {
        ErrorMessageBox(IDS_CONFIG_ETHERNET_UNSUPPORTED, MB_ICONINFORMATION);
        SelectCurrentLink();
        return;
    }
    if (d != COMM_MODE_MODEM && m_linkSettings.mode == COMM_MODE_MODEM) {
        SerialComm probe;
        if (probe.IsModemInitialized()) {
            if (ErrorMessageBox(IDS_CONFIG_MODEM_HANG_UP_ASK, MB_YESNO | MB_ICONQUESTION) != IDYES) {
                SelectCurrentLink();
                return;
            }
            probe.HangUpModem();
        }
    }
    m_linkSettings.mode = d;
    if (d == COMM_MODE_SERIAL)
        m_linkSettings.comPort = PathFromQString(m_port->currentText());
    UpdateLinkButton();
}

void ConfigDlg::OnLinkButton()
{
    switch (m_linkSettings.mode) {
    case COMM_MODE_ETHERNET_CARD: {
        ModelResult report;
        TagAddressCheck().LaunchOptionCardObject(m_nWorkingMode == PROJECT_MODE_ONLINE ? 1 : 3,
                                             m_strConfigFile, report);
        ShowModelMessages(report);
        break;
    }
    case COMM_MODE_MODEM: {
        SerialComm link;
        if (link.IsModemInitialized()) {
            if (ErrorMessageBox(IDS_MODEM_HANG_UP_ASK, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            link.HangUpModem();
        }
        EditModemSettings(m_linkSettings, this);
        break;
    }
    case COMM_MODE_LANTRONIX: {
        IPPortDlg dlg(m_linkSettings, this);
        dlg.exec();
        break;
    }
    default:
        break;
    }
}

void ConfigDlg::accept()
{
    const long unit = LeadingNumber(m_unit->text());
    if (unit < 1 || unit > 4095) {
        ErrorMessageBox(IDS_CONFIG_UNIT_RANGE, MB_ICONINFORMATION);
        return;
    }
    m_nUnit = int(unit);
    m_nGroup = m_group->currentIndex() + 1;  // nothing selected: -1 + 1 = 0
    StoreGroupUnit();
    QDialog::accept();
}

void ConfigDlg::reject()
{
    if (m_initialized) {
        m_linkSettings.mode = m_nCommModeAtOpen;
        m_linkSettings.comPort = m_strComPortAtOpen;
    }
    QDialog::reject();
}

// ---- The modem setup ----

bool EditModemSettings(LinkSettings& link, QWidget* parent)
{
    // The link layer's dialog edits the options the link layer keeps: they are the settings'
    // while it runs, and the settings take what it leaves.
    SerialComm::SetModemOptions(link.modem);
    SerialComm modem;
    if (!modem.ShowModemSetUpDlg(parent))
        return false;
    SerialComm::GetModemOptions(link.modem);
    return true;
}

// ---- SelectLinkDialog ----

SelectLinkDialog::SelectLinkDialog(LinkSettings& link, QWidget* parent, int workingMode)
    : QDialog(parent), m_linkSettings(link), m_nCommModeAtOpen(link.mode)
{
    setObjectName("SelectLinkDialog");
    setWindowTitle("Select  COM Port/ Ethernet");
    m_pPanel = new CommSelectionDlg(m_linkSettings, this, workingMode);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPanel);
    layout->addWidget(OkCancelHelp(this, kHelpSelectLink));
}

SelectLinkDialog::~SelectLinkDialog() = default;

void SelectLinkDialog::OnHelp()
{
    ShowContextHelp(this, kHelpSelectLink);
}

void SelectLinkDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        OnHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SelectLinkDialog::accept()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_linkSettings.ethernetCardLink = 0;
    bool opened = false;
    {
        CommInterface link(m_linkSettings);
        opened = link.OpenLink();
    }
    QApplication::restoreOverrideCursor();
    if (opened)
        QDialog::accept();
}

void SelectLinkDialog::reject()
{
    m_linkSettings.mode = m_nCommModeAtOpen;
    QDialog::reject();
}

// ---- IPPortDlg ----

IPPortDlg::IPPortDlg(LinkSettings& link, QWidget* parent)
    : QDialog(parent), m_linkSettings(link)
{
    setObjectName("IPPortDlg");
    setWindowTitle("Specify IP/Port");
    m_ip = IpAddressEdit(this, "IDC_IPADDRESS");
    m_ip->setText(IpAddressText(m_linkSettings.marqueeIp));
    m_port = new QLineEdit(QString::number(m_linkSettings.marqueePort), this);
    m_port->setObjectName("IDC_PORT");
    m_port->setValidator(Digits(m_port));
    auto* form = new QFormLayout;
    form->addRow("IP Address ", m_ip);
    form->addRow("Port", m_port);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancelHelp(this, kHelpLinkConfiguration));
}

void IPPortDlg::accept()
{
    bool number = false;
    const unsigned long port = m_port->text().trimmed().toULong(&number);
    if (!number) {
        ErrorMessageBox(IDS_CONFIG_PORT_NOT_NUMBER, MB_ICONEXCLAMATION);
        m_port->setFocus();
        return;
    }
    // A TCP port has 16 bits: a larger number could never be reached.
    if (port > 65535) {
        ErrorMessageBox(IDS_CONFIG_PORT_RANGE, MB_ICONEXCLAMATION);
        m_port->setFocus();
        return;
    }
    uint8_t ip[4];
    if (!ReadIpAddressField(m_ip, "IP Address", ip))
        return;
    if ((ip[0] | ip[1] | ip[2] | ip[3]) == 0) {
        ErrorMessageBox(IDS_CONFIG_INVALID_IP, MB_ICONERROR);
        return;
    }
    bool changed = port != m_linkSettings.marqueePort;
    for (int i = 0; i < 4; ++i)
        changed = changed || ip[i] != m_linkSettings.marqueeIp[i];
    if (changed)
        SerialComm::m_bResetLantronixServer = true;
    for (int i = 0; i < 4; ++i)
        m_linkSettings.marqueeIp[i] = ip[i];
    m_linkSettings.marqueePort = unsigned(port);
    QDialog::accept();
}
