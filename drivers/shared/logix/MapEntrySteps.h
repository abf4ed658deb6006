#pragma once

// Steps of FormConfigAttributes that Birch and Cedar share: a new entry goes to the end of
// its register map, and a ControlLogix entry counts the elements its value covers.

#include "ControlLogixAddress.h"
#include "PlcFrame.h"

inline constexpr int kMaxMapOffset = 0xFFFFFF; // three bytes of the binary address

template <typename Entry> inline int EntrySize(const Entry& entry) {
    return entry.GetSize();
}

// Appends an entry to its map at the next offset; false (code 0) when the offset would no
// longer fit the address bytes.
template <typename List, typename Entry> bool AppendToMap(List& map, Entry entry, int plcPosition) {
    if (!map.empty())
        entry.offset = map.back().offset + EntrySize(map.back());
    if (entry.offset > kMaxMapOffset) {
        ReportAddressError(0);
        return false;
    }
    entry.plc = plcPosition;
    map.push_back(entry);
    return true;
}

// Element count of a ControlLogix entry: the elements the value covers, rounded up.
inline bool SetElementCount(CControlLogixConfigRegisters& entry, int valueSize) {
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
