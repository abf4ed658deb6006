#pragma once

#include "ToolboxExport.h"

#include <QString>
#include <string>

// The one crossing of 8-bit project text (Windows-1252) into Qt and back.
TOOLBOX_API QString ToQString(const std::string& text);
TOOLBOX_API QString ToQString(const char* text);
// Characters that Windows-1252 cannot hold become '?'.
TOOLBOX_API std::string FromQString(const QString& text);

// File paths are the file system's own bytes (UTF-8) and never go through the code page: the
// path of a file dialog's answer, and a path in the 8-bit form of a message that names it.
TOOLBOX_API std::string PathFromQString(const QString& path);
TOOLBOX_API std::string PathToText(const std::string& path);
