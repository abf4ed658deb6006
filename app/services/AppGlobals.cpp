#include "AppGlobals.h"

std::string g_strProjectPath;
std::string g_strProjectFolder;
std::string g_strTempFolder;
std::string g_strProgramFolder;
std::string g_strPlcDllFolder;
std::string g_strPlcDriverFolder;
std::string g_strFirmwareFolder;
std::string g_strCmdLineProject;
std::string g_strComPort = "COM1";
const std::string g_strOptionsMagic = "QXTOPT";

uint8_t g_byDeviceType = DEVICE_TYPE_LUMICADE;
int g_nCommMode = COMM_MODE_SERIAL;
uint16_t g_wGroupAndUnit = 0x1001;  // group 1, unit 1
uint8_t g_bEthernetCardLink = 0;
uint8_t g_byMarqueeIp[4] = {0, 0, 0, 0};
unsigned g_nMarqueePort = 10001;
void* g_hLinqetDll = nullptr;
int g_bProjectOpen = 0;
uint8_t g_bMessagesModified = 0;
uint8_t g_bAttributesModified = 0;
uint8_t g_bTagsModified = 0;
uint8_t g_bPlcHelpShown = 0;
uint8_t g_TagFileVersion = 2;
