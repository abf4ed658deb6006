#include "FormattedStrings.h"

#include "FileUtil.h"
#include "StringTable.h"

#include <cerrno>
#include <cstring>

std::string LoadFormattedStringArgs(unsigned stringId, const std::vector<FormatArg>& args)
{
    const char* text = LoadResString(stringId);
    return text ? FormatStringArgs(text, args) : std::string();
}

std::string FileErrorReason(int error)
{
    return PathToText(std::strerror(error != 0 ? error : EIO));
}
