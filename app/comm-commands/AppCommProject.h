#pragma once

// Gives the marquee communication the application object's open project and its way to read
// the project's message lists again (with the program's progress window).
void InstallAppCommProject();
