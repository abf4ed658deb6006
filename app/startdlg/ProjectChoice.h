#pragma once

// What the start dialog does with the project it is given, in one place for the dialog and for
// the tests and benchmarks that open projects without its window.

#include <string>

// The name of the working copy of a project of name `stem` (its extension taken off), without
// the number that may make it unique and its extension: the stem (cut short where it is
// long, so that the whole name stays within 255 bytes) and `timeStamp`.
std::string WorkingBase(const std::string& stem, const std::string& timeStamp);

// The working copy of the packed project `path` in the temporary folder: *folder is that
// folder, *name the project's name with `timeStamp` (six digits) and ".lcm", unique in the
// folder, *workPath the two together.
void MakeWorkingNames(const std::string& path, const std::string& timeStamp, std::string* folder,
                      std::string* name, std::string* workPath);

// OK for the chosen project, once the user has confirmed every change it brings: the working
// attributes files of the selected PLCs (the ones their settings edit) become those of the
// project `chosenPath`. With `ensureFiles` (a new project, or one read from the marquee) the
// PLCs get the plug-in's default file wherever theirs is missing or belongs to another
// plug-in; false when one cannot be had.
bool AcceptChosenProject(const std::string& chosenPath, bool ensureFiles);
