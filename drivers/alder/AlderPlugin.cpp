// Alder: the plug-in for an Ethernet gateway that reaches Modbus TCP, ControlLogix, PLC-5,
// SLC 5/05 and SRTP PLCs at once. Tag addresses name their PLC by id ("2>N7:10"); when the
// tag database is saved, the tags are entered into per-protocol register maps that travel in
// the attributes file, and the addresses are rebuilt from those maps when it is read back.

#include "Alder.h"
#include "AlderDlg.h"
#include "AlderGrammar.h"
#include "AlderSave.h"
#include "FrameExports.h"
#include "LogixAlderAddress.h"
#include "ModbusAlderAddress.h"
#include "PcccAddress.h"
#include "PlcFrame.h"
#include "RegisterMapExports.h"
#include "SrtpAlderAddress.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

namespace {

const PLC_STRING kStrings[] = {
    {1, kTextInvalidUnit},
    {2, kTextInvalidAddressType},
    {3, kTextInvalidAddress},
    {4, kTextInvalidBit},
    {5, kTextNotEvenAligned},
    {6, kTextNotOddAligned},
    {7, kTextTypeMismatch},
    {8, kTextIoTypeMismatch},
    {9, kTextCannotSaveAtr},
    {10, kTextCannotOpenAtr},
    {14, kTextNumberErrors[0]},
    {15, kTextNumberErrors[1]},
    {16, kTextNumberErrors[2]},
    {17, kTextNumberErrors[3]},
    {18, kTextNumberErrors[4]},
    {19, kTextNumberErrors[5]},
    {20, kTextNumberErrors[6]},
    {21, kTextNumberErrors[7]},
    {22, kTextInvalidPlcId},
    {23, "This address type should specify a flag"},
    {24, "This address type should NOT specify a flag"},
};

const PLC_ERROR_STRING kAddressErrors[] = {
    {1, 1}, {2, 2}, {4, 4}, {5, 7}, {6, 5}, {7, 6}, {9, 22},
};

constexpr char kPlcIdSeparator = '>';
constexpr int kMissingPlcId = 1;
constexpr int kMaxMapWord = 0xFFFF; // offsets, counts and section sizes are 16-bit words

enum : int { PLC_MODBUS = 1, PLC_CONTROLLOGIX = 2, PLC_PLC5 = 3, PLC_SLC = 4, PLC_SRTP = 5 };

// One register-map entry of each kind, the PLC of the address and the address bytes.
struct ALDER_RESULT_RECORD {
    CModbusTCPConfigRegisters modbus;
    CControlLogixConfigRegisters controlLogix;
    CPCCCConfigRegisters pccc;
    CSRTPConfigRegisters srtp;
    int plcType = 0;
    int plcPosition = 0;
    int plcId = 0;
    uint8_t bytes[kAlderAddressSize] = {};
};

// Runs the grammar of the record's PLC type on one entry of the record.
template <typename Grammar, typename Entry>
bool CheckWith(const std::string& address, int dataType, Entry& entry, ALDER_RESULT_RECORD& r,
               PLC_ADDRESS_INFO& info) {
    Grammar grammar;
    grammar.m_Toolbox.SetMessageSwitch(g_bShowMessages);
    if (!grammar.Check(address.c_str(), &info, dataType, &entry)) {
        ReportAddressError(grammar.m_nErrorCode);
        return false;
    }
    // Every accepted address must come back whole from the register map: refuse one whose
    // rebuilt text would not fit the program's address buffer.
    Entry rebuilt = entry;
    rebuilt.plcPosition = r.plcId;
    char text[PLC_ADDRESS_TEXT_SIZE];
    Grammar check;
    if (!check.Rebuild(rebuilt, info.addressBytes[3], text)) {
        delete[] info.addressBytes;
        info.addressBytes = nullptr;
        ReportAddressError(3);
        return false;
    }
    return true;
}

// The check of ValidatePlc, FormConfigAttributes and CompareMapStrings: takes the PLC id off,
// finds the PLC and runs the grammar of its type. On success info holds the result.
bool CheckAddress(const char* text, int dataType, const char* atrPath, bool resetMaps,
                  ALDER_RESULT_RECORD& r, PLC_ADDRESS_INFO& info) {
    CAlderSave& set = AlderGlobalSet();
    std::string address;
    set.resetMapsOnLoad = resetMaps;
    const bool split = SplitPlcIdAndAddress(text, kPlcIdSeparator, kMissingPlcId, set, atrPath,
                                            address, r.plcId, r.plcType, r.plcPosition);
    set.resetMapsOnLoad = false;
    if (!split)
        return false;
    bool ok = false;
    switch (r.plcType) {
    case PLC_MODBUS:
        ok = CheckWith<CModbusAlderAddress>(address, dataType, r.modbus, r, info);
        break;
    case PLC_CONTROLLOGIX:
        ok = CheckWith<CControlLogixAddress>(address, dataType, r.controlLogix, r, info);
        break;
    case PLC_PLC5:
        ok = CheckWith<CPCCCAddress>(address, dataType, r.pccc, r, info);
        break;
    case PLC_SLC:
        ok = CheckWith<CPCCCSLC5Address>(address, dataType, r.pccc, r, info);
        break;
    case PLC_SRTP:
        ok = CheckWith<CSRTPAddress>(address, dataType, r.srtp, r, info);
        break;
    default:
        return false;
    }
    if (ok)
        std::memcpy(r.bytes, info.addressBytes, kAlderAddressSize);
    return ok;
}

// Enters one checked entry at the end of its map; false (with code 0) when the map's words
// could no longer hold its offset, element count or size.
template <typename Entry>
bool AppendToMap(std::vector<Entry>& map, Entry entry, int plcPosition, int valueSize,
                 int& offset) {
    entry.plcPosition = plcPosition;
    entry.valueWords = WordsForBytes(valueSize);
    offset = 0;
    if (!map.empty()) {
        const Entry& last = map.back();
        offset = last.mapOffset + last.valueWords + (last.plcPosition != plcPosition ? 32 : 0);
    }
    entry.mapOffset = offset;
    const int elementSize = entry.ElementSize();
    const int count = valueSize / elementSize;
    if (offset + entry.valueWords - 1 > kMaxMapWord || count > 255 ||
        (GetRegisterListSize(map) + entry.Size()) / 2 > kMaxMapWord ||
        map.size() + 1 > static_cast<size_t>(kMaxMapWord)) {
        ReportAddressError(0);
        return false;
    }
    entry.elementCount = static_cast<uint8_t>(count == 0 ? 1 : count);
    map.push_back(entry);
    return true;
}

template <typename Grammar, typename Entry>
bool RebuildFromEntry(Entry entry, uint8_t bit, char* textOut) {
    const CAlderSave& set = AlderGlobalSet();
    entry.plcPosition = set.FindPlcIdByPosition(entry.plcPosition);
    Grammar grammar;
    if (!grammar.Rebuild(entry, bit, textOut)) {
        ReportAddressError(grammar.m_nErrorCode);
        return false;
    }
    return true;
}

} // namespace

// The fields that PlcDetails does not write (detailsFields) are zero.
const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "Ethernet Drivers",
    .model = "Universal Ethernet",
    .nameSuffix = "",
    .revisionPrefix = " - Rev ",
    .revisionLetter = "G",
    .driverName = "Alder",
    .resourceModule = "Alder",
    .helpFile = "Alder.hlp",
    .helpFileX = "Wren_X.hlp",
    .mfgCode = 41,
    .modelCode = 1,
    .protocolCode = 0,
    .helpContextId = 364565,
    .helpContextId2 = 364560,
    .addressSize = kAlderAddressSize,
    .reserved1 = 0,
    .reserved2 = 0,
    .discreteValueSize = 0,
    .reserved3 = 0,
    .flag1 = 0,
    .flag2 = 0,
    .flag3 = 1,
    .detailsFields = DETAILS_FLAG2 | DETAILS_FLAG3,
    .resourceForm = RESOURCE_COUNTED,
    .strings = kStrings,
    .stringCount = std::size(kStrings),
    .addressErrors = kAddressErrors,
    .addressErrorCount = std::size(kAddressErrors),
    .addressErrorDefaultId = 3,
    .numberErrorBase = 13,
};

namespace {
// The attribute set and the gateway block are built when the library loads (no file).
[[maybe_unused]] CAlderSave& g_setAtLoad = AlderGlobalSet();
[[maybe_unused]] CAlderConfigRegisters& g_gatewayAtLoad = AlderGateway();
} // namespace

PLC_EXPORT FN_CompareMapStringsText CompareMapStrings;
PLC_EXPORT FN_SetApplicationType SetApplicationType;
PLC_EXPORT FN_FormConfigAttributes FormConfigAttributes;
PLC_EXPORT FN_ResetConfigAttributes ResetConfigAttributes;
PLC_EXPORT FN_ResetReBuildIndexes ResetReBuildIndexes;
PLC_EXPORT FN_GetAttrString GetAttrString;
PLC_EXPORT FN_GetControlLogixPLCIDs GetControlLogixPLCIDs;

PLC_BOOL CreateAtrFileWithDefaultAttributes(const char* atrPath) {
    return AlderGlobalSet().SaveToFile(atrPath ? atrPath : "");
}

PLC_BOOL LaunchObject(const char* atrPath) {
    // A missing file is not created here.
    return LaunchMemberWith<CDlgAlder>(atrPath, false);
}

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int,
                     const char* atrPath) {
    CDllResourceScope scope;
    InitMapStringFileName();
    ALDER_RESULT_RECORD record;
    PLC_ADDRESS_INFO result{};
    if (!CheckAddress(text, dataType, atrPath, false, record, result))
        return 0;
    HandOverAddressInfo(result, info);
    delete[] result.addressBytes; // still here when the caller has no record
    return 1;
}

PLC_BOOL FormConfigAttributes(const char* addressText, int dataType, const char* atrPath,
                              unsigned char* addressBytes, int valueSize) {
    CDllResourceScope scope;
    InitMapStringFileName();
    ALDER_RESULT_RECORD r;
    PLC_ADDRESS_INFO info{};
    if (!CheckAddress(addressText, dataType, atrPath, true, r, info))
        return 0;
    delete[] info.addressBytes;
    CAlderSave& set = AlderGlobalSet();
    int offset = 0;
    uint8_t kind = 0;
    bool ok = false;
    switch (r.plcType) {
    case PLC_MODBUS:
        kind = ALDER_MAP_MODBUS;
        ok = AppendToMap(set.modbusMap, r.modbus, r.plcPosition, valueSize, offset);
        break;
    case PLC_CONTROLLOGIX:
        kind = ALDER_MAP_CONTROLLOGIX;
        ok = AppendToMap(set.controlLogixMap, r.controlLogix, r.plcPosition, valueSize, offset);
        break;
    case PLC_PLC5:
    case PLC_SLC:
        kind = ALDER_MAP_PCCC;
        ok = AppendToMap(set.pcccMap, r.pccc, r.plcPosition, valueSize, offset);
        break;
    case PLC_SRTP:
        kind = ALDER_MAP_SRTP;
        ok = AppendToMap(set.srtpMap, r.srtp, r.plcPosition, valueSize, offset);
        break;
    default:
        break;
    }
    if (!ok || addressBytes == nullptr)
        return ok ? 1 : 0;
    addressBytes[0] = kind;
    addressBytes[1] = static_cast<uint8_t>((offset >> 8) & 0xFF);
    addressBytes[2] = static_cast<uint8_t>(offset & 0xFF);
    addressBytes[3] = r.bytes[3];
    return 1;
}

void ResetConfigAttributes(void) {
    CDllResourceScope scope;
    AlderGlobalSet().ClearMaps();
}

void ResetReBuildIndexes(const char* atrPath) {
    ReloadAndRewindMaps(AlderGlobalSet(), atrPath);
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*) {
    CDllResourceScope scope;
    InitMapStringFileName();
    if (textOut)
        textOut[0] = '\0';
    CAlderSave& set = AlderGlobalSet();
    const uint8_t* bytes = info ? info->addressBytes : nullptr;
    const uint8_t bit = bytes ? bytes[3] : 255;
    bool found = false;
    switch (bytes ? bytes[0] : 0) {
    case ALDER_MAP_MODBUS: {
        CModbusTCPConfigRegisters entry;
        if (NextMapEntry(set.modbusMap, set.modbusCursor, entry))
            return RebuildFromEntry<CModbusAlderAddress>(entry, bit, textOut);
        break;
    }
    case ALDER_MAP_CONTROLLOGIX: {
        CControlLogixConfigRegisters entry;
        if (NextMapEntry(set.controlLogixMap, set.controlLogixCursor, entry))
            return RebuildFromEntry<CControlLogixAddress>(entry, bit, textOut);
        break;
    }
    case ALDER_MAP_PCCC: {
        CPCCCConfigRegisters entry;
        if (!NextMapEntry(set.pcccMap, set.pcccCursor, entry))
            break;
        int type = 0, position = 0;
        found = set.FindPlc(set.FindPlcIdByPosition(entry.plcPosition), type, position);
        if (found && type == PLC_PLC5)
            return RebuildFromEntry<CPCCCAddress>(entry, bit, textOut);
        if (found && type == PLC_SLC)
            return RebuildFromEntry<CPCCCSLC5Address>(entry, bit, textOut);
        break;
    }
    case ALDER_MAP_SRTP: {
        CSRTPConfigRegisters entry;
        if (NextMapEntry(set.srtpMap, set.srtpCursor, entry))
            return RebuildFromEntry<CSRTPAddress>(entry, bit, textOut);
        break;
    }
    default:
        break;
    }
    ReportAddressError(0);
    return 0;
}

int CompareMapStrings(const char* addressA, const char* addressB, int dataTypeA, int dataTypeB,
                      const char* atrPath) {
    CDllResourceScope scope;
    ALDER_RESULT_RECORD a, b;
    PLC_ADDRESS_INFO infoA{}, infoB{};
    const bool okA = CheckAddress(addressA, dataTypeA, atrPath, false, a, infoA);
    const bool okB = CheckAddress(addressB, dataTypeB, atrPath, false, b, infoB);
    delete[] infoA.addressBytes;
    delete[] infoB.addressBytes;
    if (std::optional<int> order = OrderBeforeRegisters(okA, okB, a, b))
        return *order;
    switch (a.plcType) {
    case PLC_MODBUS:
        return CModbusAlderAddress::Compare(&a.modbus, &b.modbus, a.bytes, b.bytes);
    case PLC_CONTROLLOGIX:
        return CControlLogixAddress::Compare(&a.controlLogix, &b.controlLogix, a.bytes, b.bytes);
    case PLC_PLC5:
    case PLC_SLC:
        return CPCCCAddress::Compare(&a.pccc, &b.pccc, a.bytes, b.bytes);
    case PLC_SRTP:
        return CSRTPAddress::Compare(&a.srtp, &b.srtp, a.bytes, b.bytes);
    default:
        return 0;
    }
}

void SetApplicationType(int type) {
    FrameStoreApplicationType(type);
    FrameSetHelpFile(type != 0 ? "Wren_X.hlp" : "Wren.hlp");
}

int GetAttrString(char* buffer, int bufferSize) {
    return WritePlcListSummary(AlderGlobalSet().plcList, buffer, bufferSize);
}

PLC_BOOL GetControlLogixPLCIDs(unsigned int* ids, int maxIds, int* count) {
    return WritePlcIdsOfType(AlderGlobalSet().plcList, PLC_CONTROLLOGIX, ids, maxIds, count);
}
