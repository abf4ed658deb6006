// The menu commands of the marquee database, the firmware upgrade and the driver update, run
// through the application object as the main window runs them.
#include "AppCommProject.h"
#include "CommFixture.h"
#include "CommProject.h"
#include "CommandIds.h"
#include "FirmwareUpgradeDlg.h"
#include "LumicadeApp.h"
#include "MarqueeComGroupDlg.h"
#include "MarqueeInfo.h"
#include "MarqueeSetupCommands.h"
#include "TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <filesystem>
#include <fstream>

namespace {

// Runs `act` on each modal dialog that opens, in order, until the list is used up.
class ModalScript {
public:
    explicit ModalScript(std::vector<std::function<bool(QWidget*)>> steps)
        : m_steps(std::move(steps)) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w == m_last || m_next >= m_steps.size())
                return;
            if (m_steps[m_next](w)) {
                m_last = w;
                ++m_next;
            }
        });
        m_poll.start(5);
    }
    size_t Done() const { return m_next; }

private:
    std::vector<std::function<bool(QWidget*)>> m_steps;
    size_t m_next = 0;
    QWidget* m_last = nullptr;
    QTimer m_poll;
};

class SetupCommandsTest : public CommFixture {
protected:
    void SetUp() override {
        CommFixture::SetUp();
        m_savedType = g_byDeviceType;
        m_savedMode = theApp.ProjectMode();
        m_savedGroups = theApp.Project().MarqueeGroups();
        InstallAppCommProject(theApp.Project());
        InstallMarqueeSetupCommands(linkSettings);
    }
    void TearDown() override {
        SetFirmwareFileChooser({});
        SetCommProject(nullptr);
        g_byDeviceType = m_savedType;
        theApp.SetProjectMode(m_savedMode);
        theApp.Project().MarqueeGroups() = m_savedGroups;
    }

private:
    uint8_t m_savedType = 0;
    int m_savedMode = 0;
    std::vector<MarqueeComGroup> m_savedGroups;
};

} // namespace

TEST_F(SetupCommandsTest, UpgradeFirmwareChecksTheMarqueeThenUpgradesWithTheChosenFile) {
    g_byDeviceType = 209;
    sim.WithState([](marqueesim::MarqueeState& s) {
        s.info[marqueesim::INFO_DEVICE_TYPE] = 209;
        s.info[marqueesim::INFO_EXEC_REV_LETTER] = 'B';
        s.info[marqueesim::INFO_EXEC_REV_NUMBER] = 3;
    });
    // A firmware file of one S2 record whose ninth and tenth data bytes say C.7.
    const std::string path = PrivateTempFolder() + "Lumi_C.7.hex";
    std::ofstream(path) << "S2140200000001020304050607430709000102030470\nS804020000F9\n";
    SetFirmwareFileChooser([&](QWidget*) { return path; });

    std::string shownPath, fileRevision, marqueeRevision, status;
    ModalScript script({
        [](QWidget* w) {
            auto* check = dynamic_cast<FirmwareUpgradeDialog*>(w);
            if (!check)
                return false;
            Click(check, "m_btnBrowse");
            Click(check, "1");
            return true;
        },
        [&](QWidget* w) {
            auto* upgrade = dynamic_cast<FirmwareUpgradeProgress*>(w);
            if (!upgrade)
                return false;
            shownPath = upgrade->m_pathEdit->text().toStdString();
            fileRevision = upgrade->m_fileRevision->text().toStdString();
            marqueeRevision = upgrade->m_marqueeRevision->text().toStdString();
            Click(upgrade, "m_btnContinue");
            status = upgrade->m_status->text().toStdString();
            Click(upgrade, "m_btnCancel");
            return true;
        },
    });
    theApp.RunCommand(ID_UPGRADE_FIRMWARE);
    EXPECT_EQ(script.Done(), 2u);
    EXPECT_EQ(shownPath, path);
    EXPECT_EQ(fileRevision, "C.7");
    EXPECT_EQ(marqueeRevision, "B.3");
    EXPECT_EQ(status, "Firmware written to Marquee successfully.");
    EXPECT_EQ(sim.State().firmwareFinishes, 1u);
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(SetupCommandsTest, MarqueeDatabaseEditsTheProjectTableOutsideOnlineWork) {
    MarqueeComGroup master;
    master.id = 1;
    master.name = "Master";
    theApp.Project().MarqueeGroups() = {master};
    for (int mode : {PROJECT_MODE_OFFLINE, PROJECT_MODE_ONLINE}) {
        theApp.SetProjectMode(mode);
        bool addEnabled = false;
        int rows = -1;
        ModalScript script({[&](QWidget* w) {
            auto* dlg = dynamic_cast<MarqueeComGroupDlg*>(w);
            if (!dlg)
                return false;
            rows = dlg->m_list->rowCount();
            addEnabled = dlg->m_btnAdd->isEnabled();
            Click(dlg, "2");
            return true;
        }});
        theApp.RunCommand(ID_MARQUEE_DATABASE);
        EXPECT_EQ(rows, 1) << mode;
        EXPECT_EQ(addEnabled, mode != PROJECT_MODE_ONLINE) << mode;
    }
}
