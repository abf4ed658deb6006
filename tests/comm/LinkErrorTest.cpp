// The link object's error texts and the broadcast rule.
#include "CommFixture.h"
#include "LinkSettings.h"

namespace {

struct ErrorCase {
    uint32_t code;
    const char* text;
    unsigned type;
};

const ErrorCase kErrors[] = {
    {1, "Error C27:  Incorrect Communication Packet  (Checksum Error).", MB_ICONINFORMATION},
    {2, "Error C28: Incorrect Communication Packet  (Time Out Error). \nCheck cable, communication port and ports assignment on Lumicade .", MB_OK},
    {3, "Error C30: Incorrect Communication Packet  (Incorrect message code).", MB_ICONINFORMATION},
    {6, "Error C29: Marquee is out of memory;  \nPlease delete few messages and try again. ", MB_ICONINFORMATION},
    {7, "Error C31: Incorrect Communication Packet  (Incorrect message number).", MB_ICONINFORMATION},
    {8, "Error C32: Incorrect Communication Packet  (Incorrect message length).", MB_ICONINFORMATION},
    {9, "Error C44: Incorrect Communication Packet  (Incorrect type).", MB_ICONINFORMATION},
    {10, "Error C33: Incorrect Communication Packet  (Error in EEPROM program).", MB_ICONINFORMATION},
    {11, "Error C34: Incorrect Communication Packet  (Incorrect message load).", MB_ICONINFORMATION},
    {14, "Error C43: Incorrect Communication Packet  (Program read only error).", MB_ICONINFORMATION},
    {15, "Error C35: Incorrect Communication Packet  (Incorrect Format).", MB_ICONINFORMATION},
    {16, "Error C36: Incorrect Communication Packet  (Image not found).", MB_ICONINFORMATION},
    {17, "Error C40: There is a Port conflict. Check the ports.", MB_ICONINFORMATION},
    {18, "Error C41: Marquee does not have the firmware loaded.  \nPlease load the Marquee with latest firmware.", MB_ICONINFORMATION},
    {19, "Error C42: Incorrect Communication Packet  (Protection error).", MB_ICONINFORMATION},
    {20, "Error C37: Incorrect Communication Packet  (Incorrect password).", MB_ICONINFORMATION},
    {21, "Error C38: Incorrect Communication Packet  (Error in INIT).", MB_ICONINFORMATION},
    {23, "Error C39: Incorrect Communication Packet  (ERR MSG ECHOED).", MB_ICONINFORMATION},
    {30, "Error C45: Linqet dll not initialized.", MB_ICONINFORMATION},
    {31, "Invalid argument type.", MB_ICONINFORMATION},
    {32, "Error C47: Unable to create thread.", MB_ICONINFORMATION},
    {33, "Error C48: Unable to close communication port.", MB_ICONINFORMATION},
    {34, "Error C49: Linqet Dll not loaded.", MB_ICONINFORMATION},
    {35, "Error C52: Error in transmitting data.", MB_ICONINFORMATION},
    {36, "Error C01: Unable to open communication port.", MB_ICONINFORMATION},
    {37, "Error C02: Communication port is being used by some other application, Access denied.", MB_ICONINFORMATION},
    {100, "Error C50: The starting address does not match.", MB_ICONINFORMATION},
    {101, "Error C51: Error reading driver or hex file.", MB_ICONINFORMATION},
    {212, "User aborted communication.", MB_ICONINFORMATION},
};

const char* const kUnknown =
    "Error C03:  Unknown communication error. Please check the cable and connection.";

} // namespace

TEST(LinkErrors, EveryCodeShowsItsText)
{
    ScriptedPrompter prompter;
    LinkSettings linkSettings;
    CommInterface comm(linkSettings);
    for (const ErrorCase& e : kErrors) {
        prompter.Clear();
        comm.ShowLinkError(e.code);
        ASSERT_EQ(prompter.Count(), 1u) << e.code;
        EXPECT_EQ(prompter.Last().text, e.text) << e.code;
        EXPECT_EQ(prompter.Last().type, e.type) << e.code;
    }
    prompter.Clear();
    comm.ShowLinkError(0);
    EXPECT_EQ(prompter.Count(), 0u);
    for (uint32_t code : {4u, 5u, 12u, 13u, 22u, 24u, 25u, 26u, 27u, 28u, 29u, 99u, 213u}) {
        prompter.Clear();
        comm.ShowLinkError(code);
        ASSERT_EQ(prompter.Count(), 1u) << code;
        EXPECT_EQ(prompter.Last().text, kUnknown) << code;
    }
}

TEST_F(CommFixture, UnlistedCodeWithASystemErrorShowsTheSystemText)
{
    const uint16_t port = sim.TcpPort();
    sim.Stop();
    linkSettings.marqueePort = port; // refused: the system says why
    CommInterface comm(linkSettings);
    EXPECT_FALSE(comm.SendMsgCode(18, false, nullptr, 0, nullptr, 0, nullptr));
    prompter.Clear();
    comm.ShowLinkError(24);
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Last().caption, "Error");
    EXPECT_NE(prompter.Last().text, kUnknown);
    EXPECT_EQ(prompter.Last().type, unsigned(MB_ICONINFORMATION));
}

// Group/unit 0 addresses every unit: the command succeeds whatever the exchange did, and a
// start error is not shown; an exchange error is still shown by the wait.
TEST_F(CommFixture, BroadcastRule)
{
    enum Outcome { StartError, ExchangeError, Success };
    struct Case {
        uint16_t gu;
        Outcome outcome;
        bool result;
        std::vector<std::string> texts;
    } cases[] = {
        {0x1001, StartError, false, {"Invalid argument type."}},
        {0x1001, ExchangeError, false, {"Error C36: Incorrect Communication Packet  (Image not found)."}},
        {0x1001, Success, true, {}},
        {0, StartError, true, {}},
        {0, ExchangeError, true, {"Error C36: Incorrect Communication Packet  (Image not found)."}},
        {0, Success, true, {}},
    };
    for (const Case& c : cases) {
        linkSettings.groupAndUnit = c.gu;
        prompter.Clear();
        CommInterface comm(linkSettings);
        bool r = false;
        if (c.outcome == StartError) {
            r = comm.SendMsgCode(7, true, nullptr, 5, nullptr, 0, nullptr);  // no payload given
        } else {
            if (c.outcome == ExchangeError)
                sim.InjectFault(1, {marqueesim::SimFault::Refuse, 16, 0, -1});
            r = comm.SendMsgCode(18, false, nullptr, 0, nullptr, 0, nullptr);
        }
        EXPECT_EQ(r, c.result) << c.gu << " " << c.outcome;
        EXPECT_EQ(prompter.Texts(), c.texts) << c.gu << " " << c.outcome;
        EXPECT_EQ(comm.m_link.GetCommErrorCode(), LINK_IDLE) << c.gu << " " << c.outcome;
    }
}
