#pragma once

#include "ToolboxExport.h"

class QDialog;

// Makes a dialog built with layouts resizable by the user: a size grip in the bottom-right
// corner, a maximize box, and never smaller than the size it first showed with.
TOOLBOX_API void MakeResizable(QDialog* dialog);
