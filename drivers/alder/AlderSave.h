#pragma once

// Alder's attribute set: the gateway settings, the PLCs behind the gateway and the four
// register maps, with the attributes-file layout (offsets from the start of the file; words
// are 16 bits, high byte first):
//   0   32  header: manufacturer, model and protocol code, 29 zero bytes
//   32  2|6 length L = file size - 38 (little-endian; above 65533: 0, 0 and 4 bytes)
//   +8      settings: 0, poll time, block length 8, timeout, byte-order flags (4 bytes, LE)
//   +1      section count 6
//   +5 +24  gateway section: 1, 0, 12, 0, 1; IP address, subnet mask, gateway (one word each)
//   +5      PLC list section: 1, size in words (high, low), 0x27, 0x11
//   +18+20n PLC list: count, version 1, 7 zero words, n PLC entries
//   then the Modbus (2), ControlLogix (4), PCCC (6) and SRTP (8) sections: type, size in
//   words (high, low), 0, 1, then the list block; an empty list is 2, 0, 1, 0, 1 and 0, 0.

#include "AlderRegisters.h"
#include "PlcFrame.h"

#include <cstdint>
#include <string>
#include <vector>

// One row of the PLC type table.
struct ALDER_PLC_TYPE {
    const char* name;
    int type;
    int sectionType;
    uint8_t mapKind;
};
inline constexpr int kAlderPlcTypeCount = 5;
extern const ALDER_PLC_TYPE g_PlcTypeTable[kAlderPlcTypeCount];

// One PLC behind the gateway. Stored in 20 bytes: IP (4 words), slot, type, timeout * 10,
// id, two zero words.
class CPLCDetails : public CConfigRegisters {
public:
    int Write(CAtrWriter& file) const;
    int Read(CAtrInput& file, int version);
    int Size() const { return 20; }
    const char* GetTypeName() const;

    uint8_t ip[4] = {0, 0, 0, 0};
    int plcType = 1;
    int slot = 0;
    int timeout = 30;
    int plcId = 0;
};

// The gateway's own addresses; stored as twelve words.
class CAlderConfigRegisters : public CConfigRegisters {
public:
    uint8_t ipAddress[4] = {0, 0, 0, 0};
    uint8_t subnetMask[4] = {255, 255, 255, 0};
    uint8_t gateway[4] = {0, 0, 0, 0};
};

class CAlderSave : public CPlcListLookup {
public:
    CAlderSave();

    // Reads the file into the set. A file that cannot be opened, or that ends inside one of
    // its blocks, shows the open message and leaves the set as it was.
    bool LoadFromFile(const std::string& path);
    // Same from an image (no message); false for a damaged image.
    bool LoadFromImage(const std::string& bytes);
    // Writes the set and the gateway block; an empty path shows the save message.
    bool SaveToFile(const std::string& path) const;
    std::string Image() const;
    int GetFileLength() const;

    void CopyFrom(const CAlderSave& other);
    void ClearLists();
    void SetTimeout(uint8_t value) { timeout = value; }
    void SetPollTime(uint8_t value) { pollTime = value; }
    void ResetCursors();
    // Empties the four register maps (and forgets their cursors).
    void ClearMaps();
    // Before the PLC at this position (from 1) leaves the list: its entries get position 0,
    // entries of later PLCs move down by one.
    void RemovePlcPosition(int position);
    // The id of the PLC at this position (from 1); 0 when the list is shorter.
    int FindPlcIdByPosition(int position) const;

    // CPlcListLookup
    const std::string& LoadedPath() const override { return loadedPath; }
    bool Load(const std::string& atrPath) override;
    bool FindPlc(int plcId, int& type, int& position) const override;

    uint8_t header[PLC_ATR_HEADER_SIZE] = {};
    uint8_t timeout = 30;
    uint8_t pollTime = 0;
    uint32_t byteOrderFlags = 0;
    uint8_t settingsBlockLength = 8;
    uint32_t version = 0;
    std::vector<CPLCDetails> plcList;
    std::vector<CModbusTCPConfigRegisters> modbusMap;
    std::vector<CSRTPConfigRegisters> srtpMap;
    std::vector<CPCCCConfigRegisters> pcccMap;
    std::vector<CControlLogixConfigRegisters> controlLogixMap;
    // Read cursors of ReBuildAddress: the index of the next entry, -1 for none.
    int modbusCursor = -1;
    int controlLogixCursor = -1;
    int pcccCursor = -1;
    int srtpCursor = -1;
    std::string loadedPath;
    // Set while FormConfigAttributes splits an address: a load then empties the maps.
    bool resetMapsOnLoad = false;
};

// The plug-in's one attribute set and gateway block, built when the library loads.
CAlderSave& AlderGlobalSet();
CAlderConfigRegisters& AlderGateway();
