#include "FileErrors.h"

#include "Messages.h"
#include "ModelMessages.h"
#include "ShellStrings.h"

void ReportFileError(const std::string& path, int error)
{
    ShowModelMessage(FileAccessMessage(path, error));
}

void ReportFileError(const std::string& path, const std::string& reason)
{
    ErrorMessageBox(IDS_FILE_ACCESS_ERROR, MB_OK | MB_ICONERROR, path, reason);
}

void ReportFileTooShort(const std::string& path)
{
    ShowModelMessage(FileTooShortMessage(path));
}
