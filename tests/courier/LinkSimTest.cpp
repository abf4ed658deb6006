// The link against the simulated marquee, over TCP and over a pseudo-terminal.
#include "LinkFrame.h"
#include "MarqueeSimulator.h"
#include "SerialComm.h"
#include "TextProgressCtrl.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using marqueesim::MarqueeSimulator;
using marqueesim::SimFault;

namespace {

enum class Via { Tcp, Pty };
void PrintTo(Via via, std::ostream* os) { *os << (via == Via::Tcp ? "Tcp" : "Pty"); }

// Waits for the exchange under way to end (deadline 20 s) and takes its result.
int Finish(SerialComm& link)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (link.GetExchangeStatus() == LINK_RUNNING &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    link.TerminateThread();
    const int rc = link.GetCommErrorCode();
    link.SetCommErrorCode(LINK_IDLE);
    return rc;
}

class LinkSim : public ::testing::TestWithParam<Via> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Listen(0));
        ASSERT_TRUE(sim.OpenPty());
        if (GetParam() == Via::Tcp) {
            link.SetCommModeToEthernetCE();
            link.SetIPAndPort("127.0.0.1", sim.TcpPort());
        } else {
            link.SetCommModeToCOM();
            link.SetCommPortName(sim.PtyPath());
            link.SetGroupAndUnit(0x1001);
            ASSERT_EQ(link.InitializeCommMode(), LINK_OK);
        }
        link.SetReplyTimeout(300);
    }

    int Exchange(uint8_t code, const std::vector<uint8_t>& tx, std::vector<uint8_t>* reply,
                 uint32_t rxMax = 65535)
    {
        std::vector<uint8_t> rx(rxMax);
        uint32_t rxLen = 0;
        int rc = link.StartExchange(code, true, tx.data(), uint32_t(tx.size()),
                                               rx.data(), rxMax, &rxLen);
        if (rc != LINK_OK)
            return rc;
        rc = Finish(link);
        if (reply)
            reply->assign(rx.begin(), rx.begin() + rxLen);
        return rc;
    }

    MarqueeSimulator sim;
    SerialComm link;
};

std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i ^ (i >> 9));
    return v;
}

// The pattern as a PLC attributes image, which the marquee checks: the wide length field
// and the type-1 checksum at the end.
std::vector<uint8_t> SealedImage(std::vector<uint8_t> v)
{
    const uint32_t n = uint32_t(v.size());
    v[0] = v[1] = 0;
    for (int i = 0; i < 4; ++i)
        v[size_t(2 + i)] = uint8_t(n >> (8 * i));
    const uint16_t sum = linkframe::Checksum1(v.data(), n - 2);
    v[n - 2] = uint8_t(sum & 0xFF);
    v[n - 1] = uint8_t(sum >> 8);
    return v;
}

} // namespace

TEST_P(LinkSim, SmallExchangeReturnsTheInformationBlock)
{
    std::vector<uint8_t> reply;
    ASSERT_EQ(Exchange(18, {}, &reply), LINK_OK);
    const auto info = sim.State().info;
    EXPECT_EQ(reply, std::vector<uint8_t>(info.begin(), info.end()));
}

TEST_P(LinkSim, BulkImageGoesOutAndComesBackIntact)
{
    const auto image = SealedImage(Pattern(512000));
    ASSERT_EQ(Exchange(91, image, nullptr), LINK_OK);
    EXPECT_EQ(link.GetAmountOfDataSent(), 512000u);
    EXPECT_EQ(sim.State().images["plc attributes 0"], image);
    std::vector<uint8_t> reply;
    ASSERT_EQ(Exchange(92, {}, &reply, 512000), LINK_OK);
    EXPECT_EQ(reply, image);
}

TEST_P(LinkSim, CommandFieldsReachTheMarquee)
{
    link.SetPlcNum(2);
    link.SetScreenID(65001);
    link.SetFrameFlags(3);
    // The smallest message record the marquee takes: its length, and a sum of 0.
    ASSERT_EQ(Exchange(48, {4, 0, 0, 0xFC}, nullptr), LINK_OK);
    const auto got = sim.Received().back();
    EXPECT_EQ(got.header.code, 48);
    EXPECT_EQ(got.header.plcNum, 2);
    EXPECT_EQ(got.header.screenId, 65001);
    EXPECT_EQ(got.header.frameFlags, 3);
    EXPECT_EQ(sim.State().messages.at(65001), (std::vector<uint8_t>{4, 0, 0, 0xFC}));
}

TEST_P(LinkSim, FaultsGiveTheirCodes)
{
    link.SetRetries(0);
    struct Case {
        const char* name;
        SimFault fault;
        int expect;
    } cases[] = {
        {"refused", {SimFault::Refuse, 6, 0, -1}, 6},
        {"silent", {SimFault::Silent, 0, 0, -1}, LINK_TIME_OUT},
        {"cut short", {SimFault::CutReply, 0, 30, -1}, LINK_TIME_OUT},
    };
    for (const Case& c : cases) {
        sim.InjectFault(1, c.fault);
        EXPECT_EQ(Exchange(18, {}, nullptr), c.expect) << c.name;
        // The next command is answered normally on the same link.
        EXPECT_EQ(Exchange(18, {}, nullptr), LINK_OK) << c.name;
    }
    EXPECT_EQ(Exchange(0x7F, {}, nullptr), marqueesim::SIM_BAD_CODE);  // no such command
}

TEST_P(LinkSim, LostOrCutReplyIsRepeated)
{
    link.SetRetries(2);
    sim.InjectFault(1, {SimFault::CutReply, 0, 0, -1});
    sim.InjectFault(2, {SimFault::Silent, 0, 0, -1});
    std::vector<uint8_t> reply;
    ASSERT_EQ(Exchange(18, {}, &reply), LINK_OK);
    EXPECT_EQ(reply.size(), 44u);
    EXPECT_EQ(sim.ReceivedCount(), 3u);
}

TEST_P(LinkSim, LinkInUseRepeatsLostRepliesAndSendsALargeRequestWhole)
{
    link.SetRetries(2);
    ASSERT_EQ(Exchange(18, {}, nullptr), LINK_OK);  // the link is open and has been used
    sim.InjectFault(1, {SimFault::CutReply, 0, 0, -1});
    sim.InjectFault(2, {SimFault::Silent, 0, 0, -1});
    const size_t before = sim.ReceivedCount();
    std::vector<uint8_t> reply;
    ASSERT_EQ(Exchange(18, {}, &reply), LINK_OK);
    EXPECT_EQ(reply.size(), 44u);
    EXPECT_EQ(sim.ReceivedCount() - before, 3u);
    // A request of the largest size while the marquee is busy for a while (its state held):
    // it still arrives whole and in order.
    const auto image = SealedImage(Pattern(linkframe::kMaxMessage));
    std::thread busy([this] {
        sim.WithState([](marqueesim::MarqueeState&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int rc = Exchange(91, image, nullptr);
    busy.join();
    ASSERT_EQ(rc, LINK_OK);
    EXPECT_EQ(link.GetAmountOfDataSent(), image.size());
    EXPECT_EQ(sim.State().images["plc attributes 0"], image);
}

TEST_P(LinkSim, HistoryKeepsTheLatestCommandsAndCountsThemAll)
{
    sim.SetHistory(3, 1);
    const std::vector<uint8_t> record = {4, 0, 0, 0xFC};
    for (uint8_t code : {18, 18, 48, 48, 18})
        ASSERT_EQ(Exchange(code, code == 48 ? record : std::vector<uint8_t>{}, nullptr), LINK_OK);
    EXPECT_EQ(sim.ReceivedCount(), 5u);
    const auto kept = sim.Received();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].header.code, 48);
    EXPECT_EQ(kept[1].header.code, 48);
    EXPECT_EQ(kept[2].header.code, 18);
    // Only the newest keeps its payload; the older ones keep their headers.
    EXPECT_TRUE(kept[0].payload.empty());
    EXPECT_TRUE(kept[1].payload.empty());
    // Wider bounds keep what comes next whole.
    sim.SetHistory(10, 10);
    ASSERT_EQ(Exchange(48, record, nullptr), LINK_OK);
    EXPECT_EQ(sim.Received().back().payload, record);
    EXPECT_EQ(sim.ReceivedCount(), 6u);
}

// A bulk payload stays in the history until the next one comes (whose message it then
// holds); a small payload between them keeps its own bytes, and every image arrives whole.
TEST_P(LinkSim, HistoryKeepsTheNewestBulkPayload)
{
    const std::vector<uint8_t> record = {4, 0, 0, 0xFC};
    std::vector<std::vector<uint8_t>> images;
    for (uint8_t seed : {1, 2, 3}) {
        std::vector<uint8_t> v = Pattern(300000);
        v[10] = seed;
        images.push_back(SealedImage(v));
        ASSERT_EQ(Exchange(91, images.back(), nullptr), LINK_OK);
        EXPECT_EQ(sim.State().images["plc attributes 0"], images.back());
        ASSERT_EQ(Exchange(48, record, nullptr), LINK_OK);
    }
    const auto kept = sim.Received();
    ASSERT_EQ(kept.size(), 6u);
    EXPECT_TRUE(kept[0].payload.empty());
    EXPECT_TRUE(kept[2].payload.empty());
    EXPECT_EQ(kept[4].payload, images[2]);
    for (size_t i : {1u, 3u, 5u})
        EXPECT_EQ(kept[i].payload, record) << i;
}

TEST_P(LinkSim, ReplyLargerThanTheBufferIsALengthError)
{
    std::vector<uint8_t> reply;
    EXPECT_EQ(Exchange(18, {}, &reply, 10), LINK_BAD_LENGTH);
    EXPECT_TRUE(reply.empty());
}

TEST_P(LinkSim, AbortEndsASilentExchangePromptly)
{
    link.SetReplyTimeout(60000);
    sim.InjectFault(1, {SimFault::Silent, 0, 0, -1});
    uint8_t rx[64];
    uint32_t rxLen = 0;
    ASSERT_EQ(link.StartExchange(18, false, nullptr, 0, rx, sizeof rx, &rxLen), LINK_OK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sim.ReceivedCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(link.GetExchangeStatus(), LINK_RUNNING);
    // Ended by the abort: the reply's time-out (a minute) would end it as timed out.
    link.AbortCommunication();
    EXPECT_EQ(Finish(link), LINK_ABORTED);
    EXPECT_EQ(Exchange(18, {}, nullptr), LINK_OK);
}

TEST_P(LinkSim, DriverFileIsLoadedWhole)
{
    // Two blocks of S2 records.
    std::string text;
    std::vector<uint8_t> expect;
    for (uint32_t addr = 0x10000; addr < 0x10000 + 6000; addr += 32) {
        std::vector<uint8_t> b = {uint8_t(4 + 32), uint8_t(addr >> 16), uint8_t(addr >> 8), uint8_t(addr)};
        for (int i = 0; i < 32; ++i)
            b.push_back(uint8_t(addr + uint32_t(i)));
        expect.insert(expect.end(), b.begin() + 4, b.end());
        unsigned sum = 0;
        for (uint8_t x : b)
            sum += x;
        b.push_back(uint8_t(~sum));
        text += "S2";
        for (uint8_t x : b) {
            char hex[3];
            snprintf(hex, sizeof hex, "%02X", x);
            text += hex;
        }
        text += "\n";
    }
    const std::string base = "/tmp/lumicade-link-driver-" + std::to_string(getpid()) + "-" +
                             std::to_string(int(GetParam()));
    std::ofstream(base + ".plc") << text;
    TextProgressCtrl bar;
    link.SetPlcNum(1);
    EXPECT_EQ(link.UploadDriverExecToPanel(base, &bar, true, ".plc", 0), LINK_OK);
    EXPECT_EQ(sim.State().images["driver 1"], expect);
    EXPECT_EQ(bar.value(), 100);

    sim.WithState([](marqueesim::MarqueeState& s) { s.expectedLoadAddress = 0x20000; });
    EXPECT_EQ(link.UploadDriverExecToPanel(base, &bar, true, ".plc", 0), LINK_START_ADDRESS);

    std::ofstream(base + ".plc") << "S2 not hex\n";
    EXPECT_EQ(link.UploadDriverExecToPanel(base, &bar, true, ".plc", 0), LINK_BAD_HEX_FILE);
    EXPECT_EQ(link.UploadDriverExecToPanel(base + "-missing", &bar, true, ".plc", 0),
              LINK_BAD_HEX_FILE);
    std::remove((base + ".plc").c_str());
}

INSTANTIATE_TEST_SUITE_P(Transports, LinkSim, ::testing::Values(Via::Tcp, Via::Pty),
                         [](const auto& info) { return info.param == Via::Tcp ? "Tcp" : "Pty"; });

TEST(LinkAddressing, SerialLineAnswersOnlyItsOwnAddressAndBroadcastsGetNoReply)
{
    MarqueeSimulator sim;
    ASSERT_TRUE(sim.OpenPty());
    SerialComm link;
    link.SetCommModeToCOM();
    link.SetCommPortName(sim.PtyPath());
    link.SetReplyTimeout(200);
    link.SetRetries(0);
    ASSERT_EQ(link.InitializeCommMode(), LINK_OK);
    uint8_t rx[64];
    uint32_t rxLen = 99;
    const uint16_t gu[] = {0x1002, 0x0000, 0x1001};
    const int expect[] = {LINK_TIME_OUT, LINK_OK, LINK_OK};
    for (int i = 0; i < 3; ++i) {
        link.SetGroupAndUnit(gu[i]);
        ASSERT_EQ(link.StartExchange(4, false, nullptr, 0, rx, sizeof rx, &rxLen), LINK_OK);
        EXPECT_EQ(Finish(link), expect[i]) << i;
    }
    // The broadcast and the addressed warm start were taken; the other unit's was not.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sim.State().warmStarts < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(sim.State().warmStarts, 2u);
}

TEST(LinkOpen, MissingPortAndRefusedConnection)
{
    SerialComm serial;
    serial.SetCommModeToCOM();
    serial.SetCommPortName("/dev/lumicade-no-such-port-a");
    EXPECT_EQ(serial.InitializeCommMode(), LINK_PORT_OPEN_FAILED);

    MarqueeSimulator sim;
    ASSERT_TRUE(sim.Listen(0));
    const uint16_t port = sim.TcpPort();
    sim.Stop();  // nobody listens there now
    SerialComm tcp;
    tcp.SetCommModeToEthernetCE();
    tcp.SetIPAndPort("127.0.0.1", port);
    uint8_t rx[64];
    uint32_t rxLen = 0;
    ASSERT_EQ(tcp.StartExchange(18, false, nullptr, 0, rx, sizeof rx, &rxLen), LINK_OK);
    EXPECT_EQ(Finish(tcp), LINK_PORT_OPEN_FAILED);
    EXPECT_FALSE(tcp.GetLastSystemErrorText().empty());
}

TEST(LinkOpen, PeerThatClosesIsABrokenLinkAndNotATimeOut)
{
    // A peer that takes the request and hangs up, every time it is called.
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(server, 4), 0);
    socklen_t len = sizeof addr;
    ::getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);
    int connections = 0;
    std::thread peer([server, &connections] {
        for (int i = 0; i < 2; ++i) {
            pollfd p{server, POLLIN, 0};
            if (::poll(&p, 1, 20000) != 1)
                return;
            const int c = ::accept(server, nullptr, nullptr);
            if (c < 0)
                return;
            ++connections;
            char request[64];
            [[maybe_unused]] auto n = ::read(c, request, sizeof request);
            ::close(c);
        }
    });
    SerialComm link;
    link.SetCommModeToEthernetCE();
    link.SetIPAndPort("127.0.0.1", ntohs(addr.sin_port));
    link.SetReplyTimeout(60000);  // far beyond the deadline of Finish: no waiting it out
    link.SetRetries(1);           // the repeat goes over a fresh connection
    uint8_t rx[64];
    uint32_t rxLen = 0;
    ASSERT_EQ(link.StartExchange(18, false, nullptr, 0, rx, sizeof rx, &rxLen), LINK_OK);
    EXPECT_EQ(Finish(link), LINK_TRANSMIT_ERROR);
    EXPECT_EQ(rxLen, 0u);
    peer.join();
    EXPECT_EQ(connections, 2);
    ::close(server);
}

TEST(LinkStart, BadArgumentsAndTheOptionCardDoNotStart)
{
    SerialComm link;
    link.SetCommModeToEthernetCE();
    link.SetIPAndPort("127.0.0.1", 1);
    uint32_t rxLen = 0;
    EXPECT_EQ(link.StartExchange(7, true, nullptr, 5, nullptr, 0, &rxLen),
              LINK_INVALID_ARGUMENT);
    EXPECT_EQ(link.StartExchange(18, false, nullptr, 0, nullptr, 44, &rxLen),
              LINK_INVALID_ARGUMENT);
    link.SetCommModeToEthernet(nullptr);
    EXPECT_EQ(link.StartExchange(18, false, nullptr, 0, nullptr, 0, &rxLen),
              LINK_OPTION_CARD_NOT_LOADED);
}

TEST(LinkChecksum, TypeOneOnlyAndItIsTheByteSum)
{
    const uint8_t bytes[] = {0x80, 0x80, 0x80};
    uint16_t sum = 0;
    EXPECT_TRUE(SerialComm::CalculateChecksum(1, bytes, 3, &sum));
    EXPECT_EQ(sum, 0x180);
    EXPECT_FALSE(SerialComm::CalculateChecksum(2, bytes, 3, &sum));
}

TEST(LinkModem, DialsOverThePortAndHangsUp)
{
    MarqueeSimulator sim;
    sim.SetModemOnPty(true);
    ASSERT_TRUE(sim.OpenPty());
    SerialComm link;
    MODEM_OPTIONS o;
    o.deviceId = sim.PtyPath();
    o.initCommand = "ATZ";
    o.phoneNumber = "5551234";
    link.SetModemOptions(o);
    link.SetCommModeToModem();
    EXPECT_FALSE(link.IsModemInitialized());
    ASSERT_EQ(link.InitializeCommMode(), LINK_OK);
    EXPECT_TRUE(SerialComm().IsModemInitialized());  // the connection is the program's
    uint8_t rx[64];
    uint32_t rxLen = 0;
    ASSERT_EQ(link.StartExchange(18, false, nullptr, 0, rx, sizeof rx, &rxLen), LINK_OK);
    EXPECT_EQ(Finish(link), LINK_OK);
    EXPECT_EQ(rxLen, 44u);
    link.HangUpModem();
    EXPECT_FALSE(link.IsModemInitialized());
    EXPECT_EQ(sim.ModemCommands(),
              (std::vector<std::string>{"ATZ", "ATDT5551234", "+++", "ATH"}));
}
