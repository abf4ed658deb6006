#pragma once

// Declared apart from FileUtil.h, the toolbox header the plug-ins are written against: only
// the program's tests include this one.

#include "ToolboxExport.h"

#include <string>
#include <vector>

#ifdef LUMICADE_TEST_SEAMS
// Test seam: counts the system calls of the file writers (making the temporary file, setting
// its mode, each write, the flush, the close and the rename into place) from now on, and
// makes call number `failAt` (1 = the next one) fail with `error`; 0 fails none.
TOOLBOX_API void FailFileCallForTests(int failAt, int error);
// The file each call counted since FailFileCallForTests was about (the file being saved, not
// its temporary), in the order of the calls.
TOOLBOX_API std::vector<std::string> FileCallsForTests();
// The folders synced after a rename into place since FailFileCallForTests, in order.
TOOLBOX_API std::vector<std::string> FolderSyncsForTests();
#endif
