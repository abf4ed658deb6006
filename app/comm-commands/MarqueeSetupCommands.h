#pragma once

// Setup > Marquee Database, Marquee > Update PLC Driver and Setup > Upgrade Firmware: each opens
// its dialog (the link gate of the main window runs first where the command needs the marquee).
void InstallMarqueeSetupCommands();
