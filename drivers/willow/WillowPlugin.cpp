// Willow: the plug-in for Baldor controllers over Baldor host communications (serial).

#include "BaldorHostCommsAddress.h"
#include "BaldorHostCommsDlg.h"
#include "BaldorHostCommsSave.h"
#include "FrameExports.h"
#include "PlcFrame.h"

#include <iterator>

namespace {

const PLC_STRING kStrings[] = {
    {1, kTextInvalidUnit},      {2, kTextInvalidAddressType}, {3, kTextInvalidAddress},
    {4, kTextInvalidBit},       {5, kTextNotEvenAligned},     {6, kTextNotOddAligned},
    {7, kTextTypeMismatch},     {8, kTextIoTypeMismatch},     {22, kTextInvalidPlcId},
    {14, kTextNumberErrors[0]}, {15, kTextNumberErrors[1]},   {16, kTextNumberErrors[2]},
    {17, kTextNumberErrors[3]}, {18, kTextNumberErrors[4]},   {19, kTextNumberErrors[5]},
    {20, kTextNumberErrors[6]}, {21, kTextNumberErrors[7]},
};

const PLC_ERROR_STRING kAddressErrors[] = {
    {1, 1}, {2, 2}, {4, 4}, {5, 7}, {6, 5}, {7, 6}, {9, 22},
};

} // namespace

const PLC_IDENTITY g_PlcIdentity = {
    "Baldor",
    "Host_Comms2",
    "",
    " - Rev ",
    "B",
    "Willow",
    "Grebe",
    "Grebe.hlp",
    "Grebe_X.hlp",
    44,
    1,
    0,
    417813,
    417808,
    2,
    0,
    1,
    2,
    0,
    1,
    0,
    1,
    DETAILS_ALL,
    RESOURCE_COUNTED,
    kStrings,
    std::size(kStrings),
    kAddressErrors,
    std::size(kAddressErrors),
    3,
    13,
};

PLC_EXPORT FN_CompareMapStringsBytes CompareMapStrings;
PLC_EXPORT FN_SetApplicationType SetApplicationType;

PLC_BOOL CreateAtrFileWithDefaultAttributes(const char* atrPath) {
    CBaldorHostCommsSave defaults;
    return defaults.SaveToFile(atrPath ? atrPath : "");
}

PLC_BOOL LaunchObject(const char* atrPath) {
    return LaunchWith<CBaldorHostCommsDlg>(atrPath);
}

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int, const char*) {
    return ValidateWith<CBaldorHostCommsAddress>(info, text, dataType);
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*) {
    return RebuildWith<CBaldorHostCommsAddress>(info, textOut);
}

int CompareMapStrings(const unsigned char* addressA, const unsigned char* addressB) {
    CDllResourceScope scope;
    return CompareParameterAddresses(addressA, addressB);
}

void SetApplicationType(int type) {
    FrameSetApplicationType(type);
}
