#pragma once

// Birch's attribute set: link time-out and poll time, the PLC list and the four register
// maps, with the attributes-file layout (numbers low byte first unless said):
//   0   32  header: 20, 7, 0 and 29 zero bytes
//   32  2|6 length L = file size - 32 (above 0xFFFD: 0, 0 and 4 bytes)
//   +3      timeout, poll time, section count (1 + the non-empty maps)
//   +4      section 0: type 0, body size (3 bytes)
//   +10+10n PLC list: count, 1, 8 zero bytes; per PLC the IP address (4), slot, type,
//           time-out, id and two zero bytes
//   then each non-empty map in the order of its PLC type 1 to 4: the type, the body size
//   (3 bytes) and the body (ControlLogix entries for types 1 and 4, PLC-5/SLC for 2 and 3).

#include "ABAddress.h"
#include "ControlLogixAddress.h"
#include "PlcFrame.h"

#include <cstdint>
#include <string>
#include <vector>

enum : int {
    BIRCH_CONTROLLOGIX = 1,
    BIRCH_SLC = 2,
    BIRCH_PLC5 = 3,
    BIRCH_MICRO800 = 4,
};

struct BIRCH_PLC_TYPE {
    int type;
    const char* name;
};
inline constexpr int kBirchPlcTypeCount = 4;
extern const BIRCH_PLC_TYPE g_PlcTypeTable[kBirchPlcTypeCount];

// One PLC of the list.
class CPLCDetails : public CConfigRegisters {
public:
    int Write(CAtrWriter& file) const;
    int Read(CAtrInput& file);
    const char* GetTypeName() const;

    uint8_t ip[4] = {0, 0, 0, 0};
    int plcType = 1;
    int slot = 0;
    int timeout = 30;
    int plcId = 0;
};

class CBirchSave : public CPlcListLookup {
public:
    CBirchSave();

    // Reads a file into the set; one that cannot be opened or ends inside a block shows the
    // open message and leaves the set as it was.
    bool LoadFromFile(const std::string& path);
    bool LoadFromImage(const std::string& bytes);
    bool SaveToFile(const std::string& path);
    std::string Image();
    int GetFileLength() const;

    void CopyFrom(const CBirchSave& other);
    void ClearLists();
    void ClearMaps();
    void SetTimeout(uint8_t value) { timeout = value; }
    void SetPollTime(uint8_t value) { pollTime = value; }
    void ResetCursors();
    // After the PLC at this position (from 1) left the list.
    void OnPlcRemoved(int position);
    int FindPlcIdByPosition(int position) const;

    // CPlcListLookup
    const std::string& LoadedPath() const override { return loadedPath; }
    bool Load(const std::string& atrPath) override;
    bool FindPlc(int plcId, int& type, int& position) const override;

    uint8_t timeout = 30;
    uint8_t pollTime = 0;
    int listFormat = 0;
    std::string loadedPath;
    int cursors[5] = {-1, -1, -1, -1, -1}; // by PLC type 1-4
    uint8_t header[PLC_ATR_HEADER_SIZE] = {};
    std::vector<CPLCDetails> plcList;
    CControlLogixRegisterList controlLogixMap; // type 1
    CDF1RegisterList slcMap;                   // type 2
    CDF1RegisterList plc5Map;                  // type 3
    CControlLogixRegisterList micro800Map;     // type 4
    // Set while FormConfigAttributes splits an address: a load then empties the maps.
    bool resetMapsOnLoad = false;
};

CBirchSave& BirchGlobalSet();
