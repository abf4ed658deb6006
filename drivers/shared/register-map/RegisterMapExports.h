#pragma once

// What the exports of the register-map plug-ins (Alder, Birch, Cedar) share: the hand-over of
// a checked address, the first steps of the comparison, the address bytes of a map entry, the
// rebuild cursor over a map, the PLC-list summary of GetAttrString and the ControlLogix ids. The
// PLC list entries of each plug-in offer plcId, plcType, ip[4] and GetTypeName().

#include "PlcFrame.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

// ValidatePlc: the checked address's bytes and flags go to the caller's record, when there is
// one; the bytes then belong to the caller (checked no longer holds them).
inline void HandOverAddressInfo(PLC_ADDRESS_INFO& checked, PLC_ADDRESS_INFO* info) {
    if (info == nullptr)
        return;
    info->addressBytes = checked.addressBytes;
    checked.addressBytes = nullptr;
    info->ioKind = checked.ioKind;
    info->bitFlag = checked.bitFlag;
    info->validated = checked.validated;
}

// The next entry of a map for ReBuildAddress: the cursor starts at the first entry and starts
// over after the last. False for an empty map.
template <typename Map>
bool NextMapEntry(const Map& map, int& cursor, typename Map::value_type& entry) {
    if (map.empty())
        return false;
    if (cursor < 0 || cursor >= static_cast<int>(map.size()))
        cursor = 0;
    entry = map[static_cast<size_t>(cursor)];
    cursor = cursor + 1 < static_cast<int>(map.size()) ? cursor + 1 : -1;
    return true;
}

inline int OrderOf(int a, int b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// CompareMapStrings before the registers: an address that failed its check sorts after every
// valid one, then the PLCs' places in the list and their types decide. Nothing when both are
// valid addresses of the same PLC place and type (the registers decide).
template <typename Record>
std::optional<int> OrderBeforeRegisters(bool okA, bool okB, const Record& a, const Record& b) {
    if (!okA || !okB)
        return okA == okB ? 0 : (okA ? -1 : 1);
    if (int c = OrderOf(a.plcPosition, b.plcPosition))
        return c;
    if (int c = OrderOf(a.plcType, b.plcType))
        return c;
    return std::nullopt;
}

// The address bytes of an entry of a map of ControlLogix and DF1 entries: the PLC type, the
// entry's offset in three bytes (low byte first) and the bit.
inline void WriteMapAddressBytes(unsigned char* bytes, int plcType, int offset, uint8_t bit) {
    bytes[0] = static_cast<uint8_t>(plcType);
    bytes[1] = static_cast<uint8_t>(offset & 0xFF);
    bytes[2] = static_cast<uint8_t>((offset >> 8) & 0xFF);
    bytes[3] = static_cast<uint8_t>((offset >> 16) & 0xFF);
    bytes[4] = bit;
}

// "PLC DETAILS FOR", the plug-in's name and one line per PLC, each line ending in CR LF,
// written into the caller's buffer (cut to fit); the result is the length of the whole text.
template <typename PlcList>
int WritePlcListSummary(const PlcList& plcs, char* buffer, int bufferSize) {
    std::string text = std::string("PLC DETAILS FOR\r\n") + FramePlcName() + "\r\n\r\n" +
                       "Id-   IP Address  -Name\r\n" + std::string(30, '-') + "\r\n";
    for (const auto& plc : plcs) {
        char line[128];
        std::snprintf(line, sizeof line, "%02d-%03d.%03d.%03d.%03d-%s\r\n", plc.plcId, plc.ip[0],
                      plc.ip[1], plc.ip[2], plc.ip[3], plc.GetTypeName());
        text += line;
    }
    if (buffer && bufferSize > 0)
        std::snprintf(buffer, static_cast<size_t>(bufferSize), "%s", text.c_str());
    return static_cast<int>(text.size());
}

// The ids of the PLCs of one type, in list order, into the caller's array.
template <typename PlcList>
PLC_BOOL WritePlcIdsOfType(const PlcList& plcs, int plcType, unsigned int* ids, int maxIds,
                           int* count) {
    int written = 0;
    for (const auto& plc : plcs)
        if (plc.plcType == plcType && ids && written < maxIds)
            ids[written++] = static_cast<unsigned int>(plc.plcId);
    if (count)
        *count = written;
    return written > 0 ? 1 : 0;
}

// ResetReBuildIndexes: the attributes file is loaded when its path differs (ignoring case)
// from the one loaded last; then every map is read from its first entry again.
template <typename Set> void ReloadAndRewindMaps(Set& set, const char* atrPath) {
    CDllResourceScope scope;
    const std::string path = atrPath ? atrPath : "";
    if (!SamePathIgnoringCase(path, set.loadedPath))
        set.LoadFromFile(path);
    set.ResetCursors();
}
