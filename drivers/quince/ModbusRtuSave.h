#pragma once

// The Memobus serial settings and their 48-byte attributes file:
//   0-31 header   32 u16 version (little-endian, 16)   34 default slave   35 baud
//   36 parity   37 stop bits   38 wiring   39 Control RTS   40 Require CTS
//   41 registers per message code   42 coils per message code   43 time-out   44 poll time
//   45 protocol   46 byte and word order code   47 character order.
// Serial bytes are the Toolbox byte codes of the enumerations; message-size codes are 0-4.

#include "Toolbox.h"

#include <cstdint>
#include <string>

inline constexpr size_t kMemobusAtrFileSize = 48;

// Message-size codes 0-3 stay, anything else counts as 4.
uint8_t NormaliseMessageSizeCode(int code);

class CModbusRTUSave {
public:
    CModbusRTUSave();
    virtual ~CModbusRTUSave() = default;

    std::string Image() const;
    // An empty path shows the save message; a file that cannot be written gives false.
    bool Save(const std::string& path) const;
    // A file that cannot be opened shows the open message and gives false; a short file reads
    // its missing settings as 0.
    bool Load(const std::string& path);

    CToolbox m_Toolbox;
    uint8_t m_byMfgCode;
    uint8_t m_byModelCode;
    uint8_t m_byProtocolCode;
    uint8_t m_byReserved[29] = {};
    uint8_t m_bySlave = 1;
    BAUD_ENUM m_eBaud = BAUD_9600;
    int m_nProtocol = 0;
    PARITY_ENUM m_eParity = PARITY_EVEN;
    STOP_ENUM m_eStop = STOP_ONE;
    RS232_422_485 m_eWiring = RS422;
    CONTROL_RTS m_eControlRts = CONTROL_RTS_NO;
    REQUIRE_CTS m_eRequireCts = REQUIRE_CTS_NO;
    int m_nRegsPerMsg = 4;
    int m_nCoilsPerMsg = 4;
    uint8_t m_byTimeout = 30;
    uint8_t m_byPollTime = 0;
    uint8_t m_byOrder = 0;
    uint8_t m_byCharOrder = 1;
};
