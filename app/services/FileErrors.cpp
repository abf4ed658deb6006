#include "FileErrors.h"

#include "FileUtil.h"
#include "Messages.h"
#include "ShellStrings.h"

#include <cerrno>
#include <cstring>

void ReportFileError(const std::string& path, int error)
{
    ErrorMessageBox(IDS_FILE_ACCESS_ERROR, MB_OK | MB_ICONERROR, PathToText(path),
                    PathToText(std::strerror(error != 0 ? error : EIO)));
}

void ReportFileError(const std::string& path, const std::string& reason)
{
    ErrorMessageBox(IDS_FILE_ACCESS_ERROR, MB_OK | MB_ICONERROR, path, reason);
}

void ReportFileTooShort(const std::string& path)
{
    ErrorMessageBox(IDS_FILE_TOO_SHORT, MB_OK | MB_ICONERROR, PathToText(path));
}
