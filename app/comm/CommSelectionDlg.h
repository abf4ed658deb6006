#pragma once

#include <QBasicTimer>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class LinkSettings;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The "PC to Marquee Connection" panel that dialogs embed wherever the user says how this
// computer reaches the marquee. Every choice is written at once into the link settings the
// embedding dialog hands it (mode and port), which the next link object over them reads.
class CommSelectionDlg : public QWidget {
public:
    // `workingMode` is the host's working mode (PROJECT_MODE): ON-LINE, the port box of two or
    // more ports is greyed, since the link of the ON-LINE work is in use.
    CommSelectionDlg(LinkSettings& link, QWidget* parent, int workingMode);
    ~CommSelectionDlg() override;

    // Shows the controls of the current device type and selects the current link.
    void ShowLinkTypeControls();
    // Fills the port box from a fresh list of the computer's serial ports.
    void FillComPorts();
    // Sets the link settings' mode from the radios and the link button's caption.
    void UpdateCommModeFromRadios();
    void OnLinkRadio();
    void OnLinkButton();
    void OnConfiguration();
    void OnSelchangeComPort();

    // The link settings the panel edits.
    LinkSettings& m_linkSettings;
    uint8_t m_bWiFiConnected = 0;
    int m_nWorkingMode = 0;
    QGroupBox* m_frame = nullptr;
    QRadioButton* m_radioSerial = nullptr;
    QRadioButton* m_radioEthernet = nullptr;
    QRadioButton* m_radioWifi = nullptr;
    QRadioButton* m_radioModem = nullptr;
    QRadioButton* m_radioLocalHost = nullptr;
    QRadioButton* m_radioOptionCard = nullptr;
    QComboBox* m_comPort = nullptr;
    QPushButton* m_linkButton = nullptr;
    QPushButton* m_configuration = nullptr;

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    std::vector<QRadioButton*> Radios() const;
    void SelectOnly(QRadioButton* radio);
    // Hangs up a connected modem after the user's Yes; false when the user says no.
    bool HangUpModemIfConnected();

    QBasicTimer m_portWatch;
    std::vector<std::string> m_lastPorts;
};

// The panel created last, while it lives.
extern CommSelectionDlg* g_pCommSelectionPanel;

// Reads the computer's serial ports again, keeps the port of `link` where it can and refills
// the live panel. The panel runs it on its own settings whenever the set of ports changes.
void RefreshComPortList(LinkSettings& link);
