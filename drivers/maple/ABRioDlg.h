#pragma once

// The Remote I/O attributes dialog (baud rate, PLC family, character order and the rack
// list) and the rack details dialog, which edits one rack's quarters and block transfers in
// one of two check-box panes.

#include "ABRioSav.h"

#include <QDialog>
#include <QWidget>

#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class CABRioDlg : public QDialog {
public:
    CABRioDlg(QWidget* parent, const std::string& atrPath);

    // Reads the attributes file when it can be opened and fills the controls.
    void OnInitDialog();
    void accept() override;

    std::string m_strAtrPath;
    CABRioSav m_Save;
    int m_nCharOrder = 0;
    int m_nCurrentRack = -1;

private:
    void OnClickList();
    void OnDblClkList();
    void OnDefine();
    void OnDelete();
    void OnHelp();
    void ShowRackStatus(int rack);

    QLabel* m_revision;
    QComboBox* m_baud;
    QComboBox* m_model;
    QButtonGroup* m_charOrder;
    QTableWidget* m_list;
};

// One pane of check boxes over a rack's five configuration bytes; layout 1005 groups them by
// quarter and module, layout 1006 in bands of group rows.
class CRackDetailsDlg : public QWidget {
public:
    CRackDetailsDlg(QWidget* parent, int layoutId, uint8_t* config);

    // Loads the check boxes from the bytes and shows the pane.
    void ShowPane();
    // Packs the check boxes into the bytes and hides the pane.
    void CommitAndHide();

private:
    uint8_t* m_pConfig;
    QCheckBox* m_active[4];
    QCheckBox* m_transfer[4][2][2][2]; // quarter, group in quarter, module, read/write
};

class CRackDetails : public QDialog {
public:
    CRackDetails(QWidget* parent, int rack, const uint8_t config[kRackConfigSize]);

    void accept() override;
    // Commits the visible pane and shows the other one.
    void OnSwitchView();

    int m_nRack;
    uint8_t m_byConfig[kRackConfigSize];

private:
    CRackDetailsDlg* m_pane1005;
    CRackDetailsDlg* m_pane1006;
};
