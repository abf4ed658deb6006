#pragma once

// Cedar's settings dialogs: the attributes dialog (serial link, time-out, poll time, panel
// address and the PLC list) and its modeless PLC Details dialog. They edit the plug-in's
// global attribute set; OK writes the attributes file, Cancel puts the set back as it was at
// opening.

#include "CedarSave.h"

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class CPLCDetailsEntryDlg;

class CAttributesDlg : public QDialog {
public:
    explicit CAttributesDlg(QWidget* parent);

    void OnInitDialog();
    void accept() override;
    void reject() override;

    void SetListRow(const CPLCDetails& plc, int row);
    void OpenPlcDetails(int row);
    void EditSelection(bool open);
    void OnPlcDetailsClosed() { m_pPlcDetails = nullptr; }
    void OnHelp();
    int GetSelectedRow() const;
    void SelectFirstRow();
    void ScrollToRow(int row);
    std::vector<CPLCDetails>& PlcList() { return m_pSet->plcList; }

    std::string m_strAtrFile;
    int m_nMaxPlcs = 32;

private:
    void OnDelete();
    void UpdateCount();
    void UpdateDeleteButton();
    // The eight lists in the order of the set's serial fields.
    std::vector<std::pair<QComboBox*, int*>> SerialLists();

    CAttributesSave m_Backup;
    CAttributesSave* m_pSet;
    CPLCDetailsEntryDlg* m_pPlcDetails = nullptr;
    int m_nTimeout = 0;
    int m_nPollTime = 0;
    int m_nPanelAddress = 0;
    QComboBox* m_baudRate;
    QComboBox* m_parity;
    QComboBox* m_stopBits;
    QComboBox* m_dataBits;
    QComboBox* m_wiring;
    QComboBox* m_controlRts;
    QComboBox* m_requireCts;
    QComboBox* m_checksum;
    QLineEdit* m_timeout;
    QLineEdit* m_pollTime;
    QLineEdit* m_panelAddress;
    QLabel* m_revision;
    QLabel* m_maxPlcs;
    QLabel* m_plcCount;
    QTableWidget* m_list;
    QPushButton* m_delete;
};

// Adds the PLC to the list or edits it; changes go straight into the global set.
class CPLCDetailsEntryDlg : public QDialog {
public:
    explicit CPLCDetailsEntryDlg(CAttributesDlg* parent);

    void OnInitDialog();
    void Populate();
    void OnApply();
    void reject() override;

    int m_nRow = -1;
    int m_nMaxPlcs = 32;
    CPLCDetails m_Plc;
    CPLCDetails m_Shown;

private:
    int MessageBoxParentDisabled(const std::string& text);
    // The decimal value of an edit within 0-255; otherwise the message and the focus.
    bool ReadByteValue(QLineEdit* edit, int& value);

    CAttributesDlg* m_pParent;
    QComboBox* m_plcId;
    QComboBox* m_plcType;
    QLineEdit* m_plcAddress;
    QLineEdit* m_timeout;
    QPushButton* m_apply;
};
