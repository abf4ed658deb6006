#pragma once

// Oak's attribute set: the marquee's DH-485 link settings, written as a 56-byte file:
//   0-31  header: 1, 1, 0 and 29 zero bytes
//   32-33 24, 0: the length of the rest counted from byte 32, low byte first
//   34-39 default station, panel station, highest station, baud rate (its enumeration
//         value), time-out, poll time
//   40-46 "Vistrel", 47-55 zero

#include "PlcFrame.h"
#include "Toolbox.h"

#include <cstdint>
#include <string>

class CABSLCAICSave {
public:
    CABSLCAICSave();
    virtual ~CABSLCAICSave() = default;

    bool LoadFromFile(const std::string& path);
    bool SaveToFile(const std::string& path);
    std::string Image() const;

    void SetDefaultStation(uint8_t value) { defaultStation = value; }
    void SetPanelStation(uint8_t value) { panelStation = value; }
    void SetMaxStation(uint8_t value) { maxStation = value; }
    void SetTimeout(uint8_t value) { timeout = value; }
    void SetPollTime(uint8_t value) { pollTime = value; }

    CToolbox toolbox;
    uint8_t header[PLC_ATR_HEADER_SIZE] = {};
    uint8_t defaultStation = 1;
    uint8_t panelStation = 8;
    uint8_t maxStation = 31;
    BAUD_ENUM baudRate = BAUD_19200;
    uint8_t timeout = 30;
    uint8_t pollTime = 0;
};
