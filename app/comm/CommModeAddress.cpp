#include "CommModeAddress.h"

#include "AppGlobals.h"

const uint32_t kWifiAccessPointIp = 192u | 168u << 8 | 10u << 16 | 1u << 24;  // 192.168.10.1

bool GetCommModeAddress(uint32_t& ip, unsigned& port)
{
    port = kDefaultMarqueePort;
    switch (g_nCommMode) {
    case COMM_MODE_ETHERNET:
    case COMM_MODE_LANTRONIX:
        ip = uint32_t(g_byMarqueeIp[0]) | uint32_t(g_byMarqueeIp[1]) << 8 |
             uint32_t(g_byMarqueeIp[2]) << 16 | uint32_t(g_byMarqueeIp[3]) << 24;
        port = g_nMarqueePort;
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
