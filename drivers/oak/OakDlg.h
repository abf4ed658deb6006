#pragma once

// Oak's settings dialog: the marquee's DH-485 link (baud rate, its own station, the default
// and highest PLC station, time-out and poll time). It edits a set of its own, read from the
// attributes file when it opens and written back by OK.

#include "OakSave.h"

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;

class CABSLCAICDlg : public QDialog {
public:
    explicit CABSLCAICDlg(QWidget* parent = nullptr);

    void OnInitDialog();
    // Reads the five edits into the members; the first bad one shows the range message.
    bool DoDataExchange();
    void accept() override;
    void OnHelp();
    void OnChangeStation();

    CToolbox m_Toolbox;
    std::string m_strAtrFile;
    CABSLCAICSave m_Save;
    int m_nDefaultStation = 0;
    int m_nMaxStation = 0;
    int m_nPanelStation = 0;
    int m_nPollTime = 0;
    int m_nTimeout = 0;

private:
    QLineEdit* m_panelStation;
    QLineEdit* m_pollTime;
    QLineEdit* m_timeout;
    QLineEdit* m_maxStation;
    QLineEdit* m_defaultStation;
    QLabel* m_revision;
    QComboBox* m_baudRate;
    bool m_bFilling = false;
};
