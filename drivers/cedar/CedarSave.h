#pragma once

// Cedar's attribute set: the serial link of the marquee's port, time-out, poll time, the
// marquee's panel address, the PLC list and one ControlLogix register map, with the
// attributes-file layout (numbers low byte first):
//   0   32  header: 1, 13, 0 and 29 zero bytes
//   32  2|6 length L = file size - 32 (above 0xFFFD: 0, 0 and 4 bytes)
//   +1      0
//   +8      baud rate, parity, stop bits, data bits, wiring, RTS, CTS, checksum
//   +3      time-out, poll time, panel address
//   +1      section count (2 when the map has entries, else 1)
//   +4      section 0: type 0, body size (3 bytes)
//   +10+5n  PLC list: count, list format, 8 zero bytes; per PLC its address, type,
//           time-out, id and a zero byte
//   then, when the map has entries: type 4, body size (3 bytes), the map body.

#include "ControlLogixAddress.h"
#include "PlcFrame.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int CEDAR_MICRO800 = 4;
inline constexpr const char* kCedarTypeName = "Micro800 CIP Serial";

// One PLC of the list.
class CPLCDetails : public CConfigRegisters {
public:
    int Write(CAtrWriter& file) const;
    int Read(CAtrInput& file);
    int GetSize() const { return 5; }
    void Reset() { *this = CPLCDetails(); }
    // The one type Cedar knows, whatever the stored code.
    const char* GetTypeName() const { return kCedarTypeName; }

    int plcType = CEDAR_MICRO800;
    int timeout = 30;
    int plcId = 0;
    int plcAddress = 0;
};

class CAttributesSave : public CPlcListLookup {
public:
    CAttributesSave();

    // Reads a file into the set; one that cannot be opened or ends inside a block shows the
    // open message and leaves the set as it was.
    bool LoadFromFile(const std::string& path);
    bool LoadFromImage(const std::string& bytes);
    bool SaveToFile(const std::string& path);
    std::string Image();
    int GetFileLength() const;

    void CopyFrom(const CAttributesSave& other);
    void ClearLists();
    void ClearMaps() { ClearRegisterList(controlLogixMap); }
    void ResetCursor() { cursor = -1; }
    void ResetCursors() { ResetCursor(); }
    // After the PLC at this position (from 1) left the list.
    void OnPlcRemoved(int position);
    int FindPlcIdByPosition(int position) const;

    // CPlcListLookup
    const std::string& LoadedPath() const override { return loadedPath; }
    bool Load(const std::string& atrPath) override;
    bool FindPlc(int plcId, int& type, int& position) const override;

    int baudRate = 5;
    int parity = 0;
    int stopBits = 0;
    int dataBits = 1;
    int wiring = 0;
    int controlRts = 0;
    int requireCts = 0;
    int checksum = 1;
    uint8_t timeout = 30;
    uint8_t pollTime = 0;
    uint8_t panelAddress = 0;
    int listFormat = 0;
    std::string loadedPath;
    int cursor = -1;
    uint8_t header[PLC_ATR_HEADER_SIZE] = {};
    std::vector<CPLCDetails> plcList;
    CControlLogixRegisterList controlLogixMap;
    // Set while FormConfigAttributes splits an address: a load then empties the map.
    bool resetMapsOnLoad = false;
};

CAttributesSave& CedarGlobalSet();
