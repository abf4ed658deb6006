#pragma once

// Little-endian fields of the binary records the exchange reads (zip records, .xls records).

#include <cstdint>

inline uint16_t LittleEndian16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t LittleEndian32(const uint8_t* p) {
    return uint32_t(LittleEndian16(p)) | uint32_t(LittleEndian16(p + 2)) << 16;
}
inline uint64_t LittleEndian64(const uint8_t* p) {
    return uint64_t(LittleEndian32(p)) | uint64_t(LittleEndian32(p + 4)) << 32;
}
