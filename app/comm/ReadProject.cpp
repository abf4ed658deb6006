// Reading a whole project back from a marquee into files named after a base path.
#include "CommInterface.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "CommProject.h"
#include "CommStrings.h"
#include "MarqueeDatabase.h"
#include "MarqueeInfo.h"
#include "Messages.h"
#include "ModelMessages.h"
#include "OpenProject.h"
#include "WindowText.h"

std::string CommInterface::ReadFailureText(unsigned step) {
    if (step == 0)
        return LoadFormattedString(IDS_READ_FAILED);
    // The step's status text without its trailing dots: "Reading Messages".
    std::string text = LoadFormattedString(step);
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return LoadFormattedString(IDS_READ_FAILED_AT, text);
}

bool CommInterface::ReadProject(const std::string& base, QWidget* status) {
    const auto Status = [this](QWidget* window, unsigned stringId) {
        m_nReadStep = stringId;
        SetWindowText(window, LoadFormattedString(stringId));
    };
    Status(status, IDS_OP_GET_INFO);
    if (!ReadMarqueeInfo())
        return false;
    const MARQUEE_INFO& info = g_MarqueeInfo;
    if (!IsKnownDeviceType(info.byDeviceType)) {
        ErrorMessageBox(IDS_READ_INVALID_DEVICE, MB_ICONERROR);
        return false;
    }
    if (info.byPlc1Maker == 0 && info.byPlc1Model == 0) {
        ErrorMessageBox(IDS_READ_NO_PROGRAM, MB_ICONINFORMATION);
        return false;
    }
    Status(status, IDS_READ_PLC_ATTRIBUTES);
    if (!ReadPlcAttributes(base, 1))
        return false;
    if (info.byPlc2Maker != 0 && info.byPlc2Model != 0) {
        Status(status, IDS_READ_PLC2_ATTRIBUTES);
        if (!ReadPlcAttributes(base, 2))
            return false;
    }
    Status(status, IDS_READ_TAG_DATABASE);
    if (!ReadTagDatabase(base))
        return false;
    Status(status, IDS_READ_PROJECT_ATTRIBUTES);
    if (!ReadSystemAttributes(base, false))
        return false;
    Status(status, IDS_READ_MESSAGES);
    if (!ReadMessages(base, 1, status))
        return false;
    Status(status, IDS_READ_POWERUP_MESSAGES);
    if (!ReadMessages(base, 3, status))
        return false;
    g_byDeviceType = info.byDeviceType;
    if (IsNewModelDevice()) {
        Status(status, IDS_READ_MARQUEE_GROUPS);
        OpenProject* project = GetCommProject();
        const bool read = ReadMarqueeGroups();
        if (project)
            ShowModelMessages(SaveMarqueeGroups(project->MarqueeGroups(), base));
        if (!read)
            return false;
    }
    return true;
}
