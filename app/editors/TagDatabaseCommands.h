#pragma once

class LinkSettings;
class OpenProject;
class QWidget;

// Setup > Tag Database...: counts every tag use of `project` afresh, runs the Tag Database
// dialog on a copy of its tag database and, on OK, commits the copy (writing it to the
// marquee over `link` at once in the ON-LINE mode when the dialog changed it). True on OK.
bool RunTagDatabaseCommand(OpenProject& project, LinkSettings& link, QWidget* parent);
// Setup > Tag Cross Reference...
void RunTagCrossReferenceCommand(OpenProject& project, QWidget* parent);
// Routes the two commands of the main window to the dialogs above, on `project`; the tag
// database is written over `link`. Both must outlive the commands.
void InstallTagDatabaseCommands(OpenProject& project, LinkSettings& link);
