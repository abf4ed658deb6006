#include "ProjectBackup.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "FileUtil.h"
#include "ShellStrings.h"

#include <zip.h>

#include <cstdio>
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

ModelResult BackupProjectToZip(const std::string& projectPath, const std::string& workName)
{
    const std::string archivePath = BackupArchivePath(workName);
    // Every file of the project, so that nothing of a project being converted is lost.
    const int kinds[] = {PFK_MTD, PFK_MMD, PFK_MAD, PFK_ATR, PFK_MPO, PFK_ATS, PFK_GRP};
    std::string sources[1 + std::size(kinds)];
    sources[0] = projectPath;
    for (size_t i = 0; i < std::size(kinds); ++i)
        sources[i + 1] = GetProjectFilePath(projectPath, kinds[i]);

    // libzip writes the archive to a temporary file beside it when it is closed and renames
    // it into place: a failed write leaves no archive, or the older one whole.
    int error = 0;
    zip_t* zip = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ModelResult report;
    for (const std::string& source : sources) {
        if (!zip)
            break;
        if (::access(source.c_str(), F_OK) != 0)
            continue;  // a file the project does not have
        // Each source is opened now, so that one that cannot be read is told by its name and
        // never becomes an entry; libzip reads it when the archive is closed.
        const int fd = OpenRegularFile(source);
        std::FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
        if (!file && fd >= 0)
            ::close(fd);
        zip_source_t* data = file ? zip_source_filep_create(file, 0, -1, nullptr) : nullptr;
        if (!data && file)
            std::fclose(file);
        // A name in UTF-8 is stored with the format's UTF-8 flag; one in other bytes as they are.
        if (!data || zip_file_add(zip, BareName(source).c_str(), data, ZIP_FL_ENC_GUESS) < 0) {
            if (data)
                zip_source_free(data);
            report.Add(MakeModelMessage(IDS_UNABLE_TO_OPEN_FILE, MB_OK | MB_ICONERROR,
                                        PathToText(source)));
        }
    }
    if (!zip || zip_close(zip) != 0) {
        if (zip)
            zip_discard(zip);
        return report.Add(MakeModelMessage(IDS_UNABLE_TO_OPEN_FILE, MB_OK | MB_ICONERROR,
                                           PathToText(archivePath)));
    }
    return report;
}
