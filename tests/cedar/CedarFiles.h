#pragma once

// Cedar attributes files built byte by byte, for the tests.

#include "BirchFiles.h" // Size3
#include "TestSupport.h"

#include <array>
#include <vector>

namespace cedar {

struct CedarPlc {
    int id;
    int address;
    int type = 4;
    int timeout = 30;
};

// The serial settings in file order, then time-out, poll time and panel address.
using Settings = std::array<uint8_t, 11>;
inline constexpr Settings kDefaultSettings = {5, 0, 0, 1, 0, 0, 0, 1, 30, 0, 0};

// A Cedar attributes file built byte by byte, as the marquee reads it.
inline Bytes CedarFile(const std::vector<CedarPlc>& plcs, const std::vector<Bytes>& map = {},
                       const Settings& settings = kDefaultSettings, uint8_t listFormat = 0) {
    Bytes body = {0};
    body.insert(body.end(), settings.begin(), settings.end());
    body.push_back(map.empty() ? 1 : 2);
    body.push_back(0);
    Size3(body, 10 + 5 * plcs.size());
    body.insert(body.end(), {uint8_t(plcs.size()), listFormat, 0, 0, 0, 0, 0, 0, 0, 0});
    for (const CedarPlc& p : plcs)
        body.insert(body.end(),
                    {uint8_t(p.address), uint8_t(p.type), uint8_t(p.timeout), uint8_t(p.id), 0});
    if (!map.empty()) {
        Bytes block = {uint8_t(map.size()), uint8_t(map.size() >> 8), 0, 0};
        for (const Bytes& e : map)
            block.insert(block.end(), e.begin(), e.end());
        body.push_back(4);
        Size3(body, block.size());
        body.insert(body.end(), block.begin(), block.end());
    }
    Bytes file = {1, 13, 0};
    file.resize(32, 0);
    const size_t length = body.size() + 2;
    file.push_back(uint8_t(length));
    file.push_back(uint8_t(length >> 8));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

} // namespace cedar
