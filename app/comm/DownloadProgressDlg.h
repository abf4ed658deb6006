#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

class CommInterface;
class LinkSettings;
class TextProgressCtrl;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Set when the read dialog is abandoned; cleared when a read ends.
extern int g_bReadAborted;

// The dialog "Read Project from Marquee": reads the project of the marquee into temporary
// files named after m_strBasePath (set by the opener) and, on OK, moves them into a project
// of the name the user gives, which becomes the open project. The read goes over the link
// settings the opener hands it.
class DownloadProgressDlg : public QDialog {
public:
    explicit DownloadProgressDlg(LinkSettings& link, QWidget* parent = nullptr);
    ~DownloadProgressDlg() override;

    // Runs the dialog; true when a project was read and saved.
    bool RunAndSucceeded();

    void OnStart();
    void OnBrowse();
    void OnAbortOrOk();
    bool SaveReadProject();
    void FillProjectList(const std::string& folder);

    LinkSettings& m_linkSettings;
    std::string m_strFolder;
    std::string m_strName;
    std::string m_strTargetPath;
    QComboBox* m_projectList = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_browse = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_start = nullptr;
    QLabel* m_connecting = nullptr;
    TextProgressCtrl* m_progress = nullptr;
    QPushButton* m_abort = nullptr;
    std::string m_strBasePath;
    uint8_t m_bFailed = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(class QCloseEvent* event) override;
    void reject() override;

private:
    void OnInitDialog();

    CommInterface* m_reading = nullptr; // the link object of a read under way
    bool m_initialized = false;
};
