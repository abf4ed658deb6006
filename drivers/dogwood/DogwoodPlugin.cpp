// Dogwood: the plug-in for PLCs reached over Modbus TCP/IP.

#include "FrameExports.h"
#include "ModbusTcpAddress.h"
#include "ModbusTcpDlg.h"
#include "ModbusTcpGlobal.h"
#include "PlcFrame.h"

#include <iterator>

namespace {

const PLC_STRING kStrings[] = {
    {1, kTextInvalidUnit},      {2, kTextInvalidAddressType}, {3, kTextInvalidAddress},
    {4, kTextInvalidBit},       {5, kTextNotEvenAligned},     {6, kTextNotOddAligned},
    {7, kTextTypeMismatch},     {9, kTextCannotSaveAtr},      {10, kTextCannotOpenAtr},
    {15, kTextNumberErrors[0]}, {16, kTextNumberErrors[1]},   {17, kTextNumberErrors[2]},
    {18, kTextNumberErrors[3]}, {19, kTextNumberErrors[4]},   {20, kTextNumberErrors[5]},
    {21, kTextNumberErrors[6]}, {22, kTextNumberErrors[7]},
};

// Code 9 (PLC not in the list) has no string of its own: it shows "Invalid Address".
const PLC_ERROR_STRING kAddressErrors[] = {
    {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 7}, {6, 5}, {7, 6}, {9, 3},
};

} // namespace

const PLC_IDENTITY g_PlcIdentity = {
    "Ethernet Drivers",
    "Modbus TCP/IP",
    "",
    "- Rev ",
    "E",
    "Dogwood",
    "Dogwood",
    "Plover.hlp",
    "Plover_X.hlp",
    20,
    8,
    0,
    344133,
    348224,
    5,
    4,
    2,
    1,
    1,
    1,
    0,
    0,
    DETAILS_ALL,
    RESOURCE_COUNTED,
    kStrings,
    std::size(kStrings),
    kAddressErrors,
    std::size(kAddressErrors),
    3,
    14,
};

const MODBUS_TCP_VARIANT g_ModbusTcpVariant = {
    .newPlcOrder = 0,
    .countsArePositions = false,
    .readerChecksCodes = true,
    .showStationAndOrder = true,
    .editablePort = false,
    .invalidValueTexts = false,
    .compiledHelp = true,
    .helpContext = 348224,
};

CModbusTCPSave& ModbusTcpGlobalSet() {
    static CModbusTCPSave set;
    return set;
}

namespace {
// The set is built when the library loads (it touches no file).
[[maybe_unused]] CModbusTCPSave& g_setAtLoad = ModbusTcpGlobalSet();
} // namespace

PLC_EXPORT FN_CompareMapStringsBytes CompareMapStrings;
PLC_EXPORT FN_SetApplicationType SetApplicationType;
PLC_EXPORT FN_GetNoOfPlcsMapped GetNoOfPlcsMapped;

PLC_BOOL CreateAtrFileWithDefaultAttributes(const char* atrPath) {
    CModbusTCPSave defaults;
    return defaults.SaveToFile(atrPath ? atrPath : "");
}

PLC_BOOL LaunchObject(const char* atrPath) {
    return LaunchListWith<CModbusTCPDlg>(atrPath, true, FramePipPlcLimit());
}

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int,
                     const char* atrPath) {
    CDllResourceScope scope;
    std::string rest;
    int plcId = 0, plcType = 0, plcPosition = 0;
    if (!SplitPlcIdAndAddress(text, '-', 1, ModbusTcpGlobalSet(), atrPath, rest, plcId, plcType,
                              plcPosition))
        return 0;
    CModbusTCPAddress address;
    address.m_Toolbox.SetMessageSwitch(g_bShowMessages);
    // The split has converted the PLC id before the '-' already: the address takes its value.
    const int32_t convertedId = plcId;
    if (!address.Validate(text, info, dataType, &convertedId)) {
        ReportAddressError(address.m_nErrorCode);
        return 0;
    }
    return 1;
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*) {
    CDllResourceScope scope;
    CModbusTCPAddress address;
    address.m_Toolbox.SetMessageSwitch(g_bShowMessages);
    if (!address.Rebuild(info, textOut)) {
        ReportAddressError(address.m_nErrorCode);
        return 0;
    }
    return 1;
}

int CompareMapStrings(const unsigned char* addressA, const unsigned char* addressB) {
    CDllResourceScope scope;
    return CompareModbusTcpAddresses(addressA, addressB);
}

void SetApplicationType(int type) {
    FrameSetApplicationType(type);
}

int GetNoOfPlcsMapped(const char* atrPath) {
    CModbusTCPSave& set = ModbusTcpGlobalSet();
    set.LoadFromFile(atrPath ? atrPath : "");
    return static_cast<int>(set.m_PlcList.size());
}
