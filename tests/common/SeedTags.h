// Tags that a test puts straight into the program's tag database before it saves a project
// to open later: name, kind, data type and the plug-in's address bytes ({} for an internal
// tag), indexes following on from the database's last.
#pragma once

#include "TagDatabase.h"
#include "Tag.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SeedTag {
    const char* name;
    uint32_t kind;
    uint8_t dataType;
    std::vector<uint8_t> address;
};

inline void AddSeedTags(const std::vector<SeedTag>& tags) {
    for (const SeedTag& t : tags) {
        auto tag = std::make_unique<Tag>();
        tag->index = static_cast<uint32_t>(ProjectTags().size() + 1);
        tag->name = t.name;
        tag->kind = t.kind;
        tag->dataType = t.dataType;
        tag->ioType = TAG_IO_READ_WRITE;
        if (!t.address.empty())
            tag->SetAddressBytes(static_cast<uint32_t>(t.address.size()), t.address.data());
        ProjectTags().push_back(std::move(tag));
    }
}
