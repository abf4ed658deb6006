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

// One entry of a ZIP archive as read back by the test: the central directory's fields, the
// local header's name, and the inflated data.
struct ZipEntry {
    std::string name;
    std::string localName;
    uint16_t method = 0;
    uint16_t time = 0;
    uint16_t date = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint32_t externalAttr = 0;
    uint32_t localCrc = 0, localCompressed = 0, localSize = 0;
    std::string data;
};
// Reads a whole archive through its end record and central directory; false (with a reason)
// when anything does not fit.
bool ReadZip(const std::string& path, std::vector<ZipEntry>& entries, std::string& why);
