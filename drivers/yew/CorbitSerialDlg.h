#pragma once

// Yew's settings dialog: the wiring of the serial link (RS 232 or RS 422).

#include "Toolbox.h"

#include <QDialog>

class QComboBox;
class QLabel;

class CCorbitSerialDlg : public QDialog {
public:
    explicit CCorbitSerialDlg(QWidget* parent);

    // Fills the controls from m_nWiring.
    void OnInitDialog();
    void accept() override;

    RS232_422_485 m_nWiring = RS232;

private:
    QComboBox* m_transmit;
    QLabel* m_revision;
};
