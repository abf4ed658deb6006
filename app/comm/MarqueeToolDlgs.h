#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class LinkSettings;
class TextProgressCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The IPv4 address, subnet mask and gateway of a settings reply (bytes 6-9, 10-13, 14-17).
// False for a reply too short to hold them.
bool ParseEthernetSettings(const std::string& reply, uint8_t ip[4], uint8_t mask[4],
                           uint8_t gateway[4]);
// The 16 setting bytes written after the sub-code: address, mask, gateway, 4 zero bytes.
std::string BuildEthernetSettings(const uint8_t ip[4], const uint8_t mask[4],
                                  const uint8_t gateway[4]);
// The memory-test selector of the chosen tests: 1 RAM, 2 flash, 3 both, 0 none.
uint8_t MemoryTestSelector(bool ram, bool flash);
// The message of a memory test: passed, RAM failed or flash failed by the status byte; the
// diagnostics failure when the command itself failed.
unsigned MemoryTestMessageId(bool commandOk, uint8_t status);

// "Set Group and Unit Number": the new group (0-15) and unit (1-4095) of the connected
// marquee; the caller sends them.
class DlgSetGroupUnitNumber : public QDialog {
public:
    explicit DlgSetGroupUnitNumber(QWidget* parent = nullptr);

    QLineEdit* m_unitEdit = nullptr;
    QComboBox* m_groupList = nullptr;
    int m_nGroup = 1;
    int m_nUnit = 1;

protected:
    void accept() override;
};

// "Ethernet Setup": reads the marquee's address, mask and gateway when it opens and writes
// new ones on request (never with the display-only flag), over the link settings its opener
// hands it.
class EthernetSetupDialog : public QDialog {
public:
    explicit EthernetSetupDialog(LinkSettings& link, uint8_t displayOnly = 0,
                                  QWidget* parent = nullptr);

    LinkSettings& m_linkSettings;
    uint8_t m_bDisplayOnly = 0;
    QCheckBox* m_dhcp = nullptr;
    QCheckBox* m_configure = nullptr;
    QLabel* m_ipLabel = nullptr;
    QLabel* m_maskLabel = nullptr;
    QLabel* m_gatewayLabel = nullptr;
    QLineEdit* m_ip = nullptr;
    QLineEdit* m_mask = nullptr;
    QLineEdit* m_gateway = nullptr;
    QLabel* m_setupInfo = nullptr;
    QPushButton* m_set = nullptr;

    void OnConfigure();
    void OnSetParameters();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    bool m_initialized = false;
};

// "Memory Test Selection": tests the marquee's RAM, its flash or both, over the link settings
// its opener hands it.
class MemoryTestDialog : public QDialog {
public:
    explicit MemoryTestDialog(LinkSettings& link, QWidget* parent = nullptr);

    LinkSettings& m_linkSettings;
    TextProgressCtrl* m_progress = nullptr;
    QCheckBox* m_testFlash = nullptr;
    QCheckBox* m_testRam = nullptr;
    QLabel* m_testingText = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
    uint8_t m_bTesting = 0;

    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void OnInitDialog();
    bool m_initialized = false;
};
