#include "MarqueeSetupCommands.h"

#include "CommandIds.h"
#include "FirmwareUpgradeDlg.h"
#include "HelpTopics.h"
#include "LumicadeApp.h"
#include "MarqueeComGroupDlg.h"
#include "UploadPlcDriverDlg.h"

namespace {

void RunMarqueeDatabase() {
    MarqueeComGroupDlg dlg(theApp.MainWindow());
    dlg.m_nWorkingMode = theApp.ProjectMode();
    dlg.exec();
}

void RunUpdatePlcDriver(LinkSettings& link) {
    UploadPlcDriverDlg dlg(link, kHelpUpdatePlcDriver, theApp.MainWindow());
    dlg.exec();
}

void RunUpgradeFirmware(LinkSettings& link) {
    FirmwareUpgradeDialog check(link, theApp.MainWindow(), theApp.ProjectMode());
    if (check.exec() != QDialog::Accepted || !check.m_bCheckPassed || check.m_strPath.empty())
        return;
    FirmwareUpgradeProgress upgrade(link, theApp.MainWindow());
    upgrade.m_strPath = check.m_strPath;
    upgrade.m_strFileName = check.m_strFileName;
    upgrade.exec();
}

} // namespace

void InstallMarqueeSetupCommands(LinkSettings& link) {
    theApp.SetCommandHandler(ID_MARQUEE_DATABASE, &RunMarqueeDatabase);
    theApp.SetCommandHandler(ID_UPDATE_PLC_DRIVER, [&link] { RunUpdatePlcDriver(link); });
    theApp.SetCommandHandler(ID_UPGRADE_FIRMWARE, [&link] { RunUpgradeFirmware(link); });
}
