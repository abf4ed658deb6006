#pragma once

// Attributes files of Juniper for the tests.

#include "TestSupport.h"

#include <initializer_list>

struct JuniperPlc {
    int id;
    uint8_t ip[4];
    uint16_t port = 102;
    uint8_t linkType = 1;
    uint8_t rack = 0;
    uint8_t slot = 2;
};

inline Bytes JuniperFile(std::initializer_list<JuniperPlc> plcs, uint8_t timeout = 30,
                         uint8_t poll = 0, uint8_t skip = 0) {
    Bytes b = {5, 5, 0};
    b.resize(32, 0);
    const size_t length = 6 + 10 * plcs.size();
    b.insert(b.end(),
             {uint8_t(length & 0xFF), uint8_t(length >> 8), timeout, poll, uint8_t(plcs.size())});
    for (const JuniperPlc& p : plcs)
        b.insert(b.end(),
                 {uint8_t(p.id - 1), p.ip[0], p.ip[1], p.ip[2], p.ip[3], uint8_t(p.port >> 8),
                  uint8_t(p.port & 0xFF), p.linkType, p.rack, p.slot});
    b.push_back(skip);
    return b;
}
