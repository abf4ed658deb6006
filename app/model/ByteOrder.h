#pragma once

#include <cstdint>

class CByteFile;

// A 16-bit value held as its two bytes, low byte first.
class CLsbMsb {
public:
    CLsbMsb() = default;
    virtual ~CLsbMsb() = default;

    // Keeps the low two bytes of v; returns v.
    int SetValue(int v);
    // The bytes read little-endian (lsb + 256 * msb).
    unsigned GetValue() const;
    // The bytes read big-endian (msb + 256 * lsb), for the marquee's expression words.
    unsigned GetValueSwapped() const;
    // Writes lsb then msb; 2, or 0 without a file.
    int WriteToFile(CByteFile* file) const;

    uint8_t lsb = 0;
    uint8_t msb = 0;
};

// A 32-bit value held as its four bytes, low byte first.
class CLsbMsbFourBytes {
public:
    CLsbMsbFourBytes() = default;
    virtual ~CLsbMsbFourBytes() = default;

    void SetValue(uint32_t v);
    uint32_t GetValue() const;

    uint8_t bytes[4] = {0, 0, 0, 0};
};
