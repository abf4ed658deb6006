#pragma once

#include "FormatString.h"

#include <string>
#include <vector>

// The string-table text `stringId` formatted with the arguments ("" for a missing entry): the
// text a message box of that entry would show, for code that only builds the text.
std::string LoadFormattedStringArgs(unsigned stringId, const std::vector<FormatArg>& args);

// The system's reason for a file error `error` (an errno value; 0 counts as an input/output
// error) as the file-error message shows it.
std::string FileErrorReason(int error);

template <typename... Args>
std::string LoadFormattedString(unsigned stringId, const Args&... args)
{
    return LoadFormattedStringArgs(stringId, std::vector<FormatArg>{FormatArg(args)...});
}
