#pragma once

#include "CommInterface.h"

#include <QDialog>

class TextProgressCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Update Driver": sends the marquee-side driver file of PLC 1, PLC 2 or both to the marquee
// without touching the rest of its program, over the link settings its opener hands it. A
// failure leaves the dialog open for another try.
class UploadPlcDriverDlg : public QDialog {
public:
    UploadPlcDriverDlg(LinkSettings& link, unsigned templateId, QWidget* parent = nullptr);
    ~UploadPlcDriverDlg() override;

    void OnInitDialog();
    void OnOK();
    void OnCancel();

    unsigned m_nTemplateId;
    int m_bBusy = 0;
    CommInterface m_comm;
    QCheckBox* m_chkPlc2 = nullptr;
    QCheckBox* m_chkPlc1 = nullptr;
    QLineEdit* m_driverName = nullptr;
    QPushButton* m_btnCancel = nullptr;
    TextProgressCtrl* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_btnOk = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

private:
    // The steps of OK after the busy flag is set; true when the dialog may close with OK.
    bool SendDrivers();
    // Puts what a driver that could not be read leaves to tell in the status line; false.
    bool ShowFileNote();

    bool m_initialized = false;
    bool m_bAbortPressed = false;
};
