#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Kinds of project file named from the project path.
enum PROJECT_FILE_KIND : int {
    PFK_ATR = 0,      // ".atr" PLC 1 attributes
    PFK_MAN = 1,      // ".man"
    PFK_MTD = 2,      // ".mtd" tag database
    PFK_MMD = 3,      // ".mmd" power-up messages
    PFK_MAD = 4,      // ".mad" messages
    PFK_MPO = 5,      // ".mpo" project options
    PFK_TMP = 6,      // ".tmp"
    PFK_TMP1 = 7,     // ".tmp1"
    PFK_ATR_WORK = 8, // ".$tr" working copy of ".atr"
    PFK_LOG = 9,      // ".log"
    PFK_ATS = 11,     // ".ats" PLC 2 attributes
    PFK_ATS_WORK = 12,// ".$ts" working copy of ".ats"
    PFK_GRP = 13,     // ".grp" marquee database
};

// The project path with its extension replaced by the kind's. An unknown kind shows
// "Invalid arguments!" and returns the path unchanged.
std::string GetProjectFilePath(const std::string& projectPath, int kind);

// Device-type tests of the current device type (g_byDeviceType).
bool IsDeviceType208();
bool IsDeviceType14();
bool IsDeviceType15();
bool IsDeviceType209Or210();
bool IsNewModelDevice();
// A type read back from a marquee: 14 or 208 to 210.
bool IsKnownDeviceType(uint8_t type);

// A failed allocation asks the program to quit and tells the caller to stop: returns false
// when p is null (the caller must not go on with the operation), true otherwise.
[[nodiscard]] bool CheckAllocation(const void* p);
// The program's way to post the quit message (the shell installs it).
void SetQuitRequestHandler(std::function<void(int exitCode)> handler);

// The program's product version ("1.0.0").
std::string GetProductVersion();

// Program folder (with trailing '/') and program file name of a module path.
void SplitModulePath(const std::string& modulePath, std::string& folder, std::string& fileName);
// The program folder followed by the help file's name for the current device type.
std::string GetHelpFilePath(const std::string& modulePath);

// A copy of an embedded-data record: (byte 1) + 1 bytes; empty for a null record.
std::vector<uint8_t> CopyEmbeddedRecord(const uint8_t* record);

class LinkSettings;

// Display name of the link these settings choose.
std::string GetCommModeName(const LinkSettings& link);

// One entry of the link combo boxes: a name and its COMM_MODE.
struct ComPortEntry {
    std::string name;
    int commMode;
};
// The entries of the link combo for these port names and device type: the ports (or "COM1"
// when there is none), then the device type's other links.
std::vector<ComPortEntry> ComPortComboEntries(const std::vector<std::string>& portNames,
                                              uint8_t deviceType);

// Greys or enables the main menu's top-level item at position (-1: all). The main window
// installs the handler; without one nothing happens.
void EnableMainMenu(bool enable, unsigned position);
void SetMainMenuEnabler(std::function<void(bool enable, unsigned position)> handler);

