#pragma once

// The Modbus TCP attributes dialog and its modeless PLC Details dialog. Both work on the
// plug-in's global attribute set; OK of the attributes dialog writes the attributes file.

#include "ModbusTcpSave.h"

#include <QDialog>

#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class CPLCDetailsEntryDlg;

// Timeout, poll time, "timeout message once" and the PLC list.
class CModbusTCPDlg : public QDialog {
public:
    explicit CModbusTCPDlg(QWidget* parent);

    // Reads the attributes file (when there is one) and fills the controls.
    bool OnInitDialog();
    void accept() override;
    // Cancel: the PLCs added, changed or deleted meanwhile leave the global set, which the
    // address checks read, as the file is left unchanged.
    void reject() override;

    // Writes one PLC into row index (a new last row when index is out of range).
    void SetPlcRow(const CPLCDetails& plc, int index);
    // Opens (or refreshes) the PLC Details dialog on row index (-1 adds a PLC).
    void ShowPlcDetails(int index);
    void ForgetDetailsDialog() { m_pDetailsDlg = nullptr; }
    void SelectFirstRow();
    void ScrollToRow(int index);
    int FirstSelectedRow() const;
    std::vector<CPLCDetails>& PlcList() { return m_pSet->m_PlcList; }

    std::string m_strAtrFile;
    int m_nMaxPlcs = 64;

private:
    void OnAddEdit();
    void OnDelete();
    void OnClickPlcList();
    void OnDblClkPlcList();
    void OnHelp();
    void UpdateDeleteButton();
    void UpdateCount();

    CModbusTCPSave* m_pSet;
    CModbusTCPSave m_backup; // the set as the dialog opened
    CPLCDetailsEntryDlg* m_pDetailsDlg = nullptr;
    int m_nPollTime = 0;
    int m_nTimeout = 0;
    QLabel* m_revision;
    QLineEdit* m_timeout;
    QLineEdit* m_pollTime;
    QCheckBox* m_timeoutOnce;
    QTableWidget* m_list;
    QLabel* m_maxPlcs;
    QLabel* m_plcCount;
    QPushButton* m_addEdit;
    QPushButton* m_delete;
};

// Adds or edits one PLC of the global list.
class CPLCDetailsEntryDlg : public QDialog {
public:
    explicit CPLCDetailsEntryDlg(CModbusTCPDlg* parent);

    void OnInitDialog();
    void Refresh();
    void OnApply();
    void reject() override;

    CPLCDetails m_Plc;
    int m_nIndex = -1;
    int m_nMaxPlcs = 64;

private:
    int MessageBoxParentDisabled(const std::string& text, unsigned type);

    CModbusTCPDlg* m_pParent;
    QComboBox* m_plcId;
    QLineEdit* m_ipAddress;
    QLineEdit* m_port;
    QLineEdit* m_station;
    QComboBox* m_regsPerMsg;
    QComboBox* m_coilsPerMsg;
    QButtonGroup* m_byteOrder;
    QButtonGroup* m_wordOrder;
    QButtonGroup* m_charOrder;
    QPushButton* m_apply;
};
