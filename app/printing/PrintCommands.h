#pragma once

// File > Print...: the Print Project dialog, then, on OK, the printer and the reports.
void RunPrintCommand();
// Routes File > Print of the main window to RunPrintCommand.
void InstallPrintCommands();
