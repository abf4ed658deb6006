#pragma once

class COpenProject;

// Registers the commands whose dialogs live here (Project Attributes, About) with the
// application object; Project Attributes edits `project`.
void InstallShellDialogCommands(COpenProject& project);
