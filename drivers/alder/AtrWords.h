#pragma once

// Field primitives of Alder's attributes file: every number is a 16-bit word, high byte
// first, even where the value is a byte, and texts are padded to an even length. Each
// primitive returns the number of bytes it wrote or read; the callers add them up.

#include "ConfigRegisters.h"

#include <cstdint>
#include <string>
#include <vector>

// Access flags of a register-map entry.
enum : int {
    ATR_ACCESS_READ_WRITE = 0xC000,
    ATR_ACCESS_READ_ONLY = 0x4000,
    ATR_ACCESS_WRITE_ONLY = 0x8000,
    ATR_ACCESS_BIT = 0x2000, // the entry addresses one bit of its element
};

int ReadAtrWord(CAtrInput& file, uint32_t& out);
int WriteAtrWord(CAtrWriter& file, int value);
// A byte as the low half of a word whose high half is 0.
int ReadAtrByte(CAtrInput& file, uint8_t& out);
int WriteAtrByte(CAtrWriter& file, uint8_t value);
int SkipAtrPad(CAtrInput& file, int count);
int WriteAtrPad(CAtrWriter& file, int count);
// The characters, then one zero byte when the length is odd.
int WriteAtrText(CAtrWriter& file, const std::string& text);
int ReadAtrText(CAtrInput& file, std::string& text, int count);

// Access flags of an area's IO kind (0 read/write, 1 read-only, 2 write-only; others 0).
int GetRegisterFlags(int ioKind);
// 16-bit words that a value of n bytes takes.
int WordsForBytes(int n);

// The four list operations of a stored record kind. Entry offers Write (CAtrWriter&) -> bytes,
// Read (CAtrInput&, int version) -> bytes and Size () -> bytes.
template <typename Entry> int WriteRegisterList(const std::vector<Entry>& list, CAtrWriter& file) {
    int bytes = WriteAtrWord(file, static_cast<int>(list.size()));
    bytes += WriteAtrPad(file, 1);
    for (const Entry& entry : list)
        bytes += entry.Write(file);
    return bytes;
}

template <typename Entry>
int ReadRegisterList(std::vector<Entry>& list, CAtrInput& file, int version) {
    list.clear();
    uint32_t count = 0;
    int bytes = ReadAtrWord(file, count);
    bytes += SkipAtrPad(file, 1);
    for (uint32_t i = 0; i < count && !file.IsShort(); ++i) {
        Entry entry;
        bytes += entry.Read(file, version);
        list.push_back(entry);
    }
    return bytes;
}

template <typename Entry> int GetRegisterListSize(const std::vector<Entry>& list) {
    int bytes = 4;
    for (const Entry& entry : list)
        bytes += entry.Size();
    return bytes;
}
