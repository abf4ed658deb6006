#include "RedundantSrtpDlg.h"

#include "Codepage.h"
#include "Hazel.h"
#include "SrtpTcpAddress.h"
#include "Toolbox.h"

#include <algorithm>

namespace {
constexpr unsigned long kHelpContext = 495664;
} // namespace

CSRTPTCPDialog::CSRTPTCPDialog(QWidget* parent)
    : TSrtpAttributesDlg(parent, RedundantSrtpGlobalSet(),
                         {"PLC Id", "PLC1 IP", "Port Number", "PLC2 IP", "Primary Bit"},
                         {65, 65, 110, 110, 65}) {
    // The pair list may be empty when it is written.
    m_bRequirePlc = false;
}

QStringList CSRTPTCPDialog::RowTexts(const CPLCDetails& plc) const {
    return {QString::asprintf("%d", plc.m_nPlcId), IpAddressText(plc.m_byIp1First),
            QString::asprintf("%d", plc.m_nPort), IpAddressText(plc.m_byIp2First),
            ToQString(plc.m_strPrimaryBit)};
}

TSrtpDetailsDlg<CSRTPTCPSave>* CSRTPTCPDialog::NewDetailsDialog() {
    return new CPLCDetailsEntryDlg(this);
}

void CSRTPTCPDialog::OnHelp() { CToolbox().DisplayContextSensitiveHelp(this, kHelpContext); }

CPLCDetailsEntryDlg::CPLCDetailsEntryDlg(CSRTPTCPDialog* parent) : TSrtpDetailsDlg(parent, 1) {
    m_ip1First = IpAddressEdit(this, "1002");
    AddLabelledRow(m_grid, 1, "PLC1 1st IP Address", m_ip1First);
    m_ip1Second = IpAddressEdit(this, "1003");
    m_ip1Second->setEnabled(false);
    AddLabelledRow(m_grid, 2, "PLC1 2nd IP Address", m_ip1Second);
    m_ip2First = IpAddressEdit(this, "1004");
    AddLabelledRow(m_grid, 3, "PLC2 1st IP Address", m_ip2First);
    m_ip2Second = IpAddressEdit(this, "1006");
    m_ip2Second->setEnabled(false);
    AddLabelledRow(m_grid, 4, "PLC2 2nd IP Address", m_ip2Second);
    m_port = NumberEdit(this, "1016");
    m_port->setEnabled(false);
    AddLabelledRow(m_grid, 5, "Port Number", m_port);
    m_primaryBit = new QLineEdit(this);
    m_primaryBit->setObjectName("20000");
    AddLabelledRow(m_grid, 6, "Primary Bit Address", m_primaryBit);
    m_scanTime = NumberEdit(this, "20002");
    AddLabelledRow(m_grid, 7, "Primary Bit Scan Time(1-255)\n(tenths of a second)", m_scanTime);
    FinishLayout();
}

void CPLCDetailsEntryDlg::ShowEntry() {
    m_ip1First->setText(IpAddressText(m_Plc.m_byIp1First));
    m_ip1Second->setText(IpAddressText(m_Plc.m_byIp1Second));
    m_ip2First->setText(IpAddressText(m_Plc.m_byIp2First));
    m_ip2Second->setText(IpAddressText(m_Plc.m_byIp2Second));
    m_port->setText(QString::asprintf("%d", m_Plc.m_nPort));
    m_nScanTime = m_Plc.m_byScanTime;
    m_scanTime->setText(QString::number(m_nScanTime));
    m_primaryBit->setText(ToQString(m_Plc.m_strPrimaryBit));
}

bool CPLCDetailsEntryDlg::ReadEntry() {
    // Each address the user types must be four numbers 0-255; the second ones only show.
    uint8_t ip1[4], ip2[4];
    if (!ReadIpAddressField(m_ip1First, "PLC1 1st IP Address", ip1) ||
        !ReadIpAddressField(m_ip2First, "PLC2 1st IP Address", ip2))
        return false;
    std::copy(ip1, ip1 + 4, m_Plc.m_byIp1First);
    std::copy(ip2, ip2 + 4, m_Plc.m_byIp2First);
    // The scan time is one byte: a value outside 1-255 is refused, never wrapped.
    if (!ReadIntInRange(m_scanTime, 1, 255, m_nScanTime))
        return false;
    m_Plc.m_byScanTime = static_cast<uint8_t>(m_nScanTime);

    if (OtherEntryHas([&](const CPLCDetails& other) {
            return std::equal(std::begin(m_Plc.m_byIp1First), std::end(m_Plc.m_byIp1First),
                              other.m_byIp1First);
        })) {
        Prompt("IP Address already present", MB_OK);
        m_ip1First->setFocus();
        return false;
    }

    // The primary bit is a discrete SRTP address without a PLC id.
    const std::string typed = FromQString(m_primaryBit->text());
    PLC_ADDRESS_INFO record{};
    CSRTPTCPAddress address;
    address.m_bPlcIdAllowed = false;
    bool valid = false;
    {
        CSilentMessages silent;
        address.m_Toolbox.SetMessageSwitch(0);
        valid = address.Validate(typed.c_str(), &record, DISCRETE);
    }
    if (!valid) {
        ReportAddressError(address.m_nErrorCode);
        m_primaryBit->setFocus();
        return false;
    }
    m_Plc.m_strPrimaryBit = typed;
    std::copy(record.addressBytes, record.addressBytes + kSrtpAddressSize, m_Plc.m_byPrimaryBit);
    m_Plc.m_byPrimaryBit[0] = static_cast<uint8_t>(m_Plc.m_nPlcId & 0xFF);
    delete[] record.addressBytes;
    return true;
}
