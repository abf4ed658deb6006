// The marquee-command gate: the commands that talk to the marquee first make sure its link
// can be opened (outside ON-LINE work, where the link is known to work). The application
// object asks this check through the hook that InstallMarqueeCommunication sets.
#include "CommHooks.h"

#include "GlowrailApp.h"

#include "CommInterface.h"
#include "PlcDetailsList.h"
#include "ShellStrings.h"
#include "TagDialogUtilities.h"

#include <QApplication>

bool OpenMarqueeLinkGate() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    if (g_nCommMode == COMM_MODE_ETHERNET_CARD) {
        g_bEthernetCardLink = 1;
        if (g_hLinqetDll) {
            ok = true;
        } else {
            CTagDialogUtilities tags;
            std::string configFile;
            CPlcDetailsList& plcs = theApp.SelectedPlcs();
            for (int plc = 1; plc <= 2 && configFile.empty(); ++plc)
                if (plcs.IsLinqetPlc(plc))
                    plcs.GetAttrFilePath(configFile, plc, std::string());
            if (configFile.empty())
                configFile = tags.GetTempConfigFilePath();
            QApplication::restoreOverrideCursor();
            ErrorMessageBox(IDS_ETHERNET_NOT_CONFIGURED, MB_ICONINFORMATION);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ok = tags.LaunchLinqetObject(theApp.ProjectMode(), configFile);
        }
    } else {
        g_bEthernetCardLink = 0;
        CCommInterface link;
        ok = link.OpenLink();
    }
    QApplication::restoreOverrideCursor();
    return ok;
}
