// What tests and benchmarks use in place of the start dialog where the dialog is not what
// they look at: the choice of a project prepared as the dialog's OK leaves it.
#pragma once

#include "GlowrailApp.h"

#include <string>

// Prepares the choice of the packed project `path` (".lcm" is added when it has another
// extension) as the start dialog would on OK (working copy in the temporary folder, PLCs,
// options); `plcName` is the PLC of a new project. False, with the
// reason shown, when the project cannot be used; nothing is then changed on disk.
bool PrepareStartChoice(const std::string& path, const std::string& plcName,
                        StartDialogResult& result);

// Working names in the temporary folder: the project's name, a six-digit time stamp and
// ".lcm", unique in the folder.
void MakeWorkingNames(const std::string& path, StartDialogResult& result);
