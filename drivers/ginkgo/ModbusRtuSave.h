#pragma once

// The serial Productivity settings and their 48-byte attributes file:
//   0-31 header (31, 8, 0)   32 u16 length 16 (little-endian)   34 slave address
//   35 baud (list position)   36 parity   37 stop bits   38 wiring (0 RS232, 1 RS485)
//   39 Control RTS   40 Require CTS   41 registers and 42 coils per message (0=4 .. 3=64)
//   43 timeout   44 poll time (tenths of a second)   45 protocol (0 RTU, 1 ASCII)
//   46 byte/word order code   47 character order
// Every setting is the position of the chosen entry in its dialog list, or the number typed.

#include <cstdint>
#include <string>

inline constexpr size_t kModbusRtuAtrFileSize = 48;

class CModbusRTUSave {
public:
    virtual ~CModbusRTUSave() = default;

    std::string Image() const;
    // An empty path shows the save message; a file that cannot be written gives false.
    bool SaveToFile(const std::string& path) const;
    // A file that cannot be opened shows the open message and changes nothing; the settings
    // a short file lacks read as 0.
    bool LoadFromFile(const std::string& path);

    uint8_t m_byMfgCode = 31;
    uint8_t m_byModelCode = 8;
    uint8_t m_byProtocolCode = 0;
    uint8_t m_bySlave = 1;
    int m_nBaud = 4;
    int m_nParity = 1;
    int m_nStopBits = 0;
    uint8_t m_byWiring = 0;
    int m_nControlRts = 0;
    int m_nRequireCts = 0;
    int m_nRegsPerMsg = 3;
    int m_nCoilsPerMsg = 3;
    uint8_t m_byTimeout = 30;
    uint8_t m_byPollTime = 0;
    int m_nProtocol = 0;
    uint8_t m_byOrder = 1;
    uint8_t m_byCharOrder = 0;
};
