#pragma once

// Juniper's PLC Attributes dialog and its modal PLC Details Information dialog. Both edit the
// global attribute set in place; OK writes the file, Cancel puts the set back as it was.

#include "JuniperSave.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Time-out, poll time, "Skip Dropped PLC" and the PLC list of one attributes file.
class CJuniper_Dlg : public QDialog {
public:
    explicit CJuniper_Dlg(QWidget* parent);

    // Reads the attributes file (when it can be opened) and fills the controls.
    void OnInitDialog();
    void accept() override;
    void reject() override;

    std::string m_strAtrFile;

private:
    void FillList();
    void UpdateButtons();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnDblClkList();
    void OnHelp();

    CJuniper_Save m_Backup;
    QLabel* m_revision;
    QLineEdit* m_timeout;
    QLineEdit* m_pollTime;
    QLabel* m_maxPlcs;
    QLabel* m_plcCount;
    QTableWidget* m_list;
    QCheckBox* m_skipDropped;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
};

// Adds or edits one PLC: id, IP address and the S7 connection (link type, rack, slot).
class CPLCDDetailsDlg : public QDialog {
public:
    // The record starts with the defaults and PLC id 0: a new PLC.
    explicit CPLCDDetailsDlg(QWidget* parent);

    void OnInitDialog();
    void accept() override;

    CPLCDetails m_Plc;

private:
    QComboBox* m_plcId;
    QLineEdit* m_ipAddress;
    QLabel* m_port;
    QComboBox* m_linkType;
    QComboBox* m_rack;
    QComboBox* m_slot;
};
