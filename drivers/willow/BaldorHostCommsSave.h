#pragma once

// The Baldor host-comms attribute set and its 43-byte attributes file:
//   0-31 header   32 u16 version (little-endian, 11)   34 default node   35 baud
//   36 parity   37 stop bits   38 data bits   39 wiring   40 Control RTS   41 Require CTS
//   42 data timeout. Serial bytes are the Toolbox byte codes of the enumerations.

#include "Toolbox.h"

#include <cstdint>
#include <string>

inline constexpr size_t kBaldorAtrFileSize = 43;

class CBaldorHostCommsSave {
public:
    std::string Image() const;
    // An empty path or a file that cannot be written gives false, without a message.
    bool SaveToFile(const std::string& path) const;
    // A file that cannot be opened gives false; a short file reads its missing bytes as 0.
    bool LoadFromFile(const std::string& path);

    uint8_t m_byMfgCode = 44;
    uint8_t m_byModelCode = 1;
    uint8_t m_byProtocolCode = 0;
    uint8_t m_byReserved[29] = {};
    int m_nNodeId = 255;
    BAUD_ENUM m_eBaud = BAUD_19200;
    PARITY_ENUM m_eParity = PARITY_NONE;
    STOP_ENUM m_eStop = STOP_ONE;
    DATA_ENUM m_eData = DATA_EIGHT;
    RS232_422_485 m_eWiring = RS232;
    CONTROL_RTS m_eControlRts = CONTROL_RTS_NO;
    REQUIRE_CTS m_eRequireCts = REQUIRE_CTS_NO;
    int m_nDataTimeout = 30;
};
