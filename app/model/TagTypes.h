#pragma once

#include <cstdint>

// Data type of a tag value (the plug-ins number their DATA_TYPE the same way).
enum TAG_DATA_TYPE : uint32_t {
    DISCRETE = 0,
    SIGNED_INT_8 = 1,
    SIGNED_INT_16 = 2,
    SIGNED_INT_32 = 3,
    UNSIGNED_INT_8 = 4,
    UNSIGNED_INT_16 = 5,
    UNSIGNED_INT_32 = 6,
    BCD_INT_8 = 7,
    BCD_INT_16 = 8,
    BCD_INT_32 = 9,
    FLOATING_PT_32 = 10,
    NOTHING = 11,
    ASCII_STRING = 12,
};

// Where a tag's value lives.
enum TAG_KIND : uint32_t {
    TAG_KIND_PLC1 = 1,
    TAG_KIND_PLC2 = 2,
    TAG_KIND_INTERNAL = 3,
    TAG_KIND_EXPRESSION = 4,
};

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
