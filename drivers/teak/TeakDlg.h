#pragma once

// The Do-More serial settings dialog over g_TeakAttributes; OK stores the settings and
// writes the attributes file.

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;

class CTeak_Dlg : public QDialog {
public:
    CTeak_Dlg(QWidget* parent, const std::string& atrPath);

    void OnInitDialog();
    void accept() override;

private:
    void OnHelp();

    std::string m_strAtrPath;
    QLabel* m_revision;
    QComboBox* m_baud;
    QComboBox* m_wiring;
    QComboBox* m_dataBits;
    QComboBox* m_parity;
    QComboBox* m_stopBits;
    QComboBox* m_controlRts;
    QComboBox* m_requireCts;
    QLineEdit* m_timeout;
    QLineEdit* m_pollTime;
};
