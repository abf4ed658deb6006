// Update Driver against the simulated marquee: which drivers are sent, the marquee check before
// any transfer, and Cancel during a transfer.
#include "CommandSet.h"
#include "PluginRegistry.h"
#include "ProjectCommFixture.h"
#include "TestSupport.h"
#include "TextProgressCtrl.h"
#include "UploadPlcDriverDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using marqueesim::MarqueeState;

class UpdatePlcDriverTest : public ProjectCommTest {
protected:
    void SetUp() override {
        m_savedDriverFolder = g_strPlcDriverFolder;
        ProjectCommTest::SetUp();
        g_strPlcDriverFolder = m_root + "PLC_Drivers/";
        g_PluginRegistry.ResetForTests();
        m_savedPlcs = GetAppPlcSet();
        SetAppPlcSet(m_plcs);
        g_byDeviceType = 209;
        sim.WithState([](MarqueeState& s) { s.info[marqueesim::INFO_DEVICE_TYPE] = 209; });
    }
    void TearDown() override {
        SetAppPlcSet(m_savedPlcs);
        g_strPlcDriverFolder = m_savedDriverFolder;
        ProjectCommTest::TearDown();
    }

    // A project of one or two PLCs whose driver files exist; returns the driver files' data.
    std::vector<Bytes> Prepare(bool twoPlcs) {
        EXPECT_TRUE(twoPlcs ? Select(20, 8, 44, 1) : Select(20, 8));
        std::vector<Bytes> data;
        for (int plc = 1; plc <= (twoPlcs ? 2 : 1); ++plc) {
            std::string driver;
            g_PluginRegistry.GetMarqueeDriverFile(driver, plc, m_plcs);
            EXPECT_FALSE(driver.empty());
            const uint8_t seed = uint8_t(plc * 17);
            EXPECT_TRUE(marqueesim::WriteDriverFile(driver, 256, seed));
            Bytes bytes;
            for (uint32_t a = 0x10000; a < 0x10000 + 256; ++a)
                bytes.push_back(uint8_t(seed + a));
            data.push_back(bytes);
        }
        return data;
    }

    std::string Status(UploadPlcDriverDlg& dlg) { return dlg.m_status->text().toStdString(); }

    std::string m_savedDriverFolder;
    PlcDetailsList* m_savedPlcs = nullptr;
};

TEST_F(UpdatePlcDriverTest, TheTickedDriversReachTheMarquee) {
    const struct {
        const char* what;
        bool twoPlcs;
        bool tick1, tick2;
        std::vector<int> sent; // drivers stored by the marquee
    } cases[] = {
        {"one PLC", false, true, false, {1}},
        {"both of two", true, true, true, {1, 2}},
        {"only PLC 2", true, false, true, {2}},
        {"only PLC 1 of two", true, true, false, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.WithState([](MarqueeState& s) { s.images.clear(); });
        m_prompter.Clear();
        const std::vector<Bytes> data = Prepare(c.twoPlcs);
        UploadPlcDriverDlg dlg(linkSettings, 112);
        dlg.show();
        EXPECT_TRUE(dlg.m_chkPlc1->isChecked());
        EXPECT_EQ(dlg.m_chkPlc2->isEnabled(), c.twoPlcs);
        EXPECT_FALSE(dlg.m_progress->isVisible());
        dlg.m_chkPlc1->setChecked(c.tick1);
        dlg.m_chkPlc2->setChecked(c.tick2);
        Click(&dlg, "1");
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(m_prompter.Texts().empty());
        const MarqueeState s = sim.State();
        for (int plc = 1; plc <= 2; ++plc) {
            const bool sent = std::find(c.sent.begin(), c.sent.end(), plc) != c.sent.end();
            const std::string name = "driver " + std::to_string(plc);
            ASSERT_EQ(s.images.count(name), sent ? 1u : 0u) << plc;
            if (sent) {
                EXPECT_EQ(s.images.at(name), data[size_t(plc - 1)]) << plc;
            }
        }
    }
}

TEST_F(UpdatePlcDriverTest, InitialControlsNameTheDrivers) {
    Prepare(true);
    std::string driver1 = m_plcs->GetPlc(1)->GetDetails().driverName;
    std::string driver2 = m_plcs->GetPlc(2)->GetDetails().driverName;
    UploadPlcDriverDlg dlg(linkSettings, 112);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Update Driver");
    EXPECT_EQ(dlg.m_driverName->text().toStdString(), driver1);
    EXPECT_EQ(dlg.m_chkPlc2->text().toStdString(), "PLC 2 Driver: " + driver2);
    EXPECT_EQ(
        Status(dlg),
        "Updating driver will remove existing driver from Marquee.  Do you want to continue?");
}

TEST_F(UpdatePlcDriverTest, NothingIsSentWithoutATickOrToAnotherModel) {
    Prepare(true);
    UploadPlcDriverDlg dlg(linkSettings, 112);
    dlg.show();
    dlg.m_chkPlc1->setChecked(false);
    Click(&dlg, "1");
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{"Select PLC driver to upload."});
    EXPECT_EQ(sim.ReceivedCount(), 0u);
    EXPECT_TRUE(dlg.isVisible());

    m_prompter.Clear();
    sim.WithState([](MarqueeState& s) { s.info[marqueesim::INFO_DEVICE_TYPE] = 15; });
    dlg.m_chkPlc1->setChecked(true);
    Click(&dlg, "1");
    EXPECT_EQ(
        m_prompter.Texts(),
        std::vector<std::string>{"Device connected is not a Lumicade.\nAborting transmission."});
    EXPECT_EQ(Codes(), std::vector<int>{MSG_READ_MARQUEE_INFO});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.m_bBusy, 0);
    EXPECT_EQ(dlg.m_btnCancel->text().toStdString(), "Abort");

    // A refused transfer leaves the dialog open for another try, which then succeeds.
    m_prompter.Clear();
    sim.WithState([](MarqueeState& s) { s.info[marqueesim::INFO_DEVICE_TYPE] = 209; });
    sim.InjectFault(
        1, {marqueesim::SimFault::Refuse, marqueesim::SIM_BAD_FORMAT, 0, LINK_CMD_LOAD_BEGIN});
    dlg.m_chkPlc2->setChecked(false);
    Click(&dlg, "1");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(m_prompter.Count(), 1u);
    EXPECT_EQ(sim.State().images.count("driver 1"), 0u);
    Click(&dlg, "1");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(sim.State().images.count("driver 1"), 1u);
}

TEST_F(UpdatePlcDriverTest, CancelDuringATransferAbortsAndCloses) {
    Prepare(false);
    // The first load block is never answered; Cancel is pressed while the dialog waits.
    sim.InjectFault(1, {marqueesim::SimFault::Silent, 0, 0, LINK_CMD_LOAD_BLOCK});
    UploadPlcDriverDlg dlg(linkSettings, 112);
    std::vector<std::string> seen;
    QTimer::singleShot(0, &dlg, [&] {
        QTimer::singleShot(300, &dlg, [&] {
            seen.push_back(Status(dlg));
            seen.push_back(dlg.m_btnCancel->text().toStdString());
            Click(&dlg, "2");
        });
        Click(&dlg, "1");
    });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    const std::string driver = m_plcs->GetPlc(1)->GetDetails().driverName;
    EXPECT_EQ(seen, (std::vector<std::string>{"Writing PLC driver  :" + driver, "Abort"}));
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{"User aborted communication."});
    EXPECT_EQ(sim.State().images.count("driver 1"), 0u);
}
