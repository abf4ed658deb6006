#pragma once

// Attributes files of Holly for the tests: header, big-endian length, time-out, poll time and
// the PLC entries.

#include "TestSupport.h"

#include <initializer_list>

struct HollyPlc {
    uint8_t id;
    uint8_t ip[4];
    uint16_t port;
};

inline Bytes HollyFile(std::initializer_list<HollyPlc> plcs, uint8_t timeout = 30,
                       uint8_t poll = 0) {
    Bytes b = {20, 11, 0};
    b.resize(32, 0);
    const size_t length = 37 + 9 * plcs.size();
    b.insert(b.end(),
             {uint8_t(length >> 8), uint8_t(length & 0xFF), timeout, poll, uint8_t(plcs.size())});
    for (const HollyPlc& p : plcs)
        b.insert(b.end(), {p.id, p.ip[0], p.ip[1], p.ip[2], p.ip[3], uint8_t(p.port >> 8),
                           uint8_t(p.port & 0xFF), 0, 0});
    return b;
}
