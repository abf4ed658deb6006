#pragma once

#include <cstdint>

// The LED dot font of the message preview: for each printable character '!' to '~' seven
// row bytes, top row first; bits 5 to 1 are the five dot columns from the left and bit 0 is
// the blank spacing column. Null for every other character (drawn blank).
const uint8_t* DotFontRows(uint8_t character);
