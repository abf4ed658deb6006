#pragma once

class LinkSettings;
class OpenProject;

// Connects the application object to the marquee communication: the command set works on
// `project`, File > Transfer to Marquee runs the Write Program To Marquee dialog, Marquee >
// COM Configuration opens the link configuration of the device type, and the Marquee menu's
// commands are installed; every one of them works on `link` (the application object's link
// settings). Both must outlive them.
void InstallMarqueeCommunication(OpenProject& project, LinkSettings& link);

// Opens the link to the marquee over `link` for a command that needs it (the gate of the main
// window).
bool OpenMarqueeLinkGate(LinkSettings& link);
