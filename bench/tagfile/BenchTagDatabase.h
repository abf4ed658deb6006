#pragma once

// The 30,000-tag database of the benchmarks: 10,000 internal tags, 15,000 Dogwood PLC 1 tags
// (coils and registers on the two PLCs of BenchPlcAttributes) and 5,000 expression tags.
#include "ExpressionConstants.h"
#include "ExpressionToken.h"
#include "TagDatabase.h"
#include "Tag.h"

#include <cstdio>
#include <memory>
#include <string>

// The Dogwood attributes file of the benchmark project: Modbus TCP PLCs with the ids 1 and 2,
// the ids that the PLC tags' addresses name, so the plug-in accepts every address.
inline std::string BenchPlcAttributes() {
    std::string bytes = {20, 8, 0};
    bytes.resize(32, '\0');
    const int plcs = 2;
    const int length = 6 + 12 * plcs;
    bytes += {char(length & 0xFF), char(length >> 8), 30, 0, char(plcs)};
    for (int id = 1; id <= plcs; ++id)
        bytes += {char(id), char(192), char(168), 1, char(9 + id), 0x01, char(0xF6), char(0xFF), 0, 0,
                  3, 3};
    bytes += '\0';
    return bytes;
}

// A Dogwood address as the plug-in spells it: "<plc>-0nnnn" for a coil (1-9999),
// "<plc>-4nnnnn" for a holding register (1-65535).
inline std::string BenchPlcAddress(int plcId, bool coil, uint32_t offset) {
    char text[32];
    std::snprintf(text, sizeof text, coil ? "%d-0%04u" : "%d-4%05u", plcId, offset);
    return text;
}

// `parts`: the database is 1/parts of its full size (every kind of tag in its share), for
// benchmarks that time a project at several sizes.
inline void FillBenchTagDatabase(int parts = 1) {
    DeleteAllTags(ProjectTags());
    const int internals = 10000 / parts, plcTags = 15000 / parts, expressions = 5000 / parts;
    uint32_t index = 1;
    for (int i = 0; i < internals; ++i) {
        auto tag = std::make_unique<Tag>();
        tag->kind = TAG_KIND_INTERNAL;
        tag->index = index++;
        tag->name = "INTERNAL_" + std::to_string(i);
        tag->dataType = static_cast<uint8_t>(i % 11);
        tag->hasInitialValue = i % 2;
        ProjectTags().push_back(std::move(tag));
    }
    for (int i = 0; i < plcTags; ++i) {
        auto tag = std::make_unique<Tag>();
        tag->kind = TAG_KIND_PLC1;
        tag->index = index++;
        tag->name = "PLC_" + std::to_string(i);
        const bool coil = i % 3 == 0;
        tag->dataType = coil ? DISCRETE : UNSIGNED_INT_16;
        const uint32_t offset = 1 + static_cast<uint32_t>((i * 7919) % (coil ? 9999 : 65535));
        const int plcId = i % 2 ? 1 : 2;
        tag->address = BenchPlcAddress(plcId, coil, offset);
        tag->SetAddressBytes(5, nullptr);
        tag->addressBytes = {uint8_t(plcId), uint8_t(coil ? 0 : 3), uint8_t(offset >> 8),
                             uint8_t(offset & 0xFF), 255};
        ProjectTags().push_back(std::move(tag));
    }
    for (int i = 0; i < expressions; ++i) {
        auto tag = std::make_unique<Tag>();
        tag->kind = TAG_KIND_EXPRESSION;
        tag->index = index++;
        tag->name = "EXPR_" + std::to_string(i);
        tag->dataType = SIGNED_INT_32;
        // The text of the tokens as a load spells it.
        tag->expressionText = "INTERNAL_" + std::to_string(i) + "+PLC_" + std::to_string(i) + "*3";
        tag->tokens.resize(5);
        tag->tokens[0].code = TOK_TAG;
        tag->tokens[0].value = 1 + i;
        tag->tokens[1].code = TOK_ADD;
        tag->tokens[2].code = TOK_TAG;
        tag->tokens[2].value = uint32_t(internals + 1 + i);
        tag->tokens[3].code = TOK_MUL;
        tag->tokens[4].code = TOK_DEC16;
        SetConstantValue(tag->tokens[4], 3);
        tag->noDestination = i % 2;
        tag->destinationIndex = i % 2 ? 0 : 2 + i;
        ProjectTags().push_back(std::move(tag));
    }
}
