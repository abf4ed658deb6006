#pragma once

class CLinkSettings;

// Routes the Marquee menu commands that run a marquee operation or one of the small marquee
// dialogs: Set Group and Unit Number, Ethernet Setup, Information, Reboot, Clear Program, RAM
// to FLASH, FLASH to RAM, Time/Date, Diagnostics and Monitor Tags. The gated ones are gated by
// the main window before their handler runs. Every one works on `link`, which must outlive
// them.
void InstallMarqueeToolCommands(CLinkSettings& link);
