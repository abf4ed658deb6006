// The link chosen in the start dialog's own panel, driven as a user would: a first start
// dialog makes the OFF-LINE project "Plant" for the Dogwood plug-in, File > Transfer to
// Marquee writes it into a simulated marquee over the stored link, and that marquee then
// moves to another free port where the stored link no longer reaches it. File > Open
// Project opens the start dialog again; there the user picks Ethernet, 127.0.0.1 and the new
// port in the link panel and chooses ON-LINE: the program is read from the marquee over that
// link. Exit ends the program, and the settings hold the link.
#include "AppGlobals.h"
#include "ModelMessages.h"
#include "CommSelectionDlg.h"
#include "CommandIds.h"
#include "FileUtil.h"
#include "LumicadeApp.h"
#include "StartDialog.h"
#include "JourneyKit.h"
#include "LinkConfigDlgs.h"
#include "MainFrame.h"
#include "MarqueeSimulator.h"
#include "PlcDetailsList.h"
#include "PluginRegistry.h"
#include "ProgramParts.h"
#include "ProjectAttributes.h"
#include "ScriptedPrompter.h"
#include "SettingsKeys.h"
#include "Tag.h"
#include "UploadProgressDlg.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace journey;

namespace {

// The settings' link: Ethernet to 127.0.0.1 on `port`.
void StoreEthernetLink(QSettings& s, unsigned port) {
    s.beginGroup(SettingsKeys::kCommunication);
    s.setValue(SettingsKeys::kComMode, COMM_MODE_ETHERNET);
    s.endGroup();
    s.beginGroup(SettingsKeys::kEthernet);
    const int ip[4] = {127, 0, 0, 1};
    for (int i = 0; i < 4; ++i)
        s.setValue(QString::fromLatin1(SettingsKeys::kIpByteFormat).arg(i), ip[i]);
    s.setValue(SettingsKeys::kPortNumber, port);
    s.endGroup();
}

} // namespace

TEST(WholeProgram, StartDialogReadsTheMarqueeOverTheLinkChosenInItsPanel) {
    const std::string root = PrivateTempFolder() + "scenario-link/";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root + "projects");

    marqueesim::MarqueeSimulator first;
    ASSERT_TRUE(first.Listen(0));
    first.WithState([](marqueesim::MarqueeState& s) { s.SetInfo32(marqueesim::INFO_USER_FLASH, 0); });
    theApp.SetSettingsFile(root + "settings.conf");
    {
        auto s = theApp.OpenSettings();
        s->setValue(SettingsKeys::kProjectFolder, QString::fromStdString(root + "projects/"));
        StoreEthernetLink(*s, first.TcpPort());
    }

    ScriptedPrompter prompter;
    ModalScript script;

    // The first start dialog: a new project "Plant", OFF-LINE, for the Dogwood plug-in.
    std::string dogwood;
    script.When<StartDialog>("start dialog", [&](StartDialog* d) {
        d->m_projectCombo->setFocus();
        d->m_projectCombo->lineEdit()->clear();
        QTest::keyClicks(d->m_projectCombo, "Plant");
        QTest::mouseClick(d->m_ok, Qt::LeftButton);
        for (const PLC_DLL_LIST& e : g_PluginRegistry.GetEntries())
            if (e.dllPath.find("Dogwood") != std::string::npos)
                dogwood = e.plcName;
        ASSERT_FALSE(dogwood.empty());
        ASSERT_TRUE(d->m_pPlc1Picker->SelectPlcByName(dogwood));
        QComboBox* models = d->m_pPlc1Picker->m_models;
        emit models->activated(models->currentIndex());
        QTest::mouseClick(d->m_ok, Qt::LeftButton);
    });

    ScanPlugins(root + "drivers/");
    MainFrame* frame = StartLikeMain();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return g_bProjectOpen != 0; }, 20000))
        << "waiting for: " << script.Next();
    ASSERT_TRUE(script.Done());

    // Marks of this project: a tag and a value in its attributes. Then File > Transfer to
    // Marquee.
    auto tag = std::make_unique<Tag>();
    tag->index = 1;
    tag->name = "LEVEL";
    tag->dataType = UNSIGNED_INT_16;
    tag->kind = TAG_KIND_INTERNAL;
    tag->ioType = TAG_IO_READ_WRITE;
    ProjectTags().push_back(std::move(tag));
    theApp.Project().Changes().SetTagsModified();
    theApp.Project().Attributes().m_byPriorityDisplayTime = 37;
    theApp.Project().Changes().SetAttributesModified();
    ASSERT_TRUE(InstallMarqueeDriverFile(1, root));
    const std::string written = TransferToMarquee(frame, script);
    ASSERT_EQ(written, "Operation complete - project written to the Marquee.")
        << ::testing::PrintToString(prompter.Texts());

    // The marquee moves to another free port; it names the PLC of the program it holds.
    const PLC_DETAILS plc1 = theApp.SelectedPlcs().GetPlc(1)->GetDetails();
    marqueesim::MarqueeSimulator marquee;
    ASSERT_TRUE(marquee.Listen(0));
    marquee.WithState([&](marqueesim::MarqueeState& s) {
        s = first.State();
        s.info[marqueesim::INFO_PLC1_MAKER] = plc1.mfgCode;
        s.info[marqueesim::INFO_PLC1_MODEL] = plc1.modelCode;
    });
    first.Stop();
    const size_t before = marquee.ReceivedCount();

    // File > Open Project: the start dialog again. The link panel: Ethernet, then the
    // marquee's address and port in Specify IP/Port; then ON-LINE, whose mode change is
    // confirmed.
    std::string caption;
    bool online = false;
    script.When<StartDialog>("start dialog again", [&](StartDialog* d) {
        CommSelectionDlg* panel = d->m_pCommPanel;
        ASSERT_NE(panel, nullptr);
        QTest::mouseClick(panel->m_radioSerial, Qt::LeftButton);
        QTest::mouseClick(panel->m_radioEthernet, Qt::LeftButton);
        script.When<IPPortDlg>("Specify IP/Port", [&](IPPortDlg* ip) {
            ip->m_ip->setText("127.0.0.1");
            ip->m_port->setText(QString::number(marquee.TcpPort()));
            Click(ip, "IDOK");
        });
        QTest::mouseClick(panel->m_linkButton, Qt::LeftButton);
        caption = panel->m_linkButton->text().toStdString();
        prompter.Clear();
        prompter.Answer(IDYES);
        QTest::mouseClick(d->m_onLine, Qt::LeftButton);
        online = d->m_nMode == PROJECT_MODE_ONLINE;
        EXPECT_EQ(d->m_nProjectState, PROJECT_CHOICE_EXISTING);
        EXPECT_EQ(d->m_strPlc1Name, dogwood);
        EXPECT_EQ(d->m_strChosenPath, StartDialog::GetOnlineBasePath() + ".grq");
        const Tag* level = TagNamed("LEVEL");
        EXPECT_TRUE(level && level->index == 1 && level->dataType == UNSIGNED_INT_16);
        QTest::mouseClick(d->m_exit, Qt::LeftButton);
    });
    // The program runs its loop as main() does, so that Exit can end it.
    frame->UpdateCommandUI();
    EXPECT_EQ(RunProgramLoop(frame, ID_FILE_OPEN_PROJECT, 60000), 0);
    EXPECT_TRUE(script.Done()) << script.Next();
    EXPECT_EQ(caption, "Specify IP/Port...\n[127.0.0.1/" + std::to_string(marquee.TcpPort()) + "]");
    EXPECT_TRUE(online) << ::testing::PrintToString(prompter.Texts());
    EXPECT_GT(marquee.ReceivedCount(), before);

    // The program read is the one written: its attributes carry the mark.
    ProjectAttributes read;
    ASSERT_TRUE(ReportModelResult(read.ReadFile(StartDialog::GetOnlineBasePath() + ".grq")));
    EXPECT_EQ(read.m_byPriorityDisplayTime, 37);

    // Exit has ended the program, and the settings hold the link of the panel.
    {
        auto s = theApp.OpenSettings();
        s->beginGroup(SettingsKeys::kCommunication);
        EXPECT_EQ(s->value(SettingsKeys::kComMode).toInt(), COMM_MODE_ETHERNET);
        s->endGroup();
        s->beginGroup(SettingsKeys::kEthernet);
        const int ip[4] = {127, 0, 0, 1};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s->value(QString::fromLatin1(SettingsKeys::kIpByteFormat).arg(i)).toInt(),
                      ip[i])
                << i;
        EXPECT_EQ(s->value(SettingsKeys::kPortNumber).toUInt(), marquee.TcpPort());
        s->endGroup();
    }
    theApp.ExitInstance();
    delete frame;
}
