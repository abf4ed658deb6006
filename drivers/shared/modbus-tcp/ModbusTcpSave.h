#pragma once

// The Modbus TCP attribute set: communication settings and the PLC list, with the
// attributes-file layout (after the 32-byte header, little-endian length):
//   32 u16 length = 6 + 12 * n   34 timeout   35 poll time   36 n
//   37 n records of 12 bytes     37 + 12n  flag "timeout message once" (1 = on)
// PLC record: 0 id, 1-4 IP address (first octet first), 5-6 port (big-endian), 7 station,
//   8 byte/word order code, 9 character order, 10 registers and 11 coils per message code
//   (or the list position, where the variant says so).

#include "PlcFrame.h"

#include <cstdint>
#include <string>
#include <vector>

class CAtrReader;
class CAtrWriter;

// What the Modbus TCP set and its dialogs do differently in each plug-in that links them
// (Dogwood, and the Productivity Ethernet plug-in); each plug-in defines g_ModbusTcpVariant.
struct MODBUS_TCP_VARIANT {
    uint8_t newPlcOrder;       // byte/word order code of a new PLC
    bool countsArePositions;   // per-message bytes are list positions, kept as stored
    bool readerChecksCodes;    // the reader refuses a file with another plug-in's codes
    bool showStationAndOrder;  // station column; station, counts and orders in PLC Details
    bool editablePort;         // PLC Details lets the user change the port
    bool invalidValueTexts;    // timeout/poll time refused with "... value is invalid!"
    bool compiledHelp;         // Help opens the compiled help file (else the Toolbox's)
    unsigned long helpContext; // topic of the attributes dialog's Help
};
extern const MODBUS_TCP_VARIANT g_ModbusTcpVariant;

// Per-message count codes: 0 -> 4, 1 -> 16, 2 -> 32, 3 -> 64, 4 -> 1; others count as 0.
int NormaliseCountCode(int code);
// The count text of a code ("4" for any code outside 1-4); returns the normalised code.
int GetCountText(int code, std::string* text);

// One PLC of the list.
class CPLCDetails {
public:
    CPLCDetails() : m_byOrder(g_ModbusTcpVariant.newPlcOrder) {}
    virtual ~CPLCDetails() = default;
    CPLCDetails(const CPLCDetails&) = default;
    CPLCDetails& operator=(const CPLCDetails&) = default;

    void Reset() { *this = CPLCDetails(); }
    void CopyFrom(const CPLCDetails& other) { *this = other; }
    void WriteRecord(CAtrWriter& out) const;
    bool ReadRecord(CAtrReader& in);

    int m_nPlcId = 0;
    uint8_t m_byIpAddress[4] = {0, 0, 0, 0};
    int m_nPort = 502;
    uint8_t m_byStation = 255;
    uint8_t m_byOrder;
    uint8_t m_byCharOrder = 0;
    int m_nRegsPerMsg = 3;
    int m_nCoilsPerMsg = 3;
};

// The attribute set with its PLC list; the plug-in keeps one for the life of the library.
class CModbusTCPSave : public CPlcListLookup {
public:
    CModbusTCPSave();
    ~CModbusTCPSave() override = default;

    // The whole file image.
    std::string Image() const;
    // Writes the file; an empty path shows the save message. False on failure.
    bool SaveToFile(const std::string& path) const;
    // Reads a file into the set. A file that cannot be opened, is too short for its own PLC
    // count or carries another plug-in's codes shows the open message and changes nothing.
    bool LoadFromFile(const std::string& path);
    // Same from an image already in memory (no message).
    bool LoadFromImage(const std::string& bytes);
    int GetFileLength() const;

    void SetTimeout(uint8_t value) { m_byTimeout = value; }
    void SetPollTime(uint8_t value) { m_byPollTime = value; }
    bool HasPlcId(int plcId) const;

    // CPlcListLookup
    const std::string& LoadedPath() const override { return m_strAtrPath; }
    bool Load(const std::string& atrPath) override { return LoadFromFile(atrPath); }
    bool FindPlc(int plcId, int& plcType, int& plcPosition) const override;

    uint8_t m_byTimeout = 30;
    uint8_t m_byPollTime = 0;
    uint8_t m_byHeader[PLC_ATR_HEADER_SIZE] = {};
    std::vector<CPLCDetails> m_PlcList;
    std::string m_strAtrPath;
    bool m_bTimeoutMsgOnce = false;
};
