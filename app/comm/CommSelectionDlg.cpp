#include "CommSelectionDlg.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "Codepage.h"
#include "CommModeAddress.h"
#include "CommStrings.h"
#include "ElidedComboBox.h"
#include "FormatString.h"
#include "LinkConfigDlgs.h"
#include "LinkSettings.h"
#include "Messages.h"
#include "SerialComm.h"
#include "ShellServices.h"
#include "TagAddressCheck.h"
#include "TagDatabase.h"
#include "WifiCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <utility>

CommSelectionDlg* g_pCommSelectionPanel = nullptr;

namespace {

constexpr int kPortWatchMs = 2000;
const char kNoPorts[] = "No Ports";

bool SameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && SameNoCase(text.substr(0, prefix.size()), prefix);
}

// The link library's port list, read again.
void ReloadPortList(const LinkSettings& link)
{
    SerialComm::m_arrCOMPortNames = ListComPortNames(link.comPort);
}

} // namespace

CommSelectionDlg::CommSelectionDlg(LinkSettings& link, QWidget* parent, int workingMode)
    : QWidget(parent), m_linkSettings(link), m_nWorkingMode(workingMode)
{
    setObjectName("CommSelectionDlg");
    g_pCommSelectionPanel = this;

    m_frame = new QGroupBox("PC to Marquee Connection", this);
    m_radioSerial = new QRadioButton("Serial", m_frame);
    m_radioSerial->setObjectName("IDC_RADIO_SERIAL");
    m_radioEthernet = new QRadioButton("Ethernet", m_frame);
    m_radioEthernet->setObjectName("IDC_RADIO_ETHERNET");
    m_radioWifi = new QRadioButton("QRL WiFi ( Adhoc )", m_frame);
    m_radioWifi->setObjectName("IDC_RADIO_WIFI");
    m_radioModem = new QRadioButton("Modem", m_frame);
    m_radioModem->setObjectName("IDC_RADIO_MODEM");
    m_radioLocalHost = new QRadioButton("Local Host", m_frame);
    m_radioLocalHost->setObjectName("IDC_RADIO_LOCALHOST");
    m_radioOptionCard = new QRadioButton("Ethernet (Linqet)", m_frame);
    m_radioOptionCard->setObjectName("IDC_RADIO_LINQET");
    m_radioLocalHost->hide();
    m_radioOptionCard->hide();
    // What each link is for; shown also while the window is not the active one (below).
    const std::pair<QRadioButton*, const char*> tips[] = {
        {m_radioSerial, "Select this to communicate with marquee using serial port (including "
                        "USB to serial adapters)"},
        {m_radioLocalHost, "Select this to communicate with marquees on this computer"},
        {m_radioEthernet, "Select this to communicate with marquees over Ethernet. Applicable "
                          "to marquee with built-in Ethernet."},
        {m_radioOptionCard, "Select this to communicate with marquees over Ethernet through Linqet "
                        "or Linqet+ card"},
        {m_radioModem, "Select this to communicate with marquees over modem"},
        {m_radioWifi, "Select this to communicate with marquees over QRL WiFi"},
    };
    for (const auto& [radio, tip] : tips)
        radio->setToolTip(QString::fromLatin1(tip));

    // A device path the enumeration does not list (a pseudo-terminal) may be typed. Long port
    // names (/dev/serial/by-id/...) never widen the panel and the dialog around it.
    m_comPort = new ElidedComboBox(m_frame, 12, true);
    m_comPort->setObjectName("IDC_COM_PORT");
    m_comPort->setInsertPolicy(QComboBox::NoInsert);
    m_linkButton = new QPushButton(m_frame);
    m_linkButton->setObjectName("IDC_LINK_BUTTON");
    m_configuration = new QPushButton("Configuration...", m_frame);
    m_configuration->setObjectName("IDC_CONFIGURATION");

    // The link button is as wide as its widest caption with the widest address, so the panel
    // keeps its width whichever link is chosen; a wider gap keeps it off the radio labels.
    int linkWidth = 0;
    for (const char* caption :
         {"Specify IP/Port...", "Configure Modem...", "Local Host IP", "Check QRL WiFi"}) {
        m_linkButton->setText(QString::fromLatin1(caption) + "\n[255.255.255.255/65535]");
        linkWidth = std::max(linkWidth, m_linkButton->sizeHint().width());
    }
    m_linkButton->setText(QString());
    m_linkButton->setMinimumWidth(linkWidth);
    m_comPort->setMinimumWidth(std::max(m_comPort->minimumSizeHint().width(), linkWidth));

    auto* grid = new QGridLayout(m_frame);
    grid->setHorizontalSpacing(2 * std::max(6, grid->horizontalSpacing()));
    grid->addWidget(m_radioSerial, 0, 0);
    grid->addWidget(m_radioEthernet, 1, 0);
    grid->addWidget(m_radioWifi, 2, 0);
    grid->addWidget(m_radioModem, 3, 0);
    grid->addWidget(m_comPort, 0, 1);
    grid->addWidget(m_linkButton, 1, 1, 3, 1);
    grid->addWidget(m_configuration, 4, 0, 1, 2, Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    for (QRadioButton* r : Radios())
        connect(r, &QRadioButton::clicked, this, [this, r] {
            SelectOnly(r);
            OnLinkRadio();
        });
    connect(m_linkButton, &QPushButton::clicked, this, &CommSelectionDlg::OnLinkButton);
    connect(m_configuration, &QPushButton::clicked, this, &CommSelectionDlg::OnConfiguration);
    connect(m_comPort, &QComboBox::activated, this, &CommSelectionDlg::OnSelchangeComPort);
    connect(m_comPort->lineEdit(), &QLineEdit::editingFinished, this,
            &CommSelectionDlg::OnSelchangeComPort);

    FillComPorts();
    ShowLinkTypeControls();
    m_portWatch.start(kPortWatchMs, this);
}

CommSelectionDlg::~CommSelectionDlg()
{
    if (g_pCommSelectionPanel == this)
        g_pCommSelectionPanel = nullptr;
}

std::vector<QRadioButton*> CommSelectionDlg::Radios() const
{
    return {m_radioSerial, m_radioEthernet, m_radioWifi, m_radioModem, m_radioLocalHost,
            m_radioOptionCard};
}

void CommSelectionDlg::SelectOnly(QRadioButton* radio)
{
    for (QRadioButton* r : Radios())
        r->setChecked(r == radio);
}

void CommSelectionDlg::ShowLinkTypeControls()
{
    const bool newer = IsNewModelDevice();
    m_configuration->setVisible(!newer);
    for (QRadioButton* r : {m_radioSerial, m_radioEthernet, m_radioModem, m_radioWifi})
        r->setVisible(newer);
    m_linkButton->setVisible(newer);
    m_comPort->setVisible(newer);
    if (!newer)
        return;
    if (m_linkSettings.mode == COMM_MODE_ETHERNET_CARD)
        m_linkSettings.mode = COMM_MODE_SERIAL;
    switch (m_linkSettings.mode) {
    case COMM_MODE_ETHERNET:
        SelectOnly(m_radioEthernet);
        break;
    case COMM_MODE_LOCALHOST:
        SelectOnly(m_radioLocalHost);
        break;
    case COMM_MODE_WIFI:
        SelectOnly(m_radioWifi);
        break;
    case COMM_MODE_MODEM:
        SelectOnly(m_radioModem);
        break;
    default:
        SelectOnly(m_radioSerial);
        break;
    }
    UpdateCommModeFromRadios();
}

void CommSelectionDlg::UpdateCommModeFromRadios()
{
    const char* caption = nullptr;
    if (m_radioEthernet->isChecked()) {
        m_linkSettings.mode = COMM_MODE_ETHERNET;
        caption = "Specify IP/Port...";
    } else if (m_radioModem->isChecked()) {
        m_linkSettings.mode = COMM_MODE_MODEM;
        caption = "Configure Modem...";
    } else if (m_radioLocalHost->isChecked()) {
        m_linkSettings.mode = COMM_MODE_LOCALHOST;
        caption = "Local Host IP";
    } else if (m_radioWifi->isChecked()) {
        m_linkSettings.mode = COMM_MODE_WIFI;
        caption = "Check QRL WiFi";
    } else {
        m_linkSettings.mode = COMM_MODE_SERIAL;
    }
    const bool serial = caption == nullptr;
    m_comPort->setVisible(serial);
    m_linkButton->setVisible(!serial);
    if (serial)
        return;
    std::string text = caption;
    uint32_t ip = 0;
    unsigned port = 0;
    if (GetCommModeAddress(m_linkSettings, ip, port))
        text += FormatString("\n[%d.%d.%d.%d/%d]", int(ip & 0xFF), int(ip >> 8 & 0xFF),
                             int(ip >> 16 & 0xFF), int(ip >> 24), int(port));
    m_linkButton->setText(ToQString(text));
}

void CommSelectionDlg::FillComPorts()
{
    ReloadPortList(m_linkSettings);
    m_lastPorts = ListComPortNames(m_linkSettings.comPort);
    const std::vector<std::string>& names = SerialComm::m_arrCOMPortNames;
    m_comPort->clear();
    for (const std::string& n : names)
        m_comPort->addItem(PathToQString(n));
    if (names.empty()) {
        m_comPort->addItem(kNoPorts);
        m_comPort->setCurrentIndex(0);
        // Left enabled: without a listed port, a device path typed here is the only way to
        // a serial link.
        m_comPort->setEnabled(true);
        return;
    }
    if (names.size() == 1) {
        m_linkSettings.comPort = names.front();
        m_comPort->setCurrentIndex(0);
        m_comPort->setEnabled(true);
        return;
    }
    int index = -1;
    for (size_t i = 0; i < names.size() && index < 0; ++i)
        if (StartsWithNoCase(names[i], m_linkSettings.comPort))
            index = int(i);
    if (index < 0) {
        index = 0;
        m_linkSettings.comPort = names.front();
    }
    m_comPort->setCurrentIndex(index);
    m_comPort->setEnabled(m_nWorkingMode != PROJECT_MODE_ONLINE);
}

void CommSelectionDlg::OnSelchangeComPort()
{
    const std::string text = PathFromQString(m_comPort->currentText().trimmed());
    if (text.empty() || text == kNoPorts)
        return;
    m_linkSettings.comPort = text;
}

bool CommSelectionDlg::HangUpModemIfConnected()
{
    SerialComm probe;
    if (!probe.IsModemInitialized())
        return true;
    if (ErrorMessageBox(IDS_MODEM_HANG_UP_ASK, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    probe.HangUpModem();
    return true;
}

void CommSelectionDlg::OnLinkRadio()
{
    if (!m_radioModem->isChecked() && !HangUpModemIfConnected())
        SelectOnly(m_radioModem);
    UpdateCommModeFromRadios();
    if (!m_radioWifi->isChecked())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_bWiFiConnected = 0;
    bool connected = false;
    std::string text = CheckWiFiConnection(connected);
    m_bWiFiConnected = connected ? 1 : 0;
    if (text.empty())
        text = LoadFormattedString(IDS_WIFI_NOT_AVAILABLE);
    QApplication::restoreOverrideCursor();
    Prompt(text, MB_OK | (m_bWiFiConnected ? MB_ICONINFORMATION : MB_ICONERROR));
}

void CommSelectionDlg::OnLinkButton()
{
    switch (m_linkSettings.mode) {
    case COMM_MODE_WIFI:
        OnLinkRadio();
        break;
    case COMM_MODE_ETHERNET:
    case COMM_MODE_LANTRONIX: {
        IPPortDlg dlg(m_linkSettings, this);
        dlg.exec();
        UpdateCommModeFromRadios();
        break;
    }
    case COMM_MODE_MODEM: {
        if (!HangUpModemIfConnected())
            return;
        EditModemSettings(m_linkSettings, this);
        break;
    }
    default:
        break;
    }
}

void CommSelectionDlg::OnConfiguration()
{
    ConfigDlg dlg(m_linkSettings, this);
    dlg.m_nWorkingMode = m_nWorkingMode;
    dlg.m_strConfigFile = TagAddressCheck().GetTempConfigFilePath();
    dlg.exec();
}

bool CommSelectionDlg::event(QEvent* event)
{
    // Qt decides by the window whether tips show while it is inactive.
    if (event->type() == QEvent::Show)
        window()->setAttribute(Qt::WA_AlwaysShowToolTips);
    return QWidget::event(event);
}

void CommSelectionDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_portWatch.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    if (ListComPortNames(m_linkSettings.comPort) != m_lastPorts)
        RefreshComPortList(m_linkSettings);
}

void RefreshComPortList(LinkSettings& link)
{
    ReloadPortList(link);
    const std::vector<std::string>& names = SerialComm::m_arrCOMPortNames;
    if (names.size() == 1) {
        link.comPort = names.front();
    } else if (names.size() > 1) {
        const bool kept = std::any_of(names.begin(), names.end(), [&link](const std::string& n) {
            return SameNoCase(n, link.comPort);
        });
        if (!kept)
            link.comPort = names.front();
    }
    if (g_pCommSelectionPanel)
        g_pCommSelectionPanel->FillComPorts();
}
