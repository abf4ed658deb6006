#pragma once

// Gives the marquee communication its way to the open project (the application object's
// message lists, marquee database and attributes).
void InstallAppCommProject();
