#pragma once

#include "GlowrailApp.h"

#include <string>

// Prepares the choice of `path` as the start dialog would on OK (working copy in the
// temporary folder, PLCs, options); `plcName` is the PLC of a new project. False, with the
// reason shown, when the project cannot be used; nothing is then changed on disk.
bool PrepareStartChoice(const std::string& path, const std::string& plcName,
                        StartDialogResult& result);

// A working file name in `folder`: `base` and ".lcm", or `base`, "_" and a number and ".lcm"
// when a file of that name exists there or it would be the user's own file `userFile`.
std::string UniqueWorkingName(const std::string& folder, const std::string& base,
                              const std::string& userFile);

// Working names in the temporary folder: the project's name, a six-digit time stamp and
// ".lcm", unique in the folder.
void MakeWorkingNames(const std::string& path, StartDialogResult& result);
