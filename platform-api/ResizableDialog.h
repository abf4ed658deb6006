#pragma once

#include "ToolboxExport.h"

class QDialog;
class QWidget;

// Makes a dialog built with layouts resizable by the user: a size grip in the bottom-right
// corner, a maximize box, and never smaller than the size it first showed with.
TOOLBOX_API void MakeResizable(QDialog* dialog);

// Makes a dialog keep the size its layout gives it (never narrower than its caption needs): no
// size grip, and a title bar without minimise or maximise box (only the close box, where the dialog has a system menu). A dialog
// that set its own customised frame (no system menu) keeps it, less those two boxes. Call it
// before the dialog is shown.
TOOLBOX_API void MakeFixedSize(QDialog* dialog);

// Shows a modeless window of an owner (a PLC Details window) at its fixed size beside the
// owner, so that it covers none of the owner's controls: at the owner's right, else at its
// left, and always inside the available area of the owner's screen (over the owner only when
// the screen is too narrow for both side by side).
TOOLBOX_API void ShowBesideOwner(QDialog* window, QWidget* owner);
// The same place for a PLC Details window that runs modally: call it before exec().
TOOLBOX_API void PlaceBesideOwner(QDialog* window, QWidget* owner);

// Makes a dialog that would be larger than the available area of its screen fit there with its
// buttons on the screen: its lists give up height first (down to their least); where that is
// not enough, the fields (everything above the dialog's last row, that of its buttons) go into a
// scroll area and the buttons stay below it. A dialog that fits, or that has no row of buttons
// at the end of a top-to-bottom layout, stays as it is. Call it before the dialog shows.
TOOLBOX_API void FitToScreen(QDialog* dialog);
// From now on every dialog of the process is fitted to its screen (FitToScreen) as it is first
// made ready to show.
TOOLBOX_API void FitDialogsToScreen();
