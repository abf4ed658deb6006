#pragma once

// The serial Productivity settings dialog; OK checks the numbers and writes the file.

#include "ModbusRtuSave.h"

#include <QDialog>

#include <string>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;

class CModbusRTUDlg : public QDialog {
public:
    CModbusRTUDlg(QWidget* parent, const std::string& atrPath);

    bool OnInitDialog();
    void accept() override;

    CModbusRTUSave m_Set;

private:
    void OnHelp();

    std::string m_strAtrPath;
    QLabel* m_revision;
    QLineEdit* m_slave;
    QComboBox* m_baud;
    QComboBox* m_protocol;
    QComboBox* m_parity;
    QComboBox* m_stopBits;
    QComboBox* m_wiring;
    QComboBox* m_controlRts;
    QComboBox* m_requireCts;
    QComboBox* m_regsPerMsg;
    QComboBox* m_coilsPerMsg;
    QLineEdit* m_timeout;
    QLineEdit* m_pollTime;
    QButtonGroup* m_byteOrder;
    QButtonGroup* m_wordOrder;
    QButtonGroup* m_charOrder;
};
