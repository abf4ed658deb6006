#pragma once

// Connects the application object to the marquee communication: the command set reaches the
// open project through it, File > Transfer to Marquee runs the Write Program To Marquee
// dialog, and Marquee > COM Configuration opens the link configuration of the device type.
void InstallMarqueeCommunication();

// Opens the link to the marquee for a command that needs it (the gate of the main window).
bool OpenMarqueeLinkGate();
