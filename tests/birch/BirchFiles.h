#pragma once

// Birch attributes files built byte by byte, as the marquee reads them.

#include "FileUtil.h"
#include "TestSupport.h"

#include <string>
#include <vector>

struct BirchPlc {
    int id;
    int type;
    Bytes ip = {192, 168, 1, 10};
    int slot = 0;
    int timeout = 30;
};

struct BirchMaps {
    std::vector<Bytes> logix, slc, plc5, micro800;
};

inline void Size3(Bytes& b, size_t size) {
    for (int shift = 0; shift < 24; shift += 8)
        b.push_back(static_cast<uint8_t>(size >> shift));
}

// A ControlLogix entry: position, element count, register type, path length in words, path.
inline Bytes LogixEntry(int position, int count, int type, const Bytes& path) {
    Bytes b = {uint8_t(position), uint8_t(count), uint8_t(type), uint8_t(path.size() / 2)};
    b.insert(b.end(), path.begin(), path.end());
    return b;
}

// A PLC-5 or SLC entry: position, kind, file and element (high byte first), bit.
inline Bytes Df1Entry(int position, int kind, int file, int element, int bit) {
    return {uint8_t(position),     uint8_t(kind),    uint8_t(file >> 8), uint8_t(file),
            uint8_t(element >> 8), uint8_t(element), uint8_t(bit)};
}

// The symbol segment of a name.
inline Bytes Symbol(const std::string& name) {
    Bytes b = {0x91, uint8_t(name.size())};
    b.insert(b.end(), name.begin(), name.end());
    if (name.size() % 2)
        b.push_back(0);
    return b;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline Bytes BirchFile(const std::vector<BirchPlc>& plcs, const BirchMaps& maps = {},
                       uint8_t timeout = 30, uint8_t poll = 0) {
    Bytes body;
    const std::vector<Bytes>* lists[4] = {&maps.logix, &maps.slc, &maps.plc5, &maps.micro800};
    int sections = 1;
    for (const auto* list : lists)
        sections += list->empty() ? 0 : 1;
    body.insert(body.end(), {timeout, poll, uint8_t(sections), 0});
    Size3(body, 10 + 10 * plcs.size());
    body.insert(body.end(), {uint8_t(plcs.size()), 1, 0, 0, 0, 0, 0, 0, 0, 0});
    for (const BirchPlc& p : plcs) {
        body.insert(body.end(), p.ip.begin(), p.ip.end());
        body.insert(body.end(),
                    {uint8_t(p.slot), uint8_t(p.type), uint8_t(p.timeout), uint8_t(p.id), 0, 0});
    }
    for (int type = 1; type <= 4; ++type) {
        const std::vector<Bytes>& list = *lists[type - 1];
        if (list.empty())
            continue;
        const bool logix = type == 1 || type == 4;
        Bytes block = {uint8_t(list.size()), uint8_t(list.size() >> 8)};
        if (logix)
            block.insert(block.end(), {0, 0});
        for (const Bytes& e : list)
            block.insert(block.end(), e.begin(), e.end());
        body.push_back(uint8_t(type));
        Size3(body, block.size());
        body.insert(body.end(), block.begin(), block.end());
    }
    Bytes file = {20, 7, 0};
    file.resize(32, 0);
    const size_t length = body.size() + 2;
    file.push_back(uint8_t(length));
    file.push_back(uint8_t(length >> 8));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

inline std::string WriteTemp(const std::string& name, const Bytes& bytes) {
    const std::string path = PrivateTempFolder() + name;
    EXPECT_TRUE(WriteFileAtomic(path, bytes));
    return path;
}

// PLC 1 ControlLogix, 2 SLC 5/05, 3 PLC-5, 4 Micro800.
inline std::vector<BirchPlc> FourTypes() {
    return {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
}
