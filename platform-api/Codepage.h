#pragma once

#include "FileUtil.h"
#include "ToolboxExport.h"

#include <QString>
#include <string>

// The one crossing of 8-bit project text (Windows-1252) into Qt and back.
// A path set into a message with PathToText (a marked span, below) comes back as its own
// characters.
TOOLBOX_API QString ToQString(const std::string& text);
TOOLBOX_API QString ToQString(const char* text);
// Characters that Windows-1252 cannot hold become '?'.
TOOLBOX_API std::string FromQString(const QString& text);

// File paths are the file system's own bytes (UTF-8) and never go through the code page.
// Every path that meets Qt (a QDir, a QFileInfo, a file dialog's folder or answer, a path shown
// in a widget or printed) crosses with this pair.
TOOLBOX_API QString PathToQString(const std::string& path);
TOOLBOX_API std::string PathFromQString(const QString& path);
// A path set into 8-bit text (a message that names a file): PathToText, in FileUtil.h, which
// code without Qt uses as well.
