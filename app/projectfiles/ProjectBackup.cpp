#include "ProjectBackup.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "FileUtil.h"
#include "Messages.h"
#include "ShellStrings.h"
#include "ZipArchive.h"

#include <cerrno>
#include <unistd.h>

namespace {

std::string BareName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string BackupArchivePath(const std::string& workName)
{
    const size_t dot = workName.find_last_of('.');
    return g_strTempFolder + "~" + workName.substr(0, dot) + ".001";
}

bool BackupProjectToZip(const std::string& projectPath, const std::string& workName)
{
    const std::string archivePath = BackupArchivePath(workName);
    // Every file of the project, so that nothing of a project being converted is lost.
    const int kinds[] = {PFK_MTD, PFK_MMD, PFK_MAD, PFK_ATR, PFK_MPO, PFK_ATS, PFK_GRP};
    std::string sources[1 + std::size(kinds)];
    sources[0] = projectPath;
    for (size_t i = 0; i < std::size(kinds); ++i)
        sources[i + 1] = GetProjectFilePath(projectPath, kinds[i]);

    bool complete = true;
    CZipArchive zip;
    try {
        zip.Open(archivePath, CZipArchive::zipCreate, 0);
        for (const std::string& source : sources) {
            if (::access(source.c_str(), F_OK) != 0)
                continue;  // a file the project does not have
            if (!zip.AddNewFile(source, BareName(source), -1, 65535)) {
                complete = false;
                ErrorMessageBox(IDS_UNABLE_TO_OPEN_FILE, MB_OK | MB_ICONERROR, PathToText(source));
                continue;
            }
            zip.CloseNewFile();
        }
        zip.Close(false);
    } catch (const CZipFileException& e) {
        zip.Close(true);
        ::unlink(archivePath.c_str());
        ErrorMessageBox(IDS_UNABLE_TO_OPEN_FILE, MB_OK | MB_ICONERROR, PathToText(e.m_strFileName));
        return false;
    } catch (const CZipException& e) {
        zip.Close(true);
        ::unlink(archivePath.c_str());
        ErrorMessageBox(IDS_UNABLE_TO_OPEN_FILE, MB_OK | MB_ICONERROR, PathToText(e.m_szFileName));
        return false;
    }
    return complete;
}
