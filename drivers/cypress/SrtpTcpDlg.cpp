#include "SrtpTcpDlg.h"

#include "CompiledHelp.h"
#include "Cypress.h"

#include <algorithm>

namespace {
constexpr unsigned long kHelpContext = 348256;
} // namespace

CSRTPTCPDialog::CSRTPTCPDialog(QWidget* parent)
    : TSrtpAttributesDlg(parent, SrtpTcpGlobalSet(), {"PLC Id", "IP Address", "Port Number"},
                         {65, 65, 110}) {}

QStringList CSRTPTCPDialog::RowTexts(const CPLCDetails& plc) const {
    return {QString::asprintf("%d", plc.m_nPlcId), IpAddressText(plc.m_byIpAddress),
            QString::asprintf("%d", plc.m_nPort)};
}

TSrtpDetailsDlg<CSRTPTCPSave>* CSRTPTCPDialog::NewDetailsDialog() {
    return new CPLCDetailsEntryDlg(this);
}

void CSRTPTCPDialog::OnHelp() { ShowHtmlHelpContext(this, kHelpContext); }

CPLCDetailsEntryDlg::CPLCDetailsEntryDlg(CSRTPTCPDialog* parent) : TSrtpDetailsDlg(parent, 64) {
    m_ipAddress = IpAddressEdit(this, "1002");
    AddLabelledRow(m_grid, 1, "IP Address", m_ipAddress);
    m_port = NumberEdit(this, "1016");
    m_port->setEnabled(false);
    AddLabelledRow(m_grid, 2, "Port Number", m_port);
    FinishLayout();
}

void CPLCDetailsEntryDlg::ShowEntry() {
    m_ipAddress->setText(IpAddressText(m_Plc.m_byIpAddress));
    m_port->setText(QString::asprintf("%d", m_Plc.m_nPort));
}

bool CPLCDetailsEntryDlg::ReadEntry() {
    uint8_t ip[4];
    ParseIpAddress(m_ipAddress->text(), ip);
    std::copy(ip, ip + 4, m_Plc.m_byIpAddress);
    if (ip[0] == 0 && ip[1] == 0 && ip[2] == 0 && ip[3] == 0) {
        Prompt("Please enter a valid IP address.", MB_OK | MB_ICONSTOP);
        return false;
    }
    if (OtherEntryHas([&](const CPLCDetails& other) {
            return std::equal(ip, ip + 4, other.m_byIpAddress);
        })) {
        Prompt("IP Address already present", MB_OK);
        return false;
    }
    return true;
}
