#include "AppServices.h"

#include "AppGlobals.h"
#include "FileUtil.h"
#include "LinkSettings.h"
#include "FormatString.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

std::function<void(int)> g_quitHandler;
std::function<void(bool, unsigned)> g_menuEnabler;

const char* ExtensionOf(int kind)
{
    switch (kind) {
    case PFK_ATR:
        return ".atr";
    case PFK_MAN:
        return ".man";
    case PFK_MTD:
        return ".mtd";
    case PFK_MMD:
        return ".mmd";
    case PFK_MAD:
        return ".mad";
    case PFK_MPO:
        return ".mpo";
    case PFK_TMP:
        return ".tmp";
    case PFK_TMP1:
        return ".tmp1";
    case PFK_ATR_WORK:
        return ".$tr";
    case PFK_LOG:
        return ".log";
    case PFK_ATS:
        return ".ats";
    case PFK_ATS_WORK:
        return ".$ts";
    case PFK_GRP:
        return ".grp";
    default:
        return nullptr;
    }
}

} // namespace

std::string GetProjectFilePath(const std::string& projectPath, int kind)
{
    const char* ext = ExtensionOf(kind);
    if (ext == nullptr) {
        // Every caller names one of the kinds: another one is a fault of the program.
        std::cerr << "lumicade: no project file of kind " << kind << "\n";
        return projectPath;
    }
    // The extension starts at the last dot of the file name (not of a folder name).
    const size_t slash = projectPath.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = projectPath.find_last_of('.');
    const size_t stemEnd =
        (dot != std::string::npos && dot >= nameStart) ? dot : projectPath.size();
    return projectPath.substr(0, stemEnd) + ext;
}

bool IsDeviceType208() { return g_byDeviceType == DEVICE_TYPE_STORMLINE; }
bool IsDeviceType14() { return g_byDeviceType == DEVICE_TYPE_GLOWRAIL; }
bool IsDeviceType15() { return g_byDeviceType == DEVICE_TYPE_SKYVANE; }
bool IsDeviceType209Or210()
{
    return g_byDeviceType == DEVICE_TYPE_LUMICADE || g_byDeviceType == DEVICE_TYPE_LUMICADE_B;
}
bool IsNewModelDevice() { return IsDeviceType208() || IsDeviceType209Or210(); }
bool IsKnownDeviceType(uint8_t type)
{
    return type == DEVICE_TYPE_GLOWRAIL || (type >= DEVICE_TYPE_STORMLINE && type <= DEVICE_TYPE_LUMICADE_B);
}

bool CheckAllocation(const void* p)
{
    if (p != nullptr)
        return true;
    std::cerr << "lumicade: out of memory; the operation was stopped and the program ends\n";
    if (g_quitHandler)
        g_quitHandler(0);
    return false;
}

void SetQuitRequestHandler(std::function<void(int)> handler) { g_quitHandler = std::move(handler); }

std::string GetProductVersion() { return LUMICADE_VERSION; }

void SplitModulePath(const std::string& modulePath, std::string& folder, std::string& fileName)
{
    const size_t slash = modulePath.find_last_of('/');
    if (slash == std::string::npos) {
        folder.clear();
        fileName = modulePath;
    } else {
        folder = modulePath.substr(0, slash + 1);
        fileName = modulePath.substr(slash + 1);
    }
}

std::string GetHelpFilePath(const std::string& modulePath)
{
    std::string folder, fileName;
    SplitModulePath(modulePath, folder, fileName);
    if (!folder.empty())
        folder.pop_back();
    if (IsDeviceType208())
        return folder + "/Stormline.hlp";
    if (IsDeviceType14())
        return folder + "/Glowrail.hlp";
    return folder + "/" + fileName.substr(0, fileName.find('.')) + ".hlp";
}

std::vector<uint8_t> CopyEmbeddedRecord(const uint8_t* record)
{
    if (record == nullptr)
        return {};
    return std::vector<uint8_t>(record, record + record[1] + 1);
}

std::string GetCommModeName(const LinkSettings& link)
{
    switch (link.mode) {
    case COMM_MODE_ETHERNET:
    case COMM_MODE_ETHERNET_CARD:
        return "Ethernet";
    case COMM_MODE_LOCALHOST:
        return "LocalHost";
    case COMM_MODE_WIFI:
        return "QRL WiFi";
    case COMM_MODE_MODEM:
        return "Modem";
    case COMM_MODE_LANTRONIX:
        return "Lantronix";
    default:
        return link.comPort;
    }
}

std::vector<ComPortEntry> ComPortComboEntries(const std::vector<std::string>& portNames,
                                              uint8_t deviceType)
{
    std::vector<ComPortEntry> entries;
    for (const std::string& name : portNames)
        entries.push_back({name, COMM_MODE_SERIAL});
    if (entries.empty())
        entries.push_back({"COM1", COMM_MODE_SERIAL});
    if (deviceType == DEVICE_TYPE_SKYVANE) {
        entries.push_back({"Lantronix", COMM_MODE_LANTRONIX});
    } else if (deviceType == DEVICE_TYPE_GLOWRAIL) {
        entries.push_back({"Ethernet", COMM_MODE_ETHERNET_CARD});
        entries.push_back({"Modem", COMM_MODE_MODEM});
        entries.push_back({"Lantronix", COMM_MODE_LANTRONIX});
    }
    return entries;
}

void EnableMainMenu(bool enable, unsigned position)
{
    if (g_menuEnabler)
        g_menuEnabler(enable, position);
}

void SetMainMenuEnabler(std::function<void(bool, unsigned)> handler)
{
    g_menuEnabler = std::move(handler);
}
