// Opening the link of each COMM_MODE.
#include "CommFixture.h"
#include "CommModeAddress.h"
#include "LinkSettings.h"
#include "LocalHostPort.h"
#include "MarqueeInfo.h"

#include <QLabel>

TEST(CommModeAddress, EachModeGivesItsAddress)
{
    LinkSettings linkSettings;
    const uint8_t ip[4] = {10, 1, 2, 3};
    std::copy(ip, ip + 4, linkSettings.marqueeIp);
    linkSettings.marqueePort = 2101;
    struct Case {
        int mode;
        bool has;
        uint32_t ip;
        unsigned port;
    } cases[] = {
        {COMM_MODE_SERIAL, false, 0, 10001},
        {COMM_MODE_ETHERNET, true, 0x0302010A, 2101},
        {COMM_MODE_LOCALHOST, true, 0x0100007F, 10001},
        {COMM_MODE_WIFI, true, kWifiAccessPointIp, 10001},
        {COMM_MODE_MODEM, false, 0, 10001},
        {COMM_MODE_ETHERNET_CARD, false, 0, 10001},
        {COMM_MODE_LANTRONIX, true, 0x0302010A, 2101},
        {9, false, 0, 10001},
    };
    for (const Case& c : cases) {
        linkSettings.mode = c.mode;
        uint32_t got = 0;
        unsigned port = 0;
        EXPECT_EQ(GetCommModeAddress(linkSettings, got, port), c.has) << c.mode;
        EXPECT_EQ(port, c.port) << c.mode;
        if (c.has) {
            EXPECT_EQ(got, c.ip) << c.mode;
        }
    }
}

TEST_F(CommFixture, SerialPortOpensOncePerObjectAndAFailedOpenIsTriedAgain)
{
    UseSerial();
    const std::string pty = linkSettings.comPort;
    {
        CommInterface first(linkSettings);
        ASSERT_TRUE(first.SendMsgCode(4, false, nullptr, 0, nullptr, 0, nullptr));
        // The open port is kept: a changed setting does not reopen it for this object.
        linkSettings.comPort = "/dev/lumicade-no-such-port-b";
        EXPECT_TRUE(first.SendMsgCode(4, false, nullptr, 0, nullptr, 0, nullptr));
    }  // closes the port: a serial port has one user at a time

    CommInterface second(linkSettings);
    EXPECT_FALSE(second.SendMsgCode(4, false, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(prompter.Texts(),
              std::vector<std::string>{"Error C01: Unable to open communication port."});
    EXPECT_EQ(second.m_bLinkOpen, 0);
    linkSettings.comPort = pty;
    EXPECT_TRUE(second.SendMsgCode(4, false, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(sim.State().warmStarts, 3u);
}

TEST_F(CommFixture, SerialFramesCarryTheGroupAndUnit)
{
    UseSerial();
    // Another unit: the simulated one (0x1001) does not answer.
    linkSettings.groupAndUnit = 0x2005;
    CommInterface comm(linkSettings);
    Fast(comm);
    EXPECT_FALSE(comm.SendMsgCode(18, false, nullptr, 0, nullptr, 0, nullptr));
    sim.WithState([](marqueesim::MarqueeState& s) { s.groupAndUnit = 0x2005; });
    prompter.Clear();
    EXPECT_TRUE(comm.SendMsgCode(18, false, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(prompter.Count(), 0u);
}

// The link keeps no copy of the group and unit: a change of the settings addresses the next
// frame of a link that is already open.
TEST_F(CommFixture, AnOpenSerialLinkFollowsTheSettingsGroupAndUnit) {
    UseSerial();
    CommInterface comm(linkSettings);
    Fast(comm);
    ASSERT_TRUE(comm.SendMsgCode(18, false, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(sim.Received().back().header.groupAndUnit, 0x1001);
    sim.WithState([](marqueesim::MarqueeState& s) { s.groupAndUnit = 0x2005; });
    linkSettings.groupAndUnit = 0x2005;
    EXPECT_TRUE(comm.SendMsgCode(18, false, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(sim.Received().back().header.groupAndUnit, 0x2005);
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST_F(CommFixture, EthernetAndDeviceServerUseTheConfiguredAddress)
{
    for (int mode : {COMM_MODE_ETHERNET, COMM_MODE_LANTRONIX}) {
        linkSettings.mode = mode;
        CommInterface comm(linkSettings);
        ASSERT_TRUE(comm.OpenLink());
        EXPECT_EQ(comm.m_bLinkOpen, 1);
        EXPECT_TRUE(comm.SendMsgCode(4, false, nullptr, 0, nullptr, 0, nullptr)) << mode;
    }
    EXPECT_EQ(sim.State().warmStarts, 2u);
}

TEST_F(CommFixture, LocalHostReachesTheSimulatorOnItsDefaultPort)
{
    LocalHostPortTurn turn; // outlives the simulator, whose socket holds the port
    marqueesim::MarqueeSimulator local;
    std::string why;
    ASSERT_TRUE(turn.Take([&local] { return local.Listen(kLocalHostPort); }, &why)) << why;
    linkSettings.mode = COMM_MODE_LOCALHOST;
    linkSettings.marqueePort = 1; // not used by LocalHost
    CommInterface comm(linkSettings);
    EXPECT_TRUE(comm.SendMsgCode(4, false, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(local.State().warmStarts, 1u);
}

TEST_F(CommFixture, OptionCardLinkIsNotAvailable)
{
    linkSettings.mode = COMM_MODE_ETHERNET_CARD;
    linkSettings.ethernetCardLink = 1;
    CommInterface comm(linkSettings);
    EXPECT_FALSE(comm.SendMsgCode(18, false, nullptr, 0, nullptr, 0, nullptr));
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().text, "Error C45: Linqet dll not initialized.");
    EXPECT_EQ(prompter.Last().type, unsigned(MB_ICONINFORMATION));
    EXPECT_EQ(comm.m_bLinkOpen, 0);
}

TEST_F(CommFixture, ModemDialsOnceAndAFailedDialIsNotRepeated)
{
    marqueesim::MarqueeSimulator modem;
    modem.SetModemOnPty(true);
    ASSERT_TRUE(modem.OpenPty());
    linkSettings.mode = COMM_MODE_MODEM;
    SerialComm settings;
    MODEM_OPTIONS o;
    o.deviceId = "/dev/lumicade-no-such-modem";
    o.phoneNumber = "5550100";
    linkSettings.modem = o;

    QLabel status;
    {
        CommInterface comm(linkSettings);
        comm.m_pStatusWnd = &status;
        EXPECT_FALSE(comm.OpenLink());
        EXPECT_EQ(status.text().toStdString(), "Modem connection could not be established.");
        EXPECT_EQ(comm.m_bLinkOpen, 1);
        // The object counts as open: the next command fails in the link without dialling.
        EXPECT_FALSE(comm.SendMsgCode(4, false, nullptr, 0, nullptr, 0, nullptr));
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::string>{"Error C01: Unable to open communication port."});
    }

    o.deviceId = modem.PtyPath();
    linkSettings.modem = o;
    {
        CommInterface comm(linkSettings);
        comm.m_pStatusWnd = &status;
        ASSERT_TRUE(comm.OpenLink());
        EXPECT_EQ(status.text().toStdString(), "Modem connection established.");
        EXPECT_TRUE(comm.SendMsgCode(4, false, nullptr, 0, nullptr, 0, nullptr));
    }
    {
        // The connection outlives the object that dialled it.
        CommInterface comm(linkSettings);
        status.clear();
        comm.m_pStatusWnd = &status;
        EXPECT_TRUE(comm.SendMsgCode(4, false, nullptr, 0, nullptr, 0, nullptr));
        EXPECT_TRUE(status.text().isEmpty());
    }
    EXPECT_EQ(modem.State().warmStarts, 2u);
    settings.HangUpModem();
    EXPECT_EQ(modem.ModemCommands(),
              (std::vector<std::string>{"ATZ", "ATDT5550100", "+++", "ATH"}));
}

TEST(CommBootRevision, OnlyTheOptionCardNeedsBootRevisionD)
{
    LinkSettings linkSettings;
    struct Case {
        int mode;
        uint8_t letter;
        bool ok;
    } cases[] = {
        {COMM_MODE_SERIAL, 'A', true}, {COMM_MODE_ETHERNET_CARD, 'C', false},
        {COMM_MODE_ETHERNET_CARD, 'D', true}, {COMM_MODE_ETHERNET_CARD, 'e', true},
        {COMM_MODE_ETHERNET_CARD, 'c', false}, {COMM_MODE_ETHERNET_CARD, '9', false},
        {COMM_MODE_ETHERNET_CARD, 0, false},
    };
    CommInterface comm(linkSettings);
    for (const Case& c : cases) {
        linkSettings.mode = c.mode;
        g_MarqueeInfo.byBootRevLetter = c.letter;
        EXPECT_EQ(comm.IsBootRevisionOkForLink(), c.ok) << c.mode << " " << int(c.letter);
    }
}
