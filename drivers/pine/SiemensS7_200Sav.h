#pragma once

// The S7-200 PPI link settings and their 46-byte attributes file:
//   0-31 header   32 u16 version (little-endian, 15)   34 baud   35 parity   36 stop bits
//   37 data bits   38 wiring   39 data timeout   40 poll time   41 poll timeout
//   42 PLC default node   43 panel station number   44 gap update factor
//   45 highest station address (missing in version 14 files, which are 45 bytes long).
// Serial bytes are the Toolbox byte codes of the enumerations.

#include "Toolbox.h"

#include <cstdint>
#include <string>

inline constexpr size_t kS7_200AtrFileSize = 46;

class CSiemensS7_200Sav {
public:
    CSiemensS7_200Sav();
    virtual ~CSiemensS7_200Sav() = default;

    std::string Image() const;
    // An empty path shows the save message; a file that cannot be written gives false.
    bool Save(const std::string& path) const;
    // A file that cannot be opened shows the open message and gives false.
    bool Load(const std::string& path);

    uint8_t m_byMfgCode;
    uint8_t m_byModelCode;
    uint8_t m_byProtocolCode;
    uint8_t m_byReserved[29] = {};
    BAUD_ENUM m_eBaud = BAUD_9600;
    PARITY_ENUM m_eParity = PARITY_EVEN;
    STOP_ENUM m_eStop = STOP_ONE;
    DATA_ENUM m_eData = DATA_EIGHT;
    RS232_422_485 m_eWiring = RS485;
    uint8_t m_byDataTimeout = 30;
    uint8_t m_byPollTime = 0;
    uint8_t m_byPollTimeout = 30;
    uint8_t m_byDefaultNode = 0;
    uint8_t m_byPanelStation = 1;
    uint8_t m_byGapUpdateFactor = 1;
    uint8_t m_byHighestStation = 1;
};
