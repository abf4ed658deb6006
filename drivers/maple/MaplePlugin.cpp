// Maple: the plug-in with which the marquee takes part in a Remote I/O link as an adapter.

#include "ABRioAddress.h"
#include "ABRioDlg.h"
#include "ABRioSav.h"
#include "FrameExports.h"
#include "PlcFrame.h"

#include <iterator>

namespace {

const PLC_STRING kStrings[] = {
    {1, kTextInvalidUnit},      {2, kTextInvalidAddressType}, {3, kTextInvalidAddress},
    {4, kTextInvalidBit},       {5, kTextNotEvenAligned},     {6, kTextNotOddAligned},
    {7, kTextTypeMismatch},     {14, kTextNumberErrors[0]},   {15, kTextNumberErrors[1]},
    {16, kTextNumberErrors[2]}, {17, kTextNumberErrors[3]},   {18, kTextNumberErrors[4]},
    {19, kTextNumberErrors[5]}, {20, kTextNumberErrors[6]},   {21, kTextNumberErrors[7]},
};

// The frame's mapping without code 9.
const PLC_ERROR_STRING kAddressErrors[] = {
    {1, 1}, {2, 2}, {4, 4}, {5, 7}, {6, 5}, {7, 6},
};

} // namespace

const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "Allen-Bradley",
    .model = "",
    .nameSuffix = "Remote I/O",
    .revisionPrefix = " - Rev ",
    .revisionLetter = "i",
    .driverName = "Maple",
    .resourceModule = "Maple",
    .helpFile = "Sumac.hlp",
    .helpFileX = "Sumac_X.hlp",
    .mfgCode = 1,
    .modelCode = 3,
    .protocolCode = 0,
    .helpContextId = 331845,
    .helpContextId2 = 331840,
    .addressSize = 6,
    .reserved1 = 5,
    .reserved2 = 2,
    .discreteValueSize = 2,
    .reserved3 = 1,
    .flag1 = 1,
    .flag2 = 0,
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

PLC_BOOL CreateAtrFileWithDefaultAttributes(const char* atrPath)
{
    CABRioSav defaults;
    return defaults.Save(atrPath ? atrPath : "");
}

PLC_BOOL LaunchObject(const char* atrPath) { return LaunchWith<CABRioDlg>(atrPath); }

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int,
                     const char*)
{
    return ValidateWith<CABRIOAddress>(info, text, dataType);
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*)
{
    return RebuildWith<CABRIOAddress>(info, textOut);
}

int CompareMapStrings(const unsigned char* addressA, const unsigned char* addressB)
{
    CDllResourceScope scope;
    return CABRIOAddress::Compare(addressA, addressB);
}

void SetApplicationType(int type) { FrameSetApplicationType(type); }
