#pragma once

class COpenProject;

// File > Print...: the Print Project dialog, then, on OK, the printer and the reports of
// `project`.
void RunPrintCommand(COpenProject& project);
// Routes File > Print of the main window to RunPrintCommand on `project`.
void InstallPrintCommands(COpenProject& project);
