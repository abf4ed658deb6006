#pragma once

class QWidget;

// Setup > Tag Database...: counts every tag use of the project afresh, runs the Tag Database
// dialog on a copy of the tag database and, on OK, commits the copy (writing it to the
// marquee at once in the ON-LINE mode when the dialog changed it). True on OK.
bool RunTagDatabaseCommand(QWidget* parent);
// Setup > Tag Cross Reference...
void RunTagCrossReferenceCommand(QWidget* parent);
// Routes the two commands of the main window to the dialogs above.
void InstallTagDatabaseCommands();
