#pragma once

class CLinkSettings;
class QWidget;

// Setup > Tag Database...: counts every tag use of the project afresh, runs the Tag Database
// dialog on a copy of the tag database and, on OK, commits the copy (writing it to the
// marquee over `link` at once in the ON-LINE mode when the dialog changed it). True on OK.
bool RunTagDatabaseCommand(CLinkSettings& link, QWidget* parent);
// Setup > Tag Cross Reference...
void RunTagCrossReferenceCommand(QWidget* parent);
// Routes the two commands of the main window to the dialogs above; the tag database is
// written over `link`, which must outlive them.
void InstallTagDatabaseCommands(CLinkSettings& link);
