#include "PlcListDialog.h"

#include "DialogKit.h"
#include "MessageBox.h"
#include "PlcListRows.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QTableWidget>

PLC_DETAILS_CONTROLS AddPlcDetailsControls(QDialog* dialog, QBoxLayout* layout,
                                           const std::vector<std::pair<const char*, int>>& types) {
    PLC_DETAILS_CONTROLS c{};
    auto* grid = new QGridLayout;
    c.plcId = new QComboBox(dialog);
    c.plcId->setObjectName("1005");
    c.plcType = new QComboBox(dialog);
    c.plcType->setObjectName("1001");
    for (const auto& [name, code] : types)
        c.plcType->addItem(QString::fromLatin1(name), code);
    c.ipAddress = IpAddressEdit(dialog, "1002");
    c.slot = NumberEdit(dialog, "1003");
    c.timeout = NumberEdit(dialog, "1004");
    AddLabelledRow(grid, 0, "PLC Id", c.plcId);
    AddLabelledRow(grid, 1, "PLC Type", c.plcType);
    AddLabelledRow(grid, 2, "IP Address", c.ipAddress);
    AddLabelledRow(grid, 3, "Controller Slot Location", c.slot);
    AddLabelledRow(grid, 4, "  Message Time Out\n(tenths of a second)", c.timeout);
    layout->addLayout(grid);
    return c;
}

bool ReadPlcIpAddress(QLineEdit* edit, uint8_t ip[4]) {
    if (ParseIpAddress(edit->text(), ip) && (ip[0] | ip[1] | ip[2] | ip[3]) != 0)
        return true;
    Prompt("Please enter a valid IP address.", MB_OK | MB_ICONSTOP);
    return false;
}

bool ReadPlcSlot(QLineEdit* edit, int& slot) {
    const int value = LeadingNumber(edit->text());
    if (value > 255) {
        Prompt("Please enter a valid Slot Location.", MB_OK | MB_ICONSTOP);
        return false;
    }
    slot = value;
    return true;
}

bool DeleteSelectedRows(QTableWidget* list, const std::function<void(int row)>& removePlc,
                        const std::function<void()>& rowRemoved) {
    if (FirstSelectedPlcRow(list) < 0)
        return false;
    if (Prompt("Do You Want to Delete?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    for (int row = FirstSelectedPlcRow(list); row >= 0; row = FirstSelectedPlcRow(list)) {
        removePlc(row);
        list->removeRow(row);
        rowRemoved();
    }
    return true;
}
