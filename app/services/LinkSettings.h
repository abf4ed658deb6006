#pragma once

#include "AppGlobals.h"
#include "ModemOptions.h"

#include <cstdint>
#include <string>

// How the PC reaches the marquee, as the user set it up: the link (COMM_MODE), the serial
// port, the marquee's TCP/IP address, the group and unit it is addressed as, whether the
// link goes through the Ethernet option card, and the modem's settings. The program keeps one
// set, owned by the application object, which reads and writes it in the program's settings;
// every part that talks to the marquee is handed it when it is installed. A link object reads
// it each time it opens (a modem link hands the link layer the modem settings as it dials)
// and addresses its frames to groupAndUnit itself, so nothing holds a copy.
class LinkSettings {
public:
    int mode = COMM_MODE_SERIAL;      // current COMM_MODE
    std::string comPort = "COM1";     // selected serial port name
    uint8_t marqueeIp[4] = {192, 168, 0, 1};  // the marquee's IPv4 address, first octet first
    unsigned marqueePort = 10001;     // the marquee's TCP port
    uint16_t groupAndUnit = 0x1001;   // group (top 4 bits) and unit (low 12 bits); 0 = all
    uint8_t ethernetCardLink = 0;     // the link goes through the Ethernet option card
    MODEM_OPTIONS modem;              // the modem: its port, its set-up and what it dials

    int Group() const { return groupAndUnit >> 12; }
    int Unit() const { return groupAndUnit & 0xFFF; }
    void SetGroupAndUnit(int group, int unit) {
        groupAndUnit = uint16_t((unsigned(group) & 15u) << 12 | (unsigned(unit) & 0xFFFu));
    }
};
