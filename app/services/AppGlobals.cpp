#include "AppGlobals.h"

std::string g_strProjectPath;
std::string g_strProjectFolder;
std::string g_strTempFolder;
std::string g_strProgramFolder;
std::string g_strPlcDllFolder;
std::string g_strPlcDriverFolder;
std::string g_strFirmwareFolder;
std::string g_strCmdLineProject;
const std::string g_strOptionsMagic = "QXTOPT";

uint8_t g_byDeviceType = DEVICE_TYPE_LUMICADE;
void* g_hOptionCardLibrary = nullptr;
int g_bProjectOpen = 0;
uint8_t g_bPlcHelpShown = 0;
uint8_t g_TagFileVersion = 2;
