#include "CedarSave.h"

#include "ByteAtr.h"
#include "FileUtil.h"
#include "PlcListSet.h"

#include <algorithm>

using namespace SingleByteAtr;

namespace {

constexpr int kStringCannotSave = 22;
constexpr int kStringCannotOpen = 23;
constexpr uint32_t kLongLength = 0xFFFD; // above it the length takes 6 bytes
constexpr int kSettingBytes = 13;

void WriteSize3(CAtrWriter& out, size_t size) {
    for (int shift = 0; shift < 24; shift += 8)
        out.U8(static_cast<uint8_t>((size >> shift) & 0xFF));
}

} // namespace

int CPLCDetails::Write(CAtrWriter& file) const {
    WriteAtrUInt8(file, static_cast<unsigned>(plcAddress));
    WriteAtrUInt8(file, static_cast<unsigned>(plcType));
    WriteAtrUInt8(file, static_cast<unsigned>(timeout));
    WriteAtrUInt8(file, static_cast<unsigned>(plcId));
    WriteAtrPad(file, 1);
    return 5;
}

int CPLCDetails::Read(CAtrInput& file) {
    unsigned values[4] = {};
    for (unsigned& value : values)
        ReadAtrUInt8(file, &value);
    SkipAtrPad(file, 1);
    plcAddress = static_cast<int>(values[0]);
    plcType = static_cast<int>(values[1]);
    timeout = static_cast<int>(values[2]);
    plcId = static_cast<int>(values[3]);
    return 5;
}

CAttributesSave::CAttributesSave() {
    FillAtrHeader(header);
}

int CAttributesSave::GetFileLength() const {
    int length = 2 + kSettingBytes + 4 + 10 + 5 * static_cast<int>(plcList.size());
    if (!controlLogixMap.empty())
        length += 4 + GetControlLogixRegisterListSize(controlLogixMap);
    return length > static_cast<int>(kLongLength) ? length + 4 : length;
}

std::string CAttributesSave::Image() {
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
    WriteAtrByte(out, 0);
    for (int setting : {baudRate, parity, stopBits, dataBits, wiring, controlRts, requireCts,
                        checksum})
        WriteAtrUInt8(out, static_cast<unsigned>(setting));
    WriteAtrByte(out, timeout);
    WriteAtrByte(out, pollTime);
    WriteAtrByte(out, panelAddress);
    WriteAtrUInt8(out, controlLogixMap.empty() ? 1u : 2u);
    WriteAtrByte(out, 0);
    WriteSize3(out, 10 + 5 * plcList.size());
    WriteAtrUInt8(out, static_cast<unsigned>(plcList.size()));
    WriteAtrUInt8(out, static_cast<unsigned>(listFormat));
    WriteAtrPad(out, 8);
    for (const CPLCDetails& plc : plcList)
        plc.Write(out);
    if (!controlLogixMap.empty()) {
        WriteAtrByte(out, CEDAR_MICRO800);
        WriteSize3(out, static_cast<size_t>(GetControlLogixRegisterListSize(controlLogixMap)));
        WriteControlLogixRegisterList(controlLogixMap, out);
    }
    return out.Bytes();
}

bool CAttributesSave::SaveToFile(const std::string& path) {
    if (path.empty()) {
        ShowPluginString(kStringCannotSave);
        return false;
    }
    return WriteFileAtomic(path, Image());
}

bool CAttributesSave::LoadFromImage(const std::string& bytes) {
    CAtrInput in(bytes);
    CAttributesSave set;
    in.Skip(PLC_ATR_HEADER_SIZE);
    unsigned length = 0;
    ReadAtrWordOrdered(in, &length, 1);
    if (length == 0)
        in.Skip(4);
    in.Skip(1);
    unsigned settings[8] = {};
    for (unsigned& value : settings)
        ReadAtrUInt8(in, &value);
    ReadAtrByte(in, &set.timeout);
    ReadAtrByte(in, &set.pollTime);
    ReadAtrByte(in, &set.panelAddress);
    unsigned sections = 0;
    ReadAtrUInt8(in, &sections);
    in.Skip(4); // section 0 header
    unsigned count = 0, format = 0;
    ReadAtrUInt8(in, &count);
    ReadAtrUInt8(in, &format);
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
        if (type == CEDAR_MICRO800)
            ReadControlLogixRegisterList(set.controlLogixMap, in);
        else
            in.Skip(size); // a section this plug-in does not know
    }
    if (in.IsShort())
        return false;
    std::copy(bytes.begin(), bytes.begin() + PLC_ATR_HEADER_SIZE, header);
    int* fields[8] = {&baudRate, &parity,     &stopBits,   &dataBits,
                      &wiring,   &controlRts, &requireCts, &checksum};
    for (int i = 0; i < 8; ++i)
        *fields[i] = static_cast<int>(settings[i]);
    timeout = set.timeout;
    pollTime = set.pollTime;
    panelAddress = set.panelAddress;
    listFormat = static_cast<int>(format);
    plcList = std::move(set.plcList);
    // The file's map replaces that of the set, also where the file has none.
    controlLogixMap = std::move(set.controlLogixMap);
    ResetCursor();
    return true;
}

bool CAttributesSave::LoadFromFile(const std::string& path) {
    return LoadSetFile(*this, path, kStringCannotOpen);
}

bool CAttributesSave::Load(const std::string& atrPath) {
    return LoadForSplit(*this, atrPath);
}

void CAttributesSave::CopyFrom(const CAttributesSave& other) {
    if (&other == this)
        return;
    CopyControlLogixRegisterList(other.controlLogixMap, controlLogixMap);
    plcList = other.plcList;
    listFormat = other.listFormat;
    baudRate = other.baudRate;
    parity = other.parity;
    stopBits = other.stopBits;
    dataBits = other.dataBits;
    wiring = other.wiring;
    controlRts = other.controlRts;
    requireCts = other.requireCts;
    checksum = other.checksum;
    timeout = other.timeout;
    pollTime = other.pollTime;
    panelAddress = other.panelAddress;
    loadedPath = other.loadedPath;
    std::copy(other.header, other.header + PLC_ATR_HEADER_SIZE, header);
}

void CAttributesSave::ClearLists() {
    plcList.clear();
    ClearMaps();
}

void CAttributesSave::OnPlcRemoved(int position) {
    RenumberPlcPositions(controlLogixMap, position, &CControlLogixConfigRegisters::plc);
}

int CAttributesSave::FindPlcIdByPosition(int position) const {
    return PlcIdAtPosition(plcList, position);
}

bool CAttributesSave::FindPlc(int plcId, int& type, int& position) const {
    return FindPlcInList(plcList, plcId, type, position);
}

CAttributesSave& CedarGlobalSet() {
    static CAttributesSave set;
    return set;
}
