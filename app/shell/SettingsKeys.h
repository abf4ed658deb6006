#pragma once

// The names of the user's settings, each spelled once (the settings store compares names
// with regard to case). Sections are groups of the INI file.
namespace SettingsKeys {
inline constexpr const char* kProjectFolder = "PathToProjectFolder";
inline constexpr const char* kDeviceType = "DeviceType";
inline constexpr const char* kVersion = "Version";
inline constexpr const char* kLastProject = "LastProject";

inline constexpr const char* kCommunication = "Communication";
inline constexpr const char* kComMode = "COM Mode";
inline constexpr const char* kComPort = "COM Port Selection";
// One value: read and written under one spelling.
inline constexpr const char* kGroupAndUnit = "Group And Unit Value";

inline constexpr const char* kEthernet = "Communication/Ethernet";
inline constexpr const char* kIpByteFormat = "Ip Address BYTE %1";
inline constexpr const char* kPortNumber = "Port Number";

inline constexpr const char* kModem = "Communication/Modem";
inline constexpr const char* kCountryName = "Country Name";
inline constexpr const char* kAreaCode = "Area Code";
inline constexpr const char* kPhoneNumber = "Phone Number";
inline constexpr const char* kDisplayableNumber = "Displayable Number";
inline constexpr const char* kDialableNumber = "Dialable Number";
inline constexpr const char* kDeviceId = "Device ID";
inline constexpr const char* kUseCountryAndAreaCode = "Use Country and Area Code";
inline constexpr const char* kModemInit = "Modem Initialization Command String";

inline constexpr const char* kWindowPlacement = "WindowPlacement";
inline constexpr const char* kPlacementNames[11] = {
    "Length", "Flags",      "ShowState", "MinXPt",      "MinYPt",      "MaxXPt",
    "MaxYPt", "NormalLeft", "NormalTop", "NormalRight", "NormalBottom"};

inline constexpr const char* kListControl = "List Control";
inline constexpr const char* kMsgColFormat = "MsgCol_%1";
inline constexpr const char* kPowerUpColFormat = "InitMsgCol_%1";

inline constexpr const char* kToolBarState = "Glowrail ToolBarPos";
inline constexpr const char* kToolBarStateValue = "State";
} // namespace SettingsKeys
