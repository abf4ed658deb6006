#pragma once

#include <exception>
#include <string>

class QWidget;

// What the exchange's windows ask and tell about a workbook, which the workbook layer leaves
// to them: where a written workbook goes, and the message box of a spreadsheet error.

// The save dialog of a written workbook (owned by `parent`), offering `suggestedName`: the
// chosen file, or "" when the user cancels. Handed to WorkbookFiles::HandToUser.
std::string AskWorkbookSavePath(QWidget* parent, const std::string& suggestedName = "");

// Shows the message box of an exception that ended a spreadsheet operation: the status code
// box, the dispatch box with its description, or the catch-all box for any other exception
// (nullptr). Plain OK boxes without owner.
void ShowSheetException(const std::exception* error);
