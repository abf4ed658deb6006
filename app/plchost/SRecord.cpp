#include "SRecord.h"

#include <cstring>
#include <fstream>
#include <limits>

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

int HexByteAt(const std::string& line, size_t pos)
{
    if (pos + 1 >= line.size())
        return -1;
    const int high = HexDigit(line[pos]), low = HexDigit(line[pos + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

namespace {

// The revision byte of the first S2 or S3 record among the first `maxLines` lines.
uint8_t RevisionOfFirstDataRecord(const char* path, size_t maxLines)
{
    if (!path || !*path)
        return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    std::string line;
    for (size_t n = 0; n < maxLines && std::getline(in, line); ++n) {
        if (line.size() < 2 || (line[0] != 'S' && line[0] != 's'))
            continue;
        std::size_t at;
        if (line[1] == '2')
            at = 26;  // "S2", count, 3 address bytes: data starts at 10
        else if (line[1] == '3')
            at = 28;  // "S3", count, 4 address bytes: data starts at 12
        else
            continue;
        const int byte = HexByteAt(line, at);
        return byte < 0 ? 0 : static_cast<uint8_t>(byte);
    }
    return 0;
}

} // namespace

uint8_t GetSRecordFileRevision(const char* path)
{
    return RevisionOfFirstDataRecord(path, std::numeric_limits<size_t>::max());
}

int GetDriverFileRevision(const char* path)
{
    const bool driverFile = path && std::strstr(path, ".plc") != nullptr;
    return RevisionOfFirstDataRecord(path, driverFile ? std::numeric_limits<size_t>::max() : 10);
}
