#pragma once

#include "FormatString.h"
#include "FormattedStrings.h"
#include "MessageBox.h"

// Shows the string-table text `stringId`, formatted with the arguments, as a message box of
// `type` through the prompter, and returns the pressed button. A missing entry shows
// "Unable to load error string from resources." and returns IDOK.
int ErrorMessageBoxArgs(unsigned stringId, unsigned type, const std::vector<FormatArg>& args);

template <typename... Args>
int ErrorMessageBox(unsigned stringId, unsigned type, const Args&... args)
{
    return ErrorMessageBoxArgs(stringId, type, std::vector<FormatArg>{FormatArg(args)...});
}
