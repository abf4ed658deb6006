#include "FirmwareRevision.h"

#include "FileUtil.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace {

std::string RevisionText(char letter, int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%c.%d", letter, number);
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The byte written by the two hex characters at `pos`; -1 when they are not hex.
int HexByte(const std::string& line, size_t pos) {
    if (pos + 1 >= line.size())
        return -1;
    const int high = HexDigit(line[pos]), low = HexDigit(line[pos + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

} // namespace

std::string FirmwareRevisionText(const std::string& path, uint8_t deviceType) {
    if (deviceType == 208) {
        const size_t slash = path.find_last_of("/\\");
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const size_t underscore = name.find('_');
        if (underscore == std::string::npos || underscore + 3 >= name.size())
            return {};
        const char digit = name[underscore + 3];
        if (!std::isdigit(static_cast<unsigned char>(digit)))
            return {};
        return RevisionText(name[underscore + 1], digit - '0');
    }
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return {};
    std::istringstream in(bytes);
    std::string line;
    for (int n = 0; n < 22 && std::getline(in, line); ++n) {
        if (line.size() < 2 || std::toupper(static_cast<unsigned char>(line[0])) != 'S' ||
            line[1] != '2')
            continue;
        const int letter = HexByte(line, 26), number = HexByte(line, 28);
        if (letter < 0 || number < 0)
            return {};
        return RevisionText(static_cast<char>(letter), number);
    }
    return {};
}
