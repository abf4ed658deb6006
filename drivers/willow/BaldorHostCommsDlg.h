#pragma once

// Settings dialog of the Baldor host-comms plug-in: default node, baud rate, wiring and data
// timeout; OK writes the attributes file.

#include "BaldorHostCommsSave.h"

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;

class CBaldorHostCommsDlg : public QDialog {
public:
    CBaldorHostCommsDlg(QWidget* parent, const std::string& atrPath);

    // Reads the attributes file when it can be opened and fills the controls.
    void OnInitDialog();
    void accept() override;

    std::string m_strAtrPath;
    CBaldorHostCommsSave m_Save;

private:
    void OnHelp();

    QLabel* m_revision;
    QLineEdit* m_node;
    QComboBox* m_baud;
    QComboBox* m_wiring;
    QLineEdit* m_timeout;
};
