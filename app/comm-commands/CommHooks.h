#pragma once

class CLinkSettings;
class COpenProject;

// Connects the application object to the marquee communication: the communication works
// with `link` (the application object's link settings) from then on, the command set works
// on `project`, File > Transfer to Marquee runs the Write Program To Marquee
// dialog, and Marquee > COM Configuration opens the link configuration of the device type.
void InstallMarqueeCommunication(COpenProject& project, CLinkSettings& link);

// Opens the link to the marquee for a command that needs it (the gate of the main window).
bool OpenMarqueeLinkGate();
