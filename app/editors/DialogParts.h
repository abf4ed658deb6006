#pragma once

#include <cstdint>

// Address type of the tags that the tag editors make on their own (internal tags and the
// tags of the Add New Tag dialog): every data type but NOTHING.
inline constexpr uint32_t kAddressTypeTagEditor = 86;

class QBoxLayout;
class QDialog;
class QPushButton;

// The OK / Cancel / Help row of a tag dialog, Help showing the context help topic `helpId`;
// returns the OK button.
QPushButton* AddTagDialogButtons(QDialog* dialog, QBoxLayout* layout, unsigned helpId);
