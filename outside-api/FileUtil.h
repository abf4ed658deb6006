#pragma once

#include "ToolboxExport.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes a whole file through a temporary file in the same folder renamed into place, so a
// failed write leaves the old file whole. Returns false (errno kept) on any failure.
TOOLBOX_API bool WriteFileAtomic(const std::string& path, std::string_view bytes);
TOOLBOX_API bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);

// Reads a whole file; false when it cannot be opened or read.
TOOLBOX_API bool ReadWholeFile(const std::string& path, std::string& bytes);

// The user's private temporary folder (created with mode 0700, owned by the user), with a
// trailing '/'. Empty when it cannot be made safe.
TOOLBOX_API std::string PrivateTempFolder();

// Creates a new, empty, uniquely named file in the private temporary folder, named
// prefix + random part + suffix. Returns its path, or "" on failure.
TOOLBOX_API std::string CreateUniqueTempFile(const std::string& prefix,
                                             const std::string& suffix = ".tmp");

// Test hook: use this folder (created if missing) as the base of the private folder.
TOOLBOX_API void SetTempBaseForTests(const std::string& base);
