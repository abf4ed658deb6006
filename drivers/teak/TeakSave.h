#pragma once

// The Do-More serial settings: one process-wide set, g_TeakAttributes, and its 43-byte
// attributes file:
//   0-31 header (31, 7, 0)   32 u16 version 12 (little-endian)   34 baud index
//   35 data bits index   36 parity index   37 stop bits index   38 time out   39 poll time
//   (tenths of a second)   40 wiring index   41 Control RTS index   42 Require CTS index
// The settings are the positions of the dialog's lists, not the Toolbox's byte codes.

#include <cstdint>
#include <string>

inline constexpr size_t kTeakAtrFileSize = 43;

class CTeak_Save {
public:
    std::string Image() const;
    // An empty path shows the save message; a file that cannot be written gives false.
    bool SaveToFile(const std::string& path) const;
    // A file that cannot be opened shows the open message. The settings a short file lacks
    // read as 0; the header and version are not read.
    bool LoadFromFile(const std::string& path);

    uint8_t m_byMfgCode = 31;
    uint8_t m_byModelCode = 7;
    uint8_t m_byProtocolCode = 0;
    int m_nBaud = 5;
    int m_nWiring = 0;
    int m_nDataBits = 1;
    int m_nParity = 0;
    int m_nStopBits = 0;
    int m_nControlRts = 0;
    int m_nRequireCts = 0;
    uint8_t m_byTimeout = 30;
    uint8_t m_byPollTime = 0;
};

// The set that the dialog edits and CreateAtrFileWithDefaultAttributes writes.
extern CTeak_Save g_TeakAttributes;
