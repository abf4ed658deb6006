#pragma once

#include "PlcPluginApi.h"

#include <cstdint>

// Data type of a tag value: the same numbering, and the same enumeration, as the DATA_TYPE
// that crosses the plug-in interface.
using TAG_DATA_TYPE = DATA_TYPE;

// Where a tag's value lives.
enum TAG_KIND : uint32_t {
    TAG_KIND_PLC1 = 1,
    TAG_KIND_PLC2 = 2,
    TAG_KIND_INTERNAL = 3,
    TAG_KIND_EXPRESSION = 4,
};

// The kind's name in the tag lists and the tag exchange files.
inline const char* TagKindText(uint32_t kind) {
    switch (kind) {
    case TAG_KIND_PLC2:
        return "PLC2";
    case TAG_KIND_INTERNAL:
        return "INTERNAL";
    case TAG_KIND_EXPRESSION:
        return "EXPRESSION";
    default:
        return "PLC";
    }
}

// Direction in which the marquee may use a tag: "R/W", "ROnly", "WOnly".
enum TAG_IO_TYPE : uint32_t {
    TAG_IO_READ_WRITE = 0,
    TAG_IO_READ_ONLY = 1,
    TAG_IO_WRITE_ONLY = 2,
};

inline constexpr uint32_t kMaxTagIndex = 30000;        // tag indexes run 1..30000
inline constexpr uint32_t kMaxTagNameLength = 40;      // characters of a tag name
inline constexpr uint32_t kMaxTagCharCount = 40;       // characters of an ASCII_STRING tag
inline constexpr uint32_t kMaxInitialValueImage = 65530;  // bytes of the initial-value image
inline constexpr uint32_t kCompiledCodeWords = 300;    // room of a compiled expression

// Bytes of a numeric value of this data type (1, 2 or 4); 0 for NOTHING, ASCII_STRING (whose
// size is its character count) and unknown types.
inline uint32_t NumericValueSize(uint32_t dataType)
{
    switch (dataType) {
    case DISCRETE:
    case SIGNED_INT_8:
    case UNSIGNED_INT_8:
    case BCD_INT_8:
        return 1;
    case SIGNED_INT_16:
    case UNSIGNED_INT_16:
    case BCD_INT_16:
        return 2;
    case SIGNED_INT_32:
    case UNSIGNED_INT_32:
    case BCD_INT_32:
    case FLOATING_PT_32:
        return 4;
    default:
        return 0;
    }
}
