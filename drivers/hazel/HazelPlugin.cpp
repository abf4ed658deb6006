// Hazel: the plug-in for redundant pairs of GE PLCs reached with SRTP over TCP.

#include "Hazel.h"
#include "PlcFrame.h"
#include "RedundantSrtpDlg.h"
#include "SrtpExports.h"
#include "SrtpStrings.h"
#include "SrtpTcpAddress.h"

#include <iterator>

const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "Ethernet Drivers",
    .model = "GE SRTP RED",
    .nameSuffix = "",
    .revisionPrefix = "- Rev ",
    .revisionLetter = "A",
    .driverName = "Hazel",
    .resourceModule = "Hazel",
    .helpFile = "Heron.hlp",
    .helpFileX = "Heron.hlp",
    .mfgCode = 20,
    .modelCode = 18,
    .protocolCode = 0,
    .helpContextId = 495669,
    .helpContextId2 = 495664,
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

CSRTPTCPSave& RedundantSrtpGlobalSet()
{
    static CSRTPTCPSave set;
    return set;
}

namespace {
// The set is built when the library loads (it touches no file).
[[maybe_unused]] CSRTPTCPSave& g_setAtLoad = RedundantSrtpGlobalSet();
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
    // One redundant pair at most, whatever the panel.
    RunSrtpDialog<CSRTPTCPDialog>(atrPath, 1);
    return 1;
}

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int,
                     const char* atrPath)
{
    return ValidateSrtpAddress(RedundantSrtpGlobalSet(), info, text, dataType, atrPath);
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

// The help file stays the same for every application type.
void SetApplicationType(int type) { FrameStoreApplicationType(type); }

int GetNoOfPlcsMapped(const char* atrPath)
{
    return CountMappedPlcs(RedundantSrtpGlobalSet(), atrPath);
}
