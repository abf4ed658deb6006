#pragma once

// What the PLC-list dialogs of Alder, Birch and Cedar show of a PLC: its row in the list and
// the ids that other PLCs already use. Each plug-in's PLC entry offers plcId, ip[4], slot
// and GetTypeName().

#include "DialogKit.h"

#include <QStringList>

#include <vector>

template <typename Plc> QStringList PlcRowTexts(const Plc& plc) {
    return {QString::number(plc.plcId), QString::fromLatin1(plc.GetTypeName()),
            IpAddressText(plc.ip), QString::number(plc.slot)};
}

// The ids of the list's PLCs except the one being edited (one id names one PLC).
template <typename PlcList, typename Plc>
std::vector<int> IdsOfOtherPlcs(const PlcList& list, const Plc& edited) {
    std::vector<int> ids;
    for (const auto& plc : list)
        if (plc.plcId != edited.plcId)
            ids.push_back(plc.plcId);
    return ids;
}

inline const QStringList kPlcListHeaders = {"PLC Id", "PLC Type", "IP Address", "Slot Location"};
