#include "AtrWords.h"

int ReadAtrWord(CAtrInput& file, uint32_t& out) {
    const uint32_t high = file.Byte();
    const uint32_t low = file.Byte();
    out = high * 256 + low;
    return 2;
}

int WriteAtrWord(CAtrWriter& file, int value) {
    file.U8(static_cast<uint8_t>((value >> 8) & 0xFF));
    file.U8(static_cast<uint8_t>(value & 0xFF));
    return 2;
}

int ReadAtrByte(CAtrInput& file, uint8_t& out) {
    uint32_t word = 0;
    ReadAtrWord(file, word);
    out = static_cast<uint8_t>(word & 0xFF);
    return 2;
}

int WriteAtrByte(CAtrWriter& file, uint8_t value) {
    file.U8(0);
    file.U8(value);
    return 2;
}

int SkipAtrPad(CAtrInput& file, int count) {
    if (count < 1)
        return 0;
    file.Skip(2 * static_cast<size_t>(count));
    return 2 * count;
}

int WriteAtrPad(CAtrWriter& file, int count) {
    for (int i = 0; i < count; ++i)
        WriteAtrWord(file, 0);
    return count < 1 ? 0 : 2 * count;
}

int WriteAtrText(CAtrWriter& file, const std::string& text) {
    for (char c : text)
        file.U8(static_cast<uint8_t>(c));
    if (text.size() % 2 == 0)
        return static_cast<int>(text.size());
    file.U8(0);
    return static_cast<int>(text.size()) + 1;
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

int GetRegisterFlags(int ioKind) {
    switch (ioKind) {
    case 0:
        return ATR_ACCESS_READ_WRITE;
    case 1:
        return ATR_ACCESS_READ_ONLY;
    case 2:
        return ATR_ACCESS_WRITE_ONLY;
    default:
        return 0;
    }
}

int WordsForBytes(int n) {
    return n / 2 + (n % 2 != 0 ? 1 : 0);
}
