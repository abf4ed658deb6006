// The marquee-command gate: the commands that talk to the marquee first make sure its link
// can be opened (outside ON-LINE work, where the link is known to work). The application
// object asks this check through the hook that InstallMarqueeCommunication sets.
#include "CommHooks.h"

#include "LumicadeApp.h"
#include "LinkSettings.h"
#include "ModelMessages.h"

#include "CommInterface.h"
#include "PlcDetailsList.h"
#include "ShellStrings.h"
#include "TagAddressCheck.h"
#include "TagDatabase.h"

#include <QApplication>

bool OpenMarqueeLinkGate(LinkSettings& link) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    if (link.mode == COMM_MODE_ETHERNET_CARD) {
        link.ethernetCardLink = 1;
        if (g_hOptionCardLibrary) {
            ok = true;
        } else {
            std::string configFile;
            PlcDetailsList& plcs = theApp.SelectedPlcs();
            for (int plc = 1; plc <= 2 && configFile.empty(); ++plc)
                if (plcs.IsOptionCardPlc(plc))
                    plcs.GetAttrFilePath(configFile, plc, std::string());
            if (configFile.empty())
                configFile = TagAddressCheck().GetTempConfigFilePath();
            QApplication::restoreOverrideCursor();
            ErrorMessageBox(IDS_ETHERNET_NOT_CONFIGURED, MB_ICONINFORMATION);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ModelResult report;
            ok = TagAddressCheck().LaunchOptionCardObject(theApp.ProjectMode(), configFile, report);
            ShowModelMessages(report);
        }
    } else {
        link.ethernetCardLink = 0;
        CommInterface comm(link);
        ok = comm.OpenLink();
    }
    QApplication::restoreOverrideCursor();
    return ok;
}
