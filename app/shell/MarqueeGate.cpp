// The marquee-command gate: the commands that talk to the marquee first make sure its link
// can be opened (outside ON-LINE work, where the link is known to work).
#include "GlowrailApp.h"

#include "CommInterface.h"
#include "PlcDetailsList.h"
#include "ShellStrings.h"
#include "TagDialogUtilities.h"

#include <QApplication>

bool CGlowrailApp::CheckMarqueeCommand() {
    if (m_nProjectMode == PROJECT_MODE_ONLINE)
        return true;
    return CheckMarqueeLink();
}

bool CGlowrailApp::CheckMarqueeLink() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    if (g_nCommMode == COMM_MODE_ETHERNET_CARD) {
        g_bEthernetCardLink = 1;
        if (g_hLinqetDll) {
            ok = true;
        } else {
            CTagDialogUtilities tags;
            std::string configFile;
            CPlcDetailsList& plcs = SelectedPlcs();
            for (int plc = 1; plc <= 2 && configFile.empty(); ++plc)
                if (plcs.IsLinqetPlc(plc))
                    plcs.GetAttrFilePath(configFile, plc, std::string());
            if (configFile.empty())
                configFile = tags.GetTempConfigFilePath();
            QApplication::restoreOverrideCursor();
            ErrorMessageBox(IDS_ETHERNET_NOT_CONFIGURED, MB_ICONINFORMATION);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ok = tags.LaunchLinqetObject(m_nProjectMode, configFile);
        }
    } else {
        g_bEthernetCardLink = 0;
        CCommInterface link;
        ok = link.OpenLink();
    }
    QApplication::restoreOverrideCursor();
    return ok;
}
