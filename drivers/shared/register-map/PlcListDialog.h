#pragma once

// Pieces of the PLC-list settings dialogs that Alder, Birch and Cedar share: the PLC list's
// counts, buttons and connections, the controls and buttons of the PLC Details dialog and the
// checks of its values, the add / edit step of its Apply, the deletion of the selected PLCs,
// and the OK and Cancel of a dialog that edits the attribute set in place.

#include "MessageBox.h"
#include "PlcFrame.h"

#include <QPushButton>
#include <QShortcut>
#include <QString>
#include <QTableWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QBoxLayout;
class QComboBox;
class QDialog;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

// ---- The attributes dialog's PLC list ---------------------------------------------------------

// "Maximum number of PLCs:" (1835) with the maximum (19000) and "Number of PLCs defined:" with
// the count (1698, "0"), as two rows of a grid added to `layout`.
struct PLC_COUNT_LABELS {
    QLabel* maximum;
    QLabel* count;
};
PLC_COUNT_LABELS AddPlcCountLabels(QWidget* box, QBoxLayout* layout);

// "&Add / Edit" (1673) and a disabled "&Delete" (7) at the left of a row added to `layout`;
// a dialog may add more buttons to the row after its stretch.
struct PLC_LIST_BUTTONS {
    QPushButton* addEdit;
    QPushButton* remove;
    QHBoxLayout* row;
};
PLC_LIST_BUTTONS AddPlcListButtons(QWidget* box, QBoxLayout* layout);

// Add / Edit and a double click open the PLC Details dialog (editSelection(true)), a click
// follows the selection (editSelection(false)); the Delete button and the Delete key on the
// list run remove; a change of the selection runs updateDelete.
template <typename Dialog>
void ConnectPlcList(Dialog* dialog, QTableWidget* list, const PLC_LIST_BUTTONS& buttons,
                    void (Dialog::*editSelection)(bool), void (Dialog::*remove)(),
                    void (Dialog::*updateDelete)());

// Opens the modeless PLC Details dialog on `row` (-1: adding) with the list's maximum: a new
// one the first time (OnInitDialog), the open one shown again (Populate) after.
template <typename Details, typename Owner>
void OpenPlcDetailsOn(Owner* owner, Details*& details, int row, int maxPlcs) {
    const bool created = details == nullptr;
    if (created)
        details = new Details(owner);
    details->m_nRow = row;
    details->m_nMaxPlcs = maxPlcs;
    if (created)
        details->OnInitDialog();
    else
        details->Populate();
}

// ---- The PLC Details dialog -------------------------------------------------------------------

// The PLC Details dialog itself: named "CPLCDetailsEntryDlg", titled "PLC Details" and
// modeless; returns its layout.
QVBoxLayout* StartPlcDetailsDialog(QDialog* dialog);
// A message box while the owner is disabled, so that only the message takes input.
int PromptOverOwner(QWidget* owner, const std::string& text, unsigned type);

// "&Apply Changes" (1682, the default button), "&Close" (2) and "&Help" (helpName) on a row
// added to `layout`; Help comes first where helpFirst. Close rejects the dialog, Help and F1
// run onHelp. Returns the apply button.
QPushButton* AddPlcDetailsButtons(QDialog* dialog, QBoxLayout* layout, const char* helpName,
                                  bool helpFirst, const std::function<void()>& onHelp);
// The title and the apply button's text of adding (row < 0) or of editing.
void ShowPlcDetailsMode(QDialog* dialog, QPushButton* apply, bool adding);

// The PLC the dialog shows for `row`: the list's PLC there (plc unchanged when the list is
// shorter), or a new one for adding (row < 0). Adding to a full list shows "Maximum PLCs
// reached", sets row to 0 and gives false: the caller selects the first row and shows again.
template <typename Plc>
bool PlcToShow(QWidget* owner, const std::vector<Plc>& list, int& row, int maxPlcs, Plc& plc);

// The add / edit step of Apply: adding (row < 0) appends the PLC to the owner's list ("Maximum
// PLCs Reached" when it is full), editing replaces the PLC at `row`; the owner's list row is
// written and scrolled to. The owner offers PlcList(), SetListRow(plc, row) and ScrollToRow.
enum PLC_STORED { PLC_NOT_STORED, PLC_ADDED, PLC_REPLACED };
template <typename Owner, typename Plc>
PLC_STORED StorePlcDetails(Owner* owner, int row, int maxPlcs, const Plc& plc);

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
// The same with a plug-in's type table (rows with name and type).
template <typename Row, size_t N>
PLC_DETAILS_CONTROLS AddPlcDetailsControls(QDialog* dialog, QBoxLayout* layout,
                                           const Row (&table)[N]) {
    std::vector<std::pair<const char*, int>> types;
    for (const Row& row : table)
        types.emplace_back(row.name, row.type);
    return AddPlcDetailsControls(dialog, layout, types);
}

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

// ---- Template bodies ----------------------------------------------------------------------------

template <typename Dialog>
void ConnectPlcList(Dialog* dialog, QTableWidget* list, const PLC_LIST_BUTTONS& buttons,
                    void (Dialog::*editSelection)(bool), void (Dialog::*remove)(),
                    void (Dialog::*updateDelete)()) {
    auto open = [dialog, editSelection] { (dialog->*editSelection)(true); };
    auto follow = [dialog, editSelection] { (dialog->*editSelection)(false); };
    QObject::connect(buttons.addEdit, &QPushButton::clicked, dialog, open);
    QObject::connect(buttons.remove, &QPushButton::clicked, dialog, remove);
    QObject::connect(list, &QTableWidget::cellClicked, dialog, follow);
    QObject::connect(list, &QTableWidget::cellDoubleClicked, dialog, open);
    QObject::connect(list, &QTableWidget::itemSelectionChanged, dialog, updateDelete);
    auto* deleteKey =
        new QShortcut(QKeySequence::Delete, list, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(deleteKey, &QShortcut::activated, dialog, remove);
}

template <typename Plc>
bool PlcToShow(QWidget* owner, const std::vector<Plc>& list, int& row, int maxPlcs, Plc& plc) {
    if (row >= 0) {
        if (row < static_cast<int>(list.size()))
            plc = list[static_cast<size_t>(row)];
        return true;
    }
    plc = Plc();
    if (static_cast<int>(list.size()) < maxPlcs)
        return true;
    PromptOverOwner(owner, "Maximum PLCs reached", MB_OK);
    row = 0;
    return false;
}

template <typename Owner, typename Plc>
PLC_STORED StorePlcDetails(Owner* owner, int row, int maxPlcs, const Plc& plc) {
    auto& list = owner->PlcList();
    if (row < 0) {
        if (static_cast<int>(list.size()) >= maxPlcs) {
            PromptOverOwner(owner, "Maximum PLCs Reached", MB_OK);
            return PLC_NOT_STORED;
        }
        list.push_back(plc);
        owner->SetListRow(plc, -1);
        owner->ScrollToRow(static_cast<int>(list.size()) - 1);
        return PLC_ADDED;
    }
    if (row >= static_cast<int>(list.size()))
        return PLC_NOT_STORED;
    list[static_cast<size_t>(row)] = plc;
    owner->SetListRow(plc, row);
    owner->ScrollToRow(row);
    return PLC_REPLACED;
}
