// Pine: the plug-in for S7-200 PLCs on the PPI serial network.

#include "FrameExports.h"
#include "PineDlg.h"
#include "PlcFrame.h"
#include "SiemensS7_200Address.h"
#include "SiemensS7_200Sav.h"
#include "SrtpTcpAddress.h"

#include <iterator>

namespace {

const PLC_STRING kStrings[] = {
    {1, "Error T02_1: Invalid Station Number"},
    {2, "Error T02_2: Invalid Address Type"},
    {3, "Error T02_3: Invalid Address"},
    {4, "Error T02_4: Invalid Bit Number"},
    {5, "Error M03_7: Unable to save PLC attributes file (*.atr)."},
    {6, "Error M02_5: Unable to open Attributes files (*.atr)."},
    {16, kTextNumberErrors[0]},
    {17, kTextNumberErrors[1]},
    {18, kTextNumberErrors[2]},
    {19, kTextNumberErrors[3]},
    {20, kTextNumberErrors[4]},
    {21, kTextNumberErrors[5]},
    {22, kTextNumberErrors[6]},
    {23, kTextNumberErrors[7]},
    {24, kTextTypeMismatch},
};

const PLC_ERROR_STRING kAddressErrors[] = {
    {1, 1}, {2, 2}, {4, 4}, {5, 24},
};

} // namespace

const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "Siemens",
    .model = "",
    .nameSuffix = "S7_200",
    .revisionPrefix = "- Rev ",
    .revisionLetter = "E",
    .driverName = "Pine",
    .resourceModule = "Pine",
    .helpFile = "Pine.hlp",
    .helpFileX = "Pine_X.hlp",
    .mfgCode = 5,
    .modelCode = 3,
    .protocolCode = 0,
    .helpContextId = 409632,
    .helpContextId2 = 409637,
    .addressSize = 5,
    .reserved1 = 4,
    .reserved2 = 2,
    .discreteValueSize = 2,
    .reserved3 = 1,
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
    .numberErrorBase = 15,
};

PLC_EXPORT FN_CompareMapStringsBytes CompareMapStrings;
PLC_EXPORT FN_SetApplicationType SetApplicationType;

PLC_BOOL CreateAtrFileWithDefaultAttributes(const char* atrPath)
{
    CSiemensS7_200Sav defaults;
    return defaults.Save(atrPath ? atrPath : "");
}

PLC_BOOL LaunchObject(const char* atrPath) { return LaunchWith<CPineDlg>(atrPath); }

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int,
                     const char*)
{
    return ValidateWith<CSiemensS7_200Address>(info, text, dataType);
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*)
{
    return RebuildWith<CSiemensS7_200Address>(info, textOut);
}

int CompareMapStrings(const unsigned char* addressA, const unsigned char* addressB)
{
    CDllResourceScope scope;
    return CSRTPTCPAddress::CompareRecords(addressA, addressB);
}

void SetApplicationType(int type) { FrameSetApplicationType(type); }

