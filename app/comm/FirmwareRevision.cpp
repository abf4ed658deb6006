#include "FirmwareRevision.h"

#include "FileUtil.h"
#include "SRecord.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace {

std::string RevisionText(char letter, int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%c.%d", letter, number);
    return text;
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
        const int letter = courier::HexByteAt(line, 26), number = courier::HexByteAt(line, 28);
        if (letter < 0 || number < 0)
            return {};
        return RevisionText(static_cast<char>(letter), number);
    }
    return {};
}
