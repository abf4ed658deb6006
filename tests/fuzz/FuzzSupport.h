#pragma once

// What every fuzz target shares: the entry point libFuzzer calls, quiet message boxes, a
// private folder for readers that take a path, and the report of a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// Answers every message box with its default button without showing it.
void Quiet();

// A private folder for this run's files, removed when the process ends.
const std::string& Folder();

// Writes `bytes` to the file `name` in Folder(); returns its path.
std::string WriteFile(const std::string& name, std::string_view bytes);
// The whole file, or "" when it cannot be read.
std::string ReadFile(const std::string& path);

// A round trip that does not hold is a finding: says what, and aborts so that the fuzzer
// keeps the input.
[[noreturn]] void Finding(const char* what);
inline void Check(bool holds, const char* what)
{
    if (!holds)
        Finding(what);
}

inline std::string_view Bytes(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// A workbook file from a spreadsheet target's input (size at least 1): byte 0 odd an .xls
// file, even an .xlsx one; the rest is the file. Returns its path.
inline std::string WriteWorkbook(const uint8_t* data, size_t size)
{
    return WriteFile((data[0] & 1) ? "in.xls" : "in.xlsx", Bytes(data + 1, size - 1));
}

} // namespace fuzz
