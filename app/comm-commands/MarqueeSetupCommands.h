#pragma once

class LinkSettings;

// Setup > Marquee Database, Marquee > Update PLC Driver and Setup > Upgrade Firmware: each opens
// its dialog (the link gate of the main window runs first where the command needs the marquee).
// Every one works on `link`, which must outlive them.
void InstallMarqueeSetupCommands(LinkSettings& link);
