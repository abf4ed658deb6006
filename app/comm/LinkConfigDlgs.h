#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class CommSelectionDlg;
class LinkSettings;
class QComboBox;
class QLineEdit;
class QPushButton;

// Runs the link layer's modem setup on the modem settings of `link`; true (with them changed)
// when the user accepted it.
bool EditModemSettings(LinkSettings& link, QWidget* parent);

// "Configure": the link of the older marquee models, the marquee's group and unit number and
// the port (a serial port, or the option card, a modem or a device server), edited in the link
// settings its opener hands it.
class ConfigDlg : public QDialog {
public:
    explicit ConfigDlg(LinkSettings& link, QWidget* parent = nullptr);

    void SelectCurrentLink();
    void UpdateLinkButton();
    void LoadGroupUnit();
    void StoreGroupUnit();
    void OnSelchangePort();
    void OnLinkButton();
    void accept() override;
    void reject() override;

    LinkSettings& m_linkSettings;
    int m_nWorkingMode = 0;
    int m_nCommModeAtOpen = 0;
    std::string m_strComPortAtOpen;
    int m_nUnit = 1;
    int m_nGroup = 0;
    std::string m_strConfigFile;
    QComboBox* m_port = nullptr;
    QLineEdit* m_unit = nullptr;
    QComboBox* m_group = nullptr;
    QPushButton* m_linkButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    bool m_initialized = false;
};

// "Select  COM Port/ Ethernet": the link of the newer models; hosts the link selection panel
// and tries the chosen link before it closes; the panel edits the link settings its opener
// hands it.
class SelectLinkDialog : public QDialog {
public:
    // `workingMode` is the program's working mode (PROJECT_MODE), which the link panel follows.
    explicit SelectLinkDialog(LinkSettings& link, QWidget* parent = nullptr,
                              int workingMode = 0);
    ~SelectLinkDialog() override;

    void OnHelp();
    void accept() override;
    void reject() override;

    LinkSettings& m_linkSettings;
    int m_nCommModeAtOpen = 0;
    CommSelectionDlg* m_pPanel = nullptr;

protected:
    void keyPressEvent(class QKeyEvent* event) override;
};

// "Specify IP/Port": the IPv4 address and TCP port of the Ethernet and device-server links, in
// the link settings its opener hands it.
class IPPortDlg : public QDialog {
public:
    explicit IPPortDlg(LinkSettings& link, QWidget* parent = nullptr);

    void accept() override;

    LinkSettings& m_linkSettings;
    QLineEdit* m_ip = nullptr;
    QLineEdit* m_port = nullptr;
};
