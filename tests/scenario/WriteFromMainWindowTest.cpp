// The main road of the program: a new project in the main window gets a message with a
// coloured, two-size line and an embedded tag value, is saved, and File > Transfer to Marquee
// writes it over LocalHost into a simulated marquee that then holds exactly that project.
#include "../shell/ShellFixture.h"

#include "CommandIds.h"
#include "CommSelectionDlg.h"
#include "CommandSet.h"
#include "EmbeddedRecord.h"
#include "LineTextEncoder.h"
#include "MainFrame.h"
#include "MarqueeSimulator.h"
#include "ProjectAttributes.h"
#include "SplashWnd.h"
#include "TagPlcServices.h"
#include "UploadProgressDlg.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The simulator on the LocalHost link's port; another program may hold it for a moment.
bool ListenOnLocalHostPort(marqueesim::MarqueeSimulator& sim)
{
    for (int i = 0; i < 30; ++i) {
        if (sim.Listen(10001))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace

class WriteFromMainWindow : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_saved = {g_byDeviceType, g_nCommMode, g_wGroupAndUnit, g_strPlcDriverFolder};
        g_strPlcDriverFolder = m_root + "PLC_Drivers/";
        g_PlcDllRegistry.ResetForTests();
        g_byDeviceType = 209;
        CSplashWnd::Enable(false);
    }
    void TearDown() override {
        delete m_frame;
        CSplashWnd::Enable(true);
        theApp.SetStartDialogRunner(nullptr);
        ShellTest::TearDown();
        g_byDeviceType = m_saved.type;
        g_nCommMode = m_saved.mode;
        g_wGroupAndUnit = m_saved.gu;
        g_strPlcDriverFolder = m_saved.drivers;
    }

    CMainFrame* m_frame = nullptr;
    ScriptedPrompter m_prompter;

private:
    struct {
        uint8_t type;
        int mode;
        uint16_t gu;
        std::string drivers;
    } m_saved;
};

TEST_F(WriteFromMainWindow, TransferWritesTheSavedProjectIntoTheMarquee) {
    marqueesim::MarqueeSimulator sim;
    // LocalHost always uses port 10001. When another program holds it on this machine, the
    // same road is taken over Ethernet to 127.0.0.1 on a free port.
    const bool localHost = ListenOnLocalHostPort(sim);
    if (!localHost) {
        ASSERT_TRUE(sim.Listen(0));
        RecordProperty("link", "Ethernet to 127.0.0.1: port 10001 is taken");
    }
    sim.WithState([](marqueesim::MarqueeState& s) {
        s.SetInfo32(marqueesim::INFO_USER_FLASH, 0);
    });

    m_frame = CreateMainFrame();
    theApp.SetStartDialogRunner(nullptr);
    m_frame->show();
    // A new OFF-LINE project for the Dogwood plug-in, as the start dialog opens it.
    ASSERT_TRUE(Open(m_root + "Plant.lcm"));
    m_frame->UpdateCommandUI();

    // A tag and a message whose line is red and green, 2-inch and 4-inch, with the tag's value.
    auto level = std::make_unique<CTagList>();
    level->kind = TAG_KIND_INTERNAL;
    level->index = 1;
    level->name = "LEVEL";
    level->dataType = UNSIGNED_INT_16;
    level->hasInitialValue = 1;
    level->initialValue = {0x2A, 0, 0, 0};
    g_TagDatabase.push_back(std::move(level));
    g_bTagsModified = 1;
    EmbeddedItem value;
    value.kind = 6;
    value.tagIndex = 1;
    value.digits = 4;
    std::vector<LineTextPiece> pieces;
    for (char c : std::string("LEVEL "))
        pieces.push_back({LineTextPiece::Char, uint8_t(c), {}, CHAR_SIZE_2IN, LED_RED, false});
    pieces.push_back({LineTextPiece::Item, 0, BuildEmbeddedItem(value), CHAR_SIZE_4IN, LED_GREEN,
                      false});
    CBZMsg message;
    message.number = 7;
    message.type = MSG_TYPE_EVENT;
    message.triggerTag = 1;
    message.activeLine.SetText(EncodeLineText(pieces));
    theApp.m_MsgList.Add(message);
    g_bMessagesModified = 1;
    theApp.RefreshViews(true);

    m_frame->Action(ID_FILE_SAVE_PROJECT)->trigger();
    ASSERT_TRUE(theApp.LastSaveSucceeded());

    std::string driver;
    g_PlcDllRegistry.GetMarqueeDriverFile(driver, 1);
    ASSERT_FALSE(driver.empty());
    ASSERT_TRUE(marqueesim::WriteDriverFile(driver, 128));

    // File > Transfer to Marquee over LocalHost: Start, then OK.
    const unsigned savedPort = g_nMarqueePort;
    const uint8_t savedIp[4] = {g_byMarqueeIp[0], g_byMarqueeIp[1], g_byMarqueeIp[2],
                                g_byMarqueeIp[3]};
    g_nCommMode = localHost ? COMM_MODE_LOCALHOST : COMM_MODE_ETHERNET;
    g_byMarqueeIp[0] = 127, g_byMarqueeIp[1] = 0, g_byMarqueeIp[2] = 0, g_byMarqueeIp[3] = 1;
    g_nMarqueePort = sim.TcpPort();
    g_wGroupAndUnit = 0x1001;
    m_frame->UpdateCommandUI();
    QAction* transfer = m_frame->Action(ID_FILE_TRANSFER);
    ASSERT_TRUE(transfer->isEnabled());
    std::string status;
    std::string connection;
    auto* poll = new QTimer(m_frame);
    QObject::connect(poll, &QTimer::timeout, [&] {
        auto* dlg = dynamic_cast<CUploadProgressDlg*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        poll->stop();
        connection = dlg->m_pPanel->findChild<QPushButton*>("IDC_LINK_BUTTON")->text().toStdString();
        Click(dlg, "m_btnStart");
        status = dlg->m_status->text().toStdString();
        Click(dlg, "m_btnCancel");
    });
    poll->start(10);
    transfer->trigger();

    g_nMarqueePort = savedPort;
    std::copy(savedIp, savedIp + 4, g_byMarqueeIp);
    EXPECT_EQ(connection, localHost ? "Local Host IP\n[127.0.0.1/10001]"
                                    : "Specify IP/Port...\n[127.0.0.1/" +
                                          std::to_string(sim.TcpPort()) + "]");
    EXPECT_EQ(status, "Operation complete - project written to the Marquee.");
    const marqueesim::MarqueeState s = sim.State();
    ASSERT_EQ(s.messages.size(), 1u);
    const std::string record = theApp.m_MsgList.GetAt(0).BuildRecord(true);
    EXPECT_EQ(s.messages.at(7), std::vector<uint8_t>(record.begin(), record.end()));

    // The tag database as the marquee puts it together from its frames (the counts of the
    // first frame's header, then each frame's record area), and the initial value.
    std::vector<TAG_DATABASE_FRAME> frames;
    const int plc1Size = GetTagPlcInfo()->GetAddressSize(1);
    ASSERT_EQ(BuildTagDatabaseFrames(g_TagDatabase, unsigned(plc1Size), 0, frames, nullptr),
              TAG_FRAMES_OK);
    ASSERT_FALSE(frames.empty());
    std::vector<uint8_t> image(frames[0].bytes.begin() + 1, frames[0].bytes.begin() + 13);
    for (size_t i = 0; i < frames.size(); ++i)
        image.insert(image.end(), frames[i].bytes.begin() + (i == 0 ? 26 : 1),
                     frames[i].bytes.end());
    ASSERT_TRUE(s.images.count("tag database"));
    EXPECT_EQ(s.images.at("tag database"), image);
    EXPECT_EQ(s.images.at("tag initial values"), BuildTagInitialValueImage(g_TagDatabase));

    std::string bytes;
    std::vector<uint8_t> attributes;
    ASSERT_TRUE(ReadWholeFile(g_strProjectPath, bytes));
    ASSERT_TRUE(BuildProjectAttributesImage(bytes, attributes));
    EXPECT_EQ(s.images.at("system attributes"), attributes);
    EXPECT_EQ(s.warmStarts, 1u);

    // The program closes: nothing is left to save.
    m_prompter.Answer(IDNO);
    EXPECT_TRUE(theApp.CanExit());
}
