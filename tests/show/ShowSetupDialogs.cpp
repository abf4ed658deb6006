// Shows the marquee database, link address, firmware and driver dialogs for a person to look at
// (LUMICADE_SHOW=seconds with a display, e.g. through the screenshot tool); skipped otherwise.
#include "ShowFor.h"
#include "FirmwareUpgradeDlg.h"
#include "LinkConfigDlgs.h"
#include "MarqueeComGroupDlg.h"
#include "MarqueeInfo.h"
#include "PluginRegistry.h"
#include "ProjectCommFixture.h"
#include "TestSupport.h"
#include "UploadPlcDriverDlg.h"

#include <QLineEdit>
#include <QTableWidget>

#include <cstdlib>

namespace {

std::vector<MarqueeComGroup> SampleTable() {
    std::vector<MarqueeComGroup> table(4);
    const char* names[] = {"Master", "Loading Dock", "Office", "Floor"};
    for (int i = 0; i < 4; ++i) {
        table[size_t(i)].id = i + 1;
        table[size_t(i)].name = names[i];
        table[size_t(i)].address.unit = i + 1;
    }
    table[2].address.ipFlag = 1;
    table[2].address.ipAddress[0] = 192;
    table[2].address.ipAddress[1] = 168;
    table[2].address.ipAddress[3] = 20;
    table[3].members = {1, 2, 3};
    return table;
}

} // namespace

TEST(ShowSetupDialogs, MarqueeDatabase) {
    if (!Showing())
        GTEST_SKIP();
    std::vector<MarqueeComGroup> table = SampleTable();
    MarqueeComGroupDlg dlg;
    dlg.m_pTable = &table;
    dlg.show();
    dlg.m_list->selectRow(1);
    ShowFor(&dlg);
}

// A chain of 8,000 groups, each holding the next, the last holding one marquee.
TEST(ShowSetupDialogs, MarqueeDatabaseOfThousandsOfGroups) {
    if (!Showing())
        GTEST_SKIP();
    std::vector<MarqueeComGroup> table(8001);
    for (int id = 1; id <= 8001; ++id) {
        table[size_t(id - 1)].id = id;
        table[size_t(id - 1)].name = "Group " + std::to_string(id);
        if (id <= 8000)
            table[size_t(id - 1)].members = {id + 1};
    }
    table.back().name = "Marquee";
    MarqueeComGroupDlg dlg;
    dlg.m_pTable = &table;
    dlg.show();
    dlg.m_list->selectRow(7999);
    ShowFor(&dlg);
}

TEST(ShowSetupDialogs, MarqueeEditor) {
    if (!Showing())
        GTEST_SKIP();
    std::vector<MarqueeComGroup> table = SampleTable();
    AddEditIPDlg dlg;
    dlg.m_pTable = &table;
    dlg.m_entry = table[1];
    ShowFor(&dlg);
}

TEST(ShowSetupDialogs, GroupEditor) {
    if (!Showing())
        GTEST_SKIP();
    std::vector<MarqueeComGroup> table = SampleTable();
    AddEditIPGroupDlg dlg;
    dlg.m_pTable = &table;
    dlg.m_entry = table[3];
    ShowFor(&dlg);
}

TEST(ShowSetupDialogs, SpecifyIpPort) {
    if (!Showing())
        GTEST_SKIP();
    LinkSettings linkSettings;
    IPPortDlg dlg(linkSettings);
    ShowFor(&dlg);
}

// Marquee > COM Configuration on the newer models, a serial link chosen.
TEST(ShowSetupDialogs, ComConfiguration) {
    if (!Showing())
        GTEST_SKIP();
    LinkSettings linkSettings;
    linkSettings.mode = COMM_MODE_SERIAL;
    linkSettings.comPort = "/dev/ttyUSB0";
    SelectLinkDialog dlg(linkSettings);
    ShowFor(&dlg);
}

// Marquee > COM Configuration on the older models, a device server chosen (its link button
// shows).
TEST(ShowSetupDialogs, ComConfigurationOfOlderModels) {
    if (!Showing())
        GTEST_SKIP();
    g_byDeviceType = 14;
    LinkSettings linkSettings;
    linkSettings.mode = COMM_MODE_LANTRONIX;
    ConfigDlg dlg(linkSettings);
    ShowFor(&dlg);
}

TEST(ShowSetupDialogs, UpgradeFirmware) {
    if (!Showing())
        GTEST_SKIP();
    g_strFirmwareFolder = "/home/user/Lumicade/Firmware/";
    LinkSettings linkSettings;
    FirmwareUpgradeDialog dlg(linkSettings);
    dlg.show();
    dlg.m_pathEdit->setText("/home/user/Firmware/Lumi_D.2.hex");
    ShowFor(&dlg);
}

TEST(ShowSetupDialogs, UpgradingFirmware) {
    if (!Showing())
        GTEST_SKIP();
    g_MarqueeInfo.byExecRevLetter = 'C';
    g_MarqueeInfo.byExecRevNumber = 7;
    LinkSettings linkSettings;
    FirmwareUpgradeProgress dlg(linkSettings);
    dlg.m_strPath = "/home/user/Firmware/Lumi_D.2.hex";
    ShowFor(&dlg);
}

class ShowDriverDialog : public ProjectCommTest {};

TEST_F(ShowDriverDialog, UpdateDriver) {
    if (!Showing())
        GTEST_SKIP();
    ASSERT_TRUE(Select(20, 8, 44, 1));
    PlcDetailsList* saved = GetAppPlcSet();
    SetAppPlcSet(m_plcs);
    {
        UploadPlcDriverDlg dlg(linkSettings, 112);
        ShowFor(&dlg);
    }
    SetAppPlcSet(saved);
}
