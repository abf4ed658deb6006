#pragma once

#include "ToolboxExport.h"

#include <string>

class QWidget;

// Context help in the program's own help window (Qt Help: contents, index, full-text search).
// A topic is a number; the help file names the page of each topic (its identifier
// "topic-<number>"). The program's help file is lumicade.qch beside the program (beside this
// library, which lies in the program's folder).

// The program's help file.
TOOLBOX_API std::string ProgramHelpFile();
// The empty help collection beside it, made with the help file, from which a help window starts
// its own collection (one that this Qt creates itself cannot register help files).
TOOLBOX_API std::string ProgramHelpCollection();

// The identifier under which a help file names the page of a topic.
TOOLBOX_API std::string HelpTopicIdentifier(unsigned long topicId);

// Opens the help window at the page of a topic, at the named section of the page when one is
// given. Without a help file or a page for the topic the user is told which topic was asked for.
TOOLBOX_API void ShowHelpTopic(QWidget* window, unsigned long topicId,
                               const std::string& section = {});

// The help file that stands for a compiled help file a plug-in composes ("<folder>/<base>.chm"):
// "<folder>/<base>.qch" when there is one, else the program's help file.
TOOLBOX_API std::string HelpFileFor(const std::string& compiledHelpFile);

// Opens a topic of the help file that stands for a plug-in's compiled help file; a topic it
// lacks is looked up in the program's help as ShowHelpTopic does.
TOOLBOX_API void ShowHelpFileTopic(QWidget* window, const std::string& compiledHelpFile,
                                   unsigned long topicId);
