// The README's "Trying it without a marquee", step by step, from an empty driver folder: the
// simulator runs, `marquee-sim --write-drivers` writes its driver files into the folder where
// the program looks for them, the start dialog's link panel points the link at the simulator
// and names a new project (the default PLC), File > Transfer to Marquee writes it, and File >
// Open Project > ON-LINE takes the marquee's program ON-LINE. The simulator then reports the
// program it holds.
#include "ProgramJourney.h"

#include "CommSelectionDlg.h"
#include "LinkConfigDlgs.h"
#include "MarqueeInfo.h"
#include "ScriptedPrompter.h"
#include "ShellStrings.h"
#include "StringTable.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace journey;

namespace {

// The start dialog's link panel: Ethernet, then 127.0.0.1 and `port` in Specify IP/Port.
void ChooseLink(ModalScript& script, StartDialog* d, unsigned port) {
    CommSelectionDlg* panel = d->m_pCommPanel;
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel->m_radioEthernet, Qt::LeftButton);
    script.When<IPPortDlg>("Specify IP/Port", [port](IPPortDlg* ip) {
        ip->m_ip->setText("127.0.0.1");
        ip->m_port->setText(QString::number(port));
        Click(ip, "IDOK");
    });
    QTest::mouseClick(panel->m_linkButton, Qt::LeftButton);
}

} // namespace

TEST(TryWithoutMarquee, TheReadmeStepsFromAnEmptyDriverFolder) {
    const std::string root = PrivateTempFolder() + "try-without-marquee/";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root + "projects");
    fs::create_directories(root + "drivers");
    theApp.SetSettingsFile(root + "settings.conf");
    theApp.OpenSettings()->setValue(SettingsKeys::kProjectFolder,
                                    QString::fromStdString(root + "projects/"));

    // 1. The simulator runs (on a port of its own choosing: the journey takes no fixed port).
    marqueesim::MarqueeSimulator sim;
    ASSERT_TRUE(sim.Listen(0));
    // No program flash: the transfer asks nothing about it.
    sim.WithState([](marqueesim::MarqueeState& s) { s.SetInfo32(marqueesim::INFO_USER_FLASH, 0); });

    // 2. marquee-sim --write-drivers DIR, the program beside this one.
    const QString bin = QCoreApplication::applicationDirPath();
    QProcess tool;
    tool.start(bin + "/marquee-sim", {"--write-drivers", QString::fromStdString(root + "drivers")});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QStringList written =
        QString::fromLocal8Bit(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(written.isEmpty());
    for (const QString& path : written)
        EXPECT_TRUE(path.endsWith("[marquee-sim].plc_1") && fs::exists(path.toStdString()))
            << path.toStdString();

    // The program, as an installation has it, with the driver folder of step 2.
    ScanPlugins(root + "drivers/");
    ASSERT_EQ(size_t(written.size()), g_PluginRegistry.GetEntries().size());

    // 3. The start dialog: the link to the simulator, a new project "Try" with the PLC it is
    // given.
    ScriptedPrompter prompter;
    ModalScript script;
    script.When<StartDialog>("start dialog: link and new project", [&](StartDialog* d) {
        ChooseLink(script, d, sim.TcpPort());
        d->m_projectCombo->setFocus();
        d->m_projectCombo->lineEdit()->clear();
        QTest::keyClicks(d->m_projectCombo, "Try");
        QTest::mouseClick(d->m_ok, Qt::LeftButton);
        QTest::mouseClick(d->m_ok, Qt::LeftButton);
    });
    Program p;
    p.frame = StartLikeMain();
    ASSERT_NE(p.frame, nullptr);
    WaitForProject(script);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{}) << "a new project greets nobody";

    // 4. File > Transfer to Marquee.
    p.frame->UpdateCommandUI();
    CommandAction(p.frame, ID_FILE_SAVE_PROJECT)->trigger();
    ASSERT_TRUE(theApp.LastSaveSucceeded());
    ASSERT_EQ(TransferToMarquee(p, script), "Operation complete - project written to the Marquee.")
        << ::testing::PrintToString(prompter.Texts());
    const PlcDetails* plc = theApp.SelectedPlcs().GetPlc(1);
    ASSERT_NE(plc, nullptr);
    const uint8_t maker = plc->GetMfgCode(), model = plc->GetModelCode();

    // 5. File > Open Project, ON-LINE, OK.
    OpenOnline(p, script, prompter);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(theApp.ProjectMode(), PROJECT_MODE_ONLINE)
        << ::testing::PrintToString(prompter.Texts());

    // The marquee's information as the ON-LINE read got it: the PLC of the simulator's driver
    // with its revision, and the program it holds out of its user memory.
    const MARQUEE_INFO& info = g_MarqueeInfo;
    EXPECT_EQ(info.byPlc1Maker, maker);
    EXPECT_EQ(info.byPlc1Model, model);
    EXPECT_EQ(info.byPlc1DriverRev, marqueesim::kSimulatorDriverRevision);
    const marqueesim::MarqueeState s = sim.State();
    const uint32_t program = marqueesim::ProgramBytes(s);
    EXPECT_GT(program, 0u);
    EXPECT_EQ(MarqueeInfo32(info.userProgram), program);
    EXPECT_EQ(MarqueeInfo32(info.freeMemory), MarqueeInfo32(info.userMemory) - program);

    prompter.Clear();
    ExitProgram(p, prompter);
}
