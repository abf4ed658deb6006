#pragma once

// Attributes files of Larch for the tests.

#include "TestSupport.h"

#include <initializer_list>

struct LarchPlc {
    int id;
    uint8_t ip[4];
    uint16_t port = 28784;
};

inline Bytes LarchFile(std::initializer_list<LarchPlc> plcs, uint8_t timeout = 30,
                       uint8_t poll = 0) {
    Bytes b = {20, 9, 0};
    b.resize(32, 0);
    const size_t length = 5 + 7 * plcs.size();
    b.insert(b.end(),
             {uint8_t(length & 0xFF), uint8_t(length >> 8), timeout, poll, uint8_t(plcs.size())});
    for (const LarchPlc& p : plcs)
        b.insert(b.end(), {uint8_t(p.id - 1), p.ip[0], p.ip[1], p.ip[2], p.ip[3],
                           uint8_t(p.port >> 8), uint8_t(p.port & 0xFF)});
    return b;
}
