#pragma once

#include "Tag.h"

class OpenProject;

// Routes Setup > Export Tags and Import Tags (workbook and comma-delimited) to the long-job
// dialog, and lets the Think-n-Do map import run in that dialog and end in the log viewer.
// The exports and imports work on `project`'s tags.
void InstallTagExchangeCommands(OpenProject& project);

// The commands' work, for the menu and for tests: runs the long-job dialog with `job` on
// `tags`.
void RunTagExchangeJob(int job, TagPtrList& tags);
