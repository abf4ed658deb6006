#pragma once

// Settings dialog of the S7-200 PPI plug-in: serial settings, time-outs and the stations of
// the PPI network; OK writes the attributes file.

#include "SiemensS7_200Sav.h"

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;

class CPineDlg : public QDialog {
public:
    CPineDlg(QWidget* parent, const std::string& atrPath);

    // Reads the attributes file when it can be opened and fills the controls.
    void OnInitDialog();
    void accept() override;

    std::string m_strAtrPath;
    CSiemensS7_200Sav m_Save;

private:
    void OnHelp();

    CToolbox m_Toolbox;
    QLabel* m_revision;
    QComboBox* m_baud;
    QComboBox* m_parity;
    QComboBox* m_stopBits;
    QComboBox* m_dataBits;
    QComboBox* m_wiring;
    QLineEdit* m_dataTimeout;
    QLineEdit* m_pollTime;
    QLineEdit* m_pollTimeout;
    QLineEdit* m_defaultNode;
    QLineEdit* m_panelStation;
    QLineEdit* m_gapUpdateFactor;
    QLineEdit* m_highestStation;
};
