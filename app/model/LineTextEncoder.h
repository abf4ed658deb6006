#pragma once

#include "EmbeddedRecord.h"
#include "MessageLine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One piece of a message line as the text editor holds it: a character, the end of a display
// line, or an embedded item with its record, each in its character size, colour and blink.
struct LineTextPiece {
    enum Kind : uint8_t { Char, LineEnd, Item };
    Kind kind = Char;
    uint8_t ch = 0;     // Char: the byte of the character
    std::string record; // Item: the record bytes; empty when the item has none
    int size = CHAR_SIZE_2IN;
    uint32_t colour = LED_RED; // a colour reference (LED_COLOR)
    bool blink = false;
};

// Whether `byte` is one that the internal line text keeps as a code, never as a character: ESC
// starts an item or a sequence, 0xFF ends a display line.
inline bool IsLineTextCode(uint8_t byte) { return byte == kEsc || byte == kLineEnd; }
// The first such byte of `text`; 0 when it holds none.
uint8_t FirstLineTextCode(std::string_view text);

// The colour digit of a colour sequence for a colour reference: '3' yellow, '2' green, '1'
// for red and every other colour.
uint8_t ColourDigitOf(uint32_t colour);
// The size digit of a size sequence: '0' + size code - 1; a code outside 1-5 counts as 1.
uint8_t SizeDigitOf(int sizeCode);

// Encodes a line into its internal text: each character or item is preceded by the
// sequences of what changed since the piece before (size, then colour, then blink; nothing
// for the start state of 2-inch, red, steady), the state running on across line ends; every
// display line, the last one included, ends with 0xFF. An item without a record writes only
// its sequences. Characters 0x1B and 0xFF cannot stand in the text and are left out.
std::string EncodeLineText(const std::vector<LineTextPiece>& pieces);
