#pragma once

// Logix symbolic tag addresses: tag and member names separated by '.', up to three array
// dimensions on a segment ("Arr[2,300]"), and a bit ("Status.5", or an element of a bit
// array "Flags[70]"). A checked address becomes the CIP request path that the marquee sends:
//   symbol segment  0x91, name length, the name, one 0x00 pad when the length is odd
//   element segment 0x28 value (up to 255) | 0x29 0x00 low high (up to 65535)
// Birch and Cedar link this grammar and its register-map entry.

#include "ByteAtr.h"
#include "PlcPluginApi.h"
#include "Toolbox.h"

#include <cstdint>
#include <string>
#include <vector>

// Error codes of the grammar (the plug-in's error reporter shows their texts).
enum : int {
    CLX_NO_DIMENSIONS = 100,
    CLX_TOO_MANY_DIMENSIONS = 101,
    CLX_DIMENSION_INVALID = 101, // + the dimension's position (102-104)
    CLX_DIMENSION_RANGE = 104,   // + the dimension's position (105-107)
    CLX_MULTI_DIMENSION_BIT = 112,
    CLX_NAME_BLANK = 121,
    CLX_NAME_LENGTH = 122,
    CLX_NAME_EMPTY = 123,
};

// One ControlLogix register-map entry. Stored as: PLC position, element count, register
// data type, path length in words (one byte each), then the path. The older layout stored
// the tag name, a member name or the dimensions instead of the path.
class CControlLogixConfigRegisters : public CConfigRegisters {
public:
    CControlLogixConfigRegisters() = default;
    CControlLogixConfigRegisters(const CControlLogixConfigRegisters&) = default;
    CControlLogixConfigRegisters& operator=(const CControlLogixConfigRegisters&) = default;

    void Reset() { *this = CControlLogixConfigRegisters(); }
    void CopyFrom(const CControlLogixConfigRegisters& other) { *this = other; }
    // Codes 10 and 11 always store (and keep) an element count of 1.
    int Write(CAtrWriter& file);
    int Read(CAtrInput& file, bool newLayout);
    int GetSize() const { return static_cast<int>(path.size()) + 4; }

    int plc = 0;
    std::string tagName;
    uint8_t dataType = 0;
    uint8_t elementCount = 0;
    std::vector<unsigned> dimensions;
    std::string memberName;
    int offset = 4;
    std::vector<uint8_t> path;
};

using CControlLogixRegisterList = std::vector<CControlLogixConfigRegisters>;

int WriteControlLogixRegisterList(CControlLogixRegisterList& list, CAtrWriter& file);
// Empties the list first; reads entries of the older layout when the two bytes after the
// count are not both zero.
int ReadControlLogixRegisterList(CControlLogixRegisterList& list, CAtrInput& file);
int GetControlLogixRegisterListSize(const CControlLogixRegisterList& list);
void CopyControlLogixRegisterList(const CControlLogixRegisterList& source,
                                  CControlLogixRegisterList& destination);

// Deletes every entry of a list and empties it.
template <typename List> void ClearRegisterList(List& list) {
    list.clear();
}

class CControlLogixAddress {
public:
    // maxNameLength: the longest tag or member name the plug-in's PLCs take.
    explicit CControlLogixAddress(size_t maxNameLength = 255) : m_nMaxNameLength(maxNameLength) {}

    // Checks the address (without its PLC id) for the data type. On success fills out (a new
    // 5-byte address 0, 0, 0, 0, bit) and, when given, the entry's data type, tag name and
    // path; on failure m_nErrorCode holds the reason.
    bool ValidateAddress(const std::string& addressText, PLC_ADDRESS_INFO* out, const char* ignored,
                         int dataType, CControlLogixConfigRegisters* entry);
    // Writes "<plc>>" and the address text of a stored entry; false (code 3) when it would
    // not fit the program's address buffer.
    bool RebuildAddressText(const CControlLogixConfigRegisters* entry, uint8_t bit, char* textOut);
    static int CompareRegisters(const CControlLogixConfigRegisters* a,
                                const CControlLogixConfigRegisters* b, const PLC_ADDRESS_INFO* ia,
                                const PLC_ADDRESS_INFO* ib);
    // Bytes of one element of a register data type; 255 for an unknown code.
    static uint8_t GetElementSize(uint8_t code);

    CToolbox m_Toolbox;
    int m_nErrorCode = 0;
    std::string m_strRebuilt;
    uint8_t m_byBit = 255;
    int m_nRegisterType = 0;
    std::vector<unsigned> m_Dimension;
    std::string m_strMember;

    // Steps of the check.
    static std::vector<std::string> SplitText(const std::string& text, char separator);
    static std::string GetDimensionText(const std::string& segment);
    int ParseDimensions(const std::string& bracketText, std::vector<unsigned>& values) const;
    int CheckSymbolName(const std::string& name) const;
    bool AddSymbolSegment(const std::string& name, std::vector<uint8_t>& path);
    static void AddElementSegment(unsigned value, std::vector<uint8_t>& path);
    bool SetRegisterType(int dataType, bool dimensioned);

private:
    size_t m_nMaxNameLength;
};
