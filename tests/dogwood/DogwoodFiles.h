#pragma once

// Dogwood attributes files built byte by byte, for the tests.

#include "TestSupport.h"

#include <array>
#include <vector>

namespace dogwood {

// One 12-byte PLC record: id, IP, port (big-endian), station, order, char order, counts.
inline Bytes Record(uint8_t id, Bytes ip = {192, 168, 1, 10})
{
    Bytes r = {id};
    r.insert(r.end(), ip.begin(), ip.end());
    Bytes rest = {0x01, 0xF6, 0xFF, 0x00, 0x00, 0x03, 0x03};
    r.insert(r.end(), rest.begin(), rest.end());
    return r;
}

inline Bytes AtrFile(const std::vector<Bytes>& records, int flag = 0, uint8_t timeout = 30)
{
    Bytes b = {20, 8, 0};
    b.resize(32, 0);
    const size_t length = 6 + 12 * records.size();
    b.push_back(static_cast<uint8_t>(length & 0xFF));
    b.push_back(static_cast<uint8_t>(length >> 8));
    b.push_back(timeout);
    b.push_back(0);
    b.push_back(static_cast<uint8_t>(records.size()));
    for (const Bytes& r : records)
        b.insert(b.end(), r.begin(), r.end());
    if (flag >= 0)
        b.push_back(static_cast<uint8_t>(flag));
    return b;
}

} // namespace dogwood
