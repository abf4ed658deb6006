#pragma once

// The stepper plug-in's attribute set and its 43-byte attributes file:
//   0-31 header (48, 1, 0)   32 u16 version 11 (little-endian)   34 baud   35 data bits
//   36 parity   37 stop bits   38 wiring (Toolbox byte codes)   39 time out   40 poll time
//   (tenths of a second)   41 default node character   42 zero

#include "Toolbox.h"

#include <cstdint>
#include <string>

inline constexpr size_t kSpruceAtrFileSize = 43;

class SaveRetrieve {
public:
    std::string Image() const;
    // An empty path or a file that cannot be written gives false, without a message.
    bool SaveToFile(const std::string& path) const;
    // A file that cannot be opened gives false; the settings a short file lacks read from
    // zero bytes.
    bool LoadFromFile(const std::string& path);

    uint8_t m_byMfgCode = 48;
    uint8_t m_byModelCode = 1;
    uint8_t m_byProtocolCode = 0;
    BAUD_ENUM m_eBaud = BAUD_9600;
    PARITY_ENUM m_eParity = PARITY_NONE;
    STOP_ENUM m_eStop = STOP_ONE;
    DATA_ENUM m_eData = DATA_EIGHT;
    RS232_422_485 m_eWiring = RS232;
    uint8_t m_byTimeout = 30;
    uint8_t m_byPollTime = 0;
    uint8_t m_byNodeAddress = '1';
};
