#pragma once

#include "CommInterface.h"
#include "ProgramWrite.h"

#include <QDialog>

#include <cstdint>
#include <string>

class CommSelectionDlg;
class TextProgressCtrl;
class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;

// "Write Program To Marquee": shows the project and the marquee, embeds the link selection
// panel and on Start runs the program write (ProgramWrite) over its link object, showing its
// progress and offering Abort. The panel chooses, and the write goes over, the link settings
// its opener hands it.
class UploadProgressDlg : public QDialog, private IProgramWriteWindow {
public:
    // `workingMode` is the program's working mode (PROJECT_MODE), which the link panel and the
    // option card's configuration follow.
    explicit UploadProgressDlg(LinkSettings& link, QWidget* parent = nullptr,
                                int workingMode = 0);
    ~UploadProgressDlg() override;

    void OnStart();
    // The Cancel/Abort/OK button (also Enter and Escape).
    void OnAbortOrOk();
    bool PrepareOptionCardLink();

    LinkSettings& m_linkSettings;
    CommInterface m_comm;
    CommSelectionDlg* m_pPanel = nullptr;
    QLineEdit* m_projectTitle = nullptr;
    QLineEdit* m_plc1 = nullptr;
    QLineEdit* m_plc2 = nullptr;  // stays hidden
    QLineEdit* m_totalMemory = nullptr;
    QLineEdit* m_freeMemory = nullptr;
    QLineEdit* m_firmware = nullptr;
    QLabel* m_plcLink = nullptr;
    QLabel* m_plcLinkPicture = nullptr;
    QPushButton* m_btnStart = nullptr;
    QPushButton* m_btnCancel = nullptr;
    TextProgressCtrl* m_progress = nullptr;
    QLabel* m_status = nullptr;
    // The title shown; the opener may set it (default: the project file's name).
    std::string m_strProjectTitle;
    // Length of one of the thirty steps of the finishing wait of device type 208.
    int m_nFinishStepMs = 1000;
    uint8_t m_bSucceeded = 0;
    // The program's working mode (the option card's configuration asks).
    int m_nWorkingMode = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void accept() override;

private:
    void OnInitDialog();

    // What the program write asks of this window.
    void ShowStatus(unsigned stringId) override;
    void EnableAbort(bool enabled) override;
    bool AcceptPortMismatch() override;
    void ShowMarqueeMemory(const std::string& total, const std::string& free,
                           const std::string& revision) override;
    void ShowPlcConnected() override;
    bool WaitForFinish() override;
    int ShowMessage(const ModelMessage& message) override;

    bool m_initialized = false;
    bool m_bRunning = false;
    bool m_bAbortPressed = false;
    QEventLoop* m_pWait = nullptr;
    std::string m_strOpenLink;  // the link settings the link object was opened with
};
