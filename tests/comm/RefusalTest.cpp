// A marquee refusal whose number the link uses for its own states ends the command with an
// error, never with an endless wait or an abort the user did not make.
#include "CommFixture.h"

#include <chrono>

TEST_F(CommFixture, RefusalWithTheLinksOwnNumbersFailsTheCommandPromptly)
{
    const char* const unknown =
        "Error C03:  Unknown communication error. Please check the cable and connection.";
    for (uint8_t status : {uint8_t(LINK_RUNNING), uint8_t(LINK_ABORTED)}) {
        prompter.Clear();
        CommInterface comm(linkSettings);
        Fast(comm);
        sim.InjectFault(1, {marqueesim::SimFault::Refuse, status, 0, -1});
        uint8_t rx[64];
        uint32_t rxLen = 0;
        EXPECT_FALSE(comm.SendMsgCode(18, false, nullptr, 0, rx, sizeof rx, &rxLen)) << int(status);
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{unknown}) << int(status);
        // The link is usable again at once.
        prompter.Clear();
        EXPECT_TRUE(comm.SendMsgCode(18, false, nullptr, 0, rx, sizeof rx, &rxLen));
        EXPECT_EQ(rxLen, 44u);
    }
}
