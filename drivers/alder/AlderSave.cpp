#include "AlderSave.h"

#include "FileUtil.h"
#include "PlcListSet.h"

#include <algorithm>

namespace {

constexpr int kStringCannotSave = 9;
constexpr int kStringCannotOpen = 10;
constexpr uint8_t kSectionCount = 6;
constexpr int kSectionPlcList = 1;
constexpr uint16_t kLongLength = 65533; // above it the length takes 6 bytes

// Section types of the four register maps, in file order.
enum : uint8_t { SECTION_MODBUS = 2, SECTION_CONTROLLOGIX = 4, SECTION_PCCC = 6, SECTION_SRTP = 8 };

void WriteIp(CAtrWriter& out, const uint8_t ip[4]) {
    for (int i = 0; i < 4; ++i)
        WriteAtrByte(out, ip[i]);
}

void ReadIp(CAtrInput& in, uint8_t ip[4]) {
    for (int i = 0; i < 4; ++i)
        ReadAtrByte(in, ip[i]);
}

// A register-map section: its header and list block, or the empty form.
template <typename Entry>
void WriteMapSection(CAtrWriter& out, uint8_t type, const std::vector<Entry>& map) {
    out.U8(type);
    if (map.empty()) {
        for (uint8_t b : {0, 1, 0, 1, 0, 0})
            out.U8(b);
        return;
    }
    WriteAtrWord(out, GetRegisterListSize(map) / 2);
    out.U8(0);
    out.U8(1);
    WriteRegisterList(map, out);
}

template <typename Entry> int MapBlockSize(const std::vector<Entry>& map) {
    return map.empty() ? 2 : GetRegisterListSize(map);
}

} // namespace

const ALDER_PLC_TYPE g_PlcTypeTable[kAlderPlcTypeCount] = {
    {"Modbus TCP/IP", 1, SECTION_MODBUS, ALDER_MAP_MODBUS},
    {"ControlLogix Ethernet/IP", 2, SECTION_CONTROLLOGIX, ALDER_MAP_CONTROLLOGIX},
    {"PLC5E (DF1 over Ethernet/IP)", 3, SECTION_PCCC, ALDER_MAP_PCCC},
    {"SLC5/05 (DF1 over Ethernet/IP)", 4, SECTION_PCCC, ALDER_MAP_PCCC},
    {"GE SRTP", 5, SECTION_SRTP, ALDER_MAP_SRTP},
};

// ---- PLC list entry -------------------------------------------------------------------------

int CPLCDetails::Write(CAtrWriter& file) const {
    WriteIp(file, ip);
    WriteAtrWord(file, slot);
    WriteAtrWord(file, plcType);
    WriteAtrWord(file, timeout * 10);
    WriteAtrWord(file, plcId);
    WriteAtrPad(file, 2);
    return 20;
}

int CPLCDetails::Read(CAtrInput& file, int) {
    uint32_t words[4] = {};
    ReadIp(file, ip);
    for (uint32_t& word : words)
        ReadAtrWord(file, word);
    SkipAtrPad(file, 2);
    slot = static_cast<int>(words[0]);
    plcType = static_cast<int>(words[1]);
    timeout = static_cast<int>(words[2] / 10);
    plcId = static_cast<int>(words[3]);
    return 20;
}

const char* CPLCDetails::GetTypeName() const {
    for (const ALDER_PLC_TYPE& row : g_PlcTypeTable)
        if (row.type == plcType)
            return row.name;
    return g_PlcTypeTable[0].name;
}

// ---- The attribute set ----------------------------------------------------------------------

CAlderSave::CAlderSave() {
    FillAtrHeader(header);
}

int CAlderSave::GetFileLength() const {
    const int plcBlock = 18 + 20 * static_cast<int>(plcList.size());
    const int sum = 59 + plcBlock + MapBlockSize(modbusMap) + MapBlockSize(controlLogixMap) +
                    MapBlockSize(pcccMap) + MapBlockSize(srtpMap);
    return sum > kLongLength ? sum + 4 : sum;
}

std::string CAlderSave::Image() const {
    // Everything after the length field first: the length depends on its size.
    CAtrWriter body;
    body.U8(0);
    body.U8(pollTime);
    body.U8(8);
    body.U8(timeout);
    for (int shift = 0; shift < 32; shift += 8)
        body.U8(static_cast<uint8_t>((byteOrderFlags >> shift) & 0xFF));
    body.U8(kSectionCount);
    for (uint8_t b : {1, 0, 12, 0, 1})
        body.U8(b);
    const CAlderConfigRegisters& gateway = AlderGateway();
    WriteIp(body, gateway.ipAddress);
    WriteIp(body, gateway.subnetMask);
    WriteIp(body, gateway.gateway);

    body.U8(kSectionPlcList);
    WriteAtrWord(body, (18 + 20 * static_cast<int>(plcList.size())) / 2);
    body.U8(0x27);
    body.U8(0x11);
    WriteAtrWord(body, static_cast<int>(plcList.size()));
    WriteAtrWord(body, 1); // the version of the entries that follow
    WriteAtrPad(body, 7);
    for (const CPLCDetails& plc : plcList)
        plc.Write(body);

    WriteMapSection(body, SECTION_MODBUS, modbusMap);
    WriteMapSection(body, SECTION_CONTROLLOGIX, controlLogixMap);
    WriteMapSection(body, SECTION_PCCC, pcccMap);
    WriteMapSection(body, SECTION_SRTP, srtpMap);

    CAtrWriter out;
    out.Header(header[0], header[1], header[2]);
    std::string image = out.Bytes();
    std::copy(header + 3, header + PLC_ATR_HEADER_SIZE, image.begin() + 3);
    const size_t length = body.Bytes().size() - 4;
    if (length <= kLongLength) {
        image.push_back(static_cast<char>(length & 0xFF));
        image.push_back(static_cast<char>((length >> 8) & 0xFF));
    } else {
        const size_t longLength = length + 4;
        image.append(2, '\0');
        for (int shift = 0; shift < 32; shift += 8)
            image.push_back(static_cast<char>((longLength >> shift) & 0xFF));
    }
    return image + body.Bytes();
}

bool CAlderSave::SaveToFile(const std::string& path) const {
    if (path.empty()) {
        ShowPluginString(kStringCannotSave);
        return false;
    }
    return WriteFileAtomic(path, Image());
}

bool CAlderSave::LoadFromImage(const std::string& bytes) {
    CAtrInput in(bytes);
    CAlderSave set;
    CAlderConfigRegisters gateway;
    in.Skip(PLC_ATR_HEADER_SIZE);
    const uint8_t lengthLow = in.Byte();
    const uint8_t lengthHigh = in.Byte();
    if (lengthLow == 0 && lengthHigh == 0)
        in.Skip(4); // the long form of the length
    const uint8_t first = in.Byte();
    const uint8_t second = in.Byte();
    if (first != 0) {
        // The old two-byte settings.
        set.timeout = first;
        set.pollTime = second;
        set.settingsBlockLength = 8;
        set.byteOrderFlags = 0;
    } else {
        set.pollTime = second;
        set.settingsBlockLength = in.Byte();
        const int more = set.settingsBlockLength > 3 ? set.settingsBlockLength - 3 : 0;
        uint8_t values[5] = {};
        for (int i = 0; i < more; ++i) {
            const uint8_t b = in.Byte();
            if (i < 5)
                values[i] = b;
        }
        set.timeout = values[0];
        set.byteOrderFlags = uint32_t(values[1]) | uint32_t(values[2]) << 8 |
                             uint32_t(values[3]) << 16 | uint32_t(values[4]) << 24;
    }
    in.Skip(6); // section count and the gateway section header
    ReadIp(in, gateway.ipAddress);
    ReadIp(in, gateway.subnetMask);
    ReadIp(in, gateway.gateway);

    in.Skip(5); // PLC list section header
    uint32_t count = 0;
    ReadAtrWord(in, count);
    ReadAtrWord(in, set.version);
    SkipAtrPad(in, 7);
    for (uint32_t i = 0; i < count && !in.IsShort(); ++i) {
        CPLCDetails plc;
        plc.Read(in, static_cast<int>(set.version));
        set.plcList.push_back(plc);
    }

    const int entryVersion = static_cast<int>(set.version);
    for (int section = 0; section < 4 && !in.IsShort(); ++section) {
        const uint8_t type = in.Byte();
        const uint8_t sizeHigh = in.Byte();
        const uint8_t sizeLow = in.Byte();
        in.Skip(2);
        if (sizeHigh == 0 && sizeLow == 1) {
            in.Skip(2);
            continue; // the map of that type stays empty
        }
        switch (type) {
        case SECTION_MODBUS:
            ReadRegisterList(set.modbusMap, in, entryVersion);
            break;
        case SECTION_CONTROLLOGIX:
            ReadRegisterList(set.controlLogixMap, in, entryVersion);
            break;
        case SECTION_PCCC:
            ReadRegisterList(set.pcccMap, in, entryVersion);
            break;
        case SECTION_SRTP:
            ReadRegisterList(set.srtpMap, in, entryVersion);
            break;
        default:
            // A section this plug-in does not know: its size says how far to skip.
            in.Skip(2 * (size_t(sizeHigh) * 256 + sizeLow));
            break;
        }
    }
    if (in.IsShort())
        return false;

    std::copy(bytes.begin(), bytes.begin() + PLC_ATR_HEADER_SIZE, header);
    timeout = set.timeout;
    pollTime = set.pollTime;
    byteOrderFlags = set.byteOrderFlags;
    settingsBlockLength = set.settingsBlockLength;
    version = set.version;
    plcList = std::move(set.plcList);
    modbusMap = std::move(set.modbusMap);
    controlLogixMap = std::move(set.controlLogixMap);
    pcccMap = std::move(set.pcccMap);
    srtpMap = std::move(set.srtpMap);
    ResetCursors();
    AlderGateway() = gateway;
    return true;
}

bool CAlderSave::LoadFromFile(const std::string& path) {
    return LoadSetFile(*this, path, kStringCannotOpen);
}

bool CAlderSave::Load(const std::string& atrPath) {
    return LoadForSplit(*this, atrPath);
}

void CAlderSave::CopyFrom(const CAlderSave& other) {
    if (&other == this)
        return;
    std::copy(other.header, other.header + PLC_ATR_HEADER_SIZE, header);
    loadedPath = other.loadedPath;
    plcList = other.plcList;
    modbusMap = other.modbusMap;
    controlLogixMap = other.controlLogixMap;
    pcccMap = other.pcccMap;
    srtpMap = other.srtpMap;
    version = other.version;
    timeout = other.timeout;
    pollTime = other.pollTime;
    byteOrderFlags = other.byteOrderFlags;
    settingsBlockLength = other.settingsBlockLength;
    ResetCursors();
}

void CAlderSave::ClearLists() {
    plcList.clear();
    ClearMaps();
}

void CAlderSave::ResetCursors() {
    modbusCursor = controlLogixCursor = pcccCursor = srtpCursor = -1;
}

void CAlderSave::ClearMaps() {
    modbusMap.clear();
    controlLogixMap.clear();
    pcccMap.clear();
    srtpMap.clear();
    ResetCursors();
}

void CAlderSave::RemovePlcPosition(int position) {
    RenumberPlcPositions(modbusMap, position, &CRegisterEntry::plcPosition);
    RenumberPlcPositions(controlLogixMap, position, &CRegisterEntry::plcPosition);
    RenumberPlcPositions(pcccMap, position, &CRegisterEntry::plcPosition);
    RenumberPlcPositions(srtpMap, position, &CRegisterEntry::plcPosition);
}

int CAlderSave::FindPlcIdByPosition(int position) const {
    return PlcIdAtPosition(plcList, position);
}

bool CAlderSave::FindPlc(int plcId, int& type, int& position) const {
    return FindPlcInList(plcList, plcId, type, position);
}

CAlderSave& AlderGlobalSet() {
    static CAlderSave set;
    return set;
}

CAlderConfigRegisters& AlderGateway() {
    static CAlderConfigRegisters gateway;
    return gateway;
}
