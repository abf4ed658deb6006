#pragma once

// The SRTP attributes dialog and its PLC Details dialog (id, IP address and port per PLC).

#include "SrtpDialogs.h"
#include "SrtpTcpSave.h"

class CSRTPTCPDialog : public TSrtpAttributesDlg<CSRTPTCPSave> {
public:
    explicit CSRTPTCPDialog(QWidget* parent);

protected:
    QStringList RowTexts(const CPLCDetails& plc) const override;
    TSrtpDetailsDlg<CSRTPTCPSave>* NewDetailsDialog() override;
    void OnHelp() override;
};

class CPLCDetailsEntryDlg : public TSrtpDetailsDlg<CSRTPTCPSave> {
public:
    explicit CPLCDetailsEntryDlg(CSRTPTCPDialog* parent);

protected:
    void ShowEntry() override;
    bool ReadEntry() override;

private:
    QLineEdit* m_ipAddress;
    QLineEdit* m_port;
};
