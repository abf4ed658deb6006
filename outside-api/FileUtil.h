#pragma once

#include "ToolboxExport.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes a whole file through a temporary file in the same folder renamed into place, so a
// failed write leaves the old file whole. An existing file that may not be written (no write
// permission, or none of its write bits set) is refused with EACCES and left as it is.
// Returns false (errno kept) on any failure.
TOOLBOX_API bool WriteFileAtomic(const std::string& path, std::string_view bytes);
TOOLBOX_API bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);

// The first half of WriteFileAtomic, for writers that put several files in place together:
// writes `bytes` to a new temporary file in the folder of `path`, with the mode of the file at
// `path` (or the usual default), and returns the temporary's name; the caller renames it
// over `path` or removes it. "" (errno kept, nothing left behind) when the file at `path` may
// not be written or the write fails.
TOOLBOX_API std::string WriteFileBeside(const std::string& path, std::string_view bytes);

// Reads a whole file; false (errno kept) when it cannot be opened or read, or is no regular
// file.
TOOLBOX_API bool ReadWholeFile(const std::string& path, std::string& bytes);

// Opens a regular file for reading: a descriptor, or -1 with errno set. A FIFO, a device or
// a socket is refused (EINVAL, a folder EISDIR) without ever waiting on it.
TOOLBOX_API int OpenRegularFile(const std::string& path);

// The user's private temporary folder (created with mode 0700, owned by the user), with a
// trailing '/'. Empty when it cannot be made safe.
TOOLBOX_API std::string PrivateTempFolder();

// Creates a new, empty, uniquely named file in the private temporary folder, named
// prefix + random part + suffix. Returns its path, or "" on failure.
TOOLBOX_API std::string CreateUniqueTempFile(const std::string& prefix,
                                             const std::string& suffix = ".tmp");

// Test hook: use this folder (created if missing) as the base of the private folder.
TOOLBOX_API void SetTempBaseForTests(const std::string& base);
