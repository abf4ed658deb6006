#pragma once

// Cypress attributes files built byte by byte, for the tests.

#include "TestSupport.h"

#include <array>
#include <vector>

namespace cypress {

// One 7-byte PLC record: id, IP, port (big-endian).
inline Bytes Record(uint8_t id, Bytes ip = {10, 0, 0, 5})
{
    Bytes r = {id};
    r.insert(r.end(), ip.begin(), ip.end());
    r.insert(r.end(), {0x47, 0x45});
    return r;
}

inline Bytes AtrFile(const std::vector<Bytes>& records, int flag = 0)
{
    Bytes b = {20, 10, 0};
    b.resize(32, 0);
    const size_t length = 6 + 7 * records.size();
    b.insert(b.end(), {static_cast<uint8_t>(length), 0, 30, 0});
    b.push_back(static_cast<uint8_t>(records.size()));
    for (const Bytes& r : records)
        b.insert(b.end(), r.begin(), r.end());
    if (flag >= 0)
        b.push_back(static_cast<uint8_t>(flag));
    return b;
}

} // namespace cypress
