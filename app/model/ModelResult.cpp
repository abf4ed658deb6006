#include "ModelResult.h"

#include "FileUtil.h"
#include "FormattedStrings.h"
#include "ShellStrings.h"

ModelMessage FileAccessMessage(const std::string& path, int error)
{
    return MakeModelMessage(IDS_FILE_ACCESS_ERROR, MB_OK | MB_ICONERROR, PathToText(path),
                            FileErrorReason(error));
}
