// Birch: the EtherNet/IP plug-in. A PLC list of up to 64 PLCs (4 for a small panel) of the
// types ControlLogix, SLC 5/05, PLC-5 and Micro800; tag addresses name their PLC by id
// ("2>N7:0") and are checked by the grammar of its type. When the tag database is saved the
// tags are entered into one register map per PLC type, which travel in the attributes file,
// and the addresses are rebuilt from those maps when it is read back.

#include "BirchDlg.h"
#include "BirchSave.h"
#include "FrameExports.h"
#include "PlcFrame.h"
#include "RegisterMapExports.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

const PLC_STRING kStrings[] = {
    {1, kTextInvalidUnit},
    {2, kTextInvalidAddressType},
    {3, kTextInvalidAddress},
    {4, kTextInvalidBit},
    {5, kTextNotEvenAligned},
    {6, kTextNotOddAligned},
    {7, kTextTypeMismatch},
    {8, kTextInvalidPlcId},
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
    {22, kTextCannotSaveAtr},
    {23, kTextCannotOpenAtr},
    {24, "This address type should specify a flag"},
    {25, "This address type should NOT specify a flag"},
    {100, "Invlaid Dimension(s):\nDiemension(s) not found."},
    {101, "Invlaid Dimension(s):\nMaximum 3 dimensions allowed."},
    {102, "Invlaid Dimension(s):\nDimension 1 value is not valid."},
    {103, "Invlaid Dimension(s):\nDimension 2 value is not valid."},
    {104, "Invlaid Dimension(s):\nDimension 3 value is not valid."},
    {105, "Invlaid Dimension(s):\nDimension 1 value is out of range."},
    {106, "Invlaid Dimension(s):\nDimension 2 value is out of range."},
    {107, "Invlaid Dimension(s):\nDimension 3 value is out of range."},
    {112, "Multi-dimensional Bit Arrays are not supported."},
    {121, "Invlaid Structure Member:\nFound spaces in member name."},
    {122, "Invlaid Structure Member:\nMember name length is out of range."},
    {123, "Invlaid Structure Member:\nMember name not found."},
};

const PLC_ERROR_STRING kAddressErrors[] = {
    {1, 1},     {2, 2},     {4, 4},     {5, 7},     {6, 5},     {7, 6},     {9, 8},
    {100, 100}, {101, 101}, {102, 102}, {103, 103}, {104, 104}, {105, 105}, {106, 106},
    {107, 107}, {112, 112}, {121, 121}, {122, 122}, {123, 123},
};

constexpr char kPlcIdSeparator = '>';
constexpr int kMissingPlcId = 1;
constexpr size_t kBirchAddressSize = 5;
constexpr int kMaxOffset = 0xFFFFFF; // three bytes of the binary address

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

uint8_t g_bPipPanel = 0;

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

template <typename Entry> int EntrySize(const Entry& entry) {
    return entry.GetSize();
}

// Appends an entry to its map at the next offset; false (code 0) when the offset would no
// longer fit the address bytes.
template <typename List, typename Entry> bool AppendToMap(List& map, Entry entry, int plcPosition) {
    if (!map.empty())
        entry.offset = map.back().offset + EntrySize(map.back());
    if (entry.offset > kMaxOffset) {
        ReportAddressError(0);
        return false;
    }
    entry.plc = plcPosition;
    map.push_back(entry);
    return true;
}

// Element count of a ControlLogix entry: the elements the value covers, rounded up.
bool SetElementCount(CControlLogixConfigRegisters& entry, int valueSize) {
    // Strings and structure members always store one element.
    if (entry.dataType == 10 || entry.dataType == 11) {
        entry.elementCount = 1;
        return true;
    }
    const int size = CControlLogixAddress::GetElementSize(entry.dataType);
    const int count = valueSize / size + (valueSize % size ? 1 : 0);
    // Any other count must fit its byte.
    if (count > 255) {
        ReportAddressError(0);
        return false;
    }
    entry.elementCount = static_cast<uint8_t>(count);
    return true;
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
    .strings = kStrings,
    .stringCount = std::size(kStrings),
    .addressErrors = kAddressErrors,
    .addressErrorCount = std::size(kAddressErrors),
    .addressErrorDefaultId = 3,
    .numberErrorBase = 13,
};

namespace {
// The attribute set is built when the library loads (no file).
[[maybe_unused]] CBirchSave& g_setAtLoad = BirchGlobalSet();
} // namespace

PLC_EXPORT FN_CompareMapStringsText CompareMapStrings;
PLC_EXPORT FN_SetApplicationType SetApplicationType;
PLC_EXPORT FN_SetPipPanel SetPipPanel;
PLC_EXPORT FN_IsPipPLCFileAvailable IsPipPLCFileAvailable;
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
    CDllResourceScope scope;
    const std::string path = atrPath ? atrPath : "";
    CDlgBirch dialog(nullptr);
    dialog.m_strAtrFile = path;
    dialog.m_nMaxPlcs = g_bPipPanel ? 4 : 64;
    PrepareAtrFile(path, false); // a missing file is not created here
    dialog.OnInitDialog();
    dialog.exec();
    return 1;
}

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int,
                     const char* atrPath) {
    CDllResourceScope scope;
    InitMapStringFileName();
    BIRCH_RESULT_RECORD record;
    if (!CheckAddress(text, dataType, atrPath, false, record))
        return 0;
    if (info) {
        info->addressBytes = record.info.addressBytes;
        record.info.addressBytes = nullptr;
        info->ioKind = record.info.ioKind;
        info->bitFlag = record.info.bitFlag;
        info->validated = record.info.validated;
    }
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
    if (addressBytes) {
        addressBytes[0] = static_cast<uint8_t>(r.plcType);
        addressBytes[1] = static_cast<uint8_t>(offset & 0xFF);
        addressBytes[2] = static_cast<uint8_t>((offset >> 8) & 0xFF);
        addressBytes[3] = static_cast<uint8_t>((offset >> 16) & 0xFF);
        addressBytes[4] = r.info.addressBytes[4];
    }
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
    // An address that fails its check sorts after every valid one.
    if (!okA || !okB)
        return okA == okB ? 0 : (okA ? -1 : 1);
    if (int c = OrderOf(a.plcPosition, b.plcPosition))
        return c;
    if (int c = OrderOf(a.plcType, b.plcType))
        return c;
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

unsigned char SetPipPanel(unsigned char flag) {
    g_bPipPanel = flag;
    return flag;
}

PLC_BOOL IsPipPLCFileAvailable(void) {
    return 1;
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
