// Cypress: the plug-in for GE PLCs reached with SRTP over TCP.

#include "Cypress.h"
#include "PlcFrame.h"
#include "SrtpExports.h"
#include "SrtpStrings.h"
#include "SrtpTcpAddress.h"
#include "SrtpTcpDlg.h"

#include <iterator>

const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "Ethernet Drivers",
    .model = "GE SRTP",
    .nameSuffix = "",
    .revisionPrefix = "- Rev ",
    .revisionLetter = "E",
    .driverName = "Cypress",
    .resourceModule = "Cypress",
    .helpFile = "Heron.hlp",
    .helpFileX = "Heron_X.hlp",
    .mfgCode = 20,
    .modelCode = 10,
    .protocolCode = 0,
    .helpContextId = 348261,
    .helpContextId2 = 348256,
    .addressSize = 5,
    .reserved1 = 4,
    .reserved2 = 2,
    .discreteValueSize = 2,
    .reserved3 = 1,
    .flag1 = 0,
    .flag2 = 0,
    .flag3 = 1,
    .detailsFields = DETAILS_ALL,
    .resourceForm = RESOURCE_COUNTED,
    .strings = kSrtpStrings,
    .stringCount = std::size(kSrtpStrings),
    .addressErrors = kSrtpAddressErrors,
    .addressErrorCount = std::size(kSrtpAddressErrors),
    .addressErrorDefaultId = 3,
    .numberErrorBase = kSrtpNumberErrorBase,
};

CSRTPTCPSave& SrtpTcpGlobalSet()
{
    static CSRTPTCPSave set;
    return set;
}

namespace {
// The set is built when the library loads (it touches no file).
[[maybe_unused]] CSRTPTCPSave& g_setAtLoad = SrtpTcpGlobalSet();
} // namespace

PLC_EXPORT FN_CompareMapStringsBytes CompareMapStrings;
PLC_EXPORT FN_SetApplicationType SetApplicationType;
PLC_EXPORT FN_GetNoOfPlcsMapped GetNoOfPlcsMapped;

PLC_BOOL CreateAtrFileWithDefaultAttributes(const char* atrPath)
{
    CSRTPTCPSave defaults;
    return defaults.SaveToFile(atrPath ? atrPath : "");
}

PLC_BOOL LaunchObject(const char* atrPath)
{
    RunSrtpDialog<CSRTPTCPDialog>(atrPath, FramePipPlcLimit());
    return 1;
}

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int,
                     const char* atrPath)
{
    return ValidateSrtpAddress(SrtpTcpGlobalSet(), info, text, dataType, atrPath);
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*)
{
    return RebuildWith<CSRTPTCPAddress>(info, textOut);
}

int CompareMapStrings(const unsigned char* addressA, const unsigned char* addressB)
{
    CDllResourceScope scope;
    return CSRTPTCPAddress::CompareRecords(addressA, addressB);
}

void SetApplicationType(int type) { FrameSetApplicationType(type); }

int GetNoOfPlcsMapped(const char* atrPath)
{
    return CountMappedPlcs(SrtpTcpGlobalSet(), atrPath);
}
