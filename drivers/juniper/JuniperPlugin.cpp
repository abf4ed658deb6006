// Juniper: the plug-in for S7 PLCs reached over ISO transport on TCP/IP.

#include "FrameExports.h"
#include "Juniper.h"
#include "JuniperAddress.h"
#include "JuniperDlg.h"
#include "PlcFrame.h"
#include "Toolbox.h"

#include <iterator>

namespace {

const PLC_STRING kStrings[] = {
    {1, "Invalid PLC ID or PLC ID does not exist!"},
    {2, "Invalid Address Type!"},
    {3, "Invalid Address!"},
    {4, "Address type does not match Tag data type, or the address is invalid!"},
    {6, "Invalid Bit Number!"},
    {7, "Invalid Block Type!"},
    {8, "Invalid Block Offset value!"},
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
};

const PLC_ERROR_STRING kAddressErrors[] = {
    {1, 1}, {3, 3}, {4, 6}, {5, 4}, {S7_ERROR_BLOCK_TYPE, 7}, {S7_ERROR_BLOCK_NUMBER, 8},
};

bool StartsWithDb(const std::string& text) {
    return text.size() >= 2 && (text[0] == 'D' || text[0] == 'd') &&
           (text[1] == 'B' || text[1] == 'b');
}

// The PLC id in front of the address must name a PLC of the attributes file's list. A part
// before the '-' that is no number passes on when it begins with "DB" (the grammar then
// refuses it with its own message).
bool CheckPlcId(const char* text, const char* atrPath) {
    const std::string address = text ? text : "";
    int plcId = 1;
    const size_t dash = address.find('-');
    if (dash != std::string::npos) {
        const std::string idText = address.substr(0, dash);
        int32_t value = 0;
        int error = 0;
        if (CToolbox().StringtoValue(idText.c_str(), &value, TOOLBOX_FMT_UNSIGNED, &error))
            plcId = value;
        else if (!StartsWithDb(idText))
            return false;
    }
    CJuniper_Save& set = JuniperGlobalSet();
    LoadPlcListFor(set, atrPath ? atrPath : "");
    int plcType = 0, plcPosition = 0;
    return set.FindPlc(plcId, plcType, plcPosition);
}

} // namespace

const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "Ethernet Drivers",
    .model = "Siemens ISO TCP/IP",
    .nameSuffix = "",
    .revisionPrefix = " - Rev ",
    .revisionLetter = "A",
    .driverName = "Juniper",
    .resourceModule = "Juniper",
    .helpFile = "Juniper.hlp",
    .helpFileX = "Juniper.hlp",
    .mfgCode = 5,
    .modelCode = 5,
    .protocolCode = 0,
    .helpContextId = 495648,
    .helpContextId2 = 495653,
    .addressSize = kJuniperAddressSize,
    .reserved1 = 2,
    .reserved2 = 4,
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
    .addressErrorDefaultId = 2,
    .numberErrorBase = 14,
};

int JuniperPlcLimit() {
    return g_bPipPanel == 1 ? 4 : 64;
}

CJuniper_Save& JuniperGlobalSet() {
    static CJuniper_Save set;
    return set;
}

namespace {
// The set is built when the library loads (it touches no file).
[[maybe_unused]] CJuniper_Save& g_setAtLoad = JuniperGlobalSet();
} // namespace

PLC_EXPORT FN_CompareMapStringsBytes CompareMapStrings;
PLC_EXPORT FN_GetNoOfPlcsMapped GetNoOfPlcsMapped;

PLC_BOOL CreateAtrFileWithDefaultAttributes(const char* atrPath) {
    return JuniperGlobalSet().Save(atrPath ? atrPath : "");
}

PLC_BOOL LaunchObject(const char* atrPath) {
    return LaunchMemberWith<CJuniper_Dlg>(atrPath, true);
}

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int,
                     const char* atrPath) {
    CDllResourceScope scope;
    if (!CheckPlcId(text, atrPath)) {
        ReportAddressError(1);
        return 0;
    }
    CJuniper_Address address;
    if (!address.Validate(text, info, dataType)) {
        ReportAddressError(address.m_nErrorCode);
        return 0;
    }
    return 1;
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*) {
    CDllResourceScope scope;
    CJuniper_Address address;
    if (!address.Rebuild(info, textOut)) {
        ReportAddressError(address.m_nErrorCode);
        return 0;
    }
    return 1;
}

int CompareMapStrings(const unsigned char* addressA, const unsigned char* addressB) {
    CDllResourceScope scope;
    return CompareS7Addresses(addressA, addressB);
}

int GetNoOfPlcsMapped(const char* atrPath) {
    CJuniper_Save& set = JuniperGlobalSet();
    set.Load(atrPath ? atrPath : "");
    return static_cast<int>(set.m_PlcList.size());
}
