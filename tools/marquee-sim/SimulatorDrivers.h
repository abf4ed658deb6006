#pragma once

#include <string>
#include <vector>

namespace marqueesim {

// Writes the simulator's own marquee-side driver file for every PLC driver plug-in found in
// `pluginFolder`, into the driver folder `driverFolder` where the program looks for them
// (PLC_Drivers/<family>/<driver>[marquee-sim].<extension>, the family of the simulated
// marquee's type). Each names its plug-in's maker and model codes, so that the simulator
// holds a program once it is loaded. The paths written, in plug-in order; false (with
// `error`) when a file cannot be written or no plug-in is found.
bool WriteSimulatorDrivers(const std::string& pluginFolder, const std::string& driverFolder,
                           std::vector<std::string>& written, std::string& error);

} // namespace marqueesim
