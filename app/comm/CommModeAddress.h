#pragma once

#include <cstdint>

class LinkSettings;

// The port of every TCP link unless one is configured.
inline constexpr unsigned kDefaultMarqueePort = 10001;

// The fixed address of the WiFi access point, first octet in the lowest byte.
extern const uint32_t kWifiAccessPointIp;

// The IPv4 address (first octet in the lowest byte) and TCP port of the link the settings
// choose: Ethernet and the device server give the configured ones, LocalHost 127.0.0.1, WiFi
// the access point; the port is 10001 except where configured. False for the other modes.
bool GetCommModeAddress(const LinkSettings& link, uint32_t& ip, unsigned& port);
