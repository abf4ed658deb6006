#pragma once

class OpenProject;

// File > Print...: the Print Project dialog, then, on OK, the printer and the reports of
// `project`.
void RunPrintCommand(OpenProject& project);
// Routes File > Print of the main window to RunPrintCommand on `project`.
void InstallPrintCommands(OpenProject& project);
