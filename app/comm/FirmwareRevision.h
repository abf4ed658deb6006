#pragma once

#include <cstdint>
#include <string>

// The revision text ("B.4") of a firmware file. On device type 208 it comes from the file
// name (the letter right after the first '_' of the name, the digit three characters after
// the '_'); on every other type from data bytes 9 and 10 of the first "S2" record among the
// file's first 22 lines. "" when the file cannot be read or holds no such record.
std::string FirmwareRevisionText(const std::string& path, uint8_t deviceType);
