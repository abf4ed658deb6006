#pragma once

// Field primitives of the attributes files of Birch and Cedar: a byte field is one byte, a
// pad is single zero bytes and each 16-bit value is written in the byte order its caller
// chooses. Each primitive returns the number of bytes it wrote or read. (Alder's files use
// the word-sized primitives of its own folder; the two sets never meet in one plug-in.) The
// PLC-5 / SLC register-map entry, which Oak links too, is stored with them.

#include "ConfigRegisters.h"

#include <cstdint>
#include <string>

namespace SingleByteAtr {

int ReadAtrUInt8(CAtrInput& file, unsigned* out);
// The low 8 bits of value.
int WriteAtrUInt8(CAtrWriter& file, unsigned value);
int ReadAtrByte(CAtrInput& file, uint8_t* out);
int WriteAtrByte(CAtrWriter& file, uint8_t value);
int SkipAtrPad(CAtrInput& file, int count);
int WriteAtrPad(CAtrWriter& file, int count);
// Two bytes: low byte first when lowFirst is nonzero, else high byte first.
int WriteAtrWordOrdered(CAtrWriter& file, unsigned value, uint8_t lowFirst);
int ReadAtrWordOrdered(CAtrInput& file, unsigned* out, uint8_t lowFirst);
// Appends count characters, then skips one pad byte when count is odd.
int ReadAtrText(CAtrInput& file, std::string& text, int count);

} // namespace SingleByteAtr
