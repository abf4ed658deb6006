#pragma once

#include <QDialogButtonBox>

class QDialog;
class QPushButton;

// Address type of the tags that the tag editors make on their own (internal tags and the
// tags of the Add New Tag dialog): every data type but NOTHING.
inline constexpr uint32_t kAddressTypeTagEditor = 86;

// The OK / Cancel / Help row of a dialog: OK accepts, Cancel rejects, Help shows the help
// topic. The buttons are named "IDOK", "IDCANCEL" and "IDHELP".
QDialogButtonBox* MakeOkCancelHelp(QDialog* dialog, unsigned helpId, const char* okText = "OK");
