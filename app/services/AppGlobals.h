#pragma once

#include <cstdint>
#include <string>

// Marquee models (the device-type byte).
enum DEVICE_TYPE : uint8_t {
    DEVICE_TYPE_GLOWRAIL = 14,
    DEVICE_TYPE_SKYVANE = 15,
    DEVICE_TYPE_STORMLINE = 208,
    DEVICE_TYPE_LUMICADE = 209,
    DEVICE_TYPE_LUMICADE_B = 210,  // behaves as 209
};

// The one application-wide PC-to-marquee link.
enum COMM_MODE : int {
    COMM_MODE_SERIAL = 0,
    COMM_MODE_ETHERNET = 1,
    COMM_MODE_LOCALHOST = 2,
    COMM_MODE_WIFI = 3,
    COMM_MODE_MODEM = 4,
    COMM_MODE_ETHERNET_CARD = 5,
    COMM_MODE_LANTRONIX = 6,
};

// The working mode chosen in the start dialog.
enum PROJECT_MODE : int {
    PROJECT_MODE_OFFLINE = 0,
    PROJECT_MODE_READ_OFFLINE = 1,
    PROJECT_MODE_ONLINE = 2,
    PROJECT_MODE_NONE = 3,
};

// The start dialog's project state.
enum PROJECT_CHOICE : int {
    PROJECT_CHOICE_NEW = 0,
    PROJECT_CHOICE_EXISTING = 1,
    PROJECT_CHOICE_NONE = 2,
};

// Program-wide state. Folder paths end in '/'.
extern std::string g_strProjectPath;      // attributes file of the open project; "" when none
extern std::string g_strProjectFolder;    // default project folder
extern std::string g_strTempFolder;       // the user's private temporary folder
extern std::string g_strProgramFolder;    // folder of the program file
extern std::string g_strPlcDllFolder;     // program folder + "PLC_DLLs/"
extern std::string g_strPlcDriverFolder;  // program folder + "PLC_Drivers/"
extern std::string g_strFirmwareFolder;   // program folder + "Firmware/"
extern std::string g_strCmdLineProject;   // project file named on the command line
extern const std::string g_strOptionsMagic;  // "QXTOPT"

extern uint8_t g_byDeviceType;       // current DEVICE_TYPE
extern void* g_hOptionCardLibrary;           // the option card's library; never loaded here
extern int g_bProjectOpen;
extern uint8_t g_bPlcHelpShown;
extern uint8_t g_TagFileVersion;  // format version of the tag database file last read or written
