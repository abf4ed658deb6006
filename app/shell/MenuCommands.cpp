#include "MenuCommands.h"

#include "CommandIds.h"

#include "AppGlobals.h"
#include "LumicadeApp.h"
#include "MarqueeInfo.h"
#include "PlcDetailsList.h"
#include "TagDatabase.h"

#include <algorithm>

namespace {

bool IsNewModel(uint8_t type) {
    return type == 208 || type == 209 || type == 210;
}

bool In(unsigned id, std::initializer_list<unsigned> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Commands enabled exactly while a project is open.
bool NeedsProject(unsigned id) {
    return In(id, {ID_FILE_CLOSE_PROJECT,   ID_FILE_SAVE_PROJECT,
                   ID_FILE_COPY_PROJECT_AS, ID_FILE_COPY_PROTECTED,
                   ID_FILE_PRINT,           ID_TAG_DATABASE,
                   ID_TAG_CROSS_REFERENCE,  ID_EXPORT_TAGS_EXCEL,
                   ID_EXPORT_TAGS_CSV,      ID_IMPORT_TAGS_EXCEL,
                   ID_IMPORT_TAGS_CSV,      ID_EXPORT_MESSAGES_EXCEL,
                   ID_EXPORT_MESSAGES_CSV,  ID_IMPORT_MESSAGES_EXCEL,
                   ID_IMPORT_MESSAGES_CSV,  ID_EXPORT_POWERUP_EXCEL,
                   ID_EXPORT_POWERUP_CSV,   ID_IMPORT_POWERUP_EXCEL,
                   ID_IMPORT_POWERUP_CSV,   ID_SELECT_PLC});
}

// Commands under the device rule alone.
bool UnderDeviceRule(unsigned id) {
    return In(id, {ID_SET_GROUP_UNIT, ID_ETHERNET_SETUP, ID_MARQUEE_INFORMATION, ID_MARQUEE_REBOOT,
                   ID_MARQUEE_CLEAR_PROGRAM, ID_UPDATE_PLC_DRIVER, ID_TIME_DATE, ID_DIAGNOSTICS,
                   ID_MARQUEE_DATABASE, ID_UPGRADE_FIRMWARE, ID_UPGRADE_SLAVE_FIRMWARE});
}

} // namespace

bool DeviceRuleGreys(unsigned id, uint8_t deviceType) {
    if (IsNewModel(deviceType))
        return In(id, {ID_RAM_TO_FLASH, ID_FLASH_TO_RAM, ID_TIME_DATE, ID_DIAGNOSTICS});
    return In(id, {ID_MARQUEE_DATABASE, ID_ETHERNET_SETUP});
}

CommandState CommandUpdate(unsigned id, const CommandContext& c) {
    CommandState s;
    if (NeedsProject(id)) {
        s.enabled = c.projectOpen;
    } else if (UnderDeviceRule(id)) {
        s.enabled = !DeviceRuleGreys(id, c.deviceType);
    } else if (id == ID_FILE_TRANSFER) {
        s.enabled = !DeviceRuleGreys(id, c.deviceType) && c.projectOpen;
    } else if (id == ID_RAM_TO_FLASH || id == ID_FLASH_TO_RAM) {
        s.enabled =
            c.mode == PROJECT_MODE_ONLINE && c.flashPresent && !DeviceRuleGreys(id, c.deviceType);
    } else if (id == ID_MONITOR_TAGS) {
        s.enabled = c.mode == PROJECT_MODE_ONLINE;
    } else if (id == ID_COM_CONFIGURATION) {
        s.enabled =
            (c.mode != PROJECT_MODE_ONLINE || c.optionCardPlc) && !DeviceRuleGreys(id, c.deviceType);
    } else if (id == ID_SHOW_PLC_HELP) {
        s.enabled = c.controlLogixPlc1;
        s.checked = c.controlLogixPlc1 && c.plcHelpShown;
    } else if (id == ID_TAG_NAME_AS_ADDRESS) {
        s.checked = c.tagNameAsAddress;
    }
    return s;
}

CommandContext CurrentCommandContext() {
    CommandContext c;
    c.deviceType = g_byDeviceType;
    c.mode = theApp.ProjectMode();
    c.projectOpen = g_bProjectOpen != 0;
    // Bytes 10 to 13 of the marquee information: its program flash.
    c.flashPresent = MarqueeInfo32(g_MarqueeInfo.userMemoryFlash) != 0;
    c.optionCardPlc = theApp.SelectedPlcs().HasOptionCardPlc();
    c.controlLogixPlc1 = theApp.SelectedPlcs().IsControlLogixPlc(1);
    c.plcHelpShown = g_bPlcHelpShown != 0;
    c.tagNameAsAddress = g_bTagNameAsAddress;
    return c;
}

bool IsGatedCommand(unsigned id) {
    return In(id, {ID_SET_GROUP_UNIT, ID_MARQUEE_INFORMATION, ID_MARQUEE_REBOOT,
                   ID_MARQUEE_CLEAR_PROGRAM, ID_UPDATE_PLC_DRIVER, ID_RAM_TO_FLASH, ID_FLASH_TO_RAM,
                   ID_TIME_DATE, ID_DIAGNOSTICS, ID_UPGRADE_FIRMWARE});
}

const std::vector<MenuItem>& MainMenu() {
    static const std::vector<MenuItem> menu = {
        {0,
         "&File",
         {{ID_FILE_OPEN_PROJECT, "&Open Project...", {}},
          {ID_FILE_CLOSE_PROJECT, "&Close Project", {}},
          {ID_FILE_SAVE_PROJECT, "&Save Project", {}},
          {0, nullptr, {}},
          {ID_FILE_COPY_PROJECT_AS, "Copy Project &As...", {}},
          {ID_FILE_COPY_PROTECTED, "Copy Project As &Protected...", {}},
          {0, nullptr, {}},
          {ID_FILE_TRANSFER, "&Transfer to Marquee...", {}},
          {0, nullptr, {}},
          {ID_FILE_PRINT, "P&rint...", {}},
          {0, nullptr, {}},
          {ID_APP_EXIT, "E&xit", {}}}},
        {0,
         "&Edit",
         {{ID_VIEW_TOOLBAR, "&Toolbar", {}},
          {ID_VIEW_STATUS_BAR, "&Status Bar", {}},
          {0, nullptr, {}},
          {ID_DEFAULT_TAG_DATATYPE, "&Default Tag Datatype...", {}},
          {ID_TAG_NAME_AS_ADDRESS, "Tag &Name As Address", {}},
          {ID_SHOW_PLC_HELP, "Show PLC &Help", {}}}},
        {0,
         "&Marquee",
         {{ID_SET_GROUP_UNIT, "Set &Group and Unit Number...", {}},
          {ID_ETHERNET_SETUP, "&Ethernet Setup...", {}},
          {0, nullptr, {}},
          {ID_MARQUEE_INFORMATION, "&Information...", {}},
          {ID_MARQUEE_REBOOT, "&Reboot...", {}},
          {ID_MARQUEE_CLEAR_PROGRAM, "&Clear Program...", {}},
          {ID_UPDATE_PLC_DRIVER, "&Update PLC Driver...", {}},
          {0,
           "&FLASH",
           {{ID_RAM_TO_FLASH, "&RAM to FLASH...", {}}, {ID_FLASH_TO_RAM, "&FLASH to RAM...", {}}}},
          {ID_TIME_DATE, "&Time/Date...", {}},
          {ID_DIAGNOSTICS, "&Diagnostics...", {}},
          {ID_MONITOR_TAGS, "&Monitor Tags...", {}},
          {0, nullptr, {}},
          {ID_COM_CONFIGURATION, "C&OM Configuration...", {}}}},
        {0,
         "&Setup",
         {{ID_MARQUEE_DATABASE, "&Marquee Database...", {}},
          {ID_TAG_DATABASE, "&Tag Database...", {}},
          {ID_TAG_CROSS_REFERENCE, "Tag Cross &Reference...", {}},
          {0, nullptr, {}},
          {0,
           "E&xport Tags",
           {{ID_EXPORT_TAGS_EXCEL, "&Excel Format...", {}},
            {ID_EXPORT_TAGS_CSV, "&Comma Delimited...", {}}}},
          {0,
           "&Import Tags",
           {{ID_IMPORT_TAGS_EXCEL, "&Excel Format...", {}},
            {ID_IMPORT_TAGS_CSV, "&Comma Delimited...", {}}}},
          {0,
           "Export &Messages",
           {{ID_EXPORT_MESSAGES_EXCEL, "&Excel Format...", {}},
            {ID_EXPORT_MESSAGES_CSV, "&Comma Delimited...", {}}}},
          {0,
           "Import M&essages",
           {{ID_IMPORT_MESSAGES_EXCEL, "&Excel Format...", {}},
            {ID_IMPORT_MESSAGES_CSV, "&Comma Delimited...", {}}}},
          {0,
           "Export &Power-Up Messages",
           {{ID_EXPORT_POWERUP_EXCEL, "&Excel Format...", {}},
            {ID_EXPORT_POWERUP_CSV, "&Comma Delimited...", {}}}},
          {0,
           "Import P&ower-Up Messages",
           {{ID_IMPORT_POWERUP_EXCEL, "&Excel Format...", {}},
            {ID_IMPORT_POWERUP_CSV, "&Comma Delimited...", {}}}},
          {0, nullptr, {}},
          {ID_PROJECT_ATTRIBUTES, "Project &Attributes...", {}},
          {ID_SELECT_PLC, "Select &PLC...", {}},
          {0, nullptr, {}},
          {ID_UPGRADE_FIRMWARE, "&Upgrade Firmware...", {}},
          {ID_UPGRADE_SLAVE_FIRMWARE, "Upgrade &Slave firmware...", {}}}},
        {0,
         "&Help",
         {{ID_HELP_TOPICS, "&Help Topics...", {}},
          {0, nullptr, {}},
          {ID_APP_ABOUT, "&About Marquee...", {}}}},
    };
    return menu;
}

const std::vector<unsigned>& ToolBarCommands() {
    static const std::vector<unsigned> bar = {ID_FILE_OPEN_PROJECT,
                                              ID_FILE_SAVE_PROJECT,
                                              ID_FILE_PRINT,
                                              0,
                                              ID_APP_ABOUT,
                                              0,
                                              ID_DEFAULT_TAG_DATATYPE,
                                              0,
                                              ID_FILE_TRANSFER,
                                              ID_SET_GROUP_UNIT,
                                              ID_MARQUEE_INFORMATION,
                                              ID_MARQUEE_REBOOT,
                                              ID_TIME_DATE,
                                              ID_MONITOR_TAGS,
                                              ID_MARQUEE_CLEAR_PROGRAM,
                                              ID_DIAGNOSTICS,
                                              ID_COM_CONFIGURATION,
                                              0,
                                              ID_TAG_DATABASE,
                                              ID_PROJECT_ATTRIBUTES,
                                              0,
                                              ID_EXPORT_TAGS_EXCEL,
                                              ID_EXPORT_TAGS_CSV,
                                              0,
                                              ID_IMPORT_TAGS_EXCEL,
                                              ID_IMPORT_TAGS_CSV,
                                              ID_EXPORT_MESSAGES_EXCEL,
                                              ID_EXPORT_MESSAGES_CSV,
                                              ID_IMPORT_MESSAGES_EXCEL,
                                              ID_IMPORT_MESSAGES_CSV};
    return bar;
}

const std::vector<MenuItem>& MainViewButtons() {
    static const std::vector<MenuItem> buttons = {
        {ID_ADD_EDIT_MESSAGE, "Add/Edit Message", {}},
        {ID_DELETE_MESSAGE, "Delete Message", {}},
        {ID_MESSAGE_PROPERTIES_BUTTON, "Properties", {}}};
    return buttons;
}

const std::vector<MenuItem>& MessageListMenu() {
    static const std::vector<MenuItem> menu = {
        {ID_LIST_ADD_MESSAGE, "Add Message...", {}},
        {ID_LIST_PROPERTIES, "Properties...", {}},
        {0, nullptr, {}},
        {ID_LIST_DELETE_MESSAGES, "Delete Messages", {}},
        {ID_LIST_COPY_MESSAGES, "Copy Messages", {}},
        {ID_LIST_PASTE_MESSAGES, "Paste Messages...", {}},
        {0, nullptr, {}},
        {ID_LIST_FIND, "Find...", {}},
        {0,
         "Sort",
         {{ID_LIST_SORT_BY_NUMBER, "By Msg #", {}}, {ID_LIST_SORT_BY_NAME, "By Msg Name", {}}}},
        {0, nullptr, {}},
        {ID_LIST_PREVIEW, "Message Preview...", {}}};
    return menu;
}
