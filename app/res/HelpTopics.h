#pragma once

// The help topics of the program's windows: the topic number each window's Help button and F1
// ask for. Windows that share a topic name the same number. A command's topic is its command
// id plus 0x10000 (CommandHelpTopic). The help file has a page for every topic here, for every
// command of the main menu, the main view's buttons and the message lists' menu, and for the
// topics the plug-ins report; a test holds it to that.
#define LUMICADE_WINDOW_HELP_TOPICS(X)                                                             \
    X(kHelpGeneral, 10001, "the start page: the main window and Help Topics")                     \
    X(kHelpStartDialog, 0x20067, "start dialog")                                                   \
    X(kHelpMainView, 0x20066, "the main window's message lists (F1 in them)")                      \
    X(kHelpMessageSheet, 98419, "Add/Edit Message sheet")                                          \
    X(kHelpMessageFind, 65645, "Find Message")                                                     \
    X(kHelpEmbeddedItem, 10053, "Embed Data (an item of a line)")                                  \
    X(kHelpMessagePaste, 10054, "Message Paste")                                                   \
    X(kHelpMessagePreview, 98476, "Message Preview: the list menu's Message Preview command")     \
    X(kHelpExpression, 0x2017D, "Define Display Expression")                                       \
    X(kHelpTagDatabase, 131203, "Tag Database")                                                    \
    X(kHelpTagCrossReference, 131211, "Tag Cross Reference")                                       \
    X(kHelpTagDetails, 131183, "tag details")                                                      \
    X(kHelpTagEntry, 131457, "Add New Tag, and Tag Entry when there is no PLC")                   \
    X(kHelpDefaultDatatype, 131179, "Default Tag Datatype")                                        \
    X(kHelpDuplicateTags, 131458, "Duplicate Tags")                                                \
    X(kHelpPrintProject, 98315, "Print Project")                                                   \
    X(kHelpMonitorTags, 98338, "Monitor Tags and Write Tag Value")                                 \
    X(kHelpTimeDate, 98336, "Time/Date")                                                           \
    X(kHelpGroupUnit, 67596, "Set Group and Unit Number")                                          \
    X(kHelpEthernetSetup, 98365, "Ethernet Setup: the Ethernet Setup command's topic")             \
    X(kHelpMemoryTest, 98337, "Diagnostics (memory test): the Diagnostics command's topic")        \
    X(kHelpFirmwareUpgrade, 65655, "Upgrade Firmware")                                             \
    X(kHelpUpdatePlcDriver, 112, "Update PLC Driver")                                              \
    X(kHelpSelectLink, 10073, "Select COM Port/Ethernet")                                          \
    X(kHelpGeneralAttributes, 65654, "Project Attributes: General")                                \
    X(kHelpClockAttributes, 131197, "Project Attributes: Clock")                                   \
    X(kHelpMarqueeToPlcAttributes, 131198, "Project Attributes: Marquee to PLC")                   \
    X(kHelpStatusMessagesAttributes, 131219, "Project Attributes: Status Messages")                \
    X(kHelpMarqueeInfo, 98330, "Marquee Information: the Information command's topic")             \
    X(kHelpLinkConfiguration, 65656, "Configure, Specify IP/Port: COM Configuration's topic")      \
    X(kHelpWriteProgress, 98326, "Write Program To Marquee: Transfer to Marquee's topic")          \
    X(kHelpSelectPlc, 66235, "Select PLC and the PLC mappings: Select PLC's topic")                \
    X(kHelpTagImportSheet, 67589, "Tag import from a workbook: Import Tags (Excel)'s topic")

enum HELP_TOPIC : unsigned {
#define LUMICADE_HELP_TOPIC_ENUM(name, id, window) name = id,
    LUMICADE_WINDOW_HELP_TOPICS(LUMICADE_HELP_TOPIC_ENUM)
#undef LUMICADE_HELP_TOPIC_ENUM
};

struct WindowHelpTopic {
    unsigned id;
    const char* window;
};

inline constexpr WindowHelpTopic kWindowHelpTopics[] = {
#define LUMICADE_HELP_TOPIC_ROW(name, id, window) {id, window},
    LUMICADE_WINDOW_HELP_TOPICS(LUMICADE_HELP_TOPIC_ROW)
#undef LUMICADE_HELP_TOPIC_ROW
};

// The parts of windows that have no topic of their own: their help is a section of the page of
// their window's topic, which F1 and Help open at that section.
struct HelpSection {
    unsigned topic;
    const char* section; // the section's name on the topic's page (page.html#section)
    const char* window;
};

#define LUMICADE_SECTION_HELP_TOPICS(X)                                                            \
    X(kHelpPrinterAttributes, kHelpGeneralAttributes, "printer", "Project Attributes: Printer")   \
    X(kHelpPlcToMarqueeAttributes, kHelpGeneralAttributes, "plc-to-marquee",                       \
      "Project Attributes: PLC to Marquee")                                                        \
    X(kHelpPortsAttributes, kHelpGeneralAttributes, "ports", "Project Attributes: Ports")

#define LUMICADE_HELP_SECTION_CONSTANT(name, topic, section, window)                               \
    inline constexpr HelpSection name{topic, section, window};
LUMICADE_SECTION_HELP_TOPICS(LUMICADE_HELP_SECTION_CONSTANT)
#undef LUMICADE_HELP_SECTION_CONSTANT

inline constexpr HelpSection kSectionHelpTopics[] = {
#define LUMICADE_HELP_SECTION_ROW(name, topic, section, window) name,
    LUMICADE_SECTION_HELP_TOPICS(LUMICADE_HELP_SECTION_ROW)
#undef LUMICADE_HELP_SECTION_ROW
};

// The topic of a menu command (F1 on its menu item).
constexpr unsigned CommandHelpTopic(unsigned commandId) {
    return 0x10000 + commandId;
}
