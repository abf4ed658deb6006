#pragma once

// What the exports of the register-map plug-ins (Alder, Birch, Cedar) share: the rebuild
// cursor over a map, the PLC-list summary of GetAttrString and the ControlLogix ids. The
// PLC list entries of each plug-in offer plcId, plcType, ip[4] and GetTypeName().

#include "PlcFrame.h"

#include <cstdio>
#include <string>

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
