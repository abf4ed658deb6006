// Commands through the link object over TCP and a pseudo-terminal, with the progress bar.
#include "CommFixture.h"
#include "TextProgressCtrl.h"

#include <QTimer>

namespace {

enum class Via { Tcp, Pty };
void PrintTo(Via via, std::ostream* os) { *os << (via == Via::Tcp ? "Tcp" : "Pty"); }

class CommTransport : public CommFixture, public ::testing::WithParamInterface<Via> {
protected:
    void SetUp() override
    {
        CommFixture::SetUp();
        if (GetParam() == Via::Pty)
            UseSerial();
    }
};

std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i * 13 + (i >> 10));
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

TEST_P(CommTransport, SmallExchangeEndsWithTheBarFull)
{
    TextProgressCtrl bar;
    CommInterface comm(linkSettings, &bar);
    std::vector<uint8_t> rx(65535);
    uint32_t rxLen = 0;
    ASSERT_TRUE(comm.SendMsgCode(18, false, nullptr, 0, rx.data(), 65535, &rxLen));
    const auto info = sim.State().info;
    ASSERT_EQ(rxLen, 44u);
    EXPECT_TRUE(std::equal(info.begin(), info.end(), rx.begin()));
    EXPECT_EQ(bar.value(), 100);
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_P(CommTransport, BulkTransferShowsThePercentageSentAndComesBackIntact)
{
    const auto image = SealedImage(Pattern(512000));
    TextProgressCtrl bar;
    std::vector<int> positions;
    QObject::connect(&bar, &QProgressBar::valueChanged, [&](int v) { positions.push_back(v); });
    CommInterface comm(linkSettings, &bar);
    comm.m_nExpectedBytes = uint32_t(image.size());
    ASSERT_TRUE(comm.SendMsgCode(91, true, image.data(), uint32_t(image.size()), nullptr, 0, nullptr));
    EXPECT_EQ(comm.m_nExpectedBytes, 0u);
    EXPECT_EQ(comm.m_link.GetAmountOfDataSent(), 512000u);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), 100);
    EXPECT_TRUE(std::is_sorted(positions.begin() + 1, positions.end()));
    EXPECT_EQ(sim.State().images["plc attributes 0"], image);

    std::vector<uint8_t> rx(512000);
    uint32_t rxLen = 0;
    ASSERT_TRUE(comm.SendMsgCode(92, true, nullptr, 0, rx.data(), uint32_t(rx.size()), &rxLen));
    ASSERT_EQ(rxLen, 512000u);
    EXPECT_EQ(rx, image);
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_P(CommTransport, QuietWaitLeavesTheCallersBarAlone)
{
    TextProgressCtrl bar;
    bar.SetRange(0, 100);
    bar.SetPos(37);
    CommInterface comm(linkSettings, &bar);
    comm.m_bQuiet = 1;
    ASSERT_TRUE(comm.SendMsgCode(4, false, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(bar.value(), 37);
}

TEST_P(CommTransport, AbortFromInsideTheWaitEndsTheExchange)
{
    sim.InjectFault(1, {marqueesim::SimFault::Silent, 0, 0, -1});
    CommInterface comm(linkSettings);
    comm.m_link.SetReplyTimeout(30000);
    // A window event that arrives during the wait: the Abort button.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (sim.ReceivedCount() > 0)
            comm.Abort();
    });
    poll.start(5);
    EXPECT_FALSE(comm.SendMsgCode(18, false, nullptr, 0, nullptr, 0, nullptr));
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "User aborted communication.");
    EXPECT_EQ(prompter.Last().type, unsigned(MB_ICONINFORMATION));
}

TEST_P(CommTransport, TimeOutAndRefusalShowTheirTexts)
{
    CommInterface comm(linkSettings);
    Fast(comm);
    sim.InjectFault(1, {marqueesim::SimFault::Silent, 0, 0, -1});
    sim.InjectFault(2, {marqueesim::SimFault::Refuse, 6, 0, -1});
    EXPECT_FALSE(comm.SendMsgCode(18, false, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_FALSE(comm.SendMsgCode(18, false, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(prompter.Texts(),
              (std::vector<std::string>{
                  "Error C28: Incorrect Communication Packet  (Time Out Error). \nCheck cable, "
                  "communication port and ports assignment on Lumicade .",
                  "Error C29: Marquee is out of memory;  \nPlease delete few messages and try "
                  "again. "}));
    EXPECT_EQ(prompter.Prompts()[0].type, unsigned(MB_OK));
    uint8_t rx[64];
    uint32_t rxLen = 0;
    EXPECT_TRUE(comm.SendMsgCode(18, false, nullptr, 0, rx, sizeof rx, &rxLen));
    EXPECT_EQ(rxLen, 44u);
}

INSTANTIATE_TEST_SUITE_P(Links, CommTransport, ::testing::Values(Via::Tcp, Via::Pty),
                         [](const auto& info) { return info.param == Via::Tcp ? "Tcp" : "Pty"; });
