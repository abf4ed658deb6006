#pragma once

// Declared apart from FileUtil.h, the toolbox header the plug-ins are written against: only
// the program's tests include this one.

#include "ToolboxExport.h"

#include <string>

#ifdef LUMICADE_TEST_SEAMS
// Test seam: use this folder (created if missing) as the base of the private folder.
TOOLBOX_API void SetTempBaseForTests(const std::string& base);
#endif
