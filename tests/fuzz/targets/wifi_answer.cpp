// What the WiFi access-point check reads from outside: byte 0 picks the access point's answer
// to its HTTP query (one received block) or the network list that nmcli prints; the rest is
// that text. Every network found goes into the check's message.
#include "FuzzSupport.h"
#include "WifiCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    if (size < 1)
        return 0;
    const std::string text(fuzz::Bytes(data + 1, size - 1));
    if (data[0] & 1) {
        std::string ssid;
        if (FindApSsid(text, ssid)) {
            fuzz::Check(ssid.size() <= 49, "wifi: the access point's SSID is longer than 49");
            fuzz::Check(ssid.find('"') == std::string::npos, "wifi: the SSID holds its quote");
        }
        return 0;
    }
    const std::vector<WIFI_NETWORK> networks = ParseNmcliWifiList(text);
    for (const WIFI_NETWORK& n : networks)
        fuzz::Check(!n.ssid.empty(), "wifi: a network without an SSID is listed");
    bool connected = false;
    (void)WifiScanText(networks, connected);
    return 0;
}
