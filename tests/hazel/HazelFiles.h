#pragma once

// Hazel attributes files built byte by byte, for the tests.

#include "TestSupport.h"

#include <array>
#include <vector>

namespace hazel {

// The 26-byte record of a pair with the defaults but for id, PLC 1's first IP address and
// the primary bit record.
inline Bytes Pair(uint8_t id, Bytes ip1, Bytes primaryBit, Bytes ip2 = {0, 0, 0, 0})
{
    Bytes r = {id, 1};
    r.insert(r.end(), ip1.begin(), ip1.end());
    r.insert(r.end(), {0x47, 0x45, 255, 255, 255, 255});
    r.insert(r.end(), ip2.begin(), ip2.end());
    r.insert(r.end(), {255, 255, 255, 255, 1});
    r.insert(r.end(), primaryBit.begin(), primaryBit.end());
    return r;
}

inline Bytes AtrFile(const std::vector<Bytes>& pairs, uint8_t timeout = 30, uint8_t flag = 0)
{
    Bytes b = {20, 18, 0};
    b.resize(32, 0);
    b.insert(b.end(), {static_cast<uint8_t>(7 + 26 * pairs.size()), 0, 0, timeout, 0, flag,
                       static_cast<uint8_t>(pairs.size())});
    for (const Bytes& r : pairs)
        b.insert(b.end(), r.begin(), r.end());
    return b;
}

} // namespace hazel
