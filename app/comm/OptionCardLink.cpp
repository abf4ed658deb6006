#include "OptionCardLink.h"

#include "AppGlobals.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "PlcDetailsList.h"
#include "ShellStrings.h"
#include "TagAddressCheck.h"
#include "TagDatabase.h"

bool ConfigureOptionCardLink(int workingMode) {
    if (g_hOptionCardLibrary)
        return true;
    // Said once: the card's configuration opens right after.
    ErrorMessageBox(IDS_ETHERNET_NOT_CONFIGURED, MB_ICONINFORMATION);
    std::string file;
    const PlcDetailsList* plcs = GetAppPlcSet();
    for (int plc = 1; plc <= 2 && plcs && file.empty(); ++plc) {
        if (!plcs->IsOptionCardPlc(plc))
            continue;
        plcs->GetAttrFilePath(file, plc, std::string());
    }
    if (file.empty())
        file = TagAddressCheck().GetTempConfigFilePath();
    ModelResult report;
    const bool launched = TagAddressCheck().LaunchOptionCardObject(workingMode, file, report);
    ShowModelMessages(report);
    return launched;
}
