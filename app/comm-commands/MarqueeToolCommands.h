#pragma once

class LinkSettings;
class OpenProject;

// Routes the Marquee menu commands that run a marquee operation or one of the small marquee
// dialogs: Set Group and Unit Number, Ethernet Setup, Information, Reboot, Clear Program, RAM
// to FLASH, FLASH to RAM, Time/Date, Diagnostics and Monitor Tags. The gated ones are gated by
// the main window before their handler runs. Every one works on `link`, and Monitor Tags on
// `project`'s tags; both must outlive them.
void InstallMarqueeToolCommands(OpenProject& project, LinkSettings& link);
