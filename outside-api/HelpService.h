#pragma once

#include "ToolboxExport.h"

#include <string>

class QWidget;

// Opens the local help page of a topic when one is installed, and otherwise tells the user
// which topic was asked for. Pages are looked up as <folder>/topic-<id>.html.
TOOLBOX_API void SetHelpFolder(const std::string& folder);
TOOLBOX_API std::string HelpFolder();
TOOLBOX_API std::string HelpPageForTopic(unsigned long topicId);  // "" when not installed
TOOLBOX_API void ShowHelpTopic(QWidget* window, unsigned long topicId);
