#pragma once

#include <cstdint>
#include <vector>

// What the update rules of the main menu look at.
struct CommandContext {
    uint8_t deviceType = 209;
    int mode = 0; // PROJECT_MODE
    bool projectOpen = false;
    bool flashPresent = false; // the marquee read last has program flash
    bool optionCardPlc = false;    // a selected PLC goes through the Ethernet option card
    bool controlLogixPlc1 = false;
    bool plcHelpShown = false;
    bool tagNameAsAddress = false;
};

struct CommandState {
    bool enabled = true;
    bool checked = false;
};

// The device rule: true when the command is greyed on this device type (the newer models lack
// RAM/FLASH, Time/Date and Diagnostics; the older ones the marquee database and Ethernet
// setup).
bool DeviceRuleGreys(unsigned id, uint8_t deviceType);
// The update rule of a main-menu command.
CommandState CommandUpdate(unsigned id, const CommandContext& context);
// The context of the running program.
CommandContext CurrentCommandContext();
// Commands that first check the link to the marquee.
bool IsGatedCommand(unsigned id);

// One item of the main menu: a command, a separator (id 0, no text) or a pop-up (id 0, a
// text and its items).
struct MenuItem {
    unsigned id;
    const char* text;
    std::vector<MenuItem> items;
};
// The main menu of the running variant, and the tool bar's commands (0: a separator).
const std::vector<MenuItem>& MainMenu();
const std::vector<unsigned>& ToolBarCommands();
// The main view's buttons, left to right: each gives the command of its id.
const std::vector<MenuItem>& MainViewButtons();
// The right-click menu of a message list.
const std::vector<MenuItem>& MessageListMenu();
