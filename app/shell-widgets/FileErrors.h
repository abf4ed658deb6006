#pragma once

#include <string>

// The message for an operating-system error on a file: its path (the system's bytes, shown as
// they are) and the system's reason (error icon, through the prompter).
void ReportFileError(const std::string& path, int error);
// The same message with a reason of the program's own (a file that is not what it should be).
void ReportFileError(const std::string& path, const std::string& reason);

// The message for a file that ends before the record it should hold.
void ReportFileTooShort(const std::string& path);
