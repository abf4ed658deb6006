#pragma once

class CLinkSettings;

// Registers the commands whose dialogs live here (Project Attributes, About) with the
// application object; ON-LINE, the project attributes are written over `link`, which must
// outlive them.
void InstallShellDialogCommands(CLinkSettings& link);
