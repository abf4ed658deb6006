#include "SRecord.h"

#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace courier {

namespace {

constexpr size_t kMaxLine = 256;

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Address size in bytes of each record type; 0 for types that do not exist.
int AddressSize(char type)
{
    switch (type) {
    case '0': case '1': case '5': case '9': return 2;
    case '2': case '6': case '8': return 3;
    case '3': case '7': return 4;
    default: return 0;
    }
}

bool Fail(std::string& error, size_t lineNo, const char* why)
{
    error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
}

} // namespace

bool ParseSRecords(std::string_view text, SRecordImage& image, std::string& error)
{
    image = SRecordImage{};
    size_t lineNo = 0;
    size_t pos = 0;
    std::vector<uint8_t> bytes;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (line.size() > kMaxLine)
            return Fail(error, lineNo, "line too long");
        if (line[0] != 'S' && line[0] != 's')
            return Fail(error, lineNo, "not a record");
        if (line.size() < 4)
            return Fail(error, lineNo, "short record");
        const int addrSize = AddressSize(line[1]);
        if (addrSize == 0)
            return Fail(error, lineNo, "unknown record type");
        if ((line.size() - 2) % 2 != 0)
            return Fail(error, lineNo, "odd number of hex digits");
        bytes.clear();
        for (size_t i = 2; i < line.size(); i += 2) {
            const int hi = HexValue(line[i]);
            const int lo = HexValue(line[i + 1]);
            if (hi < 0 || lo < 0)
                return Fail(error, lineNo, "bad hex digit");
            bytes.push_back(uint8_t(hi << 4 | lo));
        }
        const size_t count = bytes[0];
        if (count + 1 != bytes.size())
            return Fail(error, lineNo, "count does not match the line");
        if (count < size_t(addrSize) + 1)
            return Fail(error, lineNo, "short record");
        unsigned sum = 0;
        for (size_t i = 0; i + 1 < bytes.size(); ++i)
            sum += bytes[i];
        if (uint8_t(~sum) != bytes.back())
            return Fail(error, lineNo, "bad checksum");
        uint32_t address = 0;
        for (int i = 0; i < addrSize; ++i)
            address = address << 8 | bytes[1 + size_t(i)];
        const uint8_t* data = bytes.data() + 1 + addrSize;
        const size_t dataLen = count - size_t(addrSize) - 1;
        const char type = line[1];
        if (type == '1' || type == '2' || type == '3') {
            auto& blocks = image.blocks;
            if (blocks.empty() ||
                uint64_t(blocks.back().address) + blocks.back().bytes.size() != address)
                blocks.push_back({address, {}});
            blocks.back().bytes.insert(blocks.back().bytes.end(), data, data + dataLen);
            image.dataBytes += uint32_t(dataLen);
        } else if (type == '7' || type == '8' || type == '9') {
            image.entry = address;
        }
    }
    if (image.blocks.empty())
        return Fail(error, lineNo, "no data records");
    return true;
}

bool ReadSRecordFile(const std::string& path, SRecordImage& image, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseSRecords(text.str(), image, error);
}

int HexByteAt(std::string_view line, size_t pos)
{
    if (pos + 1 >= line.size())
        return -1;
    const int high = HexValue(line[pos]), low = HexValue(line[pos + 1]);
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
        size_t at;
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
    return driverFile ? GetSRecordFileRevision(path) : RevisionOfFirstDataRecord(path, 10);
}

} // namespace courier
