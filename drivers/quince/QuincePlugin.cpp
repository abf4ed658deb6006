// Quince: the plug-in for Yaskawa PLCs polled as Memobus master over a serial line, with
// addresses in the PLC's own register names.

#include "FrameExports.h"
#include "ModbusRtuAddress.h"
#include "ModbusRtuDlg.h"
#include "ModbusRtuSave.h"
#include "PlcFrame.h"

#include <iterator>

namespace {

const PLC_STRING kStrings[] = {
    {1, kTextInvalidUnit},       {2, kTextInvalidAddressType}, {3, kTextInvalidAddress},
    {4, kTextInvalidBit},        {5, kTextNotEvenAligned},     {6, kTextNotOddAligned},
    {7, kTextTypeMismatch},
};

// The frame's mapping without code 9.
const PLC_ERROR_STRING kAddressErrors[] = {
    {1, 1}, {2, 2}, {4, 4}, {5, 7}, {6, 5}, {7, 6},
};

} // namespace

const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "Yaskawa",
    .model = "Memobus",
    .nameSuffix = "Native Addressing",
    .revisionPrefix = "- Rev ",
    .revisionLetter = "A",
    .driverName = "Quince",
    .resourceModule = "Sorrel",
    .helpFile = "Plover.hlp",
    .helpFileX = "Plover.hlp",
    .mfgCode = 43,
    .modelCode = 2,
    .protocolCode = 0,
    .helpContextId = 495685,
    .helpContextId2 = 495680,
    .addressSize = 5,
    .reserved1 = 4,
    .reserved2 = 2,
    .discreteValueSize = 1,
    .reserved3 = 1,
    .flag1 = 1,
    .flag2 = 0,
    .flag3 = 0,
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
    CModbusRTUSave defaults;
    return defaults.Save(atrPath ? atrPath : "");
}

PLC_BOOL LaunchObject(const char* atrPath) { return LaunchWith<CModbusRTUDlg>(atrPath); }

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int,
                     const char*)
{
    return ValidateWith<CModbusRTUAddress>(info, text, dataType);
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*)
{
    return RebuildWith<CModbusRTUAddress>(info, textOut);
}

int CompareMapStrings(const unsigned char* addressA, const unsigned char* addressB)
{
    CDllResourceScope scope;
    return CModbusRTUAddress::Compare(addressA, addressB);
}

// Stored for the dialog's baud-rate list; the help file stays the same.
void SetApplicationType(int type) { FrameStoreApplicationType(type); }
