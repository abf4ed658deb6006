#pragma once

// Holly's PLC Attributes dialog and its modal PLC details dialog. The attributes dialog edits
// the global attribute set in place and keeps a copy to restore on Cancel; OK writes the file.

#include "YewSave.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Time-out, poll time and the PLC list of one attributes file.
class CYewDlg : public QDialog {
public:
    explicit CYewDlg(QWidget* parent);

    // Reads the attributes file (when it can be opened) and fills the controls.
    void OnInitDialog();
    void accept() override;
    void reject() override;

    std::string m_strAtrFile;
    int m_nMaxPlcs = 64;

private:
    void RefreshPlcList();
    bool ValidateSettings();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnDblClkPlcList();
    void OnItemChangedPlcList();
    void OnHelp();
    std::vector<int> UsedIds() const;

    CYewSave m_Backup;
    QLabel* m_revision;
    QLineEdit* m_timeout;
    QLineEdit* m_pollTime;
    QLabel* m_maxPlcs;
    QLabel* m_plcCount;
    QTableWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
};

// Adds or edits one PLC: a free PLC id and the IP address.
class CPLCDDetailsDlg : public QDialog {
public:
    explicit CPLCDDetailsDlg(QWidget* parent);

    void OnInitDialog();
    void accept() override;

    CPLCDetailsInfo m_Entry;
    bool m_bAdding = true;
    std::vector<int> m_UsedIds;
    int m_nEditedId = 0;
    int m_nMaxPlcs = 64;

private:
    bool StoreEntry();

    QComboBox* m_plcId;
    QLineEdit* m_ipAddress;
    QLabel* m_port;
    QPushButton* m_ok;
};
