// Aspen: the plug-in for Productivity PLCs polled over Modbus TCP. Addresses are the
// Productivity grammar with a PLC id in front (ProductivityAddress.h), checked against the PLC
// list of the Modbus TCP attribute set; the address editor can be embedded by the host.

#include "AddressEditor.h"
#include "FrameExports.h"
#include "ModbusTcpDlg.h"
#include "ModbusTcpGlobal.h"
#include "PlcFrame.h"
#include "ProductivityAddress.h"

#include <iterator>

namespace {

const PLC_STRING kStrings[] = {
    {PRODUCTIVITY_ERR_PREFIX, "Invalid PLC ID or PLC ID does not exist!"},
    {2, kTextInvalidAddressType},
    {3, kTextInvalidAddress},
    {4, kTextInvalidBit},
    {7, kTextTypeMismatch},
    {9, kTextCannotSaveAtr},
    {10, kTextCannotOpenAtr},
    {15, kTextNumberErrors[0]},
    {16, kTextNumberErrors[1]},
    {17, kTextNumberErrors[2]},
    {18, kTextNumberErrors[3]},
    {19, kTextNumberErrors[4]},
    {20, kTextNumberErrors[5]},
    {21, kTextNumberErrors[6]},
    {22, kTextNumberErrors[7]},
    PRODUCTIVITY_ARRAY_STRINGS,
};

const PLC_ERROR_STRING kAddressErrors[] = {PRODUCTIVITY_ADDRESS_ERRORS};

} // namespace

const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "Ethernet Drivers",
    .model = "Heron Productivity Ethernet",
    .nameSuffix = "",
    .revisionPrefix = "- Rev ",
    .revisionLetter = "A",
    .driverName = "Aspen",
    .resourceModule = "Aspen",
    .helpFile = "",
    .helpFileX = "",
    .mfgCode = 31,
    .modelCode = 9,
    .protocolCode = 0,
    .helpContextId = 495733,
    .helpContextId2 = 495728,
    .addressSize = 10,
    .reserved1 = 9,
    .reserved2 = 2,
    .discreteValueSize = 1,
    .reserved3 = 1,
    .flag1 = 1,
    .flag2 = 0,
    .flag3 = 0,
    .detailsFields = DETAILS_ALL,
    .resourceForm = RESOURCE_OWN_MODULE,
    .strings = kStrings,
    .stringCount = std::size(kStrings),
    .addressErrors = kAddressErrors,
    .addressErrorCount = std::size(kAddressErrors),
    .addressErrorDefaultId = 3,
    .numberErrorBase = 14,
};

const PRODUCTIVITY_PREFIX g_ProductivityPrefix = PREFIX_PLC_ID;

const MODBUS_TCP_VARIANT g_ModbusTcpVariant = {
    .newPlcOrder = 1,
    .countsArePositions = true,
    .readerChecksCodes = false,
    .showStationAndOrder = false,
    .editablePort = true,
    .invalidValueTexts = true,
    .compiledHelp = false,
    .helpContext = 495728,
};

CModbusTCPSave& ModbusTcpGlobalSet() {
    static CModbusTCPSave set;
    return set;
}

namespace {
// The set is built when the library loads (it touches no file).
[[maybe_unused]] CModbusTCPSave& g_setAtLoad = ModbusTcpGlobalSet();
} // namespace

std::vector<int> AddressEditorPlcIds() {
    std::vector<int> ids;
    for (const CPLCDetails& plc : ModbusTcpGlobalSet().m_PlcList)
        ids.push_back(plc.m_nPlcId);
    return ids;
}

PLC_EXPORT FN_CompareMapStringsBytes CompareMapStrings;
PLC_EXPORT FN_GetNoOfPlcsMapped GetNoOfPlcsMapped;
PLC_EXPORT FN_GetPLCIdArray GetPLCIdArray;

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
    // The PLC id must name a PLC of the list of the attributes file.
    CProductivityModbusRTUAddress prefix;
    bool known = prefix.ParsePrefix(text ? text : "");
    if (known) {
        CModbusTCPSave& set = ModbusTcpGlobalSet();
        const std::string path = atrPath ? atrPath : "";
        if (!path.empty())
            LoadPlcListFor(set, path);
        known = set.HasPlcId(prefix.m_nPrefix);
    }
    if (!known) {
        ReportAddressError(PRODUCTIVITY_ERR_PREFIX);
        return 0;
    }
    return ValidateWith<CProductivityModbusRTUAddress>(info, text, dataType);
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*) {
    return RebuildWith<CProductivityModbusRTUAddress>(info, textOut);
}

int CompareMapStrings(const unsigned char* addressA, const unsigned char* addressB) {
    CDllResourceScope scope;
    return CProductivityModbusRTUAddress::CompareRecords(addressA, addressB);
}

int GetNoOfPlcsMapped(const char* atrPath) {
    CModbusTCPSave& set = ModbusTcpGlobalSet();
    set.LoadFromFile(atrPath ? atrPath : "");
    return static_cast<int>(set.m_PlcList.size());
}

void GetPLCIdArray(const char* atrPath, unsigned int* ids, unsigned int maxIds) {
    if (maxIds == 0 || ids == nullptr)
        return;
    CModbusTCPSave& set = ModbusTcpGlobalSet();
    set.LoadFromFile(atrPath ? atrPath : "");
    for (size_t i = 0; i < set.m_PlcList.size() && i < maxIds; ++i)
        ids[i] = static_cast<unsigned int>(set.m_PlcList[i].m_nPlcId);
}
