#pragma once

#include "AppGlobals.h"
#include "CommInterface.h"
#include "LinkSettings.h"
#include "MarqueeSimulator.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Link settings pointed at a simulated marquee on a free TCP port and a pseudo-terminal: a
// set of its own, or the set handed in (the program's, where a test runs the program's
// commands), whose values are restored when it goes.
class SimulatedLink {
public:
    SimulatedLink() : SimulatedLink(m_own) {}
    explicit SimulatedLink(LinkSettings& settings)
        : linkSettings(settings),
          m_saved{settings.mode, settings.groupAndUnit, settings.comPort, settings.marqueePort,
                  settings.ethernetCardLink} {}
    ~SimulatedLink()
    {
        linkSettings.mode = m_saved.mode;
        linkSettings.groupAndUnit = m_saved.gu;
        linkSettings.comPort = m_saved.port;
        linkSettings.marqueePort = m_saved.tcpPort;
        linkSettings.ethernetCardLink = m_saved.card;
    }
    SimulatedLink(const SimulatedLink&) = delete;
    SimulatedLink& operator=(const SimulatedLink&) = delete;

    // Starts the simulator and points the link at its TCP port.
    void Start()
    {
        ASSERT_TRUE(sim.Listen(0));
        ASSERT_TRUE(sim.OpenPty());
        linkSettings.ethernetCardLink = 0;
        linkSettings.groupAndUnit = 0x1001;
        UseTcp();
    }

    void UseTcp()
    {
        linkSettings.mode = COMM_MODE_ETHERNET;
        linkSettings.marqueeIp[0] = 127;
        linkSettings.marqueeIp[1] = 0;
        linkSettings.marqueeIp[2] = 0;
        linkSettings.marqueeIp[3] = 1;
        linkSettings.marqueePort = sim.TcpPort();
    }

    void UseSerial()
    {
        linkSettings.mode = COMM_MODE_SERIAL;
        linkSettings.comPort = sim.PtyPath();
    }

    // Short reply time-outs so that a lost reply is noticed quickly.
    static void Fast(CommInterface& comm, int retries = 0)
    {
        comm.m_link.SetReplyTimeout(1000);  // short, yet safe on a loaded machine
        comm.m_link.SetRetries(retries);
    }

private:
    LinkSettings m_own; // first: the settings of a link without settings handed in

public:
    // The link settings the test hands to the link objects and windows it makes.
    LinkSettings& linkSettings;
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
