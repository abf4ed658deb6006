#pragma once

// The stepper plug-in's settings dialog: the serial settings of the file (shown, not
// editable), time out, poll time and the default node address. OK writes the file.

#include "SpruceSave.h"

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;

class AttributesDialog : public QDialog {
public:
    AttributesDialog(QWidget* parent, const std::string& atrPath);

    void OnInitDialog();
    void accept() override;

    SaveRetrieve m_Set;

private:
    void OnHelp();

    std::string m_strAtrPath;
    QLabel* m_revision;
    QComboBox* m_baud;
    QComboBox* m_dataBits;
    QComboBox* m_parity;
    QComboBox* m_stopBits;
    QComboBox* m_wiring;
    QLineEdit* m_timeout;
    QLineEdit* m_pollTime;
    QComboBox* m_node;
};
