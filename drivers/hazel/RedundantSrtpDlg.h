#pragma once

// The redundant SRTP attributes dialog and its PLC Details dialog (one pair: two IP addresses
// per PLC, port, primary bit address and its scan time).

#include "RedundantSrtpSave.h"
#include "SrtpDialogs.h"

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

    int m_nScanTime = 1;

protected:
    void ShowEntry() override;
    bool ReadEntry() override;

private:
    QLineEdit* m_ip1First;
    QLineEdit* m_ip1Second;
    QLineEdit* m_ip2First;
    QLineEdit* m_ip2Second;
    QLineEdit* m_port;
    QLineEdit* m_primaryBit;
    QLineEdit* m_scanTime;
};
