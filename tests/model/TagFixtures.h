#pragma once

#include "ModelMessages.h"
#include "ScriptedPrompter.h"
#include "TagDatabase.h"
#include "Tag.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Tag database calls as a window makes them: what the call reports is shown right after it.
inline uint32_t HighestShown(TagDatabase& tags, bool useCopy = false)
{
    ModelResult report;
    const uint32_t highest = tags.GetHighestTagIndex(useCopy, report);
    ShowModelMessages(report);
    return highest;
}
inline uint32_t CreateDefaultTagShown(TagDatabase& tags, uint32_t index, uint32_t addressType,
                                      bool useCopy = false)
{
    ModelResult report;
    const uint32_t created = tags.CreateDefaultTag(index, addressType, useCopy, report);
    ShowModelMessages(report);
    return created;
}

// Starts every tag test with an empty tag database and the default options, and puts
// them back afterwards.
class TagTest : public ::testing::Test {
protected:
    void SetUp() override { ResetTagServiceGlobals(); SetTagPlcInfo(nullptr); }
    void TearDown() override { ResetTagServiceGlobals(); SetTagPlcInfo(nullptr); }

    static Tag* Add(TagPtrList& list, uint32_t index, const std::string& name,
                         uint32_t kind = TAG_KIND_INTERNAL, uint8_t dataType = UNSIGNED_INT_16,
                         uint8_t ioType = TAG_IO_READ_WRITE)
    {
        auto tag = std::make_unique<Tag>();
        tag->index = index;
        tag->name = name;
        tag->kind = kind;
        tag->dataType = dataType;
        tag->ioType = ioType;
        list.push_back(std::move(tag));
        return list.back().get();
    }

    ScriptedPrompter prompter;
};
