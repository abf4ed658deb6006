#pragma once

#include <string>
#include <string_view>
#include <vector>

// One wireless network in range of this computer.
struct WIFI_NETWORK {
    std::string ssid;
    bool connected = false;  // this computer is connected to it
};

// What the WiFi access-point check asks of the computer. The program's own provider asks
// NetworkManager (nmcli) when it is there and otherwise the access point's HTTP service;
// tests install their own.
class IWifiProvider {
public:
    virtual ~IWifiProvider() = default;
    // Whether the computer has a wireless adapter with an IPv4 address.
    virtual bool HasWirelessAdapter() = 0;
    // The networks in range of the connected adapters; false when no scan service exists.
    virtual bool ScanNetworks(std::vector<WIFI_NETWORK>& networks) = 0;
    // The SSID the access point names over HTTP ("" when it cannot be asked or does not say).
    virtual std::string QueryAccessPointSsid();
};

#ifdef LUMICADE_TEST_SEAMS
// Test seam: installs a provider (null: the program's own) and returns the one it replaced.
IWifiProvider* SetWifiProvider(IWifiProvider* provider);
#endif
IWifiProvider& WifiProvider();

// Whether an SSID names one of the maker's access points ("QRL_" and at least 10 characters).
bool IsMakerAccessPoint(const std::string& ssid);

// The message of the check from a scan, and whether the computer is connected to one of the
// maker's access points.
std::string WifiScanText(const std::vector<WIFI_NETWORK>& networks, bool& connected);

// The networks of nmcli's terse list of the ACTIVE and SSID fields: one "yes:Name" line per
// network, ':' and '\' in a field escaped with '\'; lines without an SSID are left out.
std::vector<WIFI_NETWORK> ParseNmcliWifiList(const std::string& output);

// The SSID in one block of the access point's answer: the text after { "ap_ssid": " up to
// the next '"', at most 49 characters. False when the block holds no such value.
bool FindApSsid(std::string_view block, std::string& ssid);

// Asks the access point at host:port for its SSID ("GET /wifi/apinfo"): connects within
// 10 seconds, sends the request and reads up to three blocks of at most 1024 bytes, each
// searched alone for the ap_ssid value. "" when there is none.
std::string RequestAccessPointSsid(const std::string& host, unsigned port);

// The whole check: the text to show ("" when there is nothing to say) and whether the
// computer is connected to one of the maker's access points.
std::string CheckWiFiConnection(bool& connected);
