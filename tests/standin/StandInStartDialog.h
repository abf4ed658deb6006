// What tests and benchmarks use in place of the start dialog where the dialog is not what
// they look at: the choice of a project prepared as the dialog's OK leaves it.
#pragma once

#include "LumicadeApp.h"

#include <string>

// Prepares the choice of the packed project `path` (".lcm" is added when it has another
// extension) as a user's choice in the start dialog would (working copy in the temporary
// folder, PLCs, options), and then takes it with the dialog's own OK (AcceptChosenProject);
// `plcName` is the PLC of a new project. False, with the reason shown, when the project
// cannot be used; nothing is then changed on disk.
bool PrepareStartChoice(const std::string& path, const std::string& plcName,
                        StartDialogResult& result);
