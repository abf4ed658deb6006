// Birch: the EtherNet/IP plug-in. A PLC list of up to 64 PLCs (4 for a small panel) of the
// types ControlLogix, SLC 5/05, PLC-5 and Micro800; tag addresses name their PLC by id
// ("2>N7:0") and are checked by the grammar of its type. When the tag database is saved the
// tags are entered into one register map per PLC type, which travel in the attributes file,
// and the addresses are rebuilt from those maps when it is read back.

#include "BirchDlg.h"
#include "BirchSave.h"
#include "FrameExports.h"
#include "LogixStrings.h"
#include "MapEntrySteps.h"
#include "PlcFrame.h"
#include "RegisterMapExports.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr char kPlcIdSeparator = '>';
constexpr int kMissingPlcId = 1;
constexpr size_t kBirchAddressSize = 5;

// One entry of each map kind, the PLC of the address and the address bytes.
struct BIRCH_RESULT_RECORD {
    CControlLogixConfigRegisters type1;
    CABDF1PLC5ConfigRegisters type2;
    CABDF1PLC5ConfigRegisters type3;
    CControlLogixConfigRegisters type4;
    int plcType = 0;
    int plcPosition = 0;
    int plcId = 0;
    PLC_ADDRESS_INFO info{};

    BIRCH_RESULT_RECORD() = default;
    BIRCH_RESULT_RECORD(const BIRCH_RESULT_RECORD&) = delete;
    BIRCH_RESULT_RECORD& operator=(const BIRCH_RESULT_RECORD&) = delete;
    ~BIRCH_RESULT_RECORD() { delete[] info.addressBytes; }
};

// Checks with one grammar into its entry; an accepted address must also come back whole
// from the register map, so one whose rebuilt text would not fit the program's address
// buffer is refused.
template <typename Grammar, typename Entry>
bool CheckWith(Grammar grammar, const std::string& address, int dataType, Entry& entry,
               BIRCH_RESULT_RECORD& r) {
    grammar.m_Toolbox.SetMessageSwitch(g_bShowMessages);
    if (!grammar.ValidateAddress(address, &r.info, nullptr, dataType, &entry)) {
        ReportAddressError(grammar.m_nErrorCode);
        return false;
    }
    Entry rebuilt = entry;
    rebuilt.plc = r.plcId;
    char text[PLC_ADDRESS_TEXT_SIZE];
    if (!grammar.RebuildAddressText(&rebuilt, r.info.addressBytes[4], text)) {
        delete[] r.info.addressBytes;
        r.info.addressBytes = nullptr;
        ReportAddressError(3);
        return false;
    }
    return true;
}

bool CheckAddress(const char* text, int dataType, const char* atrPath, bool resetMaps,
                  BIRCH_RESULT_RECORD& r) {
    CBirchSave& set = BirchGlobalSet();
    std::string address;
    set.resetMapsOnLoad = resetMaps;
    const bool split = SplitPlcIdAndAddress(text, kPlcIdSeparator, kMissingPlcId, set, atrPath,
                                            address, r.plcId, r.plcType, r.plcPosition);
    set.resetMapsOnLoad = false;
    if (!split)
        return false;
    switch (r.plcType) {
    case BIRCH_CONTROLLOGIX:
        return CheckWith(CControlLogixAddress(), address, dataType, r.type1, r);
    case BIRCH_SLC:
        return CheckWith(CABSLC5Address(), address, dataType, r.type2, r);
    case BIRCH_PLC5:
        return CheckWith(CABAddress(), address, dataType, r.type3, r);
    case BIRCH_MICRO800:
        return CheckWith(CControlLogixAddress(), address, dataType, r.type4, r);
    default:
        return false;
    }
}

template <typename Grammar, typename Entry>
bool RebuildFromEntry(Grammar grammar, Entry entry, uint8_t bit, char* textOut) {
    entry.plc = BirchGlobalSet().FindPlcIdByPosition(entry.plc);
    if (!grammar.RebuildAddressText(&entry, bit, textOut)) {
        ReportAddressError(grammar.m_nErrorCode);
        return false;
    }
    return true;
}

} // namespace

// The fields that PlcDetails does not write (detailsFields) are zero.
const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "Ethernet Drivers",
    .model = "Ethernet/IP",
    .nameSuffix = "",
    .revisionPrefix = "- Rev ",
    .revisionLetter = "H",
    .driverName = "Birch",
    .resourceModule = "Birch",
    .helpFile = "Birch.hlp",
    .helpFileX = "Birch.hlp",
    .mfgCode = 20,
    .modelCode = 7,
    .protocolCode = 0,
    .helpContextId = 348213,
    .helpContextId2 = 348208,
    .addressSize = kBirchAddressSize,
    .reserved1 = 0,
    .reserved2 = 0,
    .discreteValueSize = 0,
    .reserved3 = 0,
    .flag1 = 0,
    .flag2 = 0,
    .flag3 = 1,
    .detailsFields = DETAILS_FLAG2 | DETAILS_FLAG3,
    .resourceForm = RESOURCE_COUNTED,
    .strings = kLogixStrings,
    .stringCount = std::size(kLogixStrings),
    .addressErrors = kLogixAddressErrors,
    .addressErrorCount = std::size(kLogixAddressErrors),
    .addressErrorDefaultId = 3,
    .numberErrorBase = 13,
};

namespace {
// The attribute set is built when the library loads (no file).
[[maybe_unused]] CBirchSave& g_setAtLoad = BirchGlobalSet();
} // namespace

PLC_EXPORT FN_CompareMapStringsText CompareMapStrings;
PLC_EXPORT FN_SetApplicationType SetApplicationType;
PLC_EXPORT FN_GetNoOfPlcsMapped GetNoOfPlcsMapped;
PLC_EXPORT FN_FormConfigAttributes FormConfigAttributes;
PLC_EXPORT FN_ResetConfigAttributes ResetConfigAttributes;
PLC_EXPORT FN_ResetReBuildIndexes ResetReBuildIndexes;
PLC_EXPORT FN_GetAttrString GetAttrString;
PLC_EXPORT FN_GetControlLogixPLCIDs GetControlLogixPLCIDs;

PLC_BOOL CreateAtrFileWithDefaultAttributes(const char* atrPath) {
    return BirchGlobalSet().SaveToFile(atrPath ? atrPath : "");
}

PLC_BOOL LaunchObject(const char* atrPath) {
    // A missing file is not created here.
    return LaunchListWith<CDlgBirch>(atrPath, false, FramePipPlcLimit());
}

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int,
                     const char* atrPath) {
    CDllResourceScope scope;
    InitMapStringFileName();
    BIRCH_RESULT_RECORD record;
    if (!CheckAddress(text, dataType, atrPath, false, record))
        return 0;
    HandOverAddressInfo(record.info, info);
    return 1;
}

PLC_BOOL FormConfigAttributes(const char* addressText, int dataType, const char* atrPath,
                              unsigned char* addressBytes, int valueSize) {
    CDllResourceScope scope;
    InitMapStringFileName();
    BIRCH_RESULT_RECORD r;
    if (!CheckAddress(addressText, dataType, atrPath, true, r))
        return 0;
    CBirchSave& set = BirchGlobalSet();
    bool ok = false;
    int offset = 0;
    switch (r.plcType) {
    case BIRCH_CONTROLLOGIX:
        ok = SetElementCount(r.type1, valueSize) &&
             AppendToMap(set.controlLogixMap, r.type1, r.plcPosition);
        offset = ok ? set.controlLogixMap.back().offset : 0;
        break;
    case BIRCH_SLC:
        ok = AppendToMap(set.slcMap, r.type2, r.plcPosition);
        offset = ok ? set.slcMap.back().offset : 0;
        break;
    case BIRCH_PLC5:
        ok = AppendToMap(set.plc5Map, r.type3, r.plcPosition);
        offset = ok ? set.plc5Map.back().offset : 0;
        break;
    case BIRCH_MICRO800:
        ok = SetElementCount(r.type4, valueSize) &&
             AppendToMap(set.micro800Map, r.type4, r.plcPosition);
        offset = ok ? set.micro800Map.back().offset : 0;
        break;
    default:
        break;
    }
    if (!ok)
        return 0;
    if (addressBytes)
        WriteMapAddressBytes(addressBytes, r.plcType, offset, r.info.addressBytes[4]);
    return 1;
}

void ResetConfigAttributes(void) {
    CDllResourceScope scope;
    BirchGlobalSet().ClearMaps();
}

void ResetReBuildIndexes(const char* atrPath) {
    ReloadAndRewindMaps(BirchGlobalSet(), atrPath);
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*) {
    CDllResourceScope scope;
    InitMapStringFileName();
    if (textOut)
        textOut[0] = '\0';
    CBirchSave& set = BirchGlobalSet();
    const uint8_t* bytes = info ? info->addressBytes : nullptr;
    const uint8_t type = bytes ? bytes[0] : 0;
    const uint8_t bit = bytes ? bytes[4] : 255;
    CControlLogixConfigRegisters logix;
    CABDF1PLC5ConfigRegisters df1;
    switch (type) {
    case BIRCH_CONTROLLOGIX:
        if (NextMapEntry(set.controlLogixMap, set.cursors[type], logix))
            return RebuildFromEntry(CControlLogixAddress(), logix, bit, textOut);
        break;
    case BIRCH_SLC:
        if (NextMapEntry(set.slcMap, set.cursors[type], df1))
            return RebuildFromEntry(CABSLC5Address(), df1, bit, textOut);
        break;
    case BIRCH_PLC5:
        if (NextMapEntry(set.plc5Map, set.cursors[type], df1))
            return RebuildFromEntry(CABAddress(), df1, bit, textOut);
        break;
    case BIRCH_MICRO800:
        if (NextMapEntry(set.micro800Map, set.cursors[type], logix))
            return RebuildFromEntry(CControlLogixAddress(), logix, bit, textOut);
        break;
    default:
        break;
    }
    ReportAddressError(0);
    return 0;
}

int CompareMapStrings(const char* addressA, const char* addressB, int dataTypeA, int dataTypeB,
                      const char* atrPath) {
    CDllResourceScope scope;
    BIRCH_RESULT_RECORD a, b;
    const bool okA = CheckAddress(addressA, dataTypeA, atrPath, false, a);
    const bool okB = CheckAddress(addressB, dataTypeB, atrPath, false, b);
    if (std::optional<int> order = OrderBeforeRegisters(okA, okB, a, b))
        return *order;
    switch (a.plcType) {
    case BIRCH_CONTROLLOGIX:
        return CControlLogixAddress::CompareRegisters(&a.type1, &b.type1, &a.info, &b.info);
    case BIRCH_MICRO800:
        return CControlLogixAddress::CompareRegisters(&a.type4, &b.type4, &a.info, &b.info);
    case BIRCH_SLC:
        return CABAddress::CompareRegisters(&a.type2, &b.type2);
    case BIRCH_PLC5:
        return CABAddress::CompareRegisters(&a.type3, &b.type3);
    default:
        return 0;
    }
}

void SetApplicationType(int type) {
    FrameStoreApplicationType(type);
}

int GetNoOfPlcsMapped(const char* atrPath) {
    CBirchSave& set = BirchGlobalSet();
    set.LoadFromFile(atrPath ? atrPath : "");
    return static_cast<int>(set.plcList.size());
}

int GetAttrString(char* buffer, int bufferSize) {
    return WritePlcListSummary(BirchGlobalSet().plcList, buffer, bufferSize);
}

PLC_BOOL GetControlLogixPLCIDs(unsigned int* ids, int maxIds, int* count) {
    return WritePlcIdsOfType(BirchGlobalSet().plcList, BIRCH_CONTROLLOGIX, ids, maxIds, count);
}
