#pragma once

// Aspen attributes files built byte by byte, for the tests.

#include "TestSupport.h"

#include <array>
#include <vector>

namespace aspen {

// An Aspen attributes file with the PLCs of `ids` (IP 192.168.1.10, port 502, defaults).
inline Bytes AspenFile(const std::vector<int>& ids) {
    Bytes b = {31, 9, 0};
    b.resize(32, 0);
    const int length = 6 + 12 * static_cast<int>(ids.size());
    b.insert(b.end(), {uint8_t(length), uint8_t(length >> 8), 30, 0, uint8_t(ids.size())});
    for (int id : ids)
        b.insert(b.end(), {uint8_t(id), 192, 168, 1, 10, 0x01, 0xF6, 0xFF, 1, 0, 3, 3});
    b.push_back(0);
    return b;
}

} // namespace aspen
