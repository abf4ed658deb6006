#pragma once

// Birch's settings dialogs: the Ethernet/IP Attributes dialog (time-out, poll time and the
// PLC list) and its modeless PLC Details dialog. They edit the plug-in's global attribute
// set; OK writes the attributes file, Cancel puts the set back as it was at opening.

#include "BirchSave.h"

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class CPLCDetailsEntryDlg;

class CDlgBirch : public QDialog {
public:
    explicit CDlgBirch(QWidget* parent);

    void OnInitDialog();
    void accept() override;
    void reject() override;

    void SetListRow(const CPLCDetails& plc, int row);
    void OpenPlcDetails(int row);
    void EditSelection(bool open);
    void ForgetPlcDetails() { m_pPlcDetails = nullptr; }
    void OnHelp();
    int FirstSelected() const;
    void SelectFirstRow();
    void ScrollToRow(int row);
    std::vector<CPLCDetails>& PlcList() { return m_pSet->plcList; }

    std::string m_strAtrFile;
    int m_nMaxPlcs = 64;

private:
    void OnDelete();
    void UpdateCount();
    void UpdateDeleteButton();

    CBirchSave m_Backup;
    CBirchSave* m_pSet;
    CPLCDetailsEntryDlg* m_pPlcDetails = nullptr;
    int m_nTimeout = 0;
    int m_nPollTime = 0;
    QLabel* m_revision;
    QLabel* m_maxPlcs;
    QLabel* m_plcCount;
    QLineEdit* m_timeout;
    QLineEdit* m_pollTime;
    QTableWidget* m_list;
    QPushButton* m_delete;
};

// Adds a PLC to the list or edits one; changes go straight into the global set.
class CPLCDetailsEntryDlg : public QDialog {
public:
    explicit CPLCDetailsEntryDlg(CDlgBirch* parent);

    void OnInitDialog();
    void Populate();
    void OnApply();
    void UpdateSlotEnable();
    void reject() override;

    int m_nRow = -1;
    int m_nMaxPlcs = 64;
    CPLCDetails m_Plc;
    CPLCDetails m_Shown;

private:
    CDlgBirch* m_pParent;
    QComboBox* m_plcId;
    QComboBox* m_plcType;
    QLineEdit* m_ipAddress;
    QLineEdit* m_slot;
    QLineEdit* m_timeout;
    QPushButton* m_apply;
};
