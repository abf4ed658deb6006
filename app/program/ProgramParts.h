#pragma once

// Installs every part of the editor into the application object: the start dialog, the
// commands of the menus and the editors they open. Called once, before InitInstance.
void InstallProgramParts();
