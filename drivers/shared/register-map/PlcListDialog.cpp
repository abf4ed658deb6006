#include "PlcListDialog.h"

#include "DialogKit.h"
#include "MessageBox.h"
#include "PlcListRows.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

PLC_COUNT_LABELS AddPlcCountLabels(QWidget* box, QBoxLayout* layout) {
    auto* counts = new QGridLayout;
    auto* maximumText = new QLabel("Maximum number of PLCs:", box);
    maximumText->setObjectName("1835");
    PLC_COUNT_LABELS labels{};
    labels.maximum = new QLabel(box);
    labels.maximum->setObjectName("19000");
    labels.count = new QLabel("0", box);
    labels.count->setObjectName("1698");
    counts->addWidget(maximumText, 0, 0);
    counts->addWidget(labels.maximum, 0, 1);
    counts->addWidget(new QLabel("Number of PLCs defined:", box), 1, 0);
    counts->addWidget(labels.count, 1, 1);
    counts->setColumnStretch(2, 1);
    layout->addLayout(counts);
    return labels;
}

PLC_LIST_BUTTONS AddPlcListButtons(QWidget* box, QBoxLayout* layout) {
    PLC_LIST_BUTTONS buttons{};
    buttons.row = new QHBoxLayout;
    buttons.addEdit = DialogButton(box, "&Add / Edit", "1673");
    buttons.remove = DialogButton(box, "&Delete", "7");
    buttons.remove->setEnabled(false);
    buttons.row->addWidget(buttons.addEdit);
    buttons.row->addWidget(buttons.remove);
    buttons.row->addStretch();
    layout->addLayout(buttons.row);
    return buttons;
}

QVBoxLayout* StartPlcDetailsDialog(QDialog* dialog) {
    dialog->setObjectName("CPLCDetailsEntryDlg");
    dialog->setWindowTitle("PLC Details");
    dialog->setModal(false);
    return new QVBoxLayout(dialog);
}

int PromptOverOwner(QWidget* owner, const std::string& text, unsigned type) {
    owner->setEnabled(false);
    const int answer = Prompt(text, type);
    owner->setEnabled(true);
    return answer;
}

QPushButton* AddPlcDetailsButtons(QDialog* dialog, QBoxLayout* layout, const char* helpName,
                                  bool helpFirst, const std::function<void()>& onHelp) {
    auto* buttons = new QHBoxLayout;
    // Created in the order of the row, which is also the order of the focus chain.
    QPushButton* help = helpFirst ? DialogButton(dialog, "&Help", helpName) : nullptr;
    QPushButton* apply = DialogButton(dialog, "&Apply Changes", "1682");
    FitButtonToTexts(apply, {"&Add PLC Details", "&Apply Changes"});
    apply->setDefault(true);
    QPushButton* close = DialogButton(dialog, "&Close", "2");
    if (!helpFirst)
        help = DialogButton(dialog, "&Help", helpName);
    else
        buttons->addWidget(help);
    buttons->addWidget(apply);
    buttons->addWidget(close);
    if (!helpFirst)
        buttons->addWidget(help);
    layout->addLayout(buttons);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, dialog, onHelp);
    auto* f1 = new QShortcut(QKeySequence::HelpContents, dialog);
    QObject::connect(f1, &QShortcut::activated, dialog, onHelp);
    return apply;
}

void ShowPlcDetailsMode(QDialog* dialog, QPushButton* apply, bool adding) {
    dialog->setWindowTitle(adding ? "Add PLC Details" : "Edit PLC Details");
    apply->setText(adding ? "&Add PLC Details" : "&Apply Changes");
}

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
