#pragma once

// Settings dialog of the Memobus plug-in: baud rate, parity, stop bits, wiring, time-out,
// poll time and the default slave. The protocol, handshake, message-size and order settings
// ride through hidden controls. OK writes the attributes file.

#include "ModbusRtuSave.h"

#include <QDialog>

#include <string>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class CModbusRTUDlg : public QDialog {
public:
    CModbusRTUDlg(QWidget* parent, const std::string& atrPath);

    // Reads the attributes file when it can be opened and fills the controls.
    void OnInitDialog();
    void accept() override;

    std::string m_strAtrPath;
    CModbusRTUSave m_Save;

private:
    void OnHelp();

    CToolbox m_Toolbox;
    QLabel* m_revision;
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
    QLineEdit* m_slave;
    QGroupBox* m_otherParameters;
    QButtonGroup* m_byteOrder;
    QButtonGroup* m_wordOrder;
    QButtonGroup* m_charOrder;
};
