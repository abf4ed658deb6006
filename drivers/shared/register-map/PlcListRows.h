#pragma once

// The PLC list of the settings dialogs of Alder, Birch and Cedar: its columns, the row of a
// PLC, the selection and the ids that the PLCs use. Each plug-in's PLC entry offers plcId,
// ip[4], slot and GetTypeName().

#include "DialogKit.h"

#include <QHeaderView>
#include <QTableWidget>

#include <cstddef>
#include <vector>

// The list (id 1000): PLC Id, PLC Type (as wide as the longest name of the plug-in's type
// table, rows with a name), IP Address, Slot Location.
template <typename Row, size_t N>
QTableWidget* PlcListControl(QWidget* parent, const Row (&types)[N]) {
    QTableWidget* list = ReportList(
        parent, "1000",
        {{"PLC Id", 65}, {"PLC Type", 0}, {"IP Address", 110}, {"Slot Location", 90}});
    QStringList names;
    for (const Row& row : types)
        names << QString::fromLatin1(row.name);
    FitListColumn(list, 1, names);
    // Rows as high as their text and left-aligned columns, as in a report-style list view.
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    return list;
}

// Writes a PLC into a row (a new last row when row is out of range); returns the row.
template <typename Plc> int SetPlcListRow(QTableWidget* list, int row, const Plc& plc) {
    return SetListRow(list, row,
                      {QString::number(plc.plcId), QString::fromLatin1(plc.GetTypeName()),
                       IpAddressText(plc.ip), QString::number(plc.slot)});
}

// The first selected row; -1 when none is.
inline int FirstSelectedPlcRow(const QTableWidget* list) {
    const std::vector<int> rows = SelectedRows(list);
    return rows.empty() ? -1 : rows.front();
}

// Selects and focuses that row alone.
inline void SelectOnlyPlcRow(QTableWidget* list, int row) {
    if (row < 0 || row >= list->rowCount())
        return;
    list->clearSelection();
    list->selectRow(row);
    list->setCurrentCell(row, 0);
}

inline void ScrollToPlcRow(QTableWidget* list, int row) {
    if (row >= 0 && row < list->rowCount())
        list->scrollToItem(list->item(row, 0));
}

// The ids of the list's PLCs.
template <typename PlcList> std::vector<int> PlcIdsOf(const PlcList& list) {
    std::vector<int> ids;
    for (const auto& plc : list)
        ids.push_back(plc.plcId);
    return ids;
}
