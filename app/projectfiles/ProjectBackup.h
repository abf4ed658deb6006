#pragma once

#include "ModelResult.h"

#include <string>

// Keeps the separate files of a project in the backup archive "~" + work name without its
// extension + ".001" in the temporary folder: the attributes file, then ".mtd", ".mmd",
// ".mad", ".atr", ".mpo", ".ats" and ".grp" (missing ones skipped). A file that exists but
// cannot be read, or an archive that cannot be written, fails with a message for each
// (an archive that cannot be written is not left behind, an older one stays whole); the
// caller must then keep the separate files. Names are stored in UTF-8 with the format's UTF-8
// flag.
ModelResult BackupProjectToZip(const std::string& projectPath, const std::string& workName);

// The archive path BackupProjectToZip writes for a work file name.
std::string BackupArchivePath(const std::string& workName);
