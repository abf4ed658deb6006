#pragma once

#include "ToolboxExport.h"

#include <string>

class QWidget;

// Opens the local help page of a topic when one is installed, and otherwise tells the user
// which topic was asked for. Pages are looked up as help/topic-<id>.html in the program's
// folder.
TOOLBOX_API std::string HelpPageForTopic(unsigned long topicId);  // "" when not installed
TOOLBOX_API void ShowHelpTopic(QWidget* window, unsigned long topicId);

// Opens a topic of a compiled help file (the path a plug-in composes beside the program).
// Its pages are looked up as <help file without extension>/topic-<id>.html; without them the
// topic is shown as ShowHelpTopic does.
TOOLBOX_API std::string HelpPageForFileTopic(const std::string& helpFile, unsigned long topicId);
TOOLBOX_API void ShowHelpFileTopic(QWidget* window, const std::string& helpFile,
                                   unsigned long topicId);
