#include "SimulatorDrivers.h"

#include "AppGlobals.h"
#include "MarqueeSimulator.h"
#include "PluginRegistry.h"

namespace marqueesim {

bool WriteSimulatorDrivers(const std::string& pluginFolder, const std::string& driverFolder,
                           std::vector<std::string>& written, std::string& error)
{
    written.clear();
    g_strPlcDllFolder = pluginFolder.empty() || pluginFolder.back() == '/' ? pluginFolder
                                                                           : pluginFolder + "/";
    g_PluginRegistry.Scan();
    const std::vector<PLC_DLL_LIST>& plugins = g_PluginRegistry.GetEntries();
    if (plugins.empty()) {
        error = "no PLC driver plug-in in " + g_strPlcDllFolder;
        return false;
    }
    // The family of the marquee type the simulator reports.
    g_byDeviceType = DefaultInfo()[INFO_DEVICE_TYPE];
    const int family = PluginRegistry::GetMarqueeFamilyIndex();
    const std::string folder =
        driverFolder.empty() || driverFolder.back() == '/' ? driverFolder : driverFolder + "/";
    for (const PLC_DLL_LIST& plugin : plugins) {
        if (plugin.driverName.empty())
            continue;
        const std::string path =
            folder + PluginRegistry::DriverFilePath(family, plugin.driverName,
                                                     kSimulatorDriverTag);
        if (!WriteSimulatorDriverFile(path, plugin.mfgCode, plugin.modelCode)) {
            error = "cannot write " + path;
            return false;
        }
        written.push_back(path);
    }
    return true;
}

} // namespace marqueesim
