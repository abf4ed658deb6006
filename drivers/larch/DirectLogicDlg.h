#pragma once

// Larch's attributes dialog and its modeless PLC Details companion. Both change the global
// attribute set in place; OK writes the attributes file, Cancel restores the set.

#include "DirectLogicSave.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class CPLCDetailsEntryDlg;

// Time-out, poll time and the PLC list of one attributes file.
class CDirectLogicUDPDialog : public QDialog {
public:
    explicit CDirectLogicUDPDialog(QWidget* parent);

    // Reads the attributes file (when there is one) and fills the controls.
    void OnInitDialog();
    void accept() override;
    void reject() override;

    // Writes one PLC into a row (a new last row when row is out of range).
    void SetPlcRow(const CPLCDetails& plc, int row);
    void ScrollToRow(int row);
    void SelectFirstRow();
    int FirstSelectedRow() const;
    void ForgetCompanion() { m_pCompanion = nullptr; }
    std::vector<CPLCDetails>& PlcList();

    std::string m_strAtrFile;
    int m_nMaxPlcs = 64;

private:
    void OpenCompanion(int row);
    void OnAddEdit();
    void OnDelete();
    void OnClickList();
    void OnDblClkList();
    void OnHelp();
    void UpdateDelete();
    void UpdateCount();

    CDirectLogicUDPSave m_Backup;
    CPLCDetailsEntryDlg* m_pCompanion = nullptr;
    QLabel* m_revision;
    QLineEdit* m_timeout;
    QLineEdit* m_pollTime;
    QLabel* m_maxPlcs;
    QLabel* m_plcCount;
    QTableWidget* m_list;
    QPushButton* m_addEdit;
    QPushButton* m_delete;
};

// Adds or edits one PLC of the global list beside the attributes dialog.
class CPLCDetailsEntryDlg : public QDialog {
public:
    explicit CPLCDetailsEntryDlg(CDirectLogicUDPDialog* parent);

    // Places itself over the attributes dialog, shows and fills itself for m_nRow.
    void OnInitDialog();
    void Fill();
    void OnApply();
    void reject() override;

    CPLCDetails m_Plc;
    CPLCDetails m_Shown;
    int m_nRow = -1;
    int m_nMaxPlcs = 64;

private:
    int MessageParentDisabled(const std::string& text);

    CDirectLogicUDPDialog* m_pParent;
    QComboBox* m_plcId;
    QLineEdit* m_ipAddress;
    QLineEdit* m_port;
    QPushButton* m_apply;
};
