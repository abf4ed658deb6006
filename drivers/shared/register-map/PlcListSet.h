#pragma once

// What the attribute sets of the register-map plug-ins (Alder, Birch, Cedar) share: reading
// their file, finding a PLC of their list and keeping the maps' PLC positions in step when a
// PLC leaves the list. A set offers LoadFromImage, loadedPath, ClearMaps and resetMapsOnLoad;
// a PLC entry offers plcId and plcType.

#include "FileUtil.h"
#include "PlcFrame.h"

#include <string>

// Reads the file into the set; one that cannot be read or is damaged shows the open message
// (string openStringId) and leaves the set as it was.
template <typename Set> bool LoadSetFile(Set& set, const std::string& path, int openStringId) {
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes) || !set.LoadFromImage(bytes)) {
        ShowPluginString(openStringId);
        return false;
    }
    set.loadedPath = path;
    return true;
}

// The load that the PLC-id splitter asks for: while FormConfigAttributes builds the maps, a
// newly loaded file starts them empty.
template <typename Set> bool LoadForSplit(Set& set, const std::string& path) {
    if (!set.LoadFromFile(path))
        return false;
    if (set.resetMapsOnLoad)
        set.ClearMaps();
    return true;
}

// The first PLC with that id: its type and its place in the list, counted from 1.
template <typename PlcList>
bool FindPlcInList(const PlcList& list, int plcId, int& type, int& position) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].plcId == plcId) {
            type = list[i].plcType;
            position = static_cast<int>(i) + 1;
            return true;
        }
    return false;
}

// The id of the PLC at a place of the list (from 1); 0 when the list is shorter.
template <typename PlcList> int PlcIdAtPosition(const PlcList& list, int position) {
    if (position < 1 || position > static_cast<int>(list.size()))
        return 0;
    return list[static_cast<size_t>(position) - 1].plcId;
}

// The PLC at `position` leaves the list: its entries get position 0, those of later PLCs
// move down by one.
template <typename Map, typename Entry>
void RenumberPlcPositions(Map& map, int position, int Entry::*field) {
    for (auto& entry : map) {
        int& value = entry.*field;
        if (value == position)
            value = 0;
        else if (value > position)
            --value;
    }
}
