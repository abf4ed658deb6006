#include "CommModeAddress.h"

#include "AppGlobals.h"
#include "LinkSettings.h"

const uint32_t kWifiAccessPointIp = 192u | 168u << 8 | 10u << 16 | 1u << 24;  // 192.168.10.1

bool GetCommModeAddress(const LinkSettings& link, uint32_t& ip, unsigned& port)
{
    port = kDefaultMarqueePort;
    switch (link.mode) {
    case COMM_MODE_ETHERNET:
    case COMM_MODE_LANTRONIX:
        ip = uint32_t(link.marqueeIp[0]) | uint32_t(link.marqueeIp[1]) << 8 |
             uint32_t(link.marqueeIp[2]) << 16 | uint32_t(link.marqueeIp[3]) << 24;
        port = link.marqueePort;
        return true;
    case COMM_MODE_LOCALHOST:
        ip = 127u | 1u << 24;
        return true;
    case COMM_MODE_WIFI:
        ip = kWifiAccessPointIp;
        return true;
    default:
        return false;
    }
}
