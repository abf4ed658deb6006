#pragma once

// Hands the application's open project to the marquee communication (SetCommProject), so
// that the command set and the read-back reach its messages, groups and attributes.
void InstallAppCommProject();
