#pragma once

// Productivity memory addresses, shared by the Ethernet plug-in (a PLC id in front) and the
// serial one (a Modbus station in front):
//   [prefix-]TYPE-number[(row or element)][(column)][/bit]   or   [prefix-]IOTYPE-a.b.c.d
// The 10-byte record: 0 PLC id or station (255 none), 1 type id, 2-4 the address number
// (big-endian) or the I/O parts (a, b<<4|c, d), 5-6 rows, 7-8 columns (big-endian), 9 bit
// (255 none).

#include "PlcPluginApi.h"

#include <cstdint>
#include <string>

struct PRODUCTIVITY_MEMORY_TYPE {
    const char* name;
    uint8_t typeId;     // equal to the row's position
    uint8_t dimensions; // 0 plain, 1 one-, 2 two-dimensional array
    uint8_t readOnly;   // the tag's IO kind: 0 read/write, 1 read-only
    int dataType;       // DATA_TYPE of the memory
};

inline constexpr int kProductivityTypeCount = 38;
extern const PRODUCTIVITY_MEMORY_TYPE g_ProductivityMemoryTypes[kProductivityTypeCount];
inline constexpr size_t kProductivityRecordSize = 10;

// What the text's prefix names in the plug-in that uses this grammar.
enum PRODUCTIVITY_PREFIX {
    PREFIX_PLC_ID = 0,  // 1 to 64, 1 when the text has none (always written back)
    PREFIX_STATION = 1, // 1 to 247, 255 when the text has none (written back only when given)
};
// Defined by each plug-in.
extern const PRODUCTIVITY_PREFIX g_ProductivityPrefix;

enum : int {
    PRODUCTIVITY_ERR_PREFIX = 1,
    PRODUCTIVITY_ERR_TYPE = 2,
    PRODUCTIVITY_ERR_ADDRESS = 3,
    PRODUCTIVITY_ERR_BIT = 4,
    PRODUCTIVITY_ERR_DATA_TYPE = 5,
    PRODUCTIVITY_ERR_ROW_NEEDED = 101,
    PRODUCTIVITY_ERR_ROW_NOT_ALLOWED = 102,
    PRODUCTIVITY_ERR_COLUMN_NEEDED = 103,
    PRODUCTIVITY_ERR_ROW = 104,
    PRODUCTIVITY_ERR_COLUMN = 105,
    PRODUCTIVITY_ERR_ARRAY_NOT_ALLOWED = 106,
    PRODUCTIVITY_ERR_ARRAY_SIZE = 107,
};

// String-table rows of the array messages and the address-error mapping that both Productivity
// plug-ins share (their tables list these after their own rows).
#define PRODUCTIVITY_ARRAY_STRINGS                                                          \
    {PRODUCTIVITY_ERR_ROW_NEEDED, "Row Number Needed!"},                                    \
        {PRODUCTIVITY_ERR_ROW_NOT_ALLOWED, "Row Number Not Allowed!"},                      \
        {PRODUCTIVITY_ERR_COLUMN_NEEDED, "Column Number Needed!"},                          \
        {PRODUCTIVITY_ERR_ROW, "Invalid Row Number!"},                                      \
        {PRODUCTIVITY_ERR_COLUMN, "Invalid Column Number!"},                                \
        {PRODUCTIVITY_ERR_ARRAY_NOT_ALLOWED, "Row / Column Not Allowed!"},                  \
        {PRODUCTIVITY_ERR_ARRAY_SIZE, "Invalid Row times Column!"}
#define PRODUCTIVITY_ADDRESS_ERRORS                                                         \
    {PRODUCTIVITY_ERR_PREFIX, PRODUCTIVITY_ERR_PREFIX}, {PRODUCTIVITY_ERR_TYPE, 2},         \
        {PRODUCTIVITY_ERR_BIT, 4}, {PRODUCTIVITY_ERR_DATA_TYPE, 7}, {101, 101}, {102, 102}, \
        {103, 103}, {104, 104}, {105, 105}, {106, 106}, {107, 107}

// The row of a type name (any case), or of a type id; nullptr when there is none.
const PRODUCTIVITY_MEMORY_TYPE* FindProductivityType(const std::string& name);
const PRODUCTIVITY_MEMORY_TYPE* FindProductivityType(int typeId);
bool IsIoModuleType(int typeId);
// Highest bit of a memory (15 or 31), -1 for memories without bits.
int HighestProductivityBit(const PRODUCTIVITY_MEMORY_TYPE& type);
// UNSIGNED_INT_16 counts as SIGNED_INT_16 and UNSIGNED_INT_32 as SIGNED_INT_32.
int MapTagDataType(int dataType);

class CProductivityModbusRTUAddress {
public:
    // On false m_nErrorCode tells why, and `out` is untouched.
    bool Validate(const char* text, PLC_ADDRESS_INFO* out, int dataType);
    // Only the prefix step: sets m_nPrefix (and consumes it from m_strText). False with
    // PRODUCTIVITY_ERR_PREFIX on a bad or out-of-range prefix.
    bool ParsePrefix(const std::string& text);
    // Writes the text of a record (PLC_ADDRESS_TEXT_SIZE bytes); false leaves it unwritten.
    bool Rebuild(const uint8_t* record, char* textOut);
    // Difference of the first differing byte of two records; 0 when equal.
    static int CompareRecords(const uint8_t* a, const uint8_t* b);

    int m_nErrorCode = 0;
    std::string m_strText;
    int m_nPrefix = 0; // the PLC id or station
    int m_nRow = -1;
    uint32_t m_nAddress = 0;
    uint8_t m_byParts[4] = {0, 0, 0, 0};
    uint32_t m_nRows = 0;
    uint32_t m_nColumns = 0;
    uint8_t m_byBit = 255;

private:
    bool Fail(int code);
    bool ParseMemoryType();
    bool ParseAddressNumber();
    bool ParseRowColumn();
    bool ParseBitNumber();
    bool CheckRanges() const;
    int CheckArraySize() const;
};
