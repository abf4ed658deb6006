#pragma once

#include <string>
#include <vector>

class LinkSettings;
class TextProgressCtrl;

// The files of a project read back from a marquee (named after a base path: ".$tr", ".$ts",
// ".$ap", ".$mq", ".$lr", ".$md", and the base with ".grp") and their move into a project.

// Gives `src` the name `dst`, replacing a file of that name. False when it cannot.
bool MoveFileReplacing(const std::string& src, const std::string& dst);

// A name whose extension is not ".grq" (in any letter case) keeps that extension as part of
// the name and gains ".grq".
void ForceProjectExtension(std::string& path);

// The "*.grq" projects of a folder, lower-cased, sorted.
std::vector<std::string> ListReadBackProjects(const std::string& folder);

// After a successful read, for the marquee whose information block is g_MarqueeInfo: moves
// the read-back files of `base` into the project `target` (its attributes file) and opens
// them as the current project (attributes, tag database, messages, power-up messages and
// marquee groups), then saves its tag database and options. Stops at the first failure with
// its message; the project's files on disk are then as they were before (an old project
// byte for byte, a new one not at all). The tags' initial values are read over `link`.
bool MoveReadFilesIntoProject(LinkSettings& link, const std::string& base,
                              const std::string& target);

// Whether the marquee last read keeps tag initial values: its firmware revision letter is
// above 'C' ('D' to 'Z' and every lower-case letter).
bool MarqueeKeepsInitialValues();

// The initial values of the tags just built from a marquee's tag image: read from the
// marquee over `link` when it keeps them. The result of the read is not
// looked at (the values of the image stay when it fails). True when a read was made.
bool ReadTagInitialValuesAfterImage(LinkSettings& link, TextProgressCtrl* bar);
