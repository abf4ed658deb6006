// Holly: the plug-in for the maker's Corbit PLCs reached over TCP/IP.

#include "CorbitAddress.h"
#include "FrameExports.h"
#include "Holly.h"
#include "PlcFrame.h"
#include "YewDlg.h"

#include <algorithm>
#include <iterator>

namespace {

const PLC_STRING kStrings[] = {
    {1, "Invalid PLC ID or PLC ID does not exist!"},
    {2, "Invalid Address Type!"},
    {3, "Invalid Address!"},
    {4, "Address type does not match Tag data type, or the address is invalid!"},
    {5, "Invalid Address (Address is on the boundary.  32 bit addresses cannot be defined for "
        "this address value)."},
    {6, "Invalid Bit Number."},
    {11, kTextNumberErrors[0]},
    {12, kTextNumberErrors[1]},
    {13, kTextNumberErrors[2]},
    {14, kTextNumberErrors[3]},
    {15, kTextNumberErrors[4]},
    {16, kTextNumberErrors[5]},
    {17, kTextNumberErrors[6]},
    {18, kTextNumberErrors[7]},
    {19, kTextCannotSaveAtr},
};

// Code 9 is the frame's PLC-id check: a PLC id that does not convert or is not in the list.
const PLC_ERROR_STRING kAddressErrors[] = {
    {1, 1}, {2, 2}, {4, 6}, {5, 4}, {8, 5}, {9, 1},
};

CORBIT_FORM HollyForm() {
    return CORBIT_FORM{.plcIdPrefix = true, .plcLimit = HollyPlcLimit()};
}

} // namespace

const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "Ethernet Drivers",
    .model = "Corbit TCP/IP",
    .nameSuffix = "",
    .revisionPrefix = " - Rev ",
    .revisionLetter = "e",
    .driverName = "Holly",
    .resourceModule = "Holly",
    .helpFile = "Grebe.hlp",
    .helpFileX = "Grebe.hlp",
    .mfgCode = 20,
    .modelCode = 11,
    .protocolCode = 0,
    .helpContextId = 348277,
    .helpContextId2 = 348272,
    .addressSize = kHollyAddressSize,
    .reserved1 = 4,
    .reserved2 = 2,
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
    .addressErrorDefaultId = 3,
    .numberErrorBase = 10,
};

int HollyPlcLimit() {
    return FramePipPlcLimit();
}

CYewSave& HollyGlobalSet() {
    static CYewSave set;
    return set;
}

namespace {
// The set is built when the library loads (it touches no file).
[[maybe_unused]] CYewSave& g_setAtLoad = HollyGlobalSet();
} // namespace

PLC_EXPORT FN_CompareMapStringsBytes CompareMapStrings;
PLC_EXPORT FN_GetNoOfPlcsMapped GetNoOfPlcsMapped;
PLC_EXPORT FN_GetPlcUnitIDs GetPlcUnitIDs;

PLC_BOOL CreateAtrFileWithDefaultAttributes(const char* atrPath) {
    CYewSave defaults;
    return defaults.Save(atrPath ? atrPath : "");
}

PLC_BOOL LaunchObject(const char* atrPath) {
    return LaunchListWith<CYewDlg>(atrPath, true, HollyPlcLimit());
}

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int,
                     const char* atrPath) {
    CDllResourceScope scope;
    std::string rest;
    int plcId = 0, plcType = 0, plcPosition = 0;
    if (!SplitPlcIdAndAddress(text, '-', 1, HollyGlobalSet(), atrPath, rest, plcId, plcType,
                              plcPosition))
        return 0;
    CYewAddress address(HollyForm());
    if (!address.Validate(text, info, "error_string", dataType)) {
        ReportAddressError(static_cast<int>(address.m_nErrorCode));
        return 0;
    }
    return 1;
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*) {
    // Bytes of no known area or number (a damaged tag file) give no text; nothing is shown.
    CDllResourceScope scope;
    CYewAddress address(HollyForm());
    return address.Rebuild(info, textOut);
}

int CompareMapStrings(const unsigned char* addressA, const unsigned char* addressB) {
    CDllResourceScope scope;
    return CompareCorbitAddresses(HollyForm(), addressA, addressB);
}

int GetNoOfPlcsMapped(const char* atrPath) {
    CYewSave& set = HollyGlobalSet();
    set.Load(atrPath ? atrPath : "");
    return static_cast<int>(set.m_Plcs.size());
}

int GetPlcUnitIDs(unsigned char* ids, const char* atrPath) {
    CYewSave& set = HollyGlobalSet();
    LoadPlcListFor(set, atrPath ? atrPath : "");
    if (ids == nullptr)
        return 0;
    const size_t count = std::min<size_t>(set.m_Plcs.size(), CYewSave::kMaxPlcs);
    for (size_t i = 0; i < count; ++i)
        ids[i] = set.m_Plcs[i].m_byPlcId;
    return static_cast<int>(count);
}
