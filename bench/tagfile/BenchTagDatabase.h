#pragma once

// The 30,000-tag database of the benchmarks: 10,000 internal tags, 15,000 Dogwood PLC 1 tags
// (coils and registers) and 5,000 expression tags.
#include "ExpressionConstants.h"
#include "OpratOprand.h"
#include "TagDatabase.h"
#include "TagList.h"

#include <memory>
#include <string>

inline void FillBenchTagDatabase() {
    DeleteAllTags(ProjectTags());
    uint32_t index = 1;
    for (int i = 0; i < 10000; ++i) {
        auto tag = std::make_unique<CTagList>();
        tag->kind = TAG_KIND_INTERNAL;
        tag->index = index++;
        tag->name = "INTERNAL_" + std::to_string(i);
        tag->dataType = static_cast<uint8_t>(i % 11);
        tag->hasInitialValue = i % 2;
        ProjectTags().push_back(std::move(tag));
    }
    for (int i = 0; i < 15000; ++i) {
        auto tag = std::make_unique<CTagList>();
        tag->kind = TAG_KIND_PLC1;
        tag->index = index++;
        tag->name = "PLC_" + std::to_string(i);
        const bool coil = i % 3 == 0;
        tag->dataType = coil ? DISCRETE : UNSIGNED_INT_16;
        const uint32_t offset = static_cast<uint32_t>((i * 7919) % 65535);
        tag->SetAddressBytes(5, nullptr);
        tag->addressBytes = {uint8_t(i % 2 ? 1 : 2), uint8_t(coil ? 0 : 3), uint8_t(offset >> 8),
                             uint8_t(offset & 0xFF), 255};
        ProjectTags().push_back(std::move(tag));
    }
    for (int i = 0; i < 5000; ++i) {
        auto tag = std::make_unique<CTagList>();
        tag->kind = TAG_KIND_EXPRESSION;
        tag->index = index++;
        tag->name = "EXPR_" + std::to_string(i);
        tag->dataType = SIGNED_INT_32;
        tag->tokens.resize(5);
        tag->tokens[0].code = TOK_TAG;
        tag->tokens[0].value = 1 + i;
        tag->tokens[1].code = TOK_ADD;
        tag->tokens[2].code = TOK_TAG;
        tag->tokens[2].value = 10001 + i;
        tag->tokens[3].code = TOK_MUL;
        tag->tokens[4].code = TOK_DEC16;
        SetConstantValue(tag->tokens[4], 3);
        tag->noDestination = i % 2;
        tag->destinationIndex = i % 2 ? 0 : 2 + i;
        ProjectTags().push_back(std::move(tag));
    }
}
