#pragma once

class OpenProject;

// Routes Setup > Export Messages, Export Power-Up Messages, Import Messages and Import
// Power-Up Messages (Excel Format..., Comma Delimited...) of the main window to the message
// export and import of `project`.
void InstallMessageExchangeCommands(OpenProject& project);
