// Cedar: the plug-in for a Micro800 controller reached by CIP over a serial link. Its PLC
// list holds one PLC; tag addresses are Logix symbolic addresses ("1>Speed", or "Speed" for
// PLC 1). When the tag database is saved the tags are entered into one ControlLogix register
// map, which travels in the attributes file, and the addresses are rebuilt from it when the
// database is read back.

#include "CedarDlg.h"
#include "CedarSave.h"
#include "FrameExports.h"
#include "LogixStrings.h"
#include "MapEntrySteps.h"
#include "PlcFrame.h"
#include "RegisterMapExports.h"

#include <array>
#include <cstdio>
#include <iterator>

namespace {

// The Logix texts (Birch's too) and two that no code of Cedar shows.
constexpr auto kStrings = [] {
    std::array<PLC_STRING, std::size(kLogixStrings) + 2> all{};
    size_t i = 0;
    for (const PLC_STRING& s : kLogixStrings)
        all[i++] = s;
    all[i++] = {27, "Unable to create a temporary mapstring file."};
    all[i++] = {28, "Pellan does not support floating point address types."};
    return all;
}();

constexpr char kPlcIdSeparator = '>';
constexpr int kMissingPlcId = 1;
constexpr size_t kMaxTagNameLength = 192;
constexpr int kMaxPlcs = 1;

// The PLC of an address and its validation; the first map entry is never filled.
struct CEDAR_RESULT_RECORD {
    CControlLogixConfigRegisters unused;
    CControlLogixConfigRegisters micro800;
    int plcType = 0;
    int plcPosition = 0;
    int plcId = 0;
    PLC_ADDRESS_INFO info{};

    CEDAR_RESULT_RECORD() = default;
    CEDAR_RESULT_RECORD(const CEDAR_RESULT_RECORD&) = delete;
    CEDAR_RESULT_RECORD& operator=(const CEDAR_RESULT_RECORD&) = delete;
    ~CEDAR_RESULT_RECORD() { delete[] info.addressBytes; }
};

// Splits off the PLC id and checks the address with the ControlLogix grammar. An accepted
// address must also come back whole from the register map, so one whose rebuilt text would
// not fit the program's address buffer is refused.
bool CheckAddress(const char* text, int dataType, const char* atrPath, bool resetMap,
                  CEDAR_RESULT_RECORD& r) {
    CAttributesSave& set = CedarGlobalSet();
    std::string address;
    set.resetMapsOnLoad = resetMap;
    const bool split = SplitPlcIdAndAddress(text, kPlcIdSeparator, kMissingPlcId, set, atrPath,
                                            address, r.plcId, r.plcType, r.plcPosition);
    set.resetMapsOnLoad = false;
    if (!split || r.plcType != CEDAR_MICRO800)
        return false;
    CControlLogixAddress grammar(kMaxTagNameLength);
    grammar.m_Toolbox.SetMessageSwitch(g_bShowMessages);
    if (!grammar.ValidateAddress(address, &r.info, nullptr, dataType, &r.micro800)) {
        ReportAddressError(grammar.m_nErrorCode);
        return false;
    }
    CControlLogixConfigRegisters rebuilt = r.micro800;
    rebuilt.plc = r.plcId;
    char check[PLC_ADDRESS_TEXT_SIZE];
    if (!grammar.RebuildAddressText(&rebuilt, r.info.addressBytes[4], check)) {
        delete[] r.info.addressBytes;
        r.info.addressBytes = nullptr;
        ReportAddressError(3);
        return false;
    }
    return true;
}

} // namespace

// The fields that PlcDetails does not write (detailsFields) are zero.
const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "Allen-Bradley",
    .model = "Micro800 CIP Serial",
    .nameSuffix = "",
    .revisionPrefix = "- Rev ",
    .revisionLetter = "A",
    .driverName = "Cedar",
    .resourceModule = "Cedar",
    .helpFile = "",
    .helpFileX = "",
    .mfgCode = 1,
    .modelCode = 13,
    .protocolCode = 0,
    .helpContextId = 30008,
    .helpContextId2 = 30008,
    .addressSize = 5,
    .reserved1 = 0,
    .reserved2 = 0,
    .discreteValueSize = 0,
    .reserved3 = 0,
    .flag1 = 0,
    .flag2 = 0,
    .flag3 = 1,
    .detailsFields = DETAILS_FLAG2 | DETAILS_FLAG3,
    .resourceForm = RESOURCE_OWN_MODULE,
    .strings = kStrings.data(),
    .stringCount = kStrings.size(),
    .addressErrors = kLogixAddressErrors,
    .addressErrorCount = std::size(kLogixAddressErrors),
    .addressErrorDefaultId = 3,
    .numberErrorBase = 13,
};

namespace {
// The attribute set is built when the library loads (no file).
[[maybe_unused]] CAttributesSave& g_setAtLoad = CedarGlobalSet();
} // namespace

PLC_EXPORT FN_CompareMapStringsText CompareMapStrings;
PLC_EXPORT FN_GetNoOfPlcsMapped GetNoOfPlcsMapped;
PLC_EXPORT FN_FormConfigAttributes FormConfigAttributes;
PLC_EXPORT FN_ResetConfigAttributes ResetConfigAttributes;
PLC_EXPORT FN_ResetReBuildIndexes ResetReBuildIndexes;
PLC_EXPORT FN_GetAttrString GetAttrString;
PLC_EXPORT FN_GetControlLogixPLCIDs GetControlLogixPLCIDs;

PLC_BOOL CreateAtrFileWithDefaultAttributes(const char* atrPath) {
    return CedarGlobalSet().SaveToFile(atrPath ? atrPath : "");
}

PLC_BOOL LaunchObject(const char* atrPath) {
    // A missing file is not created here.
    return LaunchListWith<CAttributesDlg>(atrPath, false, kMaxPlcs);
}

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int,
                     const char* atrPath) {
    CDllResourceScope scope;
    InitMapStringFileName();
    CEDAR_RESULT_RECORD record;
    if (!CheckAddress(text, dataType, atrPath, false, record))
        return 0;
    HandOverAddressInfo(record.info, info);
    return 1;
}

PLC_BOOL FormConfigAttributes(const char* addressText, int dataType, const char* atrPath,
                              unsigned char* addressBytes, int valueSize) {
    CDllResourceScope scope;
    InitMapStringFileName();
    CEDAR_RESULT_RECORD r;
    if (!CheckAddress(addressText, dataType, atrPath, true, r))
        return 0;
    CControlLogixRegisterList& map = CedarGlobalSet().controlLogixMap;
    if (!SetElementCount(r.micro800, valueSize) || !AppendToMap(map, r.micro800, r.plcPosition))
        return 0;
    if (addressBytes)
        WriteMapAddressBytes(addressBytes, CEDAR_MICRO800, map.back().offset,
                             r.info.addressBytes[4]);
    return 1;
}

void ResetConfigAttributes(void) {
    CDllResourceScope scope;
    CedarGlobalSet().ClearMaps();
}

void ResetReBuildIndexes(const char* atrPath) {
    ReloadAndRewindMaps(CedarGlobalSet(), atrPath);
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*) {
    CDllResourceScope scope;
    InitMapStringFileName();
    if (textOut)
        textOut[0] = '\0';
    CAttributesSave& set = CedarGlobalSet();
    const uint8_t* bytes = info ? info->addressBytes : nullptr;
    CControlLogixConfigRegisters entry;
    if (!bytes || bytes[0] != CEDAR_MICRO800 ||
        !NextMapEntry(set.controlLogixMap, set.cursor, entry)) {
        ReportAddressError(0);
        return 0;
    }
    entry.plc = set.FindPlcIdByPosition(entry.plc);
    CControlLogixAddress grammar(kMaxTagNameLength);
    if (!grammar.RebuildAddressText(&entry, bytes[4], textOut)) {
        ReportAddressError(grammar.m_nErrorCode);
        return 0;
    }
    return 1;
}

int CompareMapStrings(const char* addressA, const char* addressB, int dataTypeA, int dataTypeB,
                      const char* atrPath) {
    CDllResourceScope scope;
    CEDAR_RESULT_RECORD a, b;
    const bool okA = CheckAddress(addressA, dataTypeA, atrPath, false, a);
    const bool okB = CheckAddress(addressB, dataTypeB, atrPath, false, b);
    if (std::optional<int> order = OrderBeforeRegisters(okA, okB, a, b))
        return *order;
    return CControlLogixAddress::CompareRegisters(&a.micro800, &b.micro800, &a.info, &b.info);
}

int GetNoOfPlcsMapped(const char* atrPath) {
    CAttributesSave& set = CedarGlobalSet();
    set.LoadFromFile(atrPath ? atrPath : "");
    return static_cast<int>(set.plcList.size());
}

// "PLC DETAILS FOR", the plug-in's name and one line per PLC (id, PLC address, type name),
// each line ending in CR LF, cut to the caller's buffer; the result is the whole length.
int GetAttrString(char* buffer, int bufferSize) {
    std::string text = std::string("PLC DETAILS FOR\r\n") + FramePlcName() + "\r\n\r\n" +
                       "Id-   PLC Address  -Name\r\n" + std::string(30, '-') + "\r\n";
    for (const CPLCDetails& plc : CedarGlobalSet().plcList) {
        char line[96];
        std::snprintf(line, sizeof line, "%02d-%03d-%s\r\n", plc.plcId, plc.plcAddress,
                      plc.GetTypeName());
        text += line;
    }
    if (buffer && bufferSize > 0)
        std::snprintf(buffer, static_cast<size_t>(bufferSize), "%s", text.c_str());
    return static_cast<int>(text.size());
}

PLC_BOOL GetControlLogixPLCIDs(unsigned int* ids, int maxIds, int* count) {
    (void)ids;
    (void)maxIds;
    if (count)
        *count = 0;
    return 0;
}
