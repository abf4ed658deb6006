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
