#pragma once

#include <cstdint>

class ByteFile;

// A 16-bit value held as its two bytes, low byte first.
class LsbMsb {
public:
    LsbMsb() = default;
    virtual ~LsbMsb() = default;

    // Keeps the low two bytes of v; returns v.
    int SetValue(int v);
    // The bytes read little-endian (lsb + 256 * msb).
    unsigned GetValue() const;
    // The bytes read big-endian (msb + 256 * lsb), for the marquee's expression words.
    unsigned GetValueSwapped() const;
    // Writes lsb then msb; 2, or 0 without a file.
    int WriteToFile(ByteFile* file) const;

    uint8_t lsb = 0;
    uint8_t msb = 0;
};

// A 32-bit value held as its four bytes, low byte first.
class LsbMsbFourBytes {
public:
    LsbMsbFourBytes() = default;
    virtual ~LsbMsbFourBytes() = default;

    void SetValue(uint32_t v);
    uint32_t GetValue() const;

    uint8_t bytes[4] = {0, 0, 0, 0};
};
