#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small file helpers of the project-file tests.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
// A fresh, empty folder under the test's private temporary folder, with a trailing '/'.
std::string FreshFolder(const std::string& name);

// One entry of a ZIP archive as read back by the test: its name (by the format's rule on
// names) and its data.
struct ZipEntry {
    std::string name;
    std::string data;
};
// Reads a whole archive through libzip, each local header checked against the directory and
// each entry's data against its checksum; false (with a reason) when anything does not fit.
bool ReadZip(const std::string& path, std::vector<ZipEntry>& entries, std::string& why);
