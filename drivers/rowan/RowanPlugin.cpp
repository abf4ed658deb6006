// Rowan: the plug-in for the CV-5000 vision controller over a serial line. The controller has
// one readable item, so the plug-in knows one address, "PR".

#include "FrameExports.h"
#include "PlcFrame.h"
#include "RowanAddress.h"
#include "RowanDlg.h"

#include <iterator>

namespace {

// Rowan's own texts: its address messages differ from the other plug-ins' in spacing.
const PLC_STRING kStrings[] = {
    {2, "Error T02_2: Invalid Address Type"},
    {3, "Error T02_3: Invalid Address"},
    {7, kTextTypeMismatch},
    {14, kTextNumberErrors[0]},
    {15, kTextNumberErrors[1]},
    {16, kTextNumberErrors[2]},
    {17, kTextNumberErrors[3]},
    {18, kTextNumberErrors[4]},
    {19, kTextNumberErrors[5]},
    {20, kTextNumberErrors[6]},
    {21, kTextNumberErrors[7]},
};

const PLC_ERROR_STRING kAddressErrors[] = {{2, 2}, {kRowanErrorDataType, 7}};

} // namespace

const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "Keyence",
    .model = "CV 5000",
    .nameSuffix = "",
    .revisionPrefix = "- Rev ",
    .revisionLetter = "A",
    .driverName = "Rowan",
    .resourceModule = "Rowan",
    .helpFile = "Rowan.hlp",
    .helpFileX = "Rowan.hlp",
    .mfgCode = 32,
    .modelCode = 2,
    .protocolCode = 0,
    .helpContextId = 483349,
    .helpContextId2 = 483344,
    .addressSize = 2,
    .reserved1 = 3,
    .reserved2 = 1,
    .discreteValueSize = 2,
    .reserved3 = 0,
    .flag1 = 1,
    .flag2 = 1,
    .flag3 = 1,
    .detailsFields = DETAILS_ALL,
    .resourceForm = RESOURCE_COUNTED,
    .strings = kStrings,
    .stringCount = std::size(kStrings),
    .addressErrors = kAddressErrors,
    .addressErrorCount = std::size(kAddressErrors),
    .addressErrorDefaultId = 3,
    .numberErrorBase = 13,
};

PLC_EXPORT FN_CompareMapStringsBytes CompareMapStrings;
PLC_EXPORT FN_SetApplicationType SetApplicationType;

PLC_BOOL CreateAtrFileWithDefaultAttributes(const char* atrPath) {
    return SaveRowanAttributes(atrPath ? atrPath : "", ROWAN_ATTRIBUTES{});
}

PLC_BOOL LaunchObject(const char* atrPath) {
    // A foreign file is replaced by the defaults; a missing one is written by OK only.
    return LaunchWith<CRowanDlg>(atrPath, false);
}

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int, const char*) {
    return ValidateWith<CRowanAddress>(info, text, dataType);
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*) {
    return RebuildWith<CRowanAddress>(info, textOut);
}

int CompareMapStrings(const unsigned char* addressA, const unsigned char* addressB) {
    CDllResourceScope scope;
    return CompareRowanAddresses(addressA, addressB);
}

void SetApplicationType(int type) {
    FrameStoreApplicationType(type);
}
