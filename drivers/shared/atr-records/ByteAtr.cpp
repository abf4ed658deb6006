#include "ByteAtr.h"

namespace SingleByteAtr {

int ReadAtrUInt8(CAtrInput& file, unsigned* out) {
    const unsigned value = file.Byte();
    if (out)
        *out = value;
    return 1;
}

int WriteAtrUInt8(CAtrWriter& file, unsigned value) {
    file.U8(static_cast<uint8_t>(value & 0xFF));
    return 1;
}

int ReadAtrByte(CAtrInput& file, uint8_t* out) {
    unsigned value = 0;
    ReadAtrUInt8(file, &value);
    if (out)
        *out = static_cast<uint8_t>(value);
    return 1;
}

int WriteAtrByte(CAtrWriter& file, uint8_t value) {
    return WriteAtrUInt8(file, value);
}

int SkipAtrPad(CAtrInput& file, int count) {
    if (count < 1)
        return 0;
    file.Skip(static_cast<size_t>(count));
    return count;
}

int WriteAtrPad(CAtrWriter& file, int count) {
    for (int i = 0; i < count; ++i)
        file.U8(0);
    return count < 1 ? 0 : count;
}

int WriteAtrWordOrdered(CAtrWriter& file, unsigned value, uint8_t lowFirst) {
    const uint8_t low = static_cast<uint8_t>(value & 0xFF);
    const uint8_t high = static_cast<uint8_t>((value >> 8) & 0xFF);
    file.U8(lowFirst ? low : high);
    file.U8(lowFirst ? high : low);
    return 2;
}

int ReadAtrWordOrdered(CAtrInput& file, unsigned* out, uint8_t lowFirst) {
    const unsigned first = file.Byte();
    const unsigned second = file.Byte();
    const unsigned value = lowFirst ? second * 256 + first : first * 256 + second;
    if (out)
        *out = value;
    return 2;
}

int ReadAtrText(CAtrInput& file, std::string& text, int count) {
    if (count < 1)
        return 0;
    for (int i = 0; i < count && !file.IsShort(); ++i)
        text.push_back(static_cast<char>(file.Byte()));
    if (count % 2 == 0)
        return count;
    file.Byte();
    return count + 1;
}

} // namespace SingleByteAtr
