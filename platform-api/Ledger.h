#pragma once

#include <functional>
#include <string>

// The single-file project library: packs the files of one project into one file and unpacks
// them again. The project's files are named from the project path by replacing its
// extension; the format of the single file is described in docs/single-file-project.md.
class Ledger {
public:
    // Remembers the kind of the calling program (4 for the editor); it is recorded in every
    // single file written afterwards.
    static void SetProgramLoader(int kind);

    // Packs the project named by projectPath (its attributes file) into singleFilePath,
    // through a temporary file renamed into place. False, with a message and the old single
    // file untouched, when the attributes file is missing or a file cannot be read or written;
    // false without a message for an empty path or a single-file path that names a file of
    // the project.
    static bool CreateSingleFormatFile(std::string projectPath, std::string singleFilePath);

    // Unpacks singleFilePath into the files named from projectPath. The header and the heads
    // of the entries (sizes, roles) are checked before anything is written; every entry is
    // written under a temporary name, its CRC-32 checked as its bytes pass, and the project's
    // files are replaced only once all of them are written and checked. False,
    // with a message, the old files whole and nothing left behind, for a damaged or
    // unreadable single file or a failed write; false without a message for an empty path or
    // a project path whose files include the single file.
    static bool CreateProjectFilesFromSingleFileFormat(std::string singleFilePath,
                                                       std::string projectPath);

    // Deletes the files named from projectPath (attributes file, project files and the
    // working copies of the PLC attributes). A file at projectPath that is itself a single
    // file is never deleted.
    static void RemoveSingleFileFornmatTempFiles(std::string projectPath);

#ifdef LUMICADE_TEST_SEAMS
    // Test seam: `meanwhile` runs once an unpack has looked at the heads of the single file,
    // before it reads the entries' bytes and tells whether the file changed while it was read;
    // nullptr: none.
    static void SetWhileReadForTests(std::function<void()> meanwhile);
#endif
};
