#include "MarqueeToolDlgs.h"

#include "AppServices.h"
#include "Codepage.h"
#include "CommInterface.h"
#include "CommStrings.h"
#include "DialogKit.h"
#include "HelpTopics.h"
#include "MarqueeInfo.h"
#include "MessageBox.h"
#include "Messages.h"
#include "ProgressDialog.h"
#include "ShellServices.h"
#include "ShellStrings.h"
#include "TextProgressCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr size_t kEthernetReplyMin = 18;

// The Help button and F1 of a dialog.
void ConnectHelp(QDialog* dialog, QPushButton* help, unsigned helpId)
{
    auto show = [dialog, helpId] { ShowContextHelp(dialog, helpId); };
    QObject::connect(help, &QPushButton::clicked, dialog, show);
    QObject::connect(new QShortcut(QKeySequence::HelpContents, dialog), &QShortcut::activated,
                     dialog, show);
}

} // namespace

bool ParseEthernetSettings(const std::string& reply, uint8_t ip[4], uint8_t mask[4],
                           uint8_t gateway[4])
{
    if (reply.size() < kEthernetReplyMin)
        return false;
    for (int i = 0; i < 4; ++i) {
        ip[i] = uint8_t(reply[size_t(6 + i)]);
        mask[i] = uint8_t(reply[size_t(10 + i)]);
        gateway[i] = uint8_t(reply[size_t(14 + i)]);
    }
    return true;
}

std::string BuildEthernetSettings(const uint8_t ip[4], const uint8_t mask[4],
                                  const uint8_t gateway[4])
{
    std::string bytes;
    for (const uint8_t* part : {ip, mask, gateway})
        bytes.append(reinterpret_cast<const char*>(part), 4);
    bytes.append(4, '\0');
    return bytes;
}

uint8_t MemoryTestSelector(bool ram, bool flash)
{
    return uint8_t((ram ? 1 : 0) | (flash ? 2 : 0));
}

unsigned MemoryTestMessageId(bool commandOk, uint8_t status)
{
    if (!commandOk)
        return IDS_MEMTEST_FAILED;
    if (status == 0)
        return IDS_MEMTEST_PASSED;
    return status == 1 ? IDS_MEMTEST_RAM_FAILED : IDS_MEMTEST_FLASH_FAILED;
}

// ---- DlgSetGroupUnitNumber ----

DlgSetGroupUnitNumber::DlgSetGroupUnitNumber(QWidget* parent) : QDialog(parent)
{
    setObjectName("DlgSetGroupUnitNumber");
    setWindowTitle("Set Group and Unit Number");
    QStringList groups;
    for (int g = 0; g <= 15; ++g)
        groups << QString::number(g);
    m_groupList = ListCombo(this, "m_groupList", groups);
    m_groupList->setCurrentIndex(m_nGroup);
    m_unitEdit = NumberEdit(this, "m_unitEdit");
    m_unitEdit->setMaxLength(5);
    m_unitEdit->setText(QString::number(m_nUnit));
    auto* grid = new QGridLayout;
    AddLabelledRow(grid, 0, "Group Number:", m_groupList);
    AddLabelledRow(grid, 1, "Unit Number (1 - 4095)", m_unitEdit);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    const DIALOG_BUTTONS buttons = AddOkCancelHelp(
        this, layout, [this] { ShowContextHelp(this, kHelpGroupUnit); }, "IDOK", "IDCANCEL",
        "IDHELP");
    buttons.ok->setText("Set");
}

void DlgSetGroupUnitNumber::accept()
{
    int unit = m_nUnit;
    if (!ReadIntInRange(m_unitEdit, 1, 4095, unit))
        return;
    m_nUnit = unit;
    m_nGroup = m_groupList->currentIndex();
    QDialog::accept();
}

// ---- EthernetSetupDialog ----

EthernetSetupDialog::EthernetSetupDialog(LinkSettings& link, uint8_t displayOnly,
                                           QWidget* parent)
    : QDialog(parent), m_linkSettings(link), m_bDisplayOnly(displayOnly)
{
    setObjectName("EthernetSetupDialog");
    setWindowTitle("Ethernet Setup");
    m_dhcp = new QCheckBox(
        "Obtain IP address Automatically\n(If your network supports this (DHCP))", this);
    m_dhcp->setObjectName("m_dhcp");
    m_dhcp->hide();
    m_configure = new QCheckBox("Configure Ethernet Attributes", this);
    m_configure->setObjectName("m_configure");
    m_ip = IpAddressEdit(this, "m_ip");
    m_mask = IpAddressEdit(this, "m_mask");
    m_gateway = IpAddressEdit(this, "m_gateway");
    m_ipLabel = new QLabel("IP Address", this);
    m_maskLabel = new QLabel("Subnet Mask", this);
    m_gatewayLabel = new QLabel("Gateway", this);
    m_setupInfo = new QLabel("Setup info", this);
    m_setupInfo->setObjectName("m_setupInfo");
    m_set = DialogButton(this, "Set Ethernet Parameters", "m_set");
    auto* close = DialogButton(this, "Close", "IDOK");
    auto* help = DialogButton(this, "Help", "IDHELP");

    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(m_configure, 0, 0, 1, 2);
    grid->addWidget(m_ipLabel, 1, 0);
    grid->addWidget(m_ip, 1, 1);
    grid->addWidget(m_maskLabel, 2, 0);
    grid->addWidget(m_mask, 2, 1);
    grid->addWidget(m_gatewayLabel, 3, 0);
    grid->addWidget(m_gateway, 3, 1);
    NameByLabel(m_ipLabel, m_ip);
    NameByLabel(m_maskLabel, m_mask);
    NameByLabel(m_gatewayLabel, m_gateway);
    grid->addWidget(m_setupInfo, 4, 0, 1, 2);
    grid->addWidget(m_set, 5, 1, Qt::AlignRight);
    for (QLineEdit* address : {m_ip, m_mask, m_gateway})
        address->setFixedWidth(address->fontMetrics().horizontalAdvance("255.255.255.255") + 16);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_dhcp);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(help);
    layout->addLayout(buttons);

    connect(m_configure, &QCheckBox::clicked, this, &EthernetSetupDialog::OnConfigure);
    connect(m_set, &QPushButton::clicked, this, &EthernetSetupDialog::OnSetParameters);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    ConnectHelp(this, help, kHelpEthernetSetup);
}

void EthernetSetupDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
}

void EthernetSetupDialog::OnInitDialog()
{
    ProgressDialog progress(this, ToQString(LoadFormattedString(IDS_ETHERNET_READING)));
    bool ok = false;
    uint8_t ip[4] = {}, mask[4] = {}, gateway[4] = {};
    {
        CommInterface comm(m_linkSettings);
        std::string reply;
        // A reply too short to hold the three addresses counts as a failed read.
        ok = comm.ReadEthernetSettings(reply) && ParseEthernetSettings(reply, ip, mask, gateway);
    }
    m_configure->setChecked(ok);
    m_ip->setText(ok ? IpAddressText(ip) : QString());
    m_mask->setText(ok ? IpAddressText(mask) : QString());
    m_gateway->setText(ok ? IpAddressText(gateway) : QString());
    m_setupInfo->clear();
    OnConfigure();
}

void EthernetSetupDialog::OnConfigure()
{
    const bool on = m_configure->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_ipLabel, m_maskLabel, m_gatewayLabel, m_ip,
                                                      m_mask, m_gateway, m_setupInfo, m_set})
        w->setEnabled(on);
}

void EthernetSetupDialog::OnSetParameters()
{
    // An address that is not four numbers 0-255 is refused here: sent, it would leave the
    // marquee on an address nobody can reach it on.
    uint8_t ip[4] = {}, mask[4] = {}, gateway[4] = {};
    if (!ReadIpAddressField(m_ip, m_ipLabel->text(), ip) ||
        !ReadIpAddressField(m_mask, m_maskLabel->text(), mask) ||
        !ReadIpAddressField(m_gateway, m_gatewayLabel->text(), gateway))
        return;
    const std::string bytes = BuildEthernetSettings(ip, mask, gateway);
    if (m_bDisplayOnly)
        return;
    bool ok = false;
    {
        CommInterface comm(m_linkSettings);
        ok = comm.WriteEthernetSettings(1, bytes);
    }
    if (ok)
        ErrorMessageBox(IDS_ETHERNET_SETTINGS_SENT, MB_ICONINFORMATION);
    else
        ErrorMessageBox(IDS_ETHERNET_SETTINGS_FAILED, MB_ICONERROR);
}

// ---- MemoryTestDialog ----

MemoryTestDialog::MemoryTestDialog(LinkSettings& link, QWidget* parent)
    : QDialog(parent), m_linkSettings(link)
{
    setObjectName("MemoryTestDialog");
    setWindowTitle("Memory Test Selection");
    m_testFlash = new QCheckBox("Test Flash", this);
    m_testFlash->setObjectName("m_testFlash");
    m_testRam = new QCheckBox("Test RAM", this);
    m_testRam->setObjectName("m_testRam");
    m_progress = new TextProgressCtrl(this);
    m_progress->setObjectName("m_progress");
    m_progress->setMinimumWidth(320);
    m_testingText =
        new QLabel("Diagnosing memory, this will take approximately three minutes...", this);
    m_testingText->setObjectName("IDC_TESTING");
    m_ok = DialogButton(this, "&OK", "IDOK");
    m_ok->setDefault(true);
    m_cancel = DialogButton(this, "&Cancel", "IDCANCEL");
    m_help = DialogButton(this, "&Help", "IDHELP");

    auto* layout = new QVBoxLayout(this);
    // The dialog shrinks and grows as the choosing and testing controls take turns.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_testFlash);
    layout->addWidget(m_testRam);
    layout->addWidget(m_testingText);
    layout->addWidget(m_progress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_help);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &MemoryTestDialog::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    ConnectHelp(this, m_help, kHelpMemoryTest);
}

void MemoryTestDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
}

void MemoryTestDialog::OnInitDialog()
{
    m_progress->hide();
    m_testingText->hide();
    // Bytes 10 to 13 of the marquee information: the size of its program flash.
    m_testFlash->setEnabled(MarqueeInfo32(g_MarqueeInfo.userMemoryFlash) != 0);
}

void MemoryTestDialog::OnOK()
{
    const uint8_t selector = MemoryTestSelector(m_testRam->isChecked(),
                                                m_testFlash->isEnabled() &&
                                                    m_testFlash->isChecked());
    if (selector == 0) {
        ErrorMessageBox(IDS_MEMTEST_SELECT_ONE, MB_OK);
        return;
    }
    if (Prompt(LoadFormattedString(IDS_CLEAR_PROGRAM_ASK), MB_YESNO, 0,
               LoadFormattedString(IDS_MEMTEST_ASK_TITLE)) != IDYES) {
        accept();
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_ok, m_cancel, m_help, m_testFlash,
                                                      m_testRam})
        w->hide();
    m_progress->show();
    m_testingText->show();
    m_bTesting = 1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    uint8_t status = 0;
    bool ok = false;
    {
        CommInterface comm(m_linkSettings, m_progress);
        ok = comm.TestMemory(selector, &status, nullptr, nullptr, nullptr);
    }
    QApplication::restoreOverrideCursor();
    m_bTesting = 0;
    ErrorMessageBox(MemoryTestMessageId(ok, status), MB_ICONINFORMATION);
    accept();
}

void MemoryTestDialog::closeEvent(QCloseEvent* event)
{
    if (m_bTesting) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void MemoryTestDialog::reject()
{
    if (m_bTesting)
        return;
    QDialog::reject();
}
