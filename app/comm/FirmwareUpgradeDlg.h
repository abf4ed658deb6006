#pragma once

#include "CommInterface.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class CommSelectionDlg;
class TextProgressCtrl;
class QLabel;
class QLineEdit;
class QPushButton;

#ifdef LUMICADE_TEST_SEAMS
// Test seam: what asks for the firmware file to send ("" when the user cancels). The
// default shows an open-file dialog in the firmware folder.
using FirmwareFileChooser = std::function<std::string(QWidget* parent)>;
void SetFirmwareFileChooser(FirmwareFileChooser chooser);
#endif
std::string ChooseFirmwareFile(QWidget* parent);

// "Upgrade Firmware": the user picks the firmware file and the link; OK checks that a marquee
// of the current device type answers on it (and, over the option card, that its boot loader
// is recent enough) before the upgrade may go on. The panel edits, and the check goes over, the
// link settings its opener hands it.
class FirmwareUpgradeDialog : public QDialog {
public:
    // `workingMode` is the program's working mode (PROJECT_MODE), which the link panel and the
    // option card's configuration follow.
    explicit FirmwareUpgradeDialog(LinkSettings& link, QWidget* parent = nullptr,
                                   int workingMode = 0);
    ~FirmwareUpgradeDialog() override;

    void OnInitDialog();
    void OnOK();
    void OnBrowse();

    LinkSettings& m_linkSettings;
    uint8_t m_bCheckPassed = 0;
    std::string m_strPath;
    std::string m_strFileName;
    CommSelectionDlg* m_pPanel = nullptr;
    QLineEdit* m_folder = nullptr;
    QLabel* m_naming = nullptr;
    QLabel* m_folderNote = nullptr;
    QPushButton* m_btnBrowse = nullptr;
    QLineEdit* m_pathEdit = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    // The program's working mode (the option card's configuration asks).
    int m_nWorkingMode = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override { OnOK(); }

private:
    void EnableButtons(bool enabled);

    bool m_initialized = false;
};

// "Upgrading Firmware": shows the file's and the marquee's firmware revisions and on Continue
// sends the file: device type 208 in firmware frames, every other type through its boot
// loader (boot, load, finish). Success is shown only when every step, the finish included,
// succeeded. The file goes over the link settings its opener hands it.
class FirmwareUpgradeProgress : public QDialog {
public:
    explicit FirmwareUpgradeProgress(LinkSettings& link, QWidget* parent = nullptr);
    ~FirmwareUpgradeProgress() override;

    // The revision text of a firmware file; shown in the file revision edit as well.
    void GetFirmwareRevisionText(std::string& out, const char* path);
    void OnInitDialog();
    void OnOK();
    void OnCancel();
    void OnSelectFile();

    CommInterface m_comm;
    std::string m_strPath;
    std::string m_strFileName;
    QLabel* m_heading = nullptr;
    QPushButton* m_btnSelect = nullptr;
    QLineEdit* m_fileRevision = nullptr;
    QLineEdit* m_marqueeRevision = nullptr;
    QLineEdit* m_pathEdit = nullptr;
    QPushButton* m_btnContinue = nullptr;
    QPushButton* m_btnCancel = nullptr;
    TextProgressCtrl* m_progress = nullptr;
    QLabel* m_status = nullptr;
    // Length of one of the fifty steps of the finishing wait of device type 208.
    int m_nFinishStepMs = 1000;
    uint8_t m_bSucceeded = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override { OnOK(); }
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Boot, transfer and finish; false (with the status set) at the first failed step.
    bool RunUpgrade();
    void FinishingWait();
    void SetStatus(unsigned stringId);

    bool m_initialized = false;
    bool m_bRunning = false;
    bool m_bAbortPressed = false;
};
