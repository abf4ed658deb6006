#pragma once

#include "GlowrailApp.h"

#include <string>

// A plain start dialog that stands in until the full one exists: the user names a packed
// project (".lcm", new or existing) or a project kept as separate files (".grq"), and, for a
// new project, its PLC; the project is then edited OFF-LINE.
void RunStandInStartDialog(StartDialogResult& result);

// Prepares the choice of `path` as the start dialog would on OK (working copy in the
// temporary folder, PLCs, options); `plcName` is the PLC of a new project. False, with the
// reason shown, when the project cannot be used; nothing is then changed on disk.
bool PrepareStartChoice(const std::string& path, const std::string& plcName,
                        StartDialogResult& result);

// Working names in the temporary folder: the project's name, a six-digit time stamp and
// ".lcm", unique in the folder.
void MakeWorkingNames(const std::string& path, StartDialogResult& result);
