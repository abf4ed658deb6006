// Larch: the plug-in for DirectLogic PLCs reached over UDP through ECOM modules.

#include "DirectLogicAddress.h"
#include "DirectLogicDlg.h"
#include "FrameExports.h"
#include "Larch.h"
#include "PlcFrame.h"
#include "Toolbox.h"

#include <iterator>

namespace {

const PLC_STRING kStrings[] = {
    {1, kTextInvalidUnit},      {2, kTextInvalidAddressType}, {3, kTextInvalidAddress},
    {4, kTextInvalidBit},       {5, kTextNotEvenAligned},     {6, kTextNotOddAligned},
    {7, kTextTypeMismatch},     {9, kTextCannotSaveAtr},      {10, kTextCannotOpenAtr},
    {11, kTextNumberErrors[0]}, {12, kTextNumberErrors[1]},   {13, kTextNumberErrors[2]},
    {14, kTextNumberErrors[3]}, {15, kTextNumberErrors[4]},   {16, kTextNumberErrors[5]},
    {17, kTextNumberErrors[6]}, {18, kTextNumberErrors[7]},
};

// Code 9 is the PLC-id check of ValidatePlc.
const PLC_ERROR_STRING kAddressErrors[] = {
    {1, 1}, {9, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 7}, {6, 5}, {7, 6},
};

// A PLC id in front of the address must name a PLC of the attributes file's list; an address
// without one, or with 255, names none and is not looked up.
bool CheckPlcId(const char* text, const char* atrPath) {
    const std::string address = text ? text : "";
    const size_t dash = address.find('-');
    if (dash == std::string::npos)
        return true;
    int32_t plcId = 0;
    int error = 0;
    const bool converted = CToolbox().StringtoValue(address.substr(0, dash).c_str(), &plcId,
                                                    TOOLBOX_FMT_UNSIGNED, &error);
    if (converted && plcId == 255)
        return true;
    if (!converted)
        return false;
    CDirectLogicUDPSave& set = LarchGlobalSet();
    LoadPlcListFor(set, atrPath ? atrPath : "");
    int plcType = 0, plcPosition = 0;
    return set.FindPlc(plcId, plcType, plcPosition);
}

} // namespace

const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "Ethernet Drivers",
    .model = "Directlogic ECOM",
    .nameSuffix = "",
    .revisionPrefix = " - Rev ",
    .revisionLetter = "C",
    .driverName = "Larch",
    .resourceModule = "Larch",
    .helpFile = "Heron.hlp",
    .helpFileX = "Heron.hlp",
    .mfgCode = 20,
    .modelCode = 9,
    .protocolCode = 0,
    .helpContextId = 348245,
    .helpContextId2 = 348240,
    .addressSize = kLarchAddressSize,
    .reserved1 = 3,
    .reserved2 = 1,
    .discreteValueSize = 2,
    .reserved3 = 4,
    .flag1 = 0,
    .flag2 = 0,
    .flag3 = 1,
    .detailsFields = DETAILS_ALL,
    .resourceForm = RESOURCE_COUNTED,
    .strings = kStrings,
    .stringCount = std::size(kStrings),
    .addressErrors = kAddressErrors,
    .addressErrorCount = std::size(kAddressErrors),
    .addressErrorDefaultId = 3,
    .numberErrorBase = 10,
};

CDirectLogicUDPSave& LarchGlobalSet() {
    static CDirectLogicUDPSave set;
    return set;
}

namespace {
// The set is built when the library loads (it touches no file).
[[maybe_unused]] CDirectLogicUDPSave& g_setAtLoad = LarchGlobalSet();
} // namespace

PLC_EXPORT FN_CompareMapStringsBytes CompareMapStrings;
PLC_EXPORT FN_SetApplicationType SetApplicationType;
PLC_EXPORT FN_GetNoOfPlcsMapped GetNoOfPlcsMapped;

PLC_BOOL CreateAtrFileWithDefaultAttributes(const char* atrPath) {
    CDirectLogicUDPSave defaults;
    return defaults.Save(atrPath ? atrPath : "");
}

PLC_BOOL LaunchObject(const char* atrPath) {
    // A missing file is written by the dialog's OK only.
    return LaunchListWith<CDirectLogicUDPDialog>(atrPath, false, FramePipPlcLimit());
}

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int,
                     const char* atrPath) {
    CDllResourceScope scope;
    if (!CheckPlcId(text, atrPath)) {
        ReportAddressError(9);
        return 0;
    }
    CDirectLogic_UDPAddress address;
    if (!address.Validate(text, info, dataType)) {
        ReportAddressError(address.m_nErrorCode);
        return 0;
    }
    return 1;
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*) {
    CDllResourceScope scope;
    CDirectLogic_UDPAddress address;
    if (!address.Rebuild(info, textOut)) {
        ReportAddressError(address.m_nErrorCode);
        return 0;
    }
    return 1;
}

int CompareMapStrings(const unsigned char* addressA, const unsigned char* addressB) {
    CDllResourceScope scope;
    return CompareDirectLogicAddresses(addressA, addressB);
}

void SetApplicationType(int type) {
    FrameStoreApplicationType(type);
}

int GetNoOfPlcsMapped(const char* atrPath) {
    CDirectLogicUDPSave& set = LarchGlobalSet();
    set.Load(atrPath ? atrPath : "");
    return static_cast<int>(set.m_PlcList.size());
}
