#pragma once

#include <functional>

class OpenProject;
class SelectPLC;

// Runs the Select PLC dialog and returns its result (QDialog::Accepted or not); tests drive
// the dialog through it. Empty: the dialog runs modally.
using SelectPlcRunner = std::function<int(SelectPLC& dialog)>;

// Setup > Select PLC...: the user picks other plug-ins for the open project's PLCs; on OK
// the project takes them with their settings and its tags are converted (marked in its
// changes); on Cancel nothing of the project changes.
void RunSelectPlcCommand(OpenProject& project, const SelectPlcRunner& run = {});

// Registers the PLC commands and the PLC change hooks with the application object, and the
// log viewer of the tag conversion; they work on `project`.
void InstallPlcCommands(OpenProject& project);
