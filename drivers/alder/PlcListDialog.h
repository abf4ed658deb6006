#pragma once

// Pieces of the PLC-list settings dialogs that Alder, Birch and Cedar share: the controls of
// the PLC Details dialog and the checks of its values, the deletion of the selected PLCs, and
// the OK and Cancel of a dialog that edits the attribute set in place.

#include "PlcFrame.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QBoxLayout;
class QComboBox;
class QDialog;
class QLineEdit;
class QTableWidget;

// The PLC Id (1005), PLC Type (1001), IP Address (1002), Controller Slot Location (1003) and
// Message Time Out (1004) rows of a PLC Details dialog.
struct PLC_DETAILS_CONTROLS {
    QComboBox* plcId;
    QComboBox* plcType;
    QLineEdit* ipAddress;
    QLineEdit* slot;
    QLineEdit* timeout;
};
// types: the type names in list order, each with its type code as item data.
PLC_DETAILS_CONTROLS AddPlcDetailsControls(QDialog* dialog, QBoxLayout* layout,
                                           const std::vector<std::pair<const char*, int>>& types);

// The address of the IP edit; "Please enter a valid IP address." and false for 0.0.0.0.
bool ReadPlcIpAddress(QLineEdit* edit, uint8_t ip[4]);
// The slot edit's leading number; "Please enter a valid Slot Location." and false above 255.
bool ReadPlcSlot(QLineEdit* edit, int& slot);

// Asks "Do You Want to Delete?" once, then removes the selected rows first to last:
// removePlc(row) takes that row's PLC out of the set before the row goes, rowRemoved() follows
// each removal. True when anything was removed.
bool DeleteSelectedRows(QTableWidget* list, const std::function<void(int row)>& removePlc,
                        const std::function<void()>& rowRemoved);

// OK of a settings dialog: writes the set; when that fails the save message is shown (an
// empty path has shown it already) and false keeps the dialog open. On success the backup
// is emptied.
template <typename Set>
bool WriteSetAtOk(Set& set, Set& backup, const std::string& path, int cannotSaveId) {
    if (!set.SaveToFile(path)) {
        if (!path.empty())
            ShowPluginString(cannotSaveId);
        return false;
    }
    backup.ClearLists();
    return true;
}

// Cancel: the set as it was when the dialog opened.
template <typename Set> void RestoreSetAtCancel(Set& set, Set& backup) {
    set.CopyFrom(backup);
    backup.ClearLists();
}
