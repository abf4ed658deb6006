#pragma once

// Alder's settings dialogs: the Ethernet Attributes dialog (gateway settings and the PLC
// list), its modeless PLC Details dialog and the Set Byte Order dialog. They edit the
// plug-in's global attribute set; OK of the attributes dialog writes the attributes file and
// Cancel puts the set back as it was when the dialog opened.

#include "AlderSave.h"

#include <QDialog>

#include <string>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class CPLCDetailsEntryDlg;

class CDlgAlder : public QDialog {
public:
    explicit CDlgAlder(QWidget* parent);

    // Reads the attributes file (when there is one) and fills the controls.
    void OnInitDialog();
    void accept() override;
    void reject() override;

    // Writes a PLC into a row (a new last row for -1 or beyond the last row).
    void SetListRow(const CPLCDetails& plc, int row);
    void OpenPlcDetails(int row);
    int GetFirstSelected() const;
    void FollowSelection(bool open);
    void UpdateDeleteButton();
    void ForgetPlcDetails() { m_pPlcDetails = nullptr; }
    void ShowHelp();
    void SelectFirstRow();
    void ScrollToRow(int row);
    std::vector<CPLCDetails>& PlcList() { return m_pSet->plcList; }

    std::string m_strAtrFile;

private:
    void DeleteSelectedPlcs();
    void OnSetByteOrder();
    void ShowListMenu(const QPoint& at);
    void UpdateCount();

    CAlderSave m_Backup;
    CAlderSave* m_pSet;
    CPLCDetailsEntryDlg* m_pPlcDetails = nullptr;
    int m_nPollTime = 0;
    int m_nTimeout = 0;
    int m_nByteOrder = 0;
    QLabel* m_revision;
    QLineEdit* m_timeout;
    QLineEdit* m_pollTime;
    QLineEdit* m_ipAddress;
    QLineEdit* m_subnetMask;
    QLineEdit* m_gateway;
    QLabel* m_plcCount;
    QTableWidget* m_list;
    QPushButton* m_delete;
};

// Adds a PLC to the list or edits one; changes go straight into the global set.
class CPLCDetailsEntryDlg : public QDialog {
public:
    explicit CPLCDetailsEntryDlg(CDlgAlder* owner);

    void OnInitDialog();
    void Populate();
    void OnApply();
    void UpdateSlotEnable();
    void reject() override;

    CPLCDetails m_Plc;
    int m_nRow = -1;
    int m_nMaxPlcs = 64;

private:
    CDlgAlder* m_pOwner;
    QComboBox* m_plcId;
    QComboBox* m_plcType;
    QLineEdit* m_ipAddress;
    QLineEdit* m_slot;
    QLineEdit* m_timeout;
    QPushButton* m_apply;
};

// The word, byte and character order flags of the PLC families behind the gateway.
class CSetByteOrderDialog : public QDialog {
public:
    CSetByteOrderDialog(QWidget* parent, int flags);

    void OnInitDialog();
    void accept() override;

    int m_nFlags;

private:
    QButtonGroup* m_abWordOrder;
    QButtonGroup* m_modbusByteOrder;
    QButtonGroup* m_modbusWordOrder;
    QButtonGroup* m_charOrder;
};
