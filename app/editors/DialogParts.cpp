#include "DialogParts.h"

#include "DialogKit.h"
#include "ShellServices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <QDialog>

QPushButton* AddTagDialogButtons(QDialog* dialog, QBoxLayout* layout, unsigned helpId) {
    return AddOkCancelHelp(dialog, layout, [dialog, helpId] { ShowContextHelp(dialog, helpId); })
        .ok;
}

TagKindButtons MakeTagKindButtons(QWidget* parent) {
    TagKindButtons kinds;
    kinds.plc1 = new QRadioButton("PLC : ", parent);
    kinds.plc1->setObjectName("m_PlcTag");
    kinds.plc2 = new QRadioButton("PLC 2 : ", parent);
    kinds.plc2->setObjectName("m_Plc2Tag");
    kinds.plc2->hide();
    kinds.internal = new QRadioButton("Internal Tag", parent);
    kinds.internal->setObjectName("m_InternalTag");
    kinds.expression = new QRadioButton("Expression", parent);
    kinds.expression->setObjectName("m_Expression");
    kinds.group = new QButtonGroup(parent);
    kinds.group->addButton(kinds.plc1, 0);
    kinds.group->addButton(kinds.plc2, 1);
    kinds.group->addButton(kinds.internal, 2);
    kinds.group->addButton(kinds.expression, 3);
    return kinds;
}

QGroupBox* MakeTagKindBox(QWidget* parent, const TagKindButtons& kinds) {
    auto* box = new QGroupBox("Tag Type", parent);
    auto* layout = new QVBoxLayout(box);
    for (QRadioButton* radio : {kinds.plc1, kinds.plc2, kinds.internal, kinds.expression})
        layout->addWidget(radio);
    return box;
}

InitialValueControls MakeInitialValueControls(QWidget* parent) {
    InitialValueControls c;
    c.hasInitial = new QCheckBox("Initial Value/Retentive Flag", parent);
    c.hasInitial->setObjectName("m_HasInitialValue");
    c.label = new QLabel("Initial Value:", parent);
    c.value = new QLineEdit(parent);
    c.value->setObjectName("m_InitialValue");
    NameByLabel(c.label, c.value);
    c.retentive = new QCheckBox("Retentive", parent);
    c.retentive->setObjectName("m_Retentive");
    return c;
}

QGroupBox* MakeInitialValueBox(QWidget* parent, const InitialValueControls& c) {
    auto* box = new QGroupBox(parent);
    auto* layout = new QGridLayout(box);
    layout->addWidget(c.hasInitial, 0, 0, 1, 2);
    layout->addWidget(c.label, 1, 0);
    layout->addWidget(c.value, 1, 1);
    layout->addWidget(c.retentive, 2, 1);
    return box;
}
