#pragma once

#include "AppGlobals.h"
#include "CommInterface.h"
#include "MarqueeSimulator.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The link settings pointed at a simulated marquee on a free TCP port and a pseudo-terminal;
// the settings are restored when it goes.
class SimulatedLink {
public:
    SimulatedLink()
        : m_saved{g_nCommMode, g_wGroupAndUnit, g_strComPort, g_nMarqueePort, g_bEthernetCardLink}
    {
    }
    ~SimulatedLink()
    {
        g_nCommMode = m_saved.mode;
        g_wGroupAndUnit = m_saved.gu;
        g_strComPort = m_saved.port;
        g_nMarqueePort = m_saved.tcpPort;
        g_bEthernetCardLink = m_saved.card;
    }
    SimulatedLink(const SimulatedLink&) = delete;
    SimulatedLink& operator=(const SimulatedLink&) = delete;

    // Starts the simulator and points the link at its TCP port.
    void Start()
    {
        ASSERT_TRUE(sim.Listen(0));
        ASSERT_TRUE(sim.OpenPty());
        g_bEthernetCardLink = 0;
        g_wGroupAndUnit = 0x1001;
        UseTcp();
    }

    void UseTcp()
    {
        g_nCommMode = COMM_MODE_ETHERNET;
        g_byMarqueeIp[0] = 127;
        g_byMarqueeIp[1] = 0;
        g_byMarqueeIp[2] = 0;
        g_byMarqueeIp[3] = 1;
        g_nMarqueePort = sim.TcpPort();
    }

    void UseSerial()
    {
        g_nCommMode = COMM_MODE_SERIAL;
        g_strComPort = sim.PtyPath();
    }

    // Short reply time-outs so that a lost reply is noticed quickly.
    static void Fast(CCommInterface& comm, int retries = 0)
    {
        comm.m_link.SetReplyTimeout(1000);  // short, yet safe on a loaded machine
        comm.m_link.SetRetries(retries);
    }

    marqueesim::MarqueeSimulator sim;

private:
    struct Saved {
        int mode;
        uint16_t gu;
        std::string port;
        unsigned tcpPort;
        uint8_t card;
    } m_saved;
};

// A simulated marquee with the link settings pointing at it, and a recorder for the message
// boxes.
class CommFixture : public ::testing::Test, public SimulatedLink {
protected:
    void SetUp() override { Start(); }

    ScriptedPrompter prompter;
};
