#pragma once

// Registers the commands whose dialogs live here (Project Attributes, About) with the
// application object.
void InstallShellDialogCommands();
