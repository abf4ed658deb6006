#pragma once

// The CV-5000 attributes: a serial line record of fixed settings, its 43-byte attributes file
//   0-31 header (32, 2, 0)   32 u16 version 11 (little-endian)   34 baud   35 data bits
//   36 parity   37 stop bits   38 always 30   39 always 0   40 wiring   41 Control RTS
//   42 Require CTS (serial bytes are the Toolbox byte codes)
// and the dialog that shows the settings (every setting control is disabled).

#include "Toolbox.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QComboBox;
class QLabel;

inline constexpr size_t kRowanAtrFileSize = 43;

struct ROWAN_ATTRIBUTES {
    uint8_t mfgCode = 32;
    uint8_t modelCode = 2;
    uint8_t protocolCode = 0;
    BAUD_ENUM baud = BAUD_9600;
    DATA_ENUM data = DATA_EIGHT;
    PARITY_ENUM parity = PARITY_NONE;
    STOP_ENUM stop = STOP_ONE;
    CONTROL_RTS controlRts = CONTROL_RTS_NO;
    REQUIRE_CTS requireCts = REQUIRE_CTS_NO;
    RS232_422_485 wiring = RS232;
};

std::string RowanAtrImage(const ROWAN_ATTRIBUTES& record);
// An empty path shows the save message; a file that cannot be written gives false silently.
bool SaveRowanAttributes(const std::string& path, const ROWAN_ATTRIBUTES& record);
// A file that cannot be opened shows the open message. Bytes a short file lacks read as 0;
// the header, the version and bytes 38-39 are not read.
bool LoadRowanAttributes(const std::string& path, ROWAN_ATTRIBUTES& record);

class CRowanDlg : public QDialog {
public:
    CRowanDlg(QWidget* parent, const std::string& atrPath);

    void OnInitDialog();
    void accept() override;

    ROWAN_ATTRIBUTES m_Record;

private:
    std::string m_strAtrPath;
    QLabel* m_revision;
    QComboBox* m_baud;
    QComboBox* m_dataBits;
    QComboBox* m_stopBits;
    QComboBox* m_parity;
    QComboBox* m_controlRts;
    QComboBox* m_requireCts;
    QComboBox* m_transmit;
};
