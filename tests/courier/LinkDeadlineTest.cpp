// How every exchange ends: refusals whose numbers the link uses itself, peers that trickle
// bytes that never make a reply, and the serial link's thread.
#include "MarqueeSimulator.h"
#include "SerialComm.h"

#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using marqueesim::MarqueeSimulator;
using marqueesim::SimFault;

namespace {

// Polls the exchange under way as the program's wait loops do, with no deadline of its own:
// an exchange that never ends keeps it here until ctest ends the test.
int PollToEnd(SerialComm& link)
{
    while (link.GetExchangeStatus() == LINK_RUNNING)
        link.WaitForCommunication(10);
    link.TerminateThread();
    const int rc = link.GetCommErrorCode();
    link.SetCommErrorCode(LINK_IDLE);
    return rc;
}

// A TCP peer on loopback that takes the request and then sends one garbage byte every
// `pace` until it is stopped: bytes keep coming, yet no frame ever forms.
class TricklingPeer {
public:
    explicit TricklingPeer(std::chrono::milliseconds pace)
    {
        m_server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_server, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_server, 4);
        socklen_t len = sizeof addr;
        ::getsockname(m_server, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this, pace] {
            pollfd p{m_server, POLLIN, 0};
            while (!m_stop && ::poll(&p, 1, 20) == 0) {
            }
            if (m_stop)
                return;
            const int c = ::accept(m_server, nullptr, nullptr);
            if (c < 0)
                return;
            char request[256];
            [[maybe_unused]] auto n = ::read(c, request, sizeof request);
            const uint8_t garbage = 0x00;
            while (!m_stop) {
                if (::send(c, &garbage, 1, MSG_NOSIGNAL) != 1)
                    break;
                std::this_thread::sleep_for(pace);
            }
            ::close(c);
        });
    }
    ~TricklingPeer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_server);
    }
    uint16_t Port() const { return m_port; }

private:
    int m_server = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

TEST(LinkStatus, RefusalsThatReadAsTheLinksOwnCodesComeBackAsARefusal)
{
    struct Case {
        uint8_t status;
        int expect;
    } cases[] = {
        {LINK_RUNNING, LINK_MARQUEE_REFUSED},   // would keep every wait loop waiting
        {LINK_ABORTED, LINK_MARQUEE_REFUSED},   // would show an abort nobody made
        {LINK_IDLE, LINK_MARQUEE_REFUSED},
        {LINK_PORT_OPEN_FAILED, LINK_MARQUEE_REFUSED},
        {LINK_BAD_HEX_FILE, LINK_MARQUEE_REFUSED},
        {6, 6},                                 // the marquee's own codes pass unchanged
        {16, 16},
        {LINK_START_ADDRESS, LINK_START_ADDRESS},
        {LINK_MARQUEE_REFUSED, LINK_MARQUEE_REFUSED},
    };
    MarqueeSimulator sim;
    ASSERT_TRUE(sim.Listen(0));
    SerialComm link;
    link.SetCommModeToEthernetCE();
    link.SetIPAndPort("127.0.0.1", sim.TcpPort());
    link.SetReplyTimeout(300);
    for (const Case& c : cases) {
        sim.InjectFault(1, {SimFault::Refuse, c.status, 0, -1});
        uint8_t rx[64];
        uint32_t rxLen = 99;
        const size_t before = sim.ReceivedCount();
        ASSERT_EQ(link.StartExchange(18, false, nullptr, 0, rx, sizeof rx, &rxLen),
                  LINK_OK);
        EXPECT_EQ(PollToEnd(link), c.expect) << int(c.status);
        EXPECT_EQ(rxLen, 0u) << int(c.status);
        EXPECT_EQ(sim.ReceivedCount(), before + 1) << "a refusal is not repeated";
    }
}

TEST(LinkDeadline, PeerTricklingGarbageEndsWithATimeOut)
{
    TricklingPeer peer(std::chrono::milliseconds(100));
    SerialComm link;
    link.SetCommModeToEthernetCE();
    link.SetIPAndPort("127.0.0.1", peer.Port());
    link.SetReplyTimeout(200);
    link.SetRetries(0);
    uint8_t rx[64];
    uint32_t rxLen = 0;
    ASSERT_EQ(link.StartExchange(18, false, nullptr, 0, rx, sizeof rx, &rxLen), LINK_OK);
    // The peer trickles until the link hangs up: only a deadline that its bytes do not move
    // ends the exchange.
    EXPECT_EQ(PollToEnd(link), LINK_TIME_OUT);
    EXPECT_EQ(rxLen, 0u);
}

namespace {

std::mutex g_messagesLock;
std::vector<std::string> g_messages;

void Record(QtMsgType, const QMessageLogContext&, const QString& text)
{
    std::lock_guard<std::mutex> g(g_messagesLock);
    g_messages.push_back(text.toStdString());
}

} // namespace

TEST(LinkThread, SerialLinkWorksWithoutQtWarnings)
{
    MarqueeSimulator sim;
    ASSERT_TRUE(sim.OpenPty());
    {
        std::lock_guard<std::mutex> g(g_messagesLock);
        g_messages.clear();
    }
    const QtMessageHandler previous = qInstallMessageHandler(Record);
    {
        SerialComm link;
        link.SetCommModeToCOM();
        link.SetCommPortName(sim.PtyPath());
        link.SetGroupAndUnit(0x1001);
        ASSERT_EQ(link.InitializeCommMode(), LINK_OK);
        for (int i = 0; i < 2; ++i) {
            uint8_t rx[64];
            uint32_t rxLen = 0;
            ASSERT_EQ(link.StartExchange(18, false, nullptr, 0, rx, sizeof rx, &rxLen),
                      LINK_OK);
            EXPECT_EQ(PollToEnd(link), LINK_OK);
            EXPECT_EQ(rxLen, 44u);
        }
        link.CloseComPort();
    }
    qInstallMessageHandler(previous);
    std::lock_guard<std::mutex> g(g_messagesLock);
    EXPECT_EQ(g_messages, std::vector<std::string>{});
}
