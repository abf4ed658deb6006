#pragma once

class LinkSettings;
class OpenProject;

// Registers the commands whose dialogs live here (Project Attributes, About) with the
// application object; Project Attributes edits `project` and, ON-LINE, writes the project
// attributes over `link`. Both must outlive the commands.
void InstallShellDialogCommands(OpenProject& project, LinkSettings& link);
