#pragma once

// Alder attributes files built byte by byte, as the marquee reads them: every number a word,
// high byte first.

#include "FileUtil.h"
#include "TestSupport.h"

#include <string>
#include <vector>

inline void Word(Bytes& b, int value) {
    b.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    b.push_back(static_cast<uint8_t>(value & 0xFF));
}

struct AlderPlc {
    int id;
    int type;
    Bytes ip = {192, 168, 0, 10};
    int slot = 0;
    int timeout = 30;
};

inline Bytes PlcEntry(const AlderPlc& plc) {
    Bytes b;
    for (uint8_t octet : plc.ip)
        Word(b, octet);
    Word(b, plc.slot);
    Word(b, plc.type);
    Word(b, plc.timeout * 10);
    Word(b, plc.id);
    Word(b, 0);
    Word(b, 0);
    return b;
}

// One map section: type, size in words, 0, 1, then count, 0 and the entries.
inline Bytes MapSection(uint8_t type, const std::vector<Bytes>& entries) {
    if (entries.empty())
        return {type, 0, 1, 0, 1, 0, 0};
    Bytes block;
    Word(block, static_cast<int>(entries.size()));
    Word(block, 0);
    for (const Bytes& e : entries)
        block.insert(block.end(), e.begin(), e.end());
    Bytes b = {type};
    Word(b, static_cast<int>(block.size() / 2));
    b.push_back(0);
    b.push_back(1);
    b.insert(b.end(), block.begin(), block.end());
    return b;
}

struct AlderMaps {
    std::vector<Bytes> modbus, logix, pccc, srtp;
};

// A whole file as Alder writes it (version 1, 2-byte length).
inline Bytes AlderFile(const std::vector<AlderPlc>& plcs, const AlderMaps& maps = {},
                       uint8_t timeout = 30, uint8_t poll = 0, uint32_t byteOrder = 0,
                       Bytes gateway = {0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0}) {
    Bytes body = {0, poll, 8, timeout};
    for (int shift = 0; shift < 32; shift += 8)
        body.push_back(static_cast<uint8_t>(byteOrder >> shift));
    body.insert(body.end(), {6, 1, 0, 12, 0, 1});
    for (uint8_t b : gateway)
        Word(body, b);
    body.push_back(1);
    Word(body, 9 + 10 * static_cast<int>(plcs.size()));
    body.insert(body.end(), {0x27, 0x11});
    Word(body, static_cast<int>(plcs.size()));
    Word(body, 1);
    for (int i = 0; i < 7; ++i)
        Word(body, 0);
    for (const AlderPlc& plc : plcs) {
        const Bytes e = PlcEntry(plc);
        body.insert(body.end(), e.begin(), e.end());
    }
    for (const Bytes& s : {MapSection(2, maps.modbus), MapSection(4, maps.logix),
                           MapSection(6, maps.pccc), MapSection(8, maps.srtp)})
        body.insert(body.end(), s.begin(), s.end());
    Bytes file = {41, 1, 0};
    file.resize(32, 0);
    const size_t length = body.size() - 4;
    file.push_back(static_cast<uint8_t>(length & 0xFF));
    file.push_back(static_cast<uint8_t>(length >> 8));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Entries: position, access flags, offset, element count, then the protocol words.
inline Bytes Entry(std::initializer_list<int> words) {
    Bytes b;
    for (int w : words)
        Word(b, w);
    return b;
}

inline Bytes LogixEntry(int position, int offset, int count, int type, const std::string& name) {
    Bytes b = Entry({position, 0xC000, offset, count, type, static_cast<int>(name.size())});
    b.insert(b.end(), name.begin(), name.end());
    if (name.size() % 2)
        b.push_back(0);
    return b;
}

inline std::string WriteTemp(const std::string& name, const Bytes& bytes) {
    const std::string path = PrivateTempFolder() + name;
    EXPECT_TRUE(WriteFileAtomic(path, bytes));
    return path;
}

// The five PLC types behind the gateway, ids 1 to 5 in list order.
inline std::vector<AlderPlc> FiveTypes() {
    return {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
}
