#include "BirchSave.h"

#include "FileUtil.h"
#include "PlcListSet.h"

#include <algorithm>

using namespace SingleByteAtr;

namespace {

constexpr int kStringCannotSave = 22;
constexpr int kStringCannotOpen = 23;
constexpr uint32_t kLongLength = 0xFFFD; // above it the length takes 6 bytes

void WriteSize3(CAtrWriter& out, size_t size) {
    for (int shift = 0; shift < 24; shift += 8)
        out.U8(static_cast<uint8_t>((size >> shift) & 0xFF));
}

} // namespace

const BIRCH_PLC_TYPE g_PlcTypeTable[kBirchPlcTypeCount] = {
    {BIRCH_CONTROLLOGIX, "ControlLogix Ethernet/IP"},
    {BIRCH_SLC, "SLC5/O5 (DF1 over Ethernet)"},
    {BIRCH_PLC5, "PLC5 (DF1 over Ethernet)"},
    {BIRCH_MICRO800, "Micro800 Ethernet/IP"},
};

int CPLCDetails::Write(CAtrWriter& file) const {
    for (uint8_t octet : ip)
        WriteAtrByte(file, octet);
    WriteAtrUInt8(file, static_cast<unsigned>(slot));
    WriteAtrUInt8(file, static_cast<unsigned>(plcType));
    WriteAtrUInt8(file, static_cast<unsigned>(timeout));
    WriteAtrUInt8(file, static_cast<unsigned>(plcId));
    WriteAtrPad(file, 2);
    return 10;
}

int CPLCDetails::Read(CAtrInput& file) {
    unsigned values[4] = {};
    for (uint8_t& octet : ip)
        ReadAtrByte(file, &octet);
    for (unsigned& value : values)
        ReadAtrUInt8(file, &value);
    SkipAtrPad(file, 2);
    slot = static_cast<int>(values[0]);
    plcType = static_cast<int>(values[1]);
    timeout = static_cast<int>(values[2]);
    plcId = static_cast<int>(values[3]);
    return 10;
}

const char* CPLCDetails::GetTypeName() const {
    for (const BIRCH_PLC_TYPE& row : g_PlcTypeTable)
        if (row.type == plcType)
            return row.name;
    return g_PlcTypeTable[0].name;
}

CBirchSave::CBirchSave() {
    FillAtrHeader(header);
}

int CBirchSave::GetFileLength() const {
    int length = 9 + 10 + 10 * static_cast<int>(plcList.size());
    if (!controlLogixMap.empty())
        length += 4 + GetControlLogixRegisterListSize(controlLogixMap);
    if (!slcMap.empty())
        length += 4 + GetDF1RegisterListSize(slcMap);
    if (!plc5Map.empty())
        length += 4 + GetDF1RegisterListSize(plc5Map);
    if (!micro800Map.empty())
        length += 4 + GetControlLogixRegisterListSize(micro800Map);
    return length >= static_cast<int>(kLongLength) + 1 ? length + 4 : length;
}

std::string CBirchSave::Image() {
    const int sections =
        1 + !controlLogixMap.empty() + !slcMap.empty() + !plc5Map.empty() + !micro800Map.empty();
    CAtrWriter out;
    out.Header(header[0], header[1], header[2]);
    const uint32_t length = static_cast<uint32_t>(GetFileLength());
    if (length <= kLongLength) {
        WriteAtrWordOrdered(out, length, 1);
    } else {
        WriteAtrPad(out, 2);
        WriteAtrWordOrdered(out, length & 0xFFFF, 1);
        WriteAtrWordOrdered(out, length >> 16, 1);
    }
    WriteAtrByte(out, timeout);
    WriteAtrByte(out, pollTime);
    WriteAtrUInt8(out, static_cast<unsigned>(sections));
    WriteAtrByte(out, 0);
    WriteSize3(out, 10 + 10 * plcList.size());
    WriteAtrUInt8(out, static_cast<unsigned>(plcList.size()));
    WriteAtrByte(out, 1);
    WriteAtrPad(out, 8);
    for (const CPLCDetails& plc : plcList)
        plc.Write(out);
    auto logixSection = [&out](uint8_t type, CControlLogixRegisterList& map) {
        if (map.empty())
            return;
        WriteAtrByte(out, type);
        WriteSize3(out, static_cast<size_t>(GetControlLogixRegisterListSize(map)));
        WriteControlLogixRegisterList(map, out);
    };
    auto df1Section = [&out](uint8_t type, const CDF1RegisterList& map) {
        if (map.empty())
            return;
        WriteAtrByte(out, type);
        WriteSize3(out, static_cast<size_t>(GetDF1RegisterListSize(map)));
        WriteDF1RegisterList(map, out);
    };
    logixSection(BIRCH_CONTROLLOGIX, controlLogixMap);
    df1Section(BIRCH_SLC, slcMap);
    df1Section(BIRCH_PLC5, plc5Map);
    logixSection(BIRCH_MICRO800, micro800Map);
    return out.Bytes();
}

bool CBirchSave::SaveToFile(const std::string& path) {
    if (path.empty()) {
        ShowPluginString(kStringCannotSave);
        return false;
    }
    return WriteFileAtomic(path, Image());
}

bool CBirchSave::LoadFromImage(const std::string& bytes) {
    CAtrInput in(bytes);
    CBirchSave set;
    in.Skip(PLC_ATR_HEADER_SIZE);
    unsigned length = 0;
    ReadAtrWordOrdered(in, &length, 1);
    if (length == 0)
        in.Skip(4);
    unsigned sections = 0;
    ReadAtrByte(in, &set.timeout);
    ReadAtrByte(in, &set.pollTime);
    ReadAtrUInt8(in, &sections);
    in.Skip(4); // section 0 header
    unsigned count = 0, format = 0;
    ReadAtrUInt8(in, &count);
    ReadAtrUInt8(in, &format);
    set.listFormat = static_cast<int>(format);
    SkipAtrPad(in, 8);
    for (unsigned i = 0; i < count && !in.IsShort(); ++i) {
        CPLCDetails plc;
        plc.Read(in);
        set.plcList.push_back(plc);
    }
    for (unsigned s = 1; s < sections && !in.IsShort(); ++s) {
        const uint8_t type = in.Byte();
        size_t size = 0;
        for (int shift = 0; shift < 24; shift += 8)
            size |= size_t(in.Byte()) << shift;
        switch (type) {
        case BIRCH_CONTROLLOGIX:
            ReadControlLogixRegisterList(set.controlLogixMap, in);
            break;
        case BIRCH_SLC:
            ReadDF1RegisterList(set.slcMap, in);
            break;
        case BIRCH_PLC5:
            ReadDF1RegisterList(set.plc5Map, in);
            break;
        case BIRCH_MICRO800:
            ReadControlLogixRegisterList(set.micro800Map, in);
            break;
        default:
            in.Skip(size); // a section this plug-in does not know
            break;
        }
    }
    if (in.IsShort())
        return false;
    std::copy(bytes.begin(), bytes.begin() + PLC_ATR_HEADER_SIZE, header);
    timeout = set.timeout;
    pollTime = set.pollTime;
    listFormat = set.listFormat;
    plcList = std::move(set.plcList);
    // The file's maps replace those of the set, also where the file has none.
    controlLogixMap = std::move(set.controlLogixMap);
    slcMap = std::move(set.slcMap);
    plc5Map = std::move(set.plc5Map);
    micro800Map = std::move(set.micro800Map);
    ResetCursors();
    return true;
}

bool CBirchSave::LoadFromFile(const std::string& path) {
    return LoadSetFile(*this, path, kStringCannotOpen);
}

bool CBirchSave::Load(const std::string& atrPath) {
    return LoadForSplit(*this, atrPath);
}

void CBirchSave::CopyFrom(const CBirchSave& other) {
    if (&other == this)
        return;
    CopyControlLogixRegisterList(other.controlLogixMap, controlLogixMap);
    CopyDF1RegisterList(other.slcMap, slcMap);
    CopyDF1RegisterList(other.plc5Map, plc5Map);
    CopyControlLogixRegisterList(other.micro800Map, micro800Map);
    plcList = other.plcList;
    listFormat = other.listFormat;
    timeout = other.timeout;
    pollTime = other.pollTime;
    loadedPath = other.loadedPath;
    std::copy(other.header, other.header + PLC_ATR_HEADER_SIZE, header);
}

void CBirchSave::ClearLists() {
    plcList.clear();
    ClearMaps();
}

void CBirchSave::ClearMaps() {
    ClearRegisterList(controlLogixMap);
    ClearRegisterList(slcMap);
    ClearRegisterList(plc5Map);
    ClearRegisterList(micro800Map);
}

void CBirchSave::ResetCursors() {
    std::fill(std::begin(cursors), std::end(cursors), -1);
}

void CBirchSave::OnPlcRemoved(int position) {
    RenumberPlcPositions(controlLogixMap, position, &CControlLogixConfigRegisters::plc);
    RenumberPlcPositions(slcMap, position, &CABDF1PLC5ConfigRegisters::plc);
    RenumberPlcPositions(plc5Map, position, &CABDF1PLC5ConfigRegisters::plc);
    RenumberPlcPositions(micro800Map, position, &CControlLogixConfigRegisters::plc);
}

int CBirchSave::FindPlcIdByPosition(int position) const {
    return PlcIdAtPosition(plcList, position);
}

bool CBirchSave::FindPlc(int plcId, int& type, int& position) const {
    return FindPlcInList(plcList, plcId, type, position);
}

CBirchSave& BirchGlobalSet() {
    static CBirchSave set;
    return set;
}
