// Teak: the plug-in for Do-More PLCs over a serial line (addresses in TeakAddress.h, settings
// in TeakSave.h).

#include "FrameExports.h"
#include "PlcFrame.h"
#include "TeakAddress.h"
#include "TeakDlg.h"
#include "TeakSave.h"

#include <iterator>

namespace {

const char* const kTextInvalidAreaType = "Invalid Address Type!";

const PLC_STRING kStrings[] = {
    {DOMORE_ERR_AREA, kTextInvalidAreaType},
    {DOMORE_ERR_ADDRESS, "Invalid Address!"},
    {DOMORE_ERR_BIT, "Invalid Bit Number!"},
    {DOMORE_ERR_DATA_TYPE, "Address type does not match Tag data type, or the address is invalid!"},
    {DOMORE_ERR_MEMBER, "Invalid Field Member!"},
    {14, kTextNumberErrors[0]},
    {15, kTextNumberErrors[1]},
    {16, kTextNumberErrors[2]},
    {17, kTextNumberErrors[3]},
    {18, kTextNumberErrors[4]},
    {19, kTextNumberErrors[5]},
    {20, kTextNumberErrors[6]},
    {21, kTextNumberErrors[7]},
};

const PLC_ERROR_STRING kAddressErrors[] = {
    {DOMORE_ERR_ADDRESS, DOMORE_ERR_ADDRESS},
    {DOMORE_ERR_BIT, DOMORE_ERR_BIT},
    {DOMORE_ERR_DATA_TYPE, DOMORE_ERR_DATA_TYPE},
    {DOMORE_ERR_MEMBER, DOMORE_ERR_MEMBER},
};

} // namespace

const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "Automation Direct",
    .model = "DoMore Serial",
    .nameSuffix = "",
    .revisionPrefix = " - Rev ",
    .revisionLetter = "a",
    .driverName = "Teak",
    .resourceModule = "Teak",
    .helpFile = "",
    .helpFileX = "",
    .mfgCode = 31,
    .modelCode = 7,
    .protocolCode = 0,
    .helpContextId = 495701,
    .helpContextId2 = 495696,
    .addressSize = 4,
    .reserved1 = 3,
    .reserved2 = 1,
    .discreteValueSize = 2,
    .reserved3 = 0,
    .flag1 = 1,
    .flag2 = 0,
    .flag3 = 1,
    .detailsFields = DETAILS_ALL,
    .resourceForm = RESOURCE_OWN_MODULE,
    .strings = kStrings,
    .stringCount = std::size(kStrings),
    .addressErrors = kAddressErrors,
    .addressErrorCount = std::size(kAddressErrors),
    .addressErrorDefaultId = DOMORE_ERR_AREA,
    .numberErrorBase = 13,
};

PLC_EXPORT FN_CompareMapStringsBytes CompareMapStrings;

PLC_BOOL CreateAtrFileWithDefaultAttributes(const char* atrPath) {
    return g_TeakAttributes.SaveToFile(atrPath ? atrPath : "");
}

PLC_BOOL LaunchObject(const char* atrPath) {
    return LaunchWith<CTeak_Dlg>(atrPath);
}

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int, const char*) {
    return ValidateWith<CTeak_Address>(info, text, dataType);
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*) {
    return RebuildWith<CTeak_Address>(info, textOut);
}

int CompareMapStrings(const unsigned char* addressA, const unsigned char* addressB) {
    CDllResourceScope scope;
    return CompareDoMoreAddresses(addressA, addressB);
}
