#pragma once

class OpenProject;

// Gives the marquee communication the open project and the application object's way to read
// the project's message lists again (with the program's progress window).
void InstallAppCommProject(OpenProject& project);
