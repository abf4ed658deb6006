// Writing a whole project into the simulated marquee through the Write Program To Marquee
// dialog: the command sequence, what the marquee stores, refusals, aborts and the prompts.
#include "WriteProgramFixture.h"

#include "ModelMessages.h"
#include "TagDatabase.h"
#include "CommStrings.h"
#include "FormattedStrings.h"
#include "CommProgDlg.h"
#include "CommandSet.h"
#include "LinkSettings.h"
#include "MsgBox.h"
#include "PluginRegistry.h"
#include "ProgramWrite.h"
#include "ShellStrings.h"
#include "TestSupport.h"
#include "TextProgressCtrl.h"
#include "UploadProgressDlg.h"
#include "TagFile.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using marqueesim::MarqueeState;
namespace fs = std::filesystem;

namespace {

const char kFailed[] = "Error C58: Communications Error: Operation cannot be performed !";
const char kComplete[] = "Operation complete - project written to the Marquee.";

// Runs of equal command codes folded into one entry: the shape of a sequence.
std::vector<int> Folded(const std::vector<int>& codes)
{
    std::vector<int> out;
    for (int c : codes)
        if (out.empty() || out.back() != c)
            out.push_back(c);
    return out;
}

} // namespace

namespace {

constexpr int L0 = LINK_CMD_LOAD_BEGIN, L1 = LINK_CMD_LOAD_BLOCK, L2 = LINK_CMD_LOAD_END;

struct Variant {
    const char* name;
    bool twoPlcs;
    uint8_t deviceType;
    bool serial;
    std::vector<int> folded;
    std::vector<std::string> prompts;
};

// Test names and failure messages show the case by its name.
void PrintTo(const Variant& c, std::ostream* os) { *os << c.name; }

const char kSetupMode[] = "If the marquee is in setup mode please exit setup mode by pressing "
                          "setup or push button before continuing.";

const Variant kVariants[] = {
    {"newer_one_plc", false, 209, false,
     {6, 18, 8, 11, L0, L1, L2, 91, 97, 88, 7, 48, 100, 18, 84, 4, 84}, {}},
    {"newer_two_plcs", true, 209, false,
     {6, 18, 8, 11, L0, L1, L2, L0, L1, L2, 91, 97, 88, 7, 48, 100, 18, 84, 4, 84}, {}},
    {"older_one_plc", false, 14, false,
     {6, 18, 8, 11, L0, L1, L2, 91, 97, 88, 7, 48, 18, 84, 4, 84}, {}},
    {"older_two_plcs", true, 14, false,
     {6, 18, 8, 11, L0, L1, L2, L0, L1, L2, 91, 97, 88, 7, 48, 18, 84, 4, 84}, {}},
    // Device type 208 copies to flash without asking, sends the control byte and, over a
    // serial link, asks the user to leave setup mode before the finishing wait.
    {"type208_serial", true, 208, true,
     {6, 18, 8, 11, L0, L1, L2, L0, L1, L2, 91, 97, 88, 7, 48, 100, 18, 84, 4, 84, 60, 105},
     {kSetupMode}},
};

} // namespace

class WriteProgramVariants : public WriteProgramTest,
                             public ::testing::WithParamInterface<Variant> {};

TEST_P(WriteProgramVariants, TheWholeProjectReachesTheMarqueeInItsSequence) {
    const Variant& c = GetParam();
    Prepare(c.twoPlcs, c.deviceType);
    if (c.serial)
        UseSerial();
    const RunResult r = Run();
    EXPECT_EQ(r.status, kComplete);
    EXPECT_EQ(r.button, "OK");
    EXPECT_FALSE(r.startEnabled);
    // Enter closes the window: the focus is on OK, wherever a step that disabled Abort left it.
    EXPECT_EQ(r.focus, "m_btnCancel");
    EXPECT_EQ(r.result, QDialog::Accepted);
    EXPECT_EQ(Folded(Codes()), c.folded);
    EXPECT_EQ(m_prompter.Texts(), c.prompts);
    ExpectStoredProject(c.twoPlcs);

    // Marquee > Clear Program leaves no program and so no PLC to report.
    CommProgDlg clear(linkSettings, COMM_OP_CLEAR_MEMORY);
    clear.exec();
    EXPECT_EQ(clear.m_bSuccess, 1);
    const MarqueeState s = sim.State();
    for (size_t at : {marqueesim::INFO_PLC1_MAKER, marqueesim::INFO_PLC1_MODEL,
                      marqueesim::INFO_PLC2_MAKER, marqueesim::INFO_PLC2_MODEL})
        EXPECT_EQ(s.info[at], 0) << at;
}

INSTANTIATE_TEST_SUITE_P(Models, WriteProgramVariants, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// The program write's window without a dialog: it notes what the write asks of it and presses
// Abort when the messages step starts.
class RecordingWindow : public IProgramWriteWindow {
public:
    explicit RecordingWindow(CommInterface& comm) : m_comm(comm) {}

    void ShowStatus(unsigned stringId) override {
        statuses.push_back(LoadFormattedString(stringId));
        if (stringId == IDS_UPLOAD_MESSAGES && abortAtMessages)
            m_comm.Abort();
    }
    void EnableAbort(bool enabled) override { asked.push_back(enabled ? "abort on" : "abort off"); }
    bool AcceptPortMismatch() override {
        asked.push_back("ports");
        return false;
    }
    void ShowMarqueeMemory(const std::string&, const std::string&, const std::string&) override {
        asked.push_back("memory");
    }
    void ShowPlcConnected() override { asked.push_back("connected"); }
    bool WaitForFinish() override {
        asked.push_back("wait");
        return true;
    }
    int ShowMessage(const ModelMessage& message) override {
        messages.push_back(message.stringId);
        return answer;
    }

    bool abortAtMessages = true;
    int answer = IDNO;
    std::vector<std::string> statuses;
    std::vector<std::string> asked;
    std::vector<unsigned> messages;

private:
    CommInterface& m_comm;
};

} // namespace

TEST_F(WriteProgramTest, TheWriteRunsWithoutItsDialogAndStopsAtAnAbort) {
    Prepare(false, 209);
    CommInterface comm(linkSettings);
    RecordingWindow window(comm);
    EXPECT_FALSE(ProgramWrite(comm, window).Run());
    EXPECT_EQ(window.statuses,
              (std::vector<std::string>{
                  LoadFormattedString(IDS_UPLOAD_CHECKING), LoadFormattedString(IDS_UPLOAD_GETTING_INFO),
                  LoadFormattedString(IDS_UPLOAD_START_COMMAND), LoadFormattedString(IDS_UPLOAD_CLEARING),
                  LoadFormattedString(IDS_UPLOAD_DRIVER1), LoadFormattedString(IDS_UPLOAD_ATTR1),
                  LoadFormattedString(IDS_OP_WRITE_TAG_DATABASE),
                  LoadFormattedString(IDS_OP_WRITE_PROJECT_ATTRIBUTES),
                  LoadFormattedString(IDS_UPLOAD_MESSAGES)}));
    EXPECT_TRUE(window.asked.empty()) << window.asked.front();
    // Everything before the messages reached the marquee, no message and nothing after.
    EXPECT_EQ(Folded(Codes()), (std::vector<int>{6, 18, 8, 11, L0, L1, L2, 91, 97, 88, 7}));
    const MarqueeState s = sim.State();
    EXPECT_TRUE(s.images.count("tag database"));
    EXPECT_TRUE(s.messages.empty());
    EXPECT_EQ(s.warmStarts, 0u);
    // The link tells of the abort, the messages step of its end.
    EXPECT_EQ(m_prompter.Texts(),
              (std::vector<std::string>{"User aborted communication.",
                                        "Error C53: Error while sending Messages to Marquee."}));
}

// The write's questions and reports go to its window, never straight to a message box: the
// flash question of a marquee with flash is the window's to answer.
TEST_F(WriteProgramTest, TheWriteAsksItsWindowAboutFlash) {
    Prepare(false, 209);
    for (int answer : {IDNO, IDYES}) {
        sim.WithState([](MarqueeState& s) { s.SetInfo32(marqueesim::INFO_USER_FLASH, 0x8000); });
        m_prompter.Clear();
        CommInterface comm(linkSettings);
        RecordingWindow window(comm);
        window.abortAtMessages = false;
        window.answer = answer;
        EXPECT_TRUE(ProgramWrite(comm, window).Run());
        EXPECT_EQ(window.messages, std::vector<unsigned>{IDS_UPLOAD_FLASH_ASK});
        EXPECT_TRUE(m_prompter.Texts().empty()) << m_prompter.Texts().front();
        EXPECT_EQ(sim.State().ramToFlash, answer == IDYES ? 1u : 0u);
    }
}

// A PLC driver file that is not there or cannot be read stops the write with the link's and the
// step's messages; the status line names the file looked for and every folder the drivers of
// the marquee are looked for in, the first one first (for type 209 its own family's folder,
// then the older family's).
TEST_F(WriteProgramTest, AMissingDriverFileIsNamedWithItsFolder) {
    const struct {
        const char* what;
        const char* content; // nullptr: no file
    } cases[] = {
        {"no driver file", nullptr},
        {"a driver file that is not one", "not a driver\n"},
    };
    Prepare(false, 209);
    std::string driver;
    g_PluginRegistry.GetMarqueeDriverFile(driver, 1, m_plcs);
    ASSERT_FALSE(driver.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(driver);
        if (c.content)
            std::ofstream(driver) << c.content;
        m_prompter.Clear();
        const RunResult r = Run();
        EXPECT_EQ(r.status,
                  std::string(kFailed) + "\n" +
                      LoadFormattedString(IDS_DRIVER_FILE_NOT_READ_FOLDERS, driver,
                                          g_strPlcDriverFolder + "5328, " +
                                              g_strPlcDriverFolder + "5206"));
        EXPECT_EQ(m_prompter.Texts(),
                  (std::vector<std::string>{"Error C51: Error reading driver or hex file.",
                                            "Error C05: Unable to update PLC driver."}));
    }
}

TEST_F(WriteProgramTest, ARefusalAtAnyCommandStopsTheWrite) {
    Prepare(true, 209);
    Run();
    const std::vector<int> clean = Codes();
    ASSERT_GT(clean.size(), 15u);
    // The second information read only fills the memory fields: its failure lets the write go on.
    size_t memoryRead = 0;
    for (size_t i = 2; i < clean.size(); ++i)
        if (clean[i] == MSG_READ_MARQUEE_INFO)
            memoryRead = i + 1;
    ASSERT_GT(memoryRead, 0u);
    // The first PLC status read: its failure leaves the Abort button disabled.
    const size_t plcStatusRead =
        size_t(std::find(clean.begin(), clean.end(), MSG_READ_PLC_STATUS) - clean.begin()) + 1;
    ASSERT_LE(plcStatusRead, clean.size());
    for (size_t k = 1; k <= clean.size(); ++k) {
        SCOPED_TRACE("refused command " + std::to_string(k) + " code " +
                     std::to_string(clean[k - 1]));
        sim.WithState([](MarqueeState& s) {
            s.messages.clear();
            s.images.clear();
            s.images["system attributes"] = marqueesim::DefaultAttributesImage();
        });
        const size_t before = sim.ReceivedCount();
        sim.InjectFault(unsigned(k),
                        {marqueesim::SimFault::Refuse, marqueesim::SIM_BAD_FORMAT, 0, -1});
        m_prompter.Clear();
        const RunResult r = Run();
        const size_t sent = sim.ReceivedCount() - before;
        if (k == memoryRead) {
            EXPECT_EQ(r.status, kComplete);
            EXPECT_EQ(sent, clean.size());
        } else {
            EXPECT_EQ(r.status, kFailed);
            EXPECT_TRUE(r.startEnabled);
            EXPECT_EQ(r.button, "Cancel") << "nothing is left to abort";
            EXPECT_EQ(r.buttonEnabled, k != plcStatusRead);
            // The focus is on the button that closes the window, else on Start.
            EXPECT_EQ(r.focus, k != plcStatusRead ? "m_btnCancel" : "m_btnStart");
            EXPECT_FALSE(r.barShown) << "no bar tells of a write that failed";
            EXPECT_EQ(sent, k);
            EXPECT_FALSE(m_prompter.Texts().empty());
        }
    }
}

TEST_F(WriteProgramTest, AMarqueeOfAnotherTypeIsNotCleared) {
    Prepare(false, 209);
    sim.WithState([](MarqueeState& s) { s.info[marqueesim::INFO_DEVICE_TYPE] = 15; });
    const RunResult r = Run();
    EXPECT_EQ(r.status, kFailed);
    EXPECT_EQ(Codes(), (std::vector<int>{MSG_READ_SYSTEM_ATTRIBUTES, MSG_READ_MARQUEE_INFO}));
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"Device connected is not a Lumicade.\nAborting transmission."});
    EXPECT_EQ(sim.State().memoryClears, 0u);
}

TEST_F(WriteProgramTest, PortsMismatchAsksBeforeAnythingIsCleared) {
    // The newer models have fixed ports; an older one may have its computer port elsewhere.
    Prepare(false, 14);
    // The marquee's computer port is on port 2; the project keeps port 1.
    std::vector<uint8_t> image = marqueesim::DefaultAttributesImage();
    image[47] = 2;
    const uint16_t sum = linkframe::Checksum1(image.data(), image.size() - 2);
    image[64] = uint8_t(sum & 0xFF);
    image[65] = uint8_t(sum >> 8);
    sim.WithState([&](MarqueeState& s) { s.images["system attributes"] = image; });

    AnswerNextPrompt("IDCANCEL");
    RunResult r = Run();
    EXPECT_EQ(r.status, kFailed);
    EXPECT_EQ(Codes(), std::vector<int>{MSG_READ_SYSTEM_ATTRIBUTES});

    sim.WithState([&](MarqueeState& s) { s.images["system attributes"] = image; });
    AnswerNextPrompt("IDOK");
    size_t before = sim.ReceivedCount();
    r = Run();
    const size_t whole = sim.ReceivedCount() - before;
    EXPECT_EQ(r.status, kComplete);
    EXPECT_EQ(sim.State().memoryClears, 1u);

    // A record the program cannot take counts as port 1: no question.
    sim.WithState([](MarqueeState& s) { s.images["system attributes"] = {1, 2, 3}; });
    before = sim.ReceivedCount();
    r = Run();
    EXPECT_EQ(r.status, kComplete);
    EXPECT_EQ(sim.ReceivedCount() - before, whole);
}

TEST_F(WriteProgramTest, AbortEndsTheExchangeAndClosesOnceTheSequenceHasUnwound) {
    Prepare(false, 209);
    // The clearing command is never answered; Abort is pressed while the dialog waits for it.
    sim.InjectFault(4, {marqueesim::SimFault::Silent, 0, 0, -1});
    UploadProgressDlg dlg(linkSettings);
    std::vector<std::string> seen;
    QTimer::singleShot(0, &dlg, [&] {
        QTimer::singleShot(300, &dlg, [&] {
            seen.push_back(dlg.m_status->text().toStdString());
            seen.push_back(dlg.m_btnCancel->text().toStdString());
            Click(&dlg, "m_btnCancel");
            seen.push_back(dlg.isVisible() ? "open" : "closed");
        });
        Click(&dlg, "m_btnStart");
    });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_EQ(seen, (std::vector<std::string>{"Clearing Marquee memory...", "Abort", "open"}));
    EXPECT_EQ(Codes(), (std::vector<int>{6, 18, 8, 11}));
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{"User aborted communication."});
}

TEST_F(CommFixture, AnAbortBetweenExchangesStopsTheNextOne) {
    CommInterface comm(linkSettings);
    Fast(comm);
    uint8_t rx[64];
    uint32_t rxLen = 0;
    ASSERT_TRUE(comm.SendMsgCode(18, false, nullptr, 0, rx, sizeof rx, &rxLen));
    // The Abort arrives when no exchange runs: it is not lost.
    comm.Abort();
    EXPECT_FALSE(comm.SendMsgCode(18, false, nullptr, 0, rx, sizeof rx, &rxLen));
    EXPECT_EQ(sim.ReceivedCount(), 1u);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"User aborted communication."});
    comm.ClearAbort();
    EXPECT_TRUE(comm.SendMsgCode(18, false, nullptr, 0, rx, sizeof rx, &rxLen));
}

TEST_F(WriteProgramTest, FlashCopyIsAskedWhenTheMarqueeHasFlash) {
    Prepare(false, 209);
    for (int answer : {IDNO, IDYES}) {
        sim.WithState([](MarqueeState& s) { s.SetInfo32(marqueesim::INFO_USER_FLASH, 0x8000); });
        m_prompter.Clear();
        m_prompter.Answer(answer);
        const RunResult r = Run();
        EXPECT_EQ(r.status, kComplete);
        EXPECT_EQ(m_prompter.Texts(),
                  std::vector<std::string>{"Do you want to transfer user program to flash?"});
        EXPECT_EQ(sim.State().ramToFlash, answer == IDYES ? 1u : 0u);
    }
}

TEST(PortsMismatchPrompt, ContinueGoesOnAndEverythingElseAborts) {
    struct Case {
        const char* button;  // null: the window is closed
        int result;
    };
    for (const Case c : {Case{"IDOK", IDOK}, Case{"IDCANCEL", IDCANCEL}, Case{nullptr, IDCANCEL}}) {
        MsgBox box(MsgBox::MODE_PORTS_MISMATCH);
        QTimer::singleShot(0, &box, [&] {
            if (c.button)
                Click(&box, c.button);
            else
                box.close();
        });
        EXPECT_EQ(box.DoModal(), c.result);
        EXPECT_EQ(box.windowTitle(), "Ports Mismatch");
        EXPECT_EQ(box.m_message->text().toStdString(),
                  "Error E59: There is a mismatch between the project and the Marquee "
                  "communication port assignments. Place the Marquee into setup mode to avoid "
                  "loss of communication during project download.");
        EXPECT_EQ(box.m_ok->text(), "Continue");
        EXPECT_EQ(box.m_cancel->text(), "Abort");
    }
}

TEST_F(CommFixture, AModemDialLeavesTheWindowLive) {
    // A port whose far side is no modem: the dial waits for its answer until it gives up.
    linkSettings.mode = COMM_MODE_MODEM;
    MODEM_OPTIONS o;
    o.deviceId = sim.PtyPath();
    o.phoneNumber = "5550100";
    linkSettings.modem = o;
    CommInterface comm(linkSettings);
    // The window's timer goes on ticking while the dial waits: ticks seen with the dial still
    // running are steps of the window's own event loop that the dial let through.
    int ticksWhileDialing = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (comm.m_bDialing)
            ++ticksWhileDialing;
    });
    timer.start(50);
    EXPECT_FALSE(comm.OpenLink());
    EXPECT_EQ(comm.m_bDialing, 0);
    EXPECT_GE(ticksWhileDialing, 3);
}
