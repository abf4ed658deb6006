#include "FileErrors.h"

#include "FileUtil.h"
#include "Messages.h"
#include "ShellStrings.h"

void ReportFileError(const std::string& path, int error)
{
    ErrorMessageBox(IDS_FILE_ACCESS_ERROR, MB_OK | MB_ICONERROR, PathToText(path),
                    FileErrorReason(error));
}

void ReportFileError(const std::string& path, const std::string& reason)
{
    ErrorMessageBox(IDS_FILE_ACCESS_ERROR, MB_OK | MB_ICONERROR, path, reason);
}

void ReportFileTooShort(const std::string& path)
{
    ErrorMessageBox(IDS_FILE_TOO_SHORT, MB_OK | MB_ICONERROR, PathToText(path));
}
