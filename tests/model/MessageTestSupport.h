#pragma once

#include "Message.h"
#include "TagDatabase.h"
#include "Tag.h"

#include <memory>
#include <string>
#include <vector>

// Small builders for the message tests.
namespace msgtest {

inline std::string Bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

inline std::vector<int> ToInts(const std::string& s)
{
    std::vector<int> v;
    for (char c : s)
        v.push_back(static_cast<uint8_t>(c));
    return v;
}

// A record context with a fixed trigger data type.
inline MessageRecordContext Context(bool newModel, int triggerType)
{
    MessageRecordContext c;
    c.newModel = newModel;
    c.triggerDataType = [triggerType](uint32_t) { return triggerType; };
    return c;
}

// Puts a tag into `tags` (the tests' tag list when none is named).
inline void AddTag(uint32_t index, const std::string& name, uint8_t dataType,
                   TagPtrList& tags = ProjectTags())
{
    auto tag = std::make_unique<Tag>();
    tag->index = index;
    tag->name = name;
    tag->dataType = dataType;
    tag->kind = TAG_KIND_INTERNAL;
    tags.push_back(std::move(tag));
}

} // namespace msgtest
