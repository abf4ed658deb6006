#pragma once

// Connects the application object to the marquee communication: the command set reaches the
// open project through it, File > Transfer to Marquee runs the Write Program To Marquee
// dialog, and Marquee > COM Configuration opens the link configuration of the device type.
void InstallMarqueeCommunication();
