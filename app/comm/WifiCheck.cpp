#include "WifiCheck.h"

#include "CommModeAddress.h"
#include "CommStrings.h"
#include "FormatString.h"
#include "Messages.h"

#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>

namespace {

constexpr int kConnectWaitMs = 10000;
constexpr int kReceiveWaitMs = 10000;
constexpr int kBlockSize = 1024;
constexpr int kReceives = 3;
constexpr size_t kSsidMax = 49;  // the access point's SSID is kept in 50 bytes
constexpr unsigned kHttpPort = 80;

// nmcli's terse output escapes ':' and '\' with a backslash.
std::vector<std::string> SplitTerse(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size())
            fields.back() += line[++i];
        else if (line[i] == ':')
            fields.emplace_back();
        else
            fields.back() += line[i];
    }
    return fields;
}

class SystemWifiProvider : public IWifiProvider {
public:
    bool HasWirelessAdapter() override
    {
        for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
            if (iface.type() != QNetworkInterface::Wifi)
                continue;
            for (const QNetworkAddressEntry& entry : iface.addressEntries())
                if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol &&
                    entry.ip().toIPv4Address() != 0)
                    return true;
        }
        return false;
    }

    bool ScanNetworks(std::vector<WIFI_NETWORK>& networks) override
    {
        networks.clear();
        const QString nmcli = QStandardPaths::findExecutable("nmcli");
        if (nmcli.isEmpty())
            return false;
        QProcess p;
        p.start(nmcli, {"-t", "-f", "ACTIVE,SSID", "device", "wifi", "list"});
        if (!p.waitForFinished(15000) || p.exitCode() != 0)
            return true;  // the service is there but found nothing
        networks = ParseNmcliWifiList(p.readAllStandardOutput().toStdString());
        return true;
    }
};

SystemWifiProvider g_systemProvider;
IWifiProvider* g_provider = nullptr;

} // namespace

std::string IWifiProvider::QueryAccessPointSsid()
{
    // The check runs for the WiFi link only, whose marquee is the access point.
    const uint32_t ip = kWifiAccessPointIp;
    return RequestAccessPointSsid(FormatString("%d.%d.%d.%d", int(ip & 0xFF), int(ip >> 8 & 0xFF),
                                               int(ip >> 16 & 0xFF), int(ip >> 24)),
                                  kHttpPort);
}

#ifdef LUMICADE_TEST_SEAMS
IWifiProvider* SetWifiProvider(IWifiProvider* provider)
{
    IWifiProvider* previous = g_provider;
    g_provider = provider;
    return previous;
}
#endif

IWifiProvider& WifiProvider()
{
    return g_provider ? *g_provider : g_systemProvider;
}

bool IsMakerAccessPoint(const std::string& ssid)
{
    return ssid.size() >= 10 && ssid.compare(0, 4, "QRL_") == 0;
}

std::string WifiScanText(const std::vector<WIFI_NETWORK>& networks, bool& connected)
{
    connected = false;
    std::vector<std::string> points;
    std::string connectedSsid;
    bool anyConnected = false;
    for (const WIFI_NETWORK& n : networks) {
        if (n.ssid.empty())
            continue;
        if (IsMakerAccessPoint(n.ssid))
            points.push_back(n.ssid);
        if (n.connected) {
            connectedSsid = n.ssid;
            anyConnected = true;
        }
    }
    std::string list;
    if (points.empty()) {
        list = LoadFormattedString(IDS_WIFI_NOT_AVAILABLE);
    } else if (points.size() == 1) {
        list = "Available QRL WiFi Access Point: " + points.front();
    } else {
        list = "Available QRL WiFi Access Points : \n";
        for (const std::string& p : points)
            list += "\t" + p + "\n";
    }
    if (anyConnected) {
        for (const std::string& p : points)
            if (p == connectedSsid) {
                connected = true;
                return LoadFormattedString(IDS_WIFI_CONNECTED, connectedSsid);
            }
        return LoadFormattedString(IDS_WIFI_OTHER_SSID, connectedSsid, list);
    }
    if (!points.empty())
        return LoadFormattedString(IDS_WIFI_NOT_CONNECTED, list);
    return list;
}

std::vector<WIFI_NETWORK> ParseNmcliWifiList(const std::string& output)
{
    std::vector<WIFI_NETWORK> networks;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::vector<std::string> f = SplitTerse(output.substr(start, end - start));
        if (f.size() >= 2 && !f[1].empty())
            networks.push_back({f[1], f[0] == "yes"});
        start = end + 1;
    }
    return networks;
}

bool FindApSsid(std::string_view block, std::string& ssid)
{
    static constexpr std::string_view key = "{ \"ap_ssid\": \"";
    const size_t at = block.find(key);
    if (at == std::string_view::npos)
        return false;
    const size_t start = at + key.size();
    const size_t end = block.find('"', start);
    if (end == std::string_view::npos)
        return false;
    ssid = std::string(block.substr(start, std::min(end - start, kSsidMax)));
    return true;
}

std::string RequestAccessPointSsid(const std::string& host, unsigned port)
{
    QTcpSocket socket;
    socket.connectToHost(QString::fromStdString(host), quint16(port));
    if (!socket.waitForConnected(kConnectWaitMs))
        return {};
    const QByteArray request("GET /wifi/apinfo HTTP/1.1\r\n\r\n");
    if (socket.write(request) != request.size() || !socket.waitForBytesWritten(kConnectWaitMs))
        return {};
    for (int i = 0; i < kReceives; ++i) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(kReceiveWaitMs))
            return {};
        const QByteArray block = socket.read(kBlockSize);
        if (block.isEmpty())
            return {};
        std::string ssid;
        if (FindApSsid(std::string_view(block.constData(), size_t(block.size())), ssid))
            return ssid;
    }
    return {};
}

std::string CheckWiFiConnection(bool& connected)
{
    connected = false;
    IWifiProvider& provider = WifiProvider();
    if (!provider.HasWirelessAdapter())
        return {};
    std::vector<WIFI_NETWORK> networks;
    if (provider.ScanNetworks(networks))
        return WifiScanText(networks, connected);
    // No scan service: the access point itself may say that this computer is on it.
    const std::string ssid = provider.QueryAccessPointSsid();
    if (ssid.empty())
        return {};
    connected = true;
    return LoadFormattedString(IDS_WIFI_CONNECTED, ssid);
}
