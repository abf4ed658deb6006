// Oak: the plug-in for SLC 500 and MicroLogix PLCs that the marquee reaches on a DH-485
// network through an AIC link. Tag addresses are data-file addresses with an optional
// station ("3-N7:0", OakAddress.h); the settings are the link's (OakSave.h, OakDlg.h).

#include "FrameExports.h"
#include "OakAddress.h"
#include "OakDlg.h"
#include "OakSave.h"
#include "PlcFrame.h"
#include "Toolbox.h"

#include <iterator>

namespace {

const PLC_STRING kStrings[] = {
    {1, "Error T02_3:  Invalid Address"},
    {3, "Error T02_4:  Invalid bit address"},
    {4, "Error T02_3:  Invalid Address (File numbers are not allowed in I,O,S types)"},
    {5, "Error T02_3:  Invalid Address."},
    {6, "Error T02_3:  Invalid Address (Invalid flag delimiter)"},
    {7, "Error T02_3:  Invalid Address (Invalid word address)."},
    {8, "Error T02_1:  Invalid Station Address"},
    {9, kTextCannotSaveAtr},
    {10, kTextCannotOpenAtr},
    {11, kTextNumberErrors[0]},
    {12, kTextNumberErrors[1]},
    {13, kTextNumberErrors[2]},
    {14, kTextNumberErrors[3]},
    {15, kTextNumberErrors[4]},
    {16, kTextNumberErrors[5]},
    {17, kTextNumberErrors[6]},
    {18, kTextNumberErrors[7]},
    {19, "This station has been already defined."},
    {20, "Unable to allocate memory"},
    {22, "This address type should specify a flag"},
    {23, "This address type should NOT specify a flag"},
    {24, "Index number has reached a maximum limit of 255.  \nUnable to add Input / Output type "
         "addresses"},
    {25, "Unable to create a temporary mapstring file."},
};

int g_panelType = -1;

} // namespace

// Oak shows its address errors through the Toolbox, not through an error table.
const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "Allen-Bradley",
    .model = "SLC 500/MicroLogix",
    .nameSuffix = "DH-485/AIC",
    .revisionPrefix = "- Rev ",
    .revisionLetter = "J",
    .driverName = "Oak",
    .resourceModule = "Oak",
    .helpFile = "Sumac.hlp",
    .helpFileX = "Sumac_X.hlp",
    .mfgCode = 1,
    .modelCode = 1,
    .protocolCode = 0,
    .helpContextId = 331877,
    .helpContextId2 = 331872,
    .addressSize = oak::kAddressSize,
    .reserved1 = 6,
    .reserved2 = 4,
    .discreteValueSize = 2,
    .reserved3 = 1,
    .flag1 = 1,
    .flag2 = 1,
    .flag3 = 1,
    .detailsFields = DETAILS_ALL,
    .resourceForm = RESOURCE_COUNTED,
    .strings = kStrings,
    .stringCount = std::size(kStrings),
    .addressErrors = nullptr,
    .addressErrorCount = 0,
    .addressErrorDefaultId = 5,
    .numberErrorBase = 10,
};

PLC_EXPORT FN_CompareMapStringsBytes CompareMapStrings;
PLC_EXPORT FN_SetApplicationType SetApplicationType;
PLC_EXPORT FN_SetApplicationAndPanelType SetApplicationAndPanelType;

PLC_BOOL CreateAtrFileWithDefaultAttributes(const char* atrPath) {
    return CABSLCAICSave().SaveToFile(atrPath ? atrPath : "");
}

PLC_BOOL LaunchObject(const char* atrPath) {
    return LaunchMemberWith<CABSLCAICDlg>(atrPath, true);
}

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int,
                     const char*) {
    CDllResourceScope scope;
    InitMapStringFileName();
    oak::CABAddress address;
    if (!address.ValidateAddress(text ? text : "", info, nullptr, dataType)) {
        // Reported whatever the show-messages flag says.
        CToolbox().DisplayDLLErrorStrings(address.m_nErrorCode);
        return 0;
    }
    return 1;
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*) {
    CDllResourceScope scope;
    InitMapStringFileName();
    oak::CABAddress address;
    return address.RebuildAddressText(info, textOut, 0) ? 1 : 0;
}

int CompareMapStrings(const unsigned char* a, const unsigned char* b) {
    CDllResourceScope scope;
    return oak::CompareAddressBytes(a, b);
}

void SetApplicationType(int type) {
    FrameSetApplicationType(type);
}

int SetApplicationAndPanelType(int appType, int panelType) {
    oak::SelectDataFileTable(appType);
    g_panelType = panelType; // kept; nothing reads it
    return panelType;
}
