#pragma once

#include "ToolboxExport.h"

#include <QString>
#include <string>

// The one crossing of 8-bit project text (Windows-1252) into Qt and back.
TOOLBOX_API QString ToQString(const std::string& text);
TOOLBOX_API QString ToQString(const char* text);
// Characters that Windows-1252 cannot hold become '?'.
TOOLBOX_API std::string FromQString(const QString& text);
