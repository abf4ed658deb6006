#pragma once

// Shared pieces of the editor tests: the real-plug-in fixture of the tag tests, a scripted
// Tag Entry dialog and small tag builders.

#include "TagFileFixture.h"

#include "TagDatabase.h"
#include "TagFromControl.h"
#include "TagRules.h"

#include <functional>
#include <memory>
#include <string>

// A Tag Entry dialog that answers from the test: `answer` decides OK (and may change the tag)
// or Cancel; every run is counted.
class ScriptedEntryDialog : public ITagEntryDialog {
public:
    std::function<bool(Tag&, const TAG_ENTRY_REQUEST&)> answer = [](Tag& tag,
                                                                         const TAG_ENTRY_REQUEST&) {
        tag.kind = TAG_KIND_INTERNAL;
        return true;
    };
    int runs = 0;
    TAG_ENTRY_REQUEST lastRequest;

    bool Run(TagDatabase&, Tag& tag, const TAG_ENTRY_REQUEST& request) override {
        ++runs;
        lastRequest = request;
        return answer(tag, request);
    }
    int ApplyAddress(TagDatabase&, Tag&, const TAG_ENTRY_REQUEST&, const std::string&,
                     uint32_t, uint32_t, bool) override {
        return TAG_ADDRESS_INVALID;
    }
};

// Appends a tag to a list.
inline Tag* AddTagTo(TagPtrList& list, uint32_t index, const std::string& name,
                          uint8_t dataType, uint32_t kind = TAG_KIND_INTERNAL,
                          uint8_t ioType = TAG_IO_READ_WRITE) {
    auto tag = std::make_unique<Tag>();
    tag->index = index;
    tag->name = name;
    tag->dataType = dataType;
    tag->kind = kind;
    tag->ioType = ioType;
    list.push_back(std::move(tag));
    return list.back().get();
}

// The address types the editors use for message objects.
inline constexpr uint32_t kTriggerAddressType = 72;
inline constexpr uint32_t kEmbeddedNumericType = 74;
