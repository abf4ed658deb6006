#pragma once

#include "ScriptedPrompter.h"
#include "TagDatabase.h"
#include "TagList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Starts every tag test with an empty tag database and the default options, and puts
// them back afterwards.
class TagTest : public ::testing::Test {
protected:
    void SetUp() override { ResetTagServiceGlobals(); SetTagPlcInfo(nullptr); }
    void TearDown() override { ResetTagServiceGlobals(); SetTagPlcInfo(nullptr); }

    static CTagList* Add(CTagPtrList& list, uint32_t index, const std::string& name,
                         uint32_t kind = TAG_KIND_INTERNAL, uint8_t dataType = UNSIGNED_INT_16,
                         uint8_t ioType = TAG_IO_READ_WRITE)
    {
        auto tag = std::make_unique<CTagList>();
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
