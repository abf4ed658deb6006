#pragma once

#include <functional>

class OpenProject;

// Reads the open project's messages, power-up messages and marquee groups again from the
// files g_strProjectPath names (the program shows its progress and refreshes its windows);
// false when one cannot be read.
using CommProjectReload = std::function<bool()>;

// The open project the marquee communication sends and fills from a read-back, and the way
// its message lists are read again after one. The application object installs its project
// when it installs the marquee communication; until then the operations that need the
// project fail.
void SetCommProject(OpenProject* project, CommProjectReload reload = {});
OpenProject* GetCommProject();
// Reads the installed project's message lists again; false when none is installed or the
// lists cannot be read.
bool ReloadCommProject();
