#pragma once

// Routes Setup > Export Tags and Import Tags (workbook and comma-delimited) to the long-job
// dialog, and lets the Think-n-Do map import run in that dialog and end in the log viewer.
void InstallTagExchangeCommands();

// The commands' work, for the menu and for tests: runs the long-job dialog with `job`.
void RunTagExchangeJob(int job);
