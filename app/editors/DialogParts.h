#pragma once

#include <cstdint>

// Address type of the tags that the tag editors make on their own (internal tags and the
// tags of the Add New Tag dialog): every data type but NOTHING.
inline constexpr uint32_t kAddressTypeTagEditor = 86;

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The OK / Cancel / Help row of a tag dialog, Help showing the context help topic `helpId`;
// returns the OK button.
QPushButton* AddTagDialogButtons(QDialog* dialog, QBoxLayout* layout, unsigned helpId);

// The kinds of a tag that the Tag Entry dialog and the tag details window offer: radio
// buttons in one group with the ids 0 PLC 1, 1 PLC 2 (hidden until the project has one),
// 2 internal and 3 expression.
struct TagKindButtons {
    QRadioButton* plc1;
    QRadioButton* plc2;
    QRadioButton* internal;
    QRadioButton* expression;
    QButtonGroup* group;
};
TagKindButtons MakeTagKindButtons(QWidget* parent);
// The "Tag Type" box holding the kind buttons one under the other.
QGroupBox* MakeTagKindBox(QWidget* parent, const TagKindButtons& kinds);

// The initial value controls of both tag windows and the box that holds them.
struct InitialValueControls {
    QCheckBox* hasInitial;
    QLabel* label;
    QLineEdit* value;
    QCheckBox* retentive;
};
InitialValueControls MakeInitialValueControls(QWidget* parent);
QGroupBox* MakeInitialValueBox(QWidget* parent, const InitialValueControls& controls);
